#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/DaoConstants.h"
#include "platform/sqlite_dao/JetDdlStatement.h"
#include "platform/sqlite_dao/TableSchema.h"

struct sqlite3;
class CDaoRecordset;
class SqliteError;

// A new database in an SQLite file, driven the way the writers drive a DAO database:
// Create, Execute of Jet SQL definitions, CreateRelation, Close. Every failure raises
// CDaoException with the DAO error number (3204 when the file exists, 3010 for an
// existing table, 3290 for a CREATE TABLE that cannot be read, ...). A write the file
// does not take (3026, 3043) undoes what was not committed yet: the file keeps what
// was, whole, and the database takes no further write.
class CDaoDatabase {
 public:
  // Saved queries are kept here, name and Jet SQL, whether or not they became views.
  static constexpr char16_t kQueryCatalog[] = u"MSysQueryDefs";

  CDaoDatabase() = default;
  ~CDaoDatabase();
  CDaoDatabase(const CDaoDatabase&) = delete;
  CDaoDatabase& operator=(const CDaoDatabase&) = delete;

  // Creates the file (never over an existing one) and opens it. The options choose
  // the Jet version recorded as the file's user_version (2, 3 or 4; 4 by default).
  void Create(const std::u16string& path, const std::u16string& locale = dbLangGeneral, int options = 0);
  // Runs one CREATE TABLE, ALTER TABLE ... ADD PRIMARY KEY, ALTER TABLE ... DROP
  // CONSTRAINT (of the primary key) or CREATE INDEX.
  void Execute(const std::u16string& sql, int options = dbFailOnError);
  // A relation over one pair of fields: foreignTable.foreignField refers to
  // table.field, which must be that table's primary key or a unique index.
  void CreateRelation(const std::u16string& name, const std::u16string& table, const std::u16string& foreignTable,
                      long attributes, const std::u16string& field, const std::u16string& foreignField);
  // The writes from BeginTrans to CommitTrans are kept together or not at all; the
  // relations made in between are written by CommitTrans.
  void BeginTrans();
  void CommitTrans();
  // Closes open recordsets, then writes the relations put off and makes the views
  // that had to wait for other queries, in a last transaction, and closes the file.
  // Raises when the file does not take that transaction; the file is closed all the
  // same, holding what was committed before it, without a journal.
  void Close();
  // The saved queries whose views wait for Close.
  std::vector<std::u16string> WaitingViews() const;
  bool IsOpen() const { return m_db != nullptr; }
  const std::u16string& GetName() const { return m_path; }

 private:
  friend class CDaoRecordset;
  friend class CDaoQueryDef;

  void CheckOpen() const;
  TableSchema* FindTable(std::u16string_view name);
  // Whether a table, view, index or saved query already has the name. The names are
  // kept here as they are made, so that no statement has to look for them.
  bool NameInUse(std::u16string_view name) const;
  void AddName(std::u16string_view name);
  // The connection for the next statement, with the definitions that relations
  // changed written first.
  sqlite3* Sqlite();
  // Raises the DAO error for a failed SQLite step; when the file took no more, the
  // open transaction is undone first and no later write is tried.
  [[noreturn]] void Raise(const SqliteError& error, long otherwise);
  // Close's last transaction.
  void Finish();
  // Gives up what is still open and closes the file: the end of every Close.
  void Release();

  // CDaoDatabase_tables.cpp
  void CreateTable(const JetDdlStatement& statement);
  void AddPrimaryKey(const JetDdlStatement& statement);
  void DropConstraint(const JetDdlStatement& statement);
  void CreateIndex(const JetDdlStatement& statement);
  // SQLite cannot add keys to a table or take them away: the table is made anew with
  // its rows.
  void RebuildTable(const TableSchema& updated);
  // The table with this key (none when `columns` is empty), made anew with its rows.
  void SetPrimaryKey(TableSchema& table, const std::u16string& name, const std::vector<std::u16string>& columns);
  // A foreign key changes no stored byte: the tables' definition texts are changed in
  // place, all those of a run of relations at once.
  void WriteChangedDefinitions();
  std::vector<std::u16string> KeyColumnNames(const TableSchema& table,
                                             const std::vector<JetDdlStatement::KeyColumn>& columns) const;

  // CDaoDatabase_queries.cpp
  void StoreQuery(const std::u16string& name, const std::u16string& sql);
  bool TryCreateView(const std::u16string& name, const std::u16string& sql);
  void CreateWaitingViews();

  sqlite3* m_db = nullptr;
  std::u16string m_path;
  std::vector<TableSchema> m_tables;
  // By folded name (FoldedName): the tables' places in m_tables, and every name in use.
  std::unordered_map<std::u16string, size_t> m_tablesByName;
  std::unordered_set<std::u16string> m_names;
  std::unordered_set<std::u16string> m_relationNames;
  // Tables whose definition text in SQLite lacks the foreign keys of new relations,
  // once for each such relation.
  std::vector<size_t> m_changedDefinitions;
  bool m_bCatalogMade = false;
  // Queries whose view may work once the queries they read exist.
  std::vector<std::pair<std::u16string, std::u16string>> m_waitingViews;
  std::vector<CDaoRecordset*> m_openRecordsets;
  // The failure of the write the file did not take, raised again for every later one.
  std::optional<CDaoException> m_failure;
};
