#include <gtest/gtest.h>

#include "platform/core/WideText.h"
#include "tests/engine/WriterFixture.h"
#include "tests/support/LvalBuilder.h"

namespace {

constexpr auto U64 = RowBuilder::U64;
constexpr auto F64 = RowBuilder::F64;
constexpr auto Yes = RowBuilder::Yes;

template <class Generation>
class WriterTables : public WriterTest<Generation> {
 protected:
  // Every kind of value, a row of nothing, and a deleted row.
  void AddOrders() {
    const auto text = [](std::u16string_view s) { return Generation::Text(s); };
    this->AddTable(
        u"Orders",
        {{u"ID", 4, 4},
         {u"Flag", 1, 0},
         {u"Price", 5, 8},
         {u"When", 8, 8},
         {u"Ratio", 7, 8},
         {u"Name", 10, 0},
         {u"Pic", 11, 0},
         {u"Note", 12, 0}},
        {{U32(1), Yes(), U64(125000), F64(36526.75), F64(1.5), text(u"00123"), LvalBuilder::Inline({1, 2, 3}),
          LvalBuilder::Inline(text(u"memo text"))},
         {U32(2), std::nullopt, std::nullopt, F64(0.5), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt},
         {U32(4), Yes(), U64(10000), F64(1.0), F64(2.0), text(u"gone"), std::nullopt, std::nullopt}},
        {}, {3});
  }
};
TYPED_TEST_SUITE(WriterTables, BothWriters);

}  // namespace

TYPED_TEST(WriterTables, WritesEachRowWithItsValuesTypedAndExact) {
  this->AddOrders();
  this->Open();
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT name, type FROM pragma_table_info('Orders')"), (Rows{{"ID", "INT"},
                                                                                     {"Flag", "BOOLEAN"},
                                                                                     {"Price", "DECIMAL(19,4)"},
                                                                                     {"When", "DATETIME"},
                                                                                     {"Ratio", "DOUBLE"},
                                                                                     {"Name", "TEXT"},
                                                                                     {"Pic", "LONGBLOB"},
                                                                                     {"Note", "LONGTEXT"}}));
  // A Yes/No field left unset (the formatter's "0") is No, as in a new Access record.
  // A live row whose values are all empty is a row all the same.
  const Rows want{{"1", "1", "12.5", "'2000-01-01 18:00:00'", "1.5", "'00123'", "X'010203'", "'memo text'"},
                  {"2", "0", "NULL", "'12:00:00'", "NULL", "NULL", "NULL", "NULL"},
                  {"NULL", "0", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}};
  EXPECT_EQ(this->Query("SELECT quote(ID), quote(Flag), quote(Price), quote(\"When\"), quote(Ratio), quote(Name), "
                        "quote(Pic), quote(Note) FROM Orders ORDER BY rowid"),
            want);
  EXPECT_EQ(this->m_log.lines, std::vector<std::u16string>{u"Inserting Data into  Table \" Orders \" "});
  EXPECT_EQ(this->m_tree.enableCalls, (std::vector<BOOL>{FALSE, TRUE}));
  EXPECT_TRUE(this->m_boxes.Boxes().empty());
}

// A live row is stored whatever its values: a row of a Null text and a No is still a
// row of the table. A deleted row whose every value is empty is not kept.
TYPED_TEST(WriterTables, ALiveRowOfEmptyValuesIsStored) {
  this->AddTable(u"T", {{u"Name", 10, 0}, {u"Done", 1, 0}},
                 {{TypeParam::Text(u"a"), RowBuilder::Yes()},
                  {std::nullopt, std::nullopt},
                  {std::nullopt, std::nullopt},
                  {TypeParam::Text(u"b"), std::nullopt}},
                 {}, {2});
  this->Open();
  this->host().m_bShowDeleted = 1;
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT quote(Name), quote(Done) FROM T ORDER BY rowid"),
            (Rows{{"'a'", "1"}, {"NULL", "0"}, {"'b'", "0"}}));
  EXPECT_EQ(this->Query("SELECT count(*) FROM \"T (Deleted Records)\""), (Rows{{"0"}}));
}

// The formatter gives one blank for a missing value; a text of one blank is a value,
// and so is the empty text, which Access tells from Null: a Text or Memo the row
// holds with no bytes, or a Memo whose header counts no bytes.
TYPED_TEST(WriterTables, BlankAndEmptyTextsAreWrittenAndMissingTextsAreNot) {
  const RowBuilder::Bytes none;
  this->AddTable(u"T", {{u"ID", 4, 4}, {u"Name", 10, 0}, {u"Note", 12, 0}},
                 {{U32(1), TypeParam::Text(u" "), LvalBuilder::Inline(TypeParam::Text(u"a"))},
                  {U32(2), std::nullopt, std::nullopt},
                  {U32(3), TypeParam::Text(u"  "), LvalBuilder::Inline(TypeParam::Text(u"  "))},
                  {U32(4), none, none},
                  {U32(5), none, LvalBuilder::Inline({})}});
  this->Open();
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT ID, quote(Name), quote(Note) FROM T ORDER BY ID"),
            (Rows{{"1", "' '", "'a'"}, {"2", "NULL", "NULL"}, {"3", "'  '", "'  '"}, {"4", "''", "''"}, {"5", "''", "''"}}));
}

TYPED_TEST(WriterTables, SystemTablesGetAPrefixAndRefusedTablesANewName) {
  const std::vector<TableColumn> columns{{u"A", 4, 4}};
  const std::vector<std::vector<RowBuilder::Value>> rows{{U32(7)}};
  this->AddTable(u"MSysAccessStorage", columns, rows);
  this->AddTable(u"msysData", columns, rows);
  this->AddTable(u"Orders", columns, rows);
  this->AddTable(u"orders", columns, rows);       // exists: the engine's first refusal
  this->AddTable(u"sqlite_stat", columns, rows);  // a name the new database keeps for itself
  this->Open();
  this->engine().m_nRenameCount = 4;  // the count goes on across saves
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
            (Rows{{"ST_MSysAccessStorage"}, {"msysData"}, {"Orders"}, {"orders5_"}, {"RECreatedtable6"}}));
  EXPECT_EQ(this->Query("SELECT A FROM RECreatedtable6"), (Rows{{"7"}}));
  EXPECT_EQ(this->m_log.lines.back(), u"Inserting Data into  Table \" RECreatedtable6 \" ");
}

TYPED_TEST(WriterTables, DuplicateAndLongColumnNamesAreWrittenAsTheStatementNamesThem) {
  const std::u16string longName(70, u'L');
  this->AddTable(u"T", {{u"Name", 4, 4}, {u"Name", 4, 4}, {longName, 4, 4}}, {{U32(1), U32(2), U32(3)}});
  this->Open();
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT name FROM pragma_table_info('T')"),
            (Rows{{"Name"}, {"Name_"}, {std::string(64, 'L')}}));
  EXPECT_EQ(this->Query("SELECT * FROM T"), (Rows{{"1", "2", "3"}}));
}

TYPED_TEST(WriterTables, ListEndsAndLastIndexBoundTheTables) {
  this->AddTable(u"A", {{u"X", 4, 4}}, {{U32(1)}});
  this->AddTable(u"B", {{u"X", 4, 4}}, {{U32(2)}});
  this->Open();
  ASSERT_TRUE(this->Save(this->m_listed, 0));
  EXPECT_EQ(this->Query("SELECT name FROM sqlite_master"), (Rows{{"A"}}));
}

// A definition whose column count is damaged (65,535 columns, more than the file
// could hold) does not load: the table cannot be made, and the log names it.
TYPED_TEST(WriterTables, ATableWhoseDefinitionDoesNotLoadIsNamedInTheLog) {
  this->AddTable(u"A", {{u"X", 4, 4}}, {{U32(1)}});
  TableLayout broken = TableLayout::Of(TypeParam::kSourceFormat == 4, {{u"X", 4, 4}});
  broken.tdef.SetColumnCount(0xFFFF);
  const int page = this->AddTableRows(u"Broken", broken, {broken.rows.Row({U32(2)})});
  this->AddTable(u"C", {{u"X", 4, 4}}, {{U32(3)}});
  this->Open();
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(this->Query("SELECT name FROM sqlite_master"), (Rows{{"A"}, {"C"}}));
  EXPECT_EQ(this->m_log.lines,
            (std::vector<std::u16string>{u"Inserting Data into  Table \" A \" ",
                                         u"Table \" Broken \" was not saved: its definition at page " +
                                             text::Number(page) + u" could not be read ",
                                         u"Inserting Data into  Table \" C \" "}));
}

// A Numeric value as the file stores it: the sign in bit 7 of the first byte, then the
// magnitude as four 32-bit little-endian words, the most significant first.
RowBuilder::Bytes Numeric(unsigned __int128 magnitude, bool negative = false) {
  RowBuilder::Bytes bytes{static_cast<uint8_t>(negative ? 0x80 : 0)};
  for (int word = 3; word >= 0; --word)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(magnitude >> (32 * word + 8 * b)));
  return bytes;
}

// A Numeric column keeps its digits in its declared type and every digit of its values;
// a definition's impossible digits (a scale of 254 reads as -2 signed) give a type Jet allows.
using Jet4WriterDecimals = WriterTest<Jet4Writer>;

TEST_F(Jet4WriterDecimals, NumericColumnsAreDecimalsOfTheirDigits) {
  unsigned __int128 nines = 1;
  for (int i = 0; i < 28; ++i) nines *= 10;
  auto numeric = [](std::u16string name, uint8_t precision, uint8_t scale) {
    return TableColumn{
        .name = name, .type = jet::kTypeNumeric, .fixedLength = 17, .precision = precision, .scale = scale};
  };
  AddTable(u"N", {numeric(u"Amount", 10, 2), numeric(u"Odd", 0, 254), numeric(u"Big", 28, 0), numeric(u"Tiny", 28, 28)},
           {{Numeric(12345, true), Numeric(12345), Numeric(nines - 1), Numeric(5)}});
  Open();
  ASSERT_TRUE(Save());
  EXPECT_EQ(Query("SELECT name, type FROM pragma_table_info('N')"), (Rows{{"Amount", "DECIMAL(10,2)"},
                                                                          {"Odd", "DECIMAL(28,0)"},
                                                                          {"Big", "DECIMAL(28,0)"},
                                                                          {"Tiny", "DECIMAL(28,28)"}}));
  EXPECT_EQ(TypedRows(m_output, "SELECT Amount, Odd, CAST(Big AS TEXT), typeof(Big), Tiny FROM N"),
            (std::vector<std::vector<TypedValue>>{{{"real", "-123.45"},
                                                   {"integer", "12345"},
                                                   {"text", std::string(28, '9')},
                                                   {"text", "blob"},
                                                   {"real", "5e-28"}}}));
}
