#include "tests/support/AccessFileBuilder.h"

#include <algorithm>

#include "engine/format/JetLayout.h"
#include "tests/support/TdefBuilder.h"

namespace {

constexpr int kCatalogPage = 2;
constexpr int kQueriesPage = 4;
constexpr int kRelationshipsPage = 5;
constexpr int32_t kSystemFlags = INT32_MIN;

constexpr uint8_t kByte = jet::kTypeByte;
constexpr uint8_t kInteger = jet::kTypeInteger;
constexpr uint8_t kLong = jet::kTypeLong;
constexpr uint8_t kBinary = jet::kTypeBinary;
constexpr uint8_t kText = jet::kTypeText;

using Value = RowBuilder::Value;

Value Long(int32_t v) { return RowBuilder::U32(static_cast<uint32_t>(v)); }
Value Short(int16_t v) { return RowBuilder::U16(static_cast<uint16_t>(v)); }

}  // namespace

AccessFileBuilder::AccessFileBuilder(SyntheticFile file) : m_file(std::move(file)) {
  // Pages 1 to 5: the catalog and the two system tables go to 2, 4 and 5 at the end.
  for (int page = 1; page <= kRelationshipsPage; ++page) m_file.AddPage();
}

AccessFileBuilder AccessFileBuilder::Jet4() { return AccessFileBuilder(SyntheticFile::Jet4()); }
AccessFileBuilder AccessFileBuilder::Jet3() { return AccessFileBuilder(SyntheticFile::Jet3()); }

RowBuilder AccessFileBuilder::Rows() const { return jet4() ? RowBuilder::Jet4() : RowBuilder::Jet3(); }

RowBuilder::Bytes AccessFileBuilder::Text(std::u16string_view text) const {
  if (jet4()) return RowBuilder::Utf16(text);
  return RowBuilder::Bytes(text.begin(), text.end());
}

int AccessFileBuilder::PlaceTable(const std::vector<Column>& columns, const std::vector<Index>& indexes,
                                  const std::vector<Row>& rows, int page, size_t rowsPerPage,
                                  const std::vector<uint16_t>& orderKeys) {
  TableLayout table = TableLayout::Of(jet4(), columns, 510, orderKeys);
  for (const Index& index : indexes) table.AddIndex(index.name, index.columns, index.flags);
  TdefBuilder& tdef = table.tdef;
  tdef.SetRowCount(static_cast<uint32_t>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return !r.deleted; })));
  if (page > 0) {
    tdef.WriteTo(m_file, {page});
  } else {
    page = tdef.AddTo(m_file).front();
  }
  PlaceRows(table.rows, page, rows, rowsPerPage);
  return page;
}

void AccessFileBuilder::PlaceRows(const RowBuilder& builder, int page, const std::vector<Row>& rows,
                                  size_t rowsPerPage) {
  std::vector<RowBuilder::Bytes> bytes;
  std::vector<size_t> deleted;
  for (size_t r = 0; r < rows.size(); ++r) {
    bytes.push_back(builder.Row(rows[r].values));
    if (rows[r].deleted) deleted.push_back(r);
  }
  const std::vector<int> pages = builder.AddDataPages(m_file, static_cast<uint32_t>(page), bytes, rowsPerPage, deleted);
  std::vector<int>& owned = m_dataPages[page];
  owned.insert(owned.end(), pages.begin(), pages.end());
}

void AccessFileBuilder::PlaceUsageMaps() {
  const size_t bitmapBytes = jet4() ? 64 : 128;
  const size_t mapAt = jet4() ? 55 : 35;
  std::vector<std::vector<uint8_t>> maps;
  // A table a test gave a map of its own keeps it.
  std::map<int, std::vector<int>> unmapped;
  for (const auto& [table, pages] : m_dataPages) {
    const std::vector<uint8_t>& definition = m_file.Page(table);
    if (std::all_of(definition.begin() + mapAt, definition.begin() + mapAt + 4, [](uint8_t b) { return b == 0; }))
      unmapped.emplace(table, pages);
  }
  for (const auto& [table, pages] : unmapped) {
    const int first = pages.empty() ? 0 : *std::min_element(pages.begin(), pages.end());
    const int last = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
    maps.push_back(static_cast<size_t>(last - first) < 8 * bitmapBytes
                       ? TdefBuilder::InlineMapRow(static_cast<uint32_t>(first), pages, bitmapBytes)
                       : TdefBuilder::PagedMapRow(m_file, pages));
  }
  if (maps.empty()) return;
  // As many maps to a page as fit, behind its row directory.
  const size_t perPage = (m_file.pageSize() - 64) / (maps.front().size() + 2);
  auto owner = unmapped.begin();
  for (size_t first = 0; first < maps.size(); first += perPage) {
    const size_t last = std::min(maps.size(), first + perPage);
    const int page = TdefBuilder::AddMapPage(m_file, std::vector<std::vector<uint8_t>>(maps.begin() + first, maps.begin() + last));
    for (size_t row = 0; row < last - first; ++row, ++owner) {
      m_file.Put32(owner->first, mapAt, TdefBuilder::MapField(page, static_cast<unsigned>(row)));
    }
  }
}

int AccessFileBuilder::AddTable(const std::vector<Column>& columns, const std::vector<Index>& indexes,
                                const std::vector<Row>& rows, size_t rowsPerPage) {
  return PlaceTable(columns, indexes, rows, 0, rowsPerPage);
}

int AccessFileBuilder::AddListedTable(const std::u16string& name, const std::vector<Index>& indexes) {
  const int page = AddTable({{u"Id", kLong, 4}, {u"Name", kText, 0}}, indexes);
  AddCatalogRow({.id = page, .name = name});
  return page;
}

void AccessFileBuilder::AddCatalogRow(CatalogRow row) { m_catalog.push_back(std::move(row)); }

void AccessFileBuilder::AddQuery(int32_t id, const std::u16string& name, int32_t flags, bool deleted) {
  AddCatalogRow({.id = id, .name = name, .type = 5, .flags = flags, .deleted = deleted});
}

void AccessFileBuilder::AddQueryRow(QueryRow row) { m_queryRows.push_back(std::move(row)); }

void AccessFileBuilder::AddRelation(Relation relation) { m_relations.push_back(std::move(relation)); }

void AccessFileBuilder::Write(const std::filesystem::path& path) {
  // The catalog: the system tables first, as Access keeps them.
  std::vector<Row> catalog;
  auto catalogRow = [&](const CatalogRow& c) {
    Value name = c.name.empty() ? Value() : Value(Text(c.name));
    catalog.push_back({{Long(c.id), Long(0), name, Short(c.type), Long(c.flags)}, c.deleted});
  };
  for (const auto& [page, name] : {std::pair{kCatalogPage, u"MSysObjects"}, std::pair{kQueriesPage, u"MSysQueries"},
                                   std::pair{kRelationshipsPage, u"MSysRelationships"}}) {
    catalogRow({.id = page, .name = name, .flags = kSystemFlags});
  }
  for (const CatalogRow& c : m_catalog) catalogRow(c);
  PlaceTable({{u"Id", kLong, 4}, {u"ParentId", kLong, 4}, {u"Name", kText, 0}, {u"Type", kInteger, 2},
              {u"Flags", kLong, 4}},
             {}, catalog, kCatalogPage, m_catalogRowsPerPage);

  // MSysQueries in the layout of real files; Jet 4 loads its columns by name.
  auto text = [&](const std::u16string& s) { return s.empty() ? Value() : Value(Text(s)); };
  std::vector<Column> queryColumns = {{u"ObjectId", kLong, 4}, {u"Attribute", kByte, 1}, {u"Order", kBinary, 0},
                                      {u"Name1", kText, 0},    {u"Name2", kText, 0},     {u"Expression", kText, 0},
                                      {u"Flag", kInteger, 2}};
  std::vector<uint16_t> queryOrder = {6, 0, 7, 4, 5, 1, 2, 3};
  if (jet4()) queryColumns.push_back({u"LvExtra", kLong, 4});
  std::vector<Row> queryRows;
  for (const QueryRow& q : m_queryRows) {
    Row row{{Long(q.objectId), RowBuilder::U8(q.attribute), Value(), text(q.name1), text(q.name2), text(q.expression),
             Short(q.flag)},
            q.deleted};
    if (jet4()) row.values.push_back(Long(0));
    queryRows.push_back(row);
  }
  // A definition of fewer columns keeps the rows as they were written.
  RowBuilder full = Rows();
  for (const Column& c : queryColumns) c.fixedLength ? full.Fixed(c.type, c.fixedLength) : full.Variable(c.type);
  queryColumns.resize(std::min(queryColumns.size(), m_queryColumns));
  PlaceTable(queryColumns, {}, {}, kQueriesPage, kRowsPerPage, jet4() ? queryOrder : std::vector<uint16_t>{});
  PlaceRows(full, kQueriesPage, queryRows, kRowsPerPage);
  const auto liveQueryRows = std::count_if(queryRows.begin(), queryRows.end(), [](const Row& r) { return !r.deleted; });
  m_file.Put32(kQueriesPage, jet4() ? 16 : 12, static_cast<uint32_t>(liveQueryRows));  // the header's row count

  std::vector<Row> relations;
  for (const Relation& r : m_relations) {
    relations.push_back({{Long(1), Long(r.grbit), Long(0), text(r.column), text(r.object), text(r.referencedColumn),
                          text(r.referencedObject), text(r.relationship)},
                         r.deleted});
  }
  PlaceTable({{u"ccolumn", kLong, 4},
              {u"grbit", kLong, 4},
              {u"icolumn", kLong, 4},
              {u"szColumn", kText, 0},
              {u"szObject", kText, 0},
              {u"szReferencedColumn", kText, 0},
              {u"szReferencedObject", kText, 0},
              {u"szRelationship", kText, 0}},
             {}, relations, kRelationshipsPage);

  PlaceUsageMaps();
  m_file.Write(path);
}
