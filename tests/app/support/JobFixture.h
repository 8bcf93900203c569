#pragma once
// Frame tests that run jobs on files: a file with tables of rows (AccessFileBuilder),
// the file attached to the frame as Open leaves it (engine, formats, scan), tree
// items with their records as the listing makes them, clicks, and waiting for the
// workers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/records/MdbTreeItemData.h"
#include "platform/core/ScriptedFileChooser.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/RowBuilder.h"
#include "tests/support/TempDir.h"

// What the preview area and the caption bar show now.
std::vector<std::u16string> RecordListHeadings(CMainFrame& frame);
std::vector<std::vector<std::u16string>> RecordListRows(CMainFrame& frame);
std::u16string CaptionText(CMainFrame& frame);
// Waits, letting the event loop run, until no job runs and every worker has ended.
bool WaitForJobsToEnd();
// The settings of the application object back to their first values, for the next test.
void ResetAppSettings();

class JobTest : public FrameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The file attached to the frame as Open leaves it, before any listing.
  void Attach(const std::filesystem::path& file, int format, bool showDeleted = false);
  // The "Tables" root, made on first use, and a checked table item under it.
  HTREEITEM AddTableItem(const std::u16string& name, int tdefPage);
  HTREEITEM AddItem(HTREEITEM parent, const std::u16string& text, const MdbTreeItemData* record);

  // A click on an item's label, as the tree reports it.
  void Click(HTREEITEM item);
  // A press of the mouse button on an item's label, which the tree handles first.
  void ClickWithMouse(HTREEITEM item);
  bool WaitForJobs() { return WaitForJobsToEnd(); }

  std::vector<std::u16string> LogLines();
  std::vector<std::u16string> ListColumnHeadings() { return RecordListHeadings(*m_frame); }
  std::vector<std::vector<std::u16string>> ListRows() { return RecordListRows(*m_frame); }
  std::u16string Caption() { return CaptionText(*m_frame); }

  TempDir m_dir;
  ScriptedFileChooser m_chooser;
  std::vector<std::unique_ptr<MdbTreeItemData>> m_records;
};
