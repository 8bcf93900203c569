#pragma once
// What a save set out to write and how far the new database took it: the checked
// tables (each with the indexes it is to get), queries and relationships, and at the
// end the views that waited for other queries. When a write fails, the file keeps
// only what was committed before it, and the log names each thing left out.
#include <cstddef>
#include <string>
#include <vector>

class MdbHost;

class SaveLedger {
 public:
  // The checked tables by their listed names, and the checked queries and
  // relationships, all still to be written.
  SaveLedger(std::vector<std::u16string> tables, std::vector<std::u16string> queries,
             std::vector<std::u16string> relationships);

  // Table i (as listed) was reached: it is saved, skipped with a line of its own, or
  // left out by the failure that ends the save while it is written.
  void TableStarted(size_t i);
  void TableSkipped();
  // The table is in the new database under this name, with no rows yet.
  void TableCreated(const std::u16string& writtenName);
  // Its rows are committed, every one or (after a stop) those read so far.
  void TableRowsKept(bool whole);
  // An index a written table is to get; then made (or refused for its own reasons).
  size_t IndexPlanned(const std::u16string& table, const std::u16string& index);
  void IndexDone(size_t planned) { m_indexes[planned].done = true; }

  void QueryDone() { ++m_queriesDone; }
  // The relationship step keeps its relations together: the first `count` are in
  // once it ends, or none.
  void RelationshipsDone(size_t count) { m_relationshipsDone = count; }
  // The views that wait until the database is closed; then made, when it closes.
  void ViewsWaiting(std::vector<std::u16string> queries) { m_waitingViews = std::move(queries); }
  void ViewsDone() { m_waitingViews.clear(); }

  // How many queries and relationships are not in the new database.
  size_t QueriesLeft() const { return m_queries.size() - m_queriesDone; }
  size_t RelationshipsLeft() const { return m_relationships.size() - m_relationshipsDone; }
  // The tables checked, and those whose rows went in whole.
  int TablesChecked() const { return static_cast<int>(m_tables.size()); }
  int TablesWithEveryRow() const;

  // The log of a save that a failed write ended.
  void LogFailure(MdbHost& host) const;

 private:
  struct Table {
    std::u16string name;  // as listed, then as written
    enum State { NotReached, Skipped, Started, Created, RowsCut, RowsWhole } state = NotReached;
  };
  struct Index {
    std::u16string table, name;
    bool done = false;
  };

  std::vector<Table> m_tables;
  std::vector<Index> m_indexes;
  size_t m_current = 0;
  bool m_inTable = false;
  std::vector<std::u16string> m_queries, m_relationships, m_waitingViews;
  size_t m_queriesDone = 0, m_relationshipsDone = 0;
};
