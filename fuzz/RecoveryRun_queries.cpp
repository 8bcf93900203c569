// Queries and relationships: the QUERIES listing from the catalog, the MSysQueries
// rows read through the record list, and the RELATIONSHIPS listing.
#include <iterator>

#include "engine/definitions/ColumnList.h"
#include "engine/format/JetLayout.h"
#include "fuzz/RecoveryRun.h"
#include "platform/core/WideText.h"

namespace {

using jet::kCatalogPage;
constexpr int kDefaultQueriesPage = 4;
constexpr int kRelationshipsPage = 5;
constexpr int kQueryType = 5;
constexpr int kHiddenQueryFlags = 3;
constexpr int kSkippedAttribute = 255;

// The MSysQueries columns read in place of a Jet 4 definition of another shape.
constexpr ColumnLayout kSubstituteQueryColumns[] = {
    {.name = u"Attribute", .type = jet::kTypeByte, .number = 1, .varIndex = 0,
     .flags = 0x13, .fixedOffset = 4, .length = 1},
    {.name = u"Expression", .type = jet::kTypeMemo, .number = 5, .varIndex = 3,
     .flags = 0x12, .fixedOffset = 1024, .length = 0},
    {.name = u"Flag", .type = jet::kTypeInteger, .number = 6, .varIndex = 4,
     .flags = 0x13, .fixedOffset = 5, .length = 2},
    {.name = u"LvExtra", .type = jet::kTypeLong, .number = 7, .varIndex = 4,
     .flags = 0x13, .fixedOffset = 7, .length = 4},
    {.name = u"Name1", .type = jet::kTypeText, .number = 3, .varIndex = 1,
     .flags = 0x12, .fixedOffset = 0xFE00, .length = 510},
    {.name = u"Name2", .type = jet::kTypeText, .number = 4, .varIndex = 2,
     .flags = 0x12, .fixedOffset = 0xFE00, .length = 510},
    {.name = u"ObjectId", .type = jet::kTypeLong, .number = 0, .varIndex = 0,
     .flags = 0x13, .fixedOffset = 0, .length = 4},
    {.name = u"Order", .type = jet::kTypeBinary, .number = 2, .varIndex = 0,
     .flags = 0x12, .fixedOffset = 0xFE00, .length = 510},
};

// Cell positions of the MSysQueries values in the record list, by source format.
struct QueryCells {
  int attribute, expression, flag, lvExtra, name1, name2, objectId, order;
};
constexpr QueryCells kJet4QueryCells{0, 1, 2, 3, 4, 5, 6, 7};
constexpr QueryCells kJet3QueryCells{1, 5, 6, -1, 3, 4, 0, 2};

// Attributes of MSysQueries rows the SQL text is made of.
constexpr int kTablesAttribute = 5;
constexpr int kColumnsAttribute = 6;
constexpr int kWhereAttribute = 8;

}  // namespace

void RecoveryRun::ListQueries() {
  MdbParent& engine = *m_engine;
  int unnamedQueries = 0;
  m_curTablePage = kCatalogPage;
  const std::set<int32_t> liveIds = LiveCatalogIds(kCatalogPage);

  for (int64_t ordinal = 1;; ++ordinal) {
    if (!engine.SeekDataPage(kCatalogPage, ordinal) || !IsWalkPage()) break;
    int nameColumn = engine.FindNameColumn(kCatalogPage);
    int idColumn = engine.FindIdColumn(kCatalogPage);
    int typeColumn = engine.FindTypeColumn(kCatalogPage);
    int flagsColumn = engine.FindFlagsColumn(kCatalogPage);
    const int rows = engine.GetPageRowCount(engine.m_nCurPage);
    engine.m_nPageRows = static_cast<uint16_t>(rows);
    if (idColumn < 0 || nameColumn < 0) {
      if (m_format != 3) break;
      engine.BuildDefaultCatalogColumns();
      nameColumn = kCatalogNameColumn;
      idColumn = kCatalogIdColumn;
      typeColumn = kCatalogTypeColumn;
      flagsColumn = kCatalogFlagsColumn;
    }

    for (int r = 0; r < rows; ++r) {
      CrackedRow row = CrackedRow::Read(engine, r);
      if (!row) continue;
      const int page = engine.m_nCurPage;
      std::u16string name = text::Trim(FieldText(nameColumn, row.values(), page));
      const int type = text::ToInt(FieldText(typeColumn, row.values(), page));
      const int32_t id = text::ToInt(FieldText(idColumn, row.values(), page));
      const int flags = text::ToInt(FieldText(flagsColumn, row.values(), page));
      const bool revivesLiveQuery = row.deleted() && liveIds.count(id);
      if (type == kQueryType && flags != kHiddenQueryFlags && !revivesLiveQuery) {
        if (name.empty()) name = u"Query_" + text::Number(++unnamedQueries);
        m_queries.push_back({id, name});
      }
      row.Release();
    }
  }
  m_counts.queries = m_queries.size();
}

void RecoveryRun::ReadQueryDefinitions() {
  MdbParent& engine = *m_engine;
  m_queryRows.clear();
  m_curTablePage = m_queriesPage < 1 ? kDefaultQueriesPage : m_queriesPage;
  engine.LoadTableDefinition(m_curTablePage);
  if (engine.m_vecColumns4.size() != std::size(kSubstituteQueryColumns)) {
    engine.m_hdr4.columnCount = static_cast<uint16_t>(std::size(kSubstituteQueryColumns));
    BuildColumns(engine.m_vecColumns4, kSubstituteQueryColumns, std::size(kSubstituteQueryColumns));
  }

  m_list.Clear();
  InsertRecordColumns();
  FillRecordList(m_curTablePage);

  // The deleted-record mark, where deleted rows are shown, sits in the cell after
  // the table's columns.
  const QueryCells& cells = m_format == 3 ? kJet3QueryCells : kJet4QueryCells;
  const int markCell = LoadedColumnCount();
  auto cell = [&](int item, int position) { return position < 0 ? std::u16string() : m_list.GetItemText(item, position); };
  std::vector<std::pair<MSysQueryRow, bool>> read;
  std::set<int32_t> liveQueries;
  for (int i = 0, count = m_list.GetItemCount(); i < count; ++i) {
    MSysQueryRow row;
    row.Attribute = text::ToInt(cell(i, cells.attribute));
    if (row.Attribute == kSkippedAttribute) continue;
    row.Expression = cell(i, cells.expression);
    row.Flag = text::ToInt(cell(i, cells.flag));
    row.LvExtra = text::ToInt(cell(i, cells.lvExtra));
    row.Name1 = cell(i, cells.name1);
    row.Name2 = cell(i, cells.name2);
    row.ObjectId = text::ToInt(cell(i, cells.objectId));
    row.Order = static_cast<uint8_t>(text::ToInt(cell(i, cells.order)));
    const bool deleted = !cell(i, markCell).empty();
    if (!deleted) liveQueries.insert(row.ObjectId);
    read.emplace_back(row, deleted);
  }
  for (const auto& [row, deleted] : read) {
    if (deleted && liveQueries.count(row.ObjectId)) continue;
    m_queryRows[row.ObjectId].push_back(row);
    ++m_counts.queryRows;
  }
  m_list.Clear();
}

void RecoveryRun::ListRelationships() {
  MdbParent& engine = *m_engine;
  struct Read {
    std::u16string relationship, object, referencedObject, column, referencedColumn, grbit;
    bool deleted = false;
  };
  std::vector<Read> read;

  // The walk of the query rows has just ended, so this one starts at the file's start.
  engine.m_nWalkTdef = kRelationshipsPage;
  for (int64_t ordinal = 2;; ++ordinal) {
    if (!engine.SeekDataPage(m_curTablePage, ordinal) || !IsWalkPage()) break;
    const int columnCol = engine.FindColumnIndex(kRelationshipsPage, u"szColumn");
    const int grbitCol = engine.FindColumnIndex(kRelationshipsPage, u"grbit");
    const int objectCol = engine.FindColumnIndex(kRelationshipsPage, u"szObject");
    const int referencedColumnCol = engine.FindColumnIndex(kRelationshipsPage, u"szReferencedColumn");
    const int referencedObjectCol = engine.FindColumnIndex(kRelationshipsPage, u"szReferencedObject");
    const int relationshipCol = engine.FindColumnIndex(kRelationshipsPage, u"szRelationship");
    const int rows = engine.GetPageRowCount(engine.m_nCurPage);
    engine.m_nPageRows = static_cast<uint16_t>(rows);

    for (int r = 0; r < rows; ++r) {
      CrackedRow row = CrackedRow::Read(engine, r);
      if (!row) continue;
      const int page = engine.m_nCurPage;
      auto value = [&](int column) { return text::Trim(FieldText(column, row.values(), page)); };
      Read relation;
      relation.column = value(columnCol);
      relation.grbit = value(grbitCol);
      relation.object = value(objectCol);
      relation.referencedColumn = value(referencedColumnCol);
      relation.referencedObject = value(referencedObjectCol);
      relation.relationship = value(relationshipCol);
      relation.deleted = row.deleted();
      row.Release();
      read.push_back(std::move(relation));
    }
  }

  // A deleted row comes back only as a relationship of its own between two listed
  // tables.
  std::set<std::u16string> listedTables;
  for (const MdbTableEntry& table : m_host.m_vecTables) listedTables.insert(table.name);
  std::set<std::u16string> liveRelationships;
  for (const Read& relation : read) {
    if (!relation.deleted) liveRelationships.insert(relation.relationship);
  }
  for (const Read& r : read) {
    if (r.column.empty() || r.object.empty() || r.referencedColumn.empty() || r.referencedObject.empty() ||
        r.relationship.empty()) {
      continue;
    }
    if (r.deleted && (liveRelationships.count(r.relationship) || !listedTables.count(r.object) ||
                      !listedTables.count(r.referencedObject))) {
      continue;
    }
    // The item text that the writer takes apart again.
    const std::u16string itemText = u"RELATION : " + r.relationship + u" ||" + u"TABLES : " + r.object + u"->" +
                                    r.referencedObject + u" ||" + u"FIELDS : " + r.column + u"->" +
                                    r.referencedColumn + u" \n";
    m_relationships.push_back({itemText, text::ToInt(r.grbit)});
  }
  m_counts.relationships = m_relationships.size();
}

// Stands in for the frame's SQL rebuild, which lives with the window code: what
// matters here is that text from the file reaches the new database's parser the way
// a rebuilt query brings it there.
std::u16string RecoveryRun::BuildQuerySql(int32_t objectId) const {
  auto found = m_queryRows.find(objectId);
  if (found == m_queryRows.end()) return u"";
  std::u16string columns, tables, where;
  for (const MSysQueryRow& row : found->second) {
    if (row.Attribute == kColumnsAttribute) {
      columns += (columns.empty() ? u"" : u", ") + row.Expression;
      if (!row.Name1.empty()) columns += u" AS " + row.Name1;
    } else if (row.Attribute == kTablesAttribute) {
      tables += (tables.empty() ? u"" : u", ") + row.Name1;
      if (!row.Name2.empty()) tables += u" AS " + row.Name2;
    } else if (row.Attribute == kWhereAttribute) {
      where = row.Expression;
    }
  }
  std::u16string sql = u"SELECT " + (columns.empty() ? std::u16string(u"*") : columns);
  if (!tables.empty()) sql += u"\r\nFROM " + tables;
  if (!where.empty()) sql += u"\r\nWHERE " + where;
  return sql + u";";
}
