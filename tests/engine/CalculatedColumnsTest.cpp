// Calculated columns (ACE): each value is the result of the column's expression,
// stored after a 20-byte prefix, and of the type the column's "ResultType" property
// gives, which need not be the descriptor's. The preview and the new database read
// each by its result type; a Memo result lies in a long value.
#include <gtest/gtest.h>

#include "engine/definitions/CalculatedColumns.h"
#include "platform/core/WideText.h"
#include "tests/engine/WriterFixture.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/RowWalk.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Rows = std::vector<std::vector<std::string>>;
constexpr uint8_t kCalculated = 0xC0;

void Append(Bytes& out, uint64_t v, size_t count) {
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendName(Bytes& out, std::u16string_view name) {
  Append(out, 2 * name.size(), 2);
  for (char16_t c : name) Append(out, c, 2);
}

// A chunk of the properties block: u32 length, u16 kind, the body.
Bytes Chunk(uint16_t kind, const Bytes& body) {
  Bytes out;
  Append(out, 6 + body.size(), 4);
  Append(out, kind, 2);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A properties block as Access writes one: the names, the table's chunk, then one
// chunk per column with a GUID property and, where given, its ResultType (a byte).
Bytes PropertiesBlock(const std::vector<std::pair<std::u16string, std::optional<uint8_t>>>& columns) {
  Bytes block{'M', 'R', '2', 0};
  Bytes names;
  AppendName(names, u"GUID");
  AppendName(names, u"ResultType");
  const Bytes nameChunk = Chunk(0x80, names);
  block.insert(block.end(), nameChunk.begin(), nameChunk.end());
  auto owner = [](std::u16string_view name, const Bytes& entries) {
    Bytes body;
    Append(body, 6 + 2 * name.size(), 4);
    AppendName(body, name);
    body.insert(body.end(), entries.begin(), entries.end());
    return body;
  };
  const Bytes table = Chunk(0, owner(u"", {}));
  block.insert(block.end(), table.begin(), table.end());
  for (const auto& [name, resultType] : columns) {
    Bytes entries{8 + 16, 0, 0, 9, 0, 0, 16, 0};  // GUID: 16 bytes of its value
    entries.resize(entries.size() + 16, 0xAB);
    if (resultType) entries.insert(entries.end(), {9, 0, 1, 2, 1, 0, 1, 0, *resultType});
    const Bytes chunk = Chunk(1, owner(name, entries));
    block.insert(block.end(), chunk.begin(), chunk.end());
  }
  return block;
}

// A calculated value as the row stores it: 16 bytes, the result's length, the result.
Bytes Stored(const Bytes& result) {
  Bytes out(16, 0);
  Append(out, result.size(), 4);
  out.insert(out.end(), result.begin(), result.end());
  out.insert(out.end(), {0, 0, 0});
  return out;
}

Bytes Utf16(std::u16string_view s) { return RowBuilder::Utf16(s); }

class CalculatedColumns : public WriterTest<Jet4Writer> {
 protected:
  struct Column {
    std::u16string name;
    uint8_t type;
    uint16_t length;  // the descriptor's: 0 for a Memo result, which lies in a long value
  };

  // The catalog at page 2 (Id, Name, LvProp) with the properties of the table it
  // lists; the table "T" of calculated columns, one row, at page 4.
  int AddCatalogAndTable(const std::vector<Column>& columns, const Bytes& properties, const std::vector<RowBuilder::Value>& row) {
    m_synthetic.AddPage(0);  // page 1: the catalog's definition is at page 2
    const int catalog =
        AddTable(u"MSysObjects", {{u"Id", 4, 4}, {u"Name", 10, 0}, {u"LvProp", 11, 0}},
                 {{RowBuilder::U32(kTablePage), Utf16(u"T"), LvalBuilder::Inline(properties)}});
    EXPECT_EQ(catalog, 2);
    m_listed.clear();

    TableLayout table{RowBuilder::Jet4(), TdefBuilder::Jet4()};
    for (const Column& c : columns) table.rows.Variable(c.type);
    for (size_t i = 0; i < columns.size(); ++i) {
      const RowBuilder::Column& c = table.rows.columns()[i];
      table.tdef.AddColumn({.name = columns[i].name, .type = c.type, .number = c.number, .varIndex = c.varIndex,
                            .orderKey = c.number, .flags = 0x12, .length = columns[i].length,
                            .extraFlags = kCalculated});
    }
    const int page = AddTableRows(u"T", table, {table.rows.Row(row)});
    EXPECT_EQ(page, kTablePage);
    return page;
  }

  static constexpr int kTablePage = 4;
};

}  // namespace

TEST(CalculatedResultTypes, ThePropertiesBlockGivesEachColumnsResultType) {
  const Bytes block = PropertiesBlock({{u"Pay", 5}, {u"Plain", std::nullopt}, {u"Names", 12}});
  EXPECT_EQ(ColumnResultTypes(ByteView(block.data(), block.size())),
            (std::map<std::u16string, uint8_t>{{u"Pay", 5}, {u"Names", 12}}));

  // Damaged blocks give what reads and nothing beyond.
  struct Case {
    const char* what;
    Bytes block;
    std::map<std::u16string, uint8_t> types;
  };
  Bytes wrongMark = block;
  wrongMark[2] = '3';
  Bytes cut = block;
  cut.resize(cut.size() - 3);  // the last chunk runs past the end
  Bytes farIndex = PropertiesBlock({{u"Pay", 5}});
  farIndex[farIndex.size() - 5] = 7;  // a name index beyond the names
  Bytes zeroLength = block;
  zeroLength.resize(4 + 4, 0);  // a chunk of length 0
  const Case cases[] = {
      {"no mark", wrongMark, {}},
      {"last chunk cut", cut, {{u"Pay", 5}}},
      {"name index past the names", farIndex, {}},
      {"a chunk of length 0", zeroLength, {}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColumnResultTypes(ByteView(c.block.data(), c.block.size())), c.types) << c.what;
}

// A Currency result in a column whose descriptor says Double, a Single result in a
// Numeric one, a Memo result in a long value, and one more Memo result whose
// properties are lost: a Text column of no length holds one.
TEST_F(CalculatedColumns, EachValueIsReadByItsResultType) {
  const int page = AddCatalogAndTable(
      {{u"Pay", 7, 39}, {u"Ratio", 16, 39}, {u"Names", 10, 0}, {u"Lost", 10, 0}},
      PropertiesBlock({{u"Pay", 5}, {u"Ratio", 6}, {u"Names", 12}}),
      {Stored({0x55, 0xA8, 0xAB, 0x31, 0, 0, 0, 0}), Stored({0, 0, 0, 0x3F}),
       LvalBuilder::Inline(Stored(Utf16(u"Wayne, Bruce"))), LvalBuilder::Inline(Stored({0xFF, 0xFE, 'D', 'o', 'e'}))});
  Open();
  auto& e = engine();
  ASSERT_TRUE(e.LoadTableDefinition(page));
  EXPECT_EQ(e.ColumnType(0), 5);
  EXPECT_EQ(e.ColumnType(1), 6);
  EXPECT_EQ(e.ColumnType(2), 12);
  EXPECT_EQ(e.ColumnType(3), 12);
  EXPECT_EQ(e.m_vecColumns4.size(), 4u);  // the catalog read to learn them is gone again
  EXPECT_EQ(LiveRows(e, page, FormatPreview),
            (std::vector<std::vector<std::u16string>>{{u"83333.3333", u"0.500000", u"Wayne, Bruce", u"Doe"}}));

  ASSERT_TRUE(Save());
  EXPECT_EQ(Query("SELECT name, type FROM pragma_table_info('T')"),
            (Rows{{"Pay", "DECIMAL(19,4)"}, {"Ratio", "DOUBLE"}, {"Names", "LONGTEXT"}, {"Lost", "LONGTEXT"}}));
  EXPECT_EQ(Query("SELECT quote(Pay), quote(Ratio), quote(Names), quote(Lost) FROM T"),
            (Rows{{"83333.3333", "0.5", "'Wayne, Bruce'", "'Doe'"}}));
}

// A decimal result: the descriptor gives it no scale, its values carry theirs, and
// the new column is declared with the largest of them (50.325000: 6).
TEST_F(CalculatedColumns, ADecimalResultIsDeclaredWithTheScaleItsValuesCarry) {
  AddCatalogAndTable({{u"Rate", 16, 39}}, PropertiesBlock({{u"Rate", 16}}),
                     {Stored({0, 0, 6, 0, 0, 0, 0, 0, 8, 230, 255, 2, 0, 0, 0, 0})});
  Open();
  ASSERT_TRUE(Save());
  EXPECT_EQ(Query("SELECT type FROM pragma_table_info('T') WHERE name = 'Rate'"), (Rows{{"DECIMAL(28,6)"}}));
  EXPECT_EQ(Query("SELECT quote(Rate) FROM T"), (Rows{{"50.325"}}));
}

// Without their properties the values are read by what their bytes allow: one byte
// is a Yes/No result, 16 bytes a decimal; the descriptor's type for the rest.
TEST_F(CalculatedColumns, WithoutPropertiesTheStoredLengthDecides) {
  const int page = AddCatalogAndTable(
      {{u"Flag", 3, 39}, {u"Amount", 7, 39}, {u"Count", 4, 39}}, {},
      {Stored({0xFF}), Stored({0x0E, 0, 2, 0x80, 0, 0, 0, 0, 0x39, 0x30, 0, 0, 0, 0, 0, 0}), Stored({12, 0, 0, 0})});
  Open();
  auto& e = engine();
  ASSERT_TRUE(e.LoadTableDefinition(page));
  EXPECT_EQ(LiveRows(e, page, FormatInsert), (std::vector<std::vector<std::u16string>>{{u"-1", u"-123.45", u"12"}}));
}

// The catalog names a table by the page its data pages name: a definition put back
// at another page keeps the result types the catalog gives for it.
TEST_F(CalculatedColumns, AMovedDefinitionKeepsItsResultTypes) {
  const int page = AddCatalogAndTable({{u"Pay", 7, 39}}, PropertiesBlock({{u"Pay", 5}}),
                                      {Stored({0x55, 0xA8, 0xAB, 0x31, 0, 0, 0, 0})});
  const int moved = m_synthetic.AddPage(0);
  std::swap(m_synthetic.Page(page), m_synthetic.Page(moved));
  Open();
  auto& e = engine();
  EXPECT_EQ(e.m_ownerSurvey.DefinitionOf(page), moved);
  ASSERT_TRUE(e.LoadTableDefinition(moved));
  EXPECT_EQ(e.ColumnType(0), 5);
  EXPECT_EQ(LiveRows(e, moved, FormatPreview), (std::vector<std::vector<std::u16string>>{{u"83333.3333"}}));
}
