// A file that another program cuts short after the scan measured it: the pages past
// its new end are not read as pages of zeros, and the log says where the file ended
// and how many pages of the table were lost, once, when a walk that reads rows first
// finds it; the loss is kept as the table's.
// A file cut while it is scanned says where it ended beside the count of the pages
// that could not be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/RowWalk.h"
#include "tests/support/SampleTable.h"

namespace {

using Lines = std::vector<std::u16string>;

// Where the file is cut: before the third data page, or in its middle.
enum class Cut { BeforeThirdPage, InThirdPage };

template <class Generation>
class FileCutWhileRead : public ::testing::Test {
 protected:
  // Forty rows on four data pages, ten to a page.
  FileCutWhileRead() : m_synthetic(Generation::File()) {
    m_table = SampleTable::AddTo(m_synthetic, {.rows = 40});
    m_file = std::make_unique<OpenedFile<Generation>>(m_synthetic);
    EXPECT_NE(m_file->Scan(), nullptr);
    m_file->host().m_pLogList = &m_log;
    m_file->host().m_vecTables.push_back({m_table.tdefPage, u"Sample"});
    EXPECT_TRUE(engine().LoadTableDefinition(m_table.tdefPage));
  }

  uint64_t ThirdPageAt() const { return static_cast<uint64_t>(m_table.dataPages[2]) * Generation::kPageSize; }
  void CutTo(Cut cut) {
    std::filesystem::resize_file(m_file->path(), ThirdPageAt() + (cut == Cut::InThirdPage ? 100 : 0));
  }

  // The rows one walk reads, as their Id cells.
  std::vector<std::u16string> WalkIds(const std::function<void()>& onFirstRow = {}) {
    std::vector<std::u16string> ids;
    EachRow(engine(), m_table.tdefPage, FormatPreview, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool) {
      if (ids.empty() && onFirstRow) onFirstRow();
      ids.push_back(cells.at(0));
    });
    return ids;
  }

  Lines EndedEarlyLines() const {
    Lines lines;
    for (const std::u16string& line : m_log.lines)
      if (line.starts_with(u"The file ended early")) lines.push_back(line);
    return lines;
  }

  bool TableLostAny() { return engine().m_damageLog.LostAnyOf({m_table.tdefPage}); }

  std::u16string EndedEarly() const {
    return u"The file ended early, at page " + text::Number(static_cast<int64_t>(m_table.dataPages[2])) +
           u", while Table \" Sample \" was read: 2 of its pages could not be read.";
  }

  static std::vector<std::u16string> Ids(int first, int last) {
    std::vector<std::u16string> ids;
    for (int id = first; id <= last; ++id) ids.push_back(text::Number(id));
    return ids;
  }

  typename Generation::Engine& engine() { return m_file->engine(); }

  SyntheticFile m_synthetic;
  SampleTable m_table;
  std::unique_ptr<OpenedFile<Generation>> m_file;
  RecordingLog m_log;
};
TYPED_TEST_SUITE(FileCutWhileRead, BothGenerations);

// A window that cuts the file when the scan reports a position.
class CuttingWindow : public MessageTarget {
 public:
  CuttingWindow(std::filesystem::path file, WPARAM position, uint64_t length)
      : m_file(std::move(file)), m_position(position), m_length(length),
        m_hwnd(CreateWindowHandle(this, &m_dispatcher)) {}
  ~CuttingWindow() override { DestroyWindowHandle(m_hwnd); }
  HWND hwnd() const { return m_hwnd; }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_PROGRESS_POS && wParam == m_position) std::filesystem::resize_file(m_file, m_length);
    return 0;
  }

 private:
  QueueDispatcher m_dispatcher;
  std::filesystem::path m_file;
  WPARAM m_position;
  uint64_t m_length;
  HWND m_hwnd;
};

}  // namespace

TYPED_TEST(FileCutWhileRead, PagesPastTheNewEndAreCountedNotReadAsZeros) {
  for (const Cut cut : {Cut::BeforeThirdPage, Cut::InThirdPage}) {
    SCOPED_TRACE(cut == Cut::InThirdPage ? "in the third page" : "before the third page");
    std::filesystem::resize_file(this->m_file->path(), this->m_synthetic.Bytes().size());
    this->CutTo(cut);
    EXPECT_EQ(this->WalkIds(), this->Ids(1, 20));
    // Both cuts end the file at the same page: one line for the two.
    EXPECT_EQ(this->EndedEarlyLines(), Lines{this->EndedEarly()});
    EXPECT_TRUE(this->TableLostAny());
    // A page the scan saw whole and the file now holds only in part is no page.
    EXPECT_FALSE(this->engine().ReadPage(this->m_table.dataPages[2]));
    EXPECT_TRUE(this->engine().ReadPage(this->m_table.dataPages[1]));
  }
}

// The file is cut after the first page's rows were read: the walk reads no further
// page than the file holds.
TYPED_TEST(FileCutWhileRead, ACutDuringTheWalkIsSaidWhenTheWalkEnds) {
  EXPECT_EQ(this->WalkIds([&] { this->CutTo(Cut::BeforeThirdPage); }), this->Ids(1, 20));
  EXPECT_EQ(this->EndedEarlyLines(), Lines{this->EndedEarly()});
}

// A preview or a save counts the rows first and reads them next: one line, from the
// walk that reads them. A further walk adds no line; a save after a preview finds
// the loss kept as the table's and says so in its closing message. (The rows the
// definition counts and the pages no longer hold tell of the loss from the count
// on.)
TYPED_TEST(FileCutWhileRead, CountingSaysNothingAndTheFirstReadingWalkSaysIt) {
  this->CutTo(Cut::BeforeThirdPage);
  EXPECT_EQ(this->engine().CountTableRows(this->m_table.tdefPage), 20u);
  EXPECT_EQ(this->EndedEarlyLines(), Lines{});
  this->WalkIds();
  EXPECT_EQ(this->EndedEarlyLines(), Lines{this->EndedEarly()});
  EXPECT_TRUE(this->TableLostAny());
  this->WalkIds();
  EXPECT_EQ(this->EndedEarlyLines(), Lines{this->EndedEarly()});
}

// The file is cut as the scan reaches the third data page. Pages read ahead before
// the cut are read whole; every later one is counted as unread, none is read as a
// page of zeros, and the scan says where the file ended.
TYPED_TEST(FileCutWhileRead, ACutDuringTheScanIsSaidWithTheCountOfPagesUnread) {
  SyntheticFile synthetic = TypeParam::File();
  const SampleTable table = SampleTable::AddTo(synthetic, {.rows = 400});
  OpenedFile<TypeParam> file(synthetic);
  auto& engine = file.engine();
  const int third = table.dataPages[2];
  CuttingWindow window(file.path(), static_cast<WPARAM>(third + TypeParam::kFirstScanPosition),
                       static_cast<uint64_t>(third) * TypeParam::kPageSize);
  engine.m_hProgressWnd = window.hwnd();
  ASSERT_NE(file.Scan(), nullptr);

  int64_t unread = 0;
  for (int page = third; page < synthetic.pageCount(); ++page) {
    const uint8_t type = engine.m_pageCensus.TypeOf(static_cast<uint64_t>(page));
    if (type == 0) ++unread;
    else EXPECT_EQ(type, synthetic.Page(page)[0]) << "page " << page;
  }
  EXPECT_GT(unread, 0);
  EXPECT_EQ(engine.m_damageLog.notes(),
            (Lines{u"The file ended early, at page " + text::Number(static_cast<int64_t>(third)) +
                       u", while it was scanned.",
                   text::Number(unread) + u" pages of the file could not be read."}));
}
