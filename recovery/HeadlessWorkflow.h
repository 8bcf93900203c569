#pragma once
// The recovery workflow without a window: the tree, the record list and the log in
// plain containers, and the caption, the SQL view, the progress bar and the message
// boxes kept as what they would show. The commands' steps that lead to each worker
// are here too; the workers run on the caller's thread.
#include <string>
#include <vector>

#include "recovery/HeadlessLog.h"
#include "recovery/HeadlessRecordList.h"
#include "recovery/HeadlessTree.h"
#include "recovery/RecoveryWorkflow.h"

class HeadlessWorkflow : public RecoveryWorkflow {
 public:
  explicit HeadlessWorkflow(RecoveryAppState& appState);

  // The settings dialog's OK on the file with the version list's entry (the other
  // choices are the app state's), the Open command and its scan worker. False when
  // the file cannot be opened, Auto Detect refuses it or the engine cannot read it.
  bool Open(const std::u16string& path, int versionIndex);
  // A click on a table item: the preview worker for its page.
  void PreviewTable(int page, const std::u16string& name);
  // The Save command once it has named the new database, and the save worker; true
  // when the save ran to its end: completed, or finished with losses the log names.
  bool Save(const std::u16string& outputPath);

  void SendLogLine(const std::u16string& line) override { m_log.lines.push_back(line); }
  void SendCaptionText(const std::u16string& text) override { m_caption = text; }
  void ShowMessage(const std::u16string& text) override { m_messages.push_back(text); }
  void ShowQuerySql(const std::u16string& sql) override { m_sql = sql; }
  void ShowProgress(bool show) override { m_progressShown = show; }
  void SetProgressRange(int upper) override { m_progressUpper = upper; }
  void SetProgressPos(int pos) override { m_progressPos = pos; }

  HeadlessTree m_tree;
  HeadlessRecordList m_recordList;
  HeadlessLog m_log;
  std::u16string m_caption;
  std::u16string m_sql;
  std::vector<std::u16string> m_messages;
  bool m_progressShown = false;
  int m_progressUpper = 0;
  int m_progressPos = 0;
};
