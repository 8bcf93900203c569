// Long values that end before their stored length are said in the log: the first
// of a table in a walk with its column, the others of the walk in one count. What a
// walk says, a later walk of the same table does not say again; the loss is kept
// as the table's.
#include <gtest/gtest.h>

#include "tests/engine/ScanFixture.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/RowWalk.h"
#include "tests/support/TableLayout.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::u16string>;

template <class Generation>
class EarlyEndingValues : public ::testing::Test {};
TYPED_TEST_SUITE(EarlyEndingValues, BothGenerations);

}  // namespace

TYPED_TEST(EarlyEndingValues, OneLinePerTableAndACountOfTheRest) {
  constexpr bool kJet4 = TypeParam::kPageSize == 4096;
  SyntheticFile synthetic = TypeParam::File();
  TableLayout table = TableLayout::Of(kJet4, {{u"Id", 4, 4}, {u"Notes", 12, 0}});
  const int tdef = table.tdef.AddTo(synthetic).front();
  LvalBuilder lval(synthetic);
  std::vector<Bytes> rows;
  for (uint32_t id = 1; id <= 4; ++id) {
    Bytes header = lval.Chain({Bytes{'a', 'b', 'c'}, Bytes{'d', 'e'}});
    // Every value but the second claims two bytes more than its rows hold.
    if (id != 2) header[0] = static_cast<uint8_t>(header[0] + 2);
    rows.push_back(table.rows.Row({RowBuilder::U32(id), header}));
  }
  table.rows.AddDataPage(synthetic, tdef, rows);

  OpenedFile<TypeParam> file(synthetic);
  ASSERT_NE(file.Scan(), nullptr);
  RecordingLog log;
  file.host().m_pLogList = &log;
  file.host().m_vecTables.push_back({tdef, u"Diary"});
  auto& engine = file.engine();
  ASSERT_TRUE(engine.LoadTableDefinition(tdef));

  const Lines oneWalk = {
      u"Long value of column \" Notes \" in Table \" Diary \" ends early: 5 of 7 bytes were found ",
      u"2 more long values in Table \" Diary \" end early ",
  };
  EXPECT_FALSE(engine.m_damageLog.LostAnyOf({tdef}));
  for (int walk = 1; walk <= 2; ++walk) {
    std::vector<std::u16string> texts;
    EachRow(engine, tdef, FormatPreview, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool) {
      texts.push_back(cells.at(1));
    });
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(log.lines, oneWalk) << "walk " << walk;
    EXPECT_TRUE(engine.m_damageLog.LostAnyOf({tdef}));
    EXPECT_FALSE(engine.m_damageLog.LostAnyOf({tdef + 1}));
  }
}
