// Query and relationship listing on the scan worker: the QUERIES branch from the
// catalog, the MSysQueries rows filed by query, and the RELATIONSHIPS branch.
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/definitions/ColumnList.h"
#include "engine/format/JetLayout.h"
#include "platform/core/WideText.h"
#include "recovery/ListingSteps.h"
#include "recovery/RecoveryWorkflow.h"

using namespace listing;

namespace {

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

// The next row of a catalog walk: counted and shown on the bar, and not counted
// when it cannot be read.
CrackedRow ReadCountedRow(RecoveryWorkflow& workflow, MdbParent& engine, int r) {
  workflow.SetProgressPos(++workflow.m_nCatalogRow + 1);
  CrackedRow row = CrackedRow::Read(engine, r);
  if (!row) --workflow.m_nCatalogRow;
  return row;
}

void InstallSubstituteQueryColumns(MdbParent& engine) {
  engine.m_hdr4.columnCount = static_cast<uint16_t>(std::size(kSubstituteQueryColumns));
  BuildColumns(engine.m_vecColumns4, kSubstituteQueryColumns, std::size(kSubstituteQueryColumns));
}

// One relationship row as the walk read it.
struct RelationshipRow {
  std::u16string relationship, object, referencedObject, column, referencedColumn, grbit;
  bool deleted = false;

  bool IsComplete() const {
    return !column.empty() && !object.empty() && !referencedColumn.empty() && !referencedObject.empty() &&
           !relationship.empty();
  }

  // The item text that the new-database writers take apart again.
  std::u16string ItemText() const {
    return u"RELATION : " + relationship + u" ||" + u"TABLES : " + object + u"->" + referencedObject + u" ||" +
           u"FIELDS : " + column + u"->" + referencedColumn + u" \n";
  }
};

}  // namespace

void RecoveryWorkflow::ListQueries() {
  // 1.
  if (!m_pEngine || !m_pFolderTree) return;
  MdbParent& engine = *m_pEngine;
  int unnamedQueries = 0;
  m_nCurTablePage = kCatalogPage;
  // A deleted catalog row of a query that a live row still describes is not listed.
  const std::set<int32_t> liveIds = LiveCatalogIds(kCatalogPage);

  // 2.
  for (int64_t ordinal = 1; !m_bStop; ++ordinal) {
    if (!engine.SeekDataPage(kCatalogPage, ordinal) || !IsWalkPage(engine)) break;

    // 3.
    int nameColumn = engine.FindNameColumn(kCatalogPage);
    int idColumn = engine.FindIdColumn(kCatalogPage);
    int typeColumn = engine.FindTypeColumn(kCatalogPage);
    int flagsColumn = engine.FindFlagsColumn(kCatalogPage);
    const int rows = engine.GetPageRowCount(engine.m_nCurPage);
    engine.m_nPageRows = static_cast<uint16_t>(rows);
    if (idColumn < 0 || nameColumn < 0) {
      if (m_nSourceFormat != 3) break;
      engine.BuildDefaultCatalogColumns();
      nameColumn = kCatalogNameColumn;
      idColumn = kCatalogIdColumn;
      typeColumn = kCatalogTypeColumn;
      flagsColumn = kCatalogFlagsColumn;
    }
    m_nCatalogRow = -1;

    // 4.
    for (int r = 0; r < rows && !m_bStop; ++r) {
      CrackedRow row = ReadCountedRow(*this, engine, r);
      if (!row) continue;
      const int page = engine.m_nCurPage;
      std::u16string name = text::Trim(GetFieldText(nameColumn, row.values(), page));
      const int type = text::ToInt(GetFieldText(typeColumn, row.values(), page));
      const int32_t id = text::ToInt(GetFieldText(idColumn, row.values(), page));
      const int flags = text::ToInt(GetFieldText(flagsColumn, row.values(), page));
      const bool revivesLiveQuery = row.deleted() && liveIds.count(id);

      // 5.
      if (type == kQueryType && flags != kHiddenQueryFlags && !revivesLiveQuery) {
        if (!m_hQueriesRoot) {
          m_hQueriesRoot = m_pFolderTree->InsertItem(u"QUERIES", nullptr);
          AttachRecord(m_hQueriesRoot, {MdbTreeItemData::Root, 0, 0, u""});
        }
        if (name.empty()) name = u"Query_" + text::Number(++unnamedQueries);
        HTREEITEM item = m_pFolderTree->InsertItem(name, m_hQueriesRoot);
        m_pFolderTree->SetCheck(item, TRUE);
        AttachRecord(item, {MdbTreeItemData::Query, id, 0, name});
      }

      // 6.
      row.Release();
    }
  }
}

void RecoveryWorkflow::ReadQueryDefinitions() {
  // 1.
  m_vecQueryRows.clear();
  m_mapQueryRows.clear();
  if (m_bStop || !m_pEngine || !m_pRecordList) return;
  MdbParent& engine = *m_pEngine;

  // 2. and 3.
  m_nCurTablePage = m_nQueriesPage < 1 ? kDefaultQueriesPage : m_nQueriesPage;
  engine.LoadTableDefinition(m_nCurTablePage);
  if (engine.m_vecColumns4.size() != std::size(kSubstituteQueryColumns)) InstallSubstituteQueryColumns(engine);

  // 4. The cells are read back below, so they keep their whole texts.
  RecordList& list = *m_pRecordList;
  list.KeepWholeTexts(true);
  InsertRecordColumns();
  FillRecordList();

  // 5. The deleted-record mark, where deleted rows are shown, sits in the cell after
  // the table's columns.
  const QueryCells& cells = m_nSourceFormat == 3 ? kJet3QueryCells : kJet4QueryCells;
  const int markCell = LoadedColumnCount();
  auto cell = [&](int item, int position) { return position < 0 ? std::u16string() : list.GetItemText(item, position); };
  std::vector<std::pair<MSysQueryRow, bool>> read;
  std::set<int32_t> liveQueries;
  for (int i = 0, count = list.GetItemCount(); i < count && !m_bStop; ++i) {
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
  // A deleted row of a query that live rows describe would garble its SQL.
  for (const auto& [row, deleted] : read) {
    if (deleted && liveQueries.count(row.ObjectId)) continue;
    m_vecQueryRows.push_back(row);
    m_mapQueryRows[row.ObjectId].push_back(row);
  }

  // 6.
  ClearRecordListBounded(LoadedColumnCount() + 1);
  list.KeepWholeTexts(false);
}

void RecoveryWorkflow::ListRelationships() {
  // 1.
  if (!m_pEngine || !m_pFolderTree) return;
  MdbParent& engine = *m_pEngine;

  // 2. The walk of the query rows has just ended, so this one starts at the file's start.
  std::vector<RelationshipRow> read;
  engine.m_nWalkTdef = kRelationshipsPage;
  for (int64_t ordinal = 2;; ++ordinal) {
    if (!engine.SeekDataPage(m_nCurTablePage, ordinal) || !IsWalkPage(engine)) break;

    // 3.
    const int columnCol = engine.FindColumnIndex(kRelationshipsPage, u"szColumn");
    const int grbitCol = engine.FindColumnIndex(kRelationshipsPage, u"grbit");
    const int objectCol = engine.FindColumnIndex(kRelationshipsPage, u"szObject");
    const int referencedColumnCol = engine.FindColumnIndex(kRelationshipsPage, u"szReferencedColumn");
    const int referencedObjectCol = engine.FindColumnIndex(kRelationshipsPage, u"szReferencedObject");
    const int relationshipCol = engine.FindColumnIndex(kRelationshipsPage, u"szRelationship");
    const int rows = engine.GetPageRowCount(engine.m_nCurPage);
    engine.m_nPageRows = static_cast<uint16_t>(rows);
    m_nCatalogRow = -1;

    // 4.
    for (int r = 0; r < rows; ++r) {
      CrackedRow row = ReadCountedRow(*this, engine, r);
      if (!row) continue;
      const int page = engine.m_nCurPage;
      auto value = [&](int column) { return text::Trim(GetFieldText(column, row.values(), page)); };
      RelationshipRow relation;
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
  // tables: never beside a live one of the same name, never to a table not listed.
  std::set<std::u16string> listedTables;
  for (const MdbTableEntry& table : m_vecTables) listedTables.insert(table.name);
  std::set<std::u16string> liveRelationships;
  for (const RelationshipRow& relation : read) {
    if (!relation.deleted) liveRelationships.insert(relation.relationship);
  }

  // 5.
  for (const RelationshipRow& relation : read) {
    if (!relation.IsComplete()) continue;
    if (relation.deleted && (liveRelationships.count(relation.relationship) || !listedTables.count(relation.object) ||
                             !listedTables.count(relation.referencedObject))) {
      continue;
    }
    if (!m_hRelationsRoot) {
      m_hRelationsRoot = m_pFolderTree->InsertItem(u"RELATIONSHIPS", nullptr);
      AttachRecord(m_hRelationsRoot, {MdbTreeItemData::Root, 0, 0, u""});
    }
    HTREEITEM item = m_pFolderTree->InsertItem(relation.ItemText(), m_hRelationsRoot);
    AttachRecord(item, {MdbTreeItemData::Relationship, 0, text::ToInt(relation.grbit), u""});
    m_pFolderTree->SetCheck(item, TRUE);
  }
}
