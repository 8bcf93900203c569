/*
 * Records how far a save got so that a failed write can be logged. The writer calls it in order:
 * TableStarted, then TableSkipped or TableCreated, then TableRowsKept for each table; IndexPlanned
 * and IndexDone for indexes; then the query, relationship and view calls. m_current and m_inTable
 * mark the table being written, so LogFailure can tell whether the failure came in the middle of
 * one. LogFailure then writes, through WriterLog, the interrupted table, the count of complete
 * tables, a line for each table, each unmade index and each query, relationship and view left out.
 */
#include "engine/output/SaveLedger.h"

#include <algorithm>
#include <unordered_set>

#include "engine/output/NewDatabaseWriter.h"
#include "platform/core/WideText.h"
#include "platform/sqlite_dao/DaoNames.h"

namespace {

// The lines, in the manner of the writer's other lines; the quotes are part of them.
constexpr char16_t kTableNotCreated[] = u"Saving failed: Table \" %s \" was not created ";
constexpr char16_t kTableWithoutRecords[] = u"Saving failed: Table \" %s \" was created without records ";
constexpr char16_t kTablesComplete[] = u"Saving failed: %d of %d tables were saved completely ";
constexpr char16_t kTableComplete[] = u"Table \" %s \" was saved completely ";
constexpr char16_t kTableWithEveryRecord[] = u"Table \" %s \" was saved with all its records ";
constexpr char16_t kTableNotSaved[] = u"Table \" %s \" was not saved ";
constexpr char16_t kIndexNotCreated[] = u"Index \" %s \" of Table \" %s \" was not created ";
constexpr char16_t kObjectsNotSaved[] = u"Saving failed: %d queries and %d relationships were not saved ";
constexpr char16_t kQueryNotSaved[] = u"Query \" %s \" was not saved ";
constexpr char16_t kRelationshipNotSaved[] = u"Relationship \" %s \" was not saved ";
constexpr char16_t kViewNotMade[] = u"Query \" %s \" was saved without its view ";

}  // namespace

SaveLedger::SaveLedger(std::vector<std::u16string> tables, std::vector<std::u16string> queries,
                       std::vector<std::u16string> relationships)
    : m_queries(std::move(queries)), m_relationships(std::move(relationships)) {
  // Each table starts as NotReached under its listed name; TableCreated replaces the name with the
  // written one.
  for (std::u16string& name : tables) m_tables.push_back({std::move(name)});
}

// i must be below the number of listed tables. TableSkipped, TableCreated and TableRowsKept act on
// m_current, so each must follow the TableStarted call for that table.
void SaveLedger::TableStarted(size_t i) {
  m_current = i;
  m_inTable = true;
  m_tables[i].state = Table::Started;
}

void SaveLedger::TableSkipped() {
  m_tables[m_current].state = Table::Skipped;
  m_inTable = false;
}

// m_inTable stays true until the rows are kept, so a failure at this point is logged as a table
// created without records.
void SaveLedger::TableCreated(const std::u16string& writtenName) {
  m_tables[m_current].name = writtenName;
  m_tables[m_current].state = Table::Created;
}

void SaveLedger::TableRowsKept(bool whole) {
  m_tables[m_current].state = whole ? Table::RowsWhole : Table::RowsCut;
  m_inTable = false;
}

// The returned place is what IndexDone takes.
size_t SaveLedger::IndexPlanned(const std::u16string& table, const std::u16string& index) {
  m_indexes.push_back({table, index});
  return m_indexes.size() - 1;
}

int SaveLedger::TablesWithEveryRow() const {
  return static_cast<int>(std::count_if(m_tables.begin(), m_tables.end(),
                                        [](const Table& table) { return table.state == Table::RowsWhole; }));
}

void SaveLedger::LogFailure(MdbHost& host) const {
  // Only a table still being written is named here; TableSkipped and TableRowsKept clear
  // m_inTable.
  if (m_inTable) {
    const Table& table = m_tables[m_current];
    if (table.state == Table::Started) WriterLog(host, text::Format(kTableNotCreated, table.name));
    if (table.state == Table::Created) WriterLog(host, text::Format(kTableWithoutRecords, table.name));
  }
  // Table names are folded so that an index's table matches the table's written name as the new
  // database compares names.
  std::unordered_set<std::u16string> indexesLeft;
  for (const Index& index : m_indexes)
    if (!index.done) indexesLeft.insert(FoldedName(index.table));
  // A table is complete when every row went in and none of its indexes is left. For example, with
  // three tables, two RowsWhole and one of those with an unmade index, the count line reads "1 of
  // 3".
  auto complete = [&](const Table& table) {
    return table.state == Table::RowsWhole && !indexesLeft.contains(FoldedName(table.name));
  };
  if (!m_tables.empty()) {
    const auto whole = std::count_if(m_tables.begin(), m_tables.end(), complete);
    WriterLog(host, text::Format(kTablesComplete, static_cast<int>(whole), TablesChecked()));
  }
  for (const Table& table : m_tables) {
    if (complete(table)) WriterLog(host, text::Format(kTableComplete, table.name));
    // Every row went in, but an index did not.
    if (table.state == Table::RowsWhole && !complete(table))
      WriterLog(host, text::Format(kTableWithEveryRecord, table.name));
    if (table.state == Table::NotReached) WriterLog(host, text::Format(kTableNotSaved, table.name));
  }
  for (const Index& index : m_indexes)
    if (!index.done) WriterLog(host, text::Format(kIndexNotCreated, index.name, index.table));
  if (QueriesLeft() > 0 || RelationshipsLeft() > 0)
    WriterLog(host, text::Format(kObjectsNotSaved, QueriesLeft(), RelationshipsLeft()));
  // Queries are counted as done from the front, so the unsaved ones are those from m_queriesDone
  // onward; relationships work the same way.
  for (size_t q = m_queriesDone; q < m_queries.size(); ++q)
    WriterLog(host, text::Format(kQueryNotSaved, m_queries[q]));
  for (size_t r = m_relationshipsDone; r < m_relationships.size(); ++r)
    WriterLog(host, text::Format(kRelationshipNotSaved, m_relationships[r]));
  // Views are listed only while ViewsDone has not cleared them.
  for (const std::u16string& query : m_waitingViews) WriterLog(host, text::Format(kViewNotMade, query));
}
