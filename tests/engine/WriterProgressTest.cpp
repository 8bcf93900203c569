#include <gtest/gtest.h>

#include "tests/engine/WriterFixture.h"

namespace {

using Message = ProgressRecorder::Message;

Message Range(LPARAM upper) { return {WM_PROGRESS_RANGE, 0, upper}; }
Message Pos(WPARAM position) { return {WM_PROGRESS_POS, position, 0}; }
Message TablePos(WPARAM index) { return {WM_SAVE_TABLE_POS, index, 0}; }
Message TableRange(LPARAM last) { return {WM_SAVE_TABLE_RANGE, 0, last}; }

}  // namespace

using Jet4WriterProgress = WriterTest<Jet4Writer>;
using Jet3WriterProgress = WriterTest<Jet3Writer>;

TEST_F(Jet4WriterProgress, OneTableFromRangeToItsEnd) {
  AddTable(u"T", {{u"A", 4, 4}}, {{U32(1)}, {U32(2)}});
  Open();
  ASSERT_TRUE(Save());
  EXPECT_EQ(m_progress.messages(), (std::vector<Message>{Range(3), Pos(0), Pos(1), Pos(3), Pos(3), TablePos(1)}));
}

TEST_F(Jet3WriterProgress, OneTableFromRangeToItsEnd) {
  AddTable(u"T", {{u"A", 4, 4}}, {{U32(1)}, {U32(2)}});
  Open();
  ASSERT_TRUE(Save());
  EXPECT_EQ(m_progress.messages(), (std::vector<Message>{TableRange(0), TablePos(0), TablePos(0), Range(3), Pos(0),
                                                         Pos(1), Pos(3), Range(3), TablePos(0)}));
}

// Three checked tables: the second refused for a reason that gives no new name (two
// fields the same once cut to 64 characters), the third beyond the list.
TEST_F(Jet3WriterProgress, EveryTableIndexIsAnnouncedAndARefusedTableAgain) {
  AddTable(u"A", {{u"X", 4, 4}}, {});
  AddTable(u"B", {{std::u16string(65, u'x') + u"1", 4, 4}, {std::u16string(65, u'x') + u"2", 4, 4}}, {});
  Open();
  ASSERT_TRUE(Save(m_listed, 2));
  std::vector<Message> tableMessages;
  for (const Message& m : m_progress.messages())
    if (m.message == WM_SAVE_TABLE_POS || m.message == WM_SAVE_TABLE_RANGE) tableMessages.push_back(m);
  EXPECT_EQ(tableMessages, (std::vector<Message>{TableRange(2), TablePos(0), TablePos(0), TablePos(1), TablePos(1),
                                                 TablePos(2), TablePos(2)}));
  EXPECT_EQ(engine().m_nRenameCount, 1);
}

TEST_F(Jet4WriterProgress, PositionsGoOutOncePerPageWhenAHundredRowsWereVisited) {
  // 50 rows a page: six pages start after 0, 50, 100, 150, 200 and 250 rows.
  std::vector<std::vector<RowBuilder::Value>> page(50, {U32(7)});
  const int tdef = AddTable(u"T", {{u"A", 4, 4}}, page);
  RowBuilder rows = RowBuilder::Jet4();
  rows.Fixed(4, 4);
  std::vector<RowBuilder::Bytes> bytes(50, rows.Row({U32(7)}));
  for (int i = 0; i < 5; ++i) rows.AddDataPage(m_synthetic, static_cast<uint32_t>(tdef), bytes);
  Open();
  ASSERT_TRUE(Save());
  EXPECT_EQ(m_progress.Positions(), (std::vector<WPARAM>{0, 1, 101, 201, 301, 301}));
  EXPECT_EQ(QueryValue(m_output, "SELECT count(*) FROM T"), "300");
}
