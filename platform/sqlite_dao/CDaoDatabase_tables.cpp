// Tables, primary keys, indexes and relations: the model in m_tables and the SQLite
// tables made from it.
#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/DaoNames.h"
#include "platform/sqlite_dao/SqliteError.h"
#include "platform/sqlite_dao/SqliteSavepoint.h"
#include "platform/sqlite_dao/SqliteStatement.h"

namespace {

// SQLite lets its schema table be written while this lives.
class WritableSchema {
 public:
  explicit WritableSchema(sqlite3* db) : m_db(db) { sqlite3_db_config(m_db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr); }
  ~WritableSchema() { End(); }
  WritableSchema(const WritableSchema&) = delete;
  WritableSchema& operator=(const WritableSchema&) = delete;
  void End() { sqlite3_db_config(m_db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 0, nullptr); }

 private:
  sqlite3* m_db;
};

}  // namespace

void CDaoDatabase::CreateTable(const JetDdlStatement& statement) {
  if (NameInUse(statement.table))
    throw CDaoException(daoerr::TableExists, u"Table '" + statement.table + u"' already exists.");
  TableSchema table;
  table.name = statement.table;
  for (const auto& column : statement.columns)
    table.columns.push_back({column.name, column.type, false, column.precision, column.scale});
  // A key declared with the table is kept by SQLite as its rows come: no rebuild.
  if (!statement.keyColumns.empty()) table.SetPrimaryKey(statement.objectName, KeyColumnNames(table, statement.keyColumns));
  try {
    SqliteStatement::Run(Sqlite(), table.CreateTableSql(table.name));
  } catch (const SqliteError& e) {
    if (e.IsStorageFailure()) Raise(e, daoerr::Unexpected);
    // What SQLite refuses (a name it keeps for itself, ...) counts as unreadable.
    throw CDaoException(daoerr::SyntaxInCreateTable, text::FromUtf8(e.what()));
  }
  AddName(table.name);
  m_tablesByName.emplace(FoldedName(table.name), m_tables.size());
  m_tables.push_back(std::move(table));
}

void CDaoDatabase::AddPrimaryKey(const JetDdlStatement& statement) {
  TableSchema* table = FindTable(statement.table);
  if (!table) throw CDaoException(daoerr::TableNotFound, u"Table '" + statement.table + u"' does not exist.");
  if (!table->primaryKey.empty())
    throw CDaoException(daoerr::PrimaryKeyExists, u"Table '" + table->name + u"' already has a primary key.");
  SetPrimaryKey(*table, statement.objectName, KeyColumnNames(*table, statement.keyColumns));
}

// Only the primary key's constraint can be dropped: the layer makes no other.
void CDaoDatabase::DropConstraint(const JetDdlStatement& statement) {
  TableSchema* table = FindTable(statement.table);
  if (!table) throw CDaoException(daoerr::TableNotFound, u"Table '" + statement.table + u"' does not exist.");
  if (table->primaryKey.empty() || !SameName(table->primaryKeyName, statement.objectName))
    throw CDaoException(daoerr::ItemNotFound, u"Constraint '" + statement.objectName + u"' does not exist.");
  SetPrimaryKey(*table, u"", {});
}

void CDaoDatabase::SetPrimaryKey(TableSchema& table, const std::u16string& name,
                                 const std::vector<std::u16string>& columns) {
  TableSchema updated = table;
  updated.SetPrimaryKey(name, columns);
  try {
    RebuildTable(updated);
  } catch (const SqliteError& e) {
    Raise(e, daoerr::Unexpected);
  }
  table = std::move(updated);
}

void CDaoDatabase::CreateIndex(const JetDdlStatement& statement) {
  TableSchema* table = FindTable(statement.table);
  if (!table) throw CDaoException(daoerr::TableNotFound, u"Table '" + statement.table + u"' does not exist.");
  if (table->FindIndex(statement.objectName) || NameInUse(table->name + u"." + statement.objectName))
    throw CDaoException(daoerr::IndexExists,
                        u"Table '" + table->name + u"' already has an index named '" + statement.objectName + u"'.");
  TableSchema::Index index{statement.objectName, statement.keyColumns, statement.unique};
  std::vector<std::u16string> names = KeyColumnNames(*table, statement.keyColumns);
  for (size_t i = 0; i < names.size(); ++i) index.columns[i].name = names[i];
  try {
    if (!table->KeyCarries(index)) SqliteStatement::Run(Sqlite(), table->CreateIndexSql(index));
  } catch (const SqliteError& e) {
    Raise(e, daoerr::Unexpected);
  }
  AddName(table->name + u"." + index.name);
  table->indexes.push_back(std::move(index));
}

void CDaoDatabase::CreateRelation(const std::u16string& name, const std::u16string& table,
                                  const std::u16string& foreignTable, long attributes, const std::u16string& field,
                                  const std::u16string& foreignField) {
  CheckOpen();
  if (name.empty()) throw CDaoException(daoerr::InvalidName, u"A relation needs a name.");
  if (m_relationNames.contains(FoldedName(name)))
    throw CDaoException(daoerr::ObjectExists, u"Relation '" + name + u"' already exists.");
  TableSchema* referenced = FindTable(table);
  TableSchema* referencing = FindTable(foreignTable);
  if (!referenced || !referencing)
    throw CDaoException(daoerr::TableNotFound, u"Table '" + (referenced ? foreignTable : table) + u"' does not exist.");
  const TableSchema::Column* key = referenced->FindColumn(field);
  const TableSchema::Column* reference = referencing->FindColumn(foreignField);
  if (!key || !reference)
    throw CDaoException(daoerr::ItemNotFound, u"Field '" + (key ? foreignField : field) + u"' does not exist.");
  if (!referenced->IsUniqueKey(key->name))
    throw CDaoException(daoerr::NoUniqueIndex, u"No unique index found for the referenced field '" + field + u"'.");
  if (key->type != reference->type)
    throw CDaoException(daoerr::RelationFieldMismatch, u"The fields of relation '" + name + u"' differ in type.");
  referencing->foreignKeys.push_back({name, reference->name, referenced->name, key->name, attributes});
  m_changedDefinitions.push_back(static_cast<size_t>(referencing - m_tables.data()));
  m_relationNames.insert(FoldedName(name));
}

void CDaoDatabase::RebuildTable(const TableSchema& updated) {
  std::u16string scratch = u"~rebuild";
  for (int n = 1; NameInUse(scratch); ++n) scratch = u"~rebuild" + text::Number(n);
  std::string columns;
  for (const auto& column : updated.columns) columns += (columns.empty() ? "" : ", ") + QuoteName(column.name);

  sqlite3* db = Sqlite();
  SqliteSavepoint step(db);
  SqliteStatement::Run(db, updated.CreateTableSql(scratch));
  SqliteStatement::Run(db, "INSERT INTO " + QuoteName(scratch) + " (" + columns + ") SELECT " + columns + " FROM " +
                               QuoteName(updated.name));
  SqliteStatement::Run(db, "DROP TABLE " + QuoteName(updated.name));
  SqliteStatement::Run(db, "ALTER TABLE " + QuoteName(scratch) + " RENAME TO " + QuoteName(updated.name));
  for (const auto& index : updated.indexes)
    if (!updated.KeyCarries(index)) SqliteStatement::Run(db, updated.CreateIndexSql(index));
  step.Release();
}

void CDaoDatabase::WriteChangedDefinitions() {
  if (m_changedDefinitions.empty()) return;
  std::vector<size_t> changed;
  changed.swap(m_changedDefinitions);
  // A table with several new relations is written once.
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  try {
    // Where each table's row is: one pass over the schema for the whole run.
    std::unordered_map<std::u16string, sqlite3_int64> rows;
    {
      SqliteStatement tables(m_db, "SELECT rowid, name FROM sqlite_master WHERE type = 'table'");
      while (tables.Step()) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.Get(), 1));
        rows.emplace(FoldedName(text::FromUtf8(name ? name : "")), sqlite3_column_int64(tables.Get(), 0));
      }
    }
    SqliteSavepoint step(m_db);
    sqlite3_int64 schemaVersion = 0;
    {
      SqliteStatement version(m_db, "PRAGMA schema_version");
      if (version.Step()) schemaVersion = sqlite3_column_int64(version.Get(), 0);
    }
    WritableSchema writable(m_db);
    SqliteStatement update(m_db, "UPDATE sqlite_master SET sql = ?1 WHERE rowid = ?2");
    for (size_t place : changed) {
      const TableSchema& table = m_tables[place];
      const auto row = rows.find(FoldedName(table.name));
      if (row == rows.end()) continue;
      const std::string sql = table.CreateTableSql(table.name);
      sqlite3_bind_text(update.Get(), 1, sql.data(), static_cast<int>(sql.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(update.Get(), 2, row->second);
      update.Step();
      update.Reset();
    }
    // The new version makes SQLite read the changed schema again, once.
    SqliteStatement::Run(m_db, "PRAGMA schema_version = " + std::to_string(schemaVersion + 1));
    writable.End();
    step.Release();
  } catch (const SqliteError& e) {
    Raise(e, daoerr::Unexpected);
  }
}

// The key's columns as the table spells them; 3265 for a column it lacks.
std::vector<std::u16string> CDaoDatabase::KeyColumnNames(const TableSchema& table,
                                                         const std::vector<JetDdlStatement::KeyColumn>& columns) const {
  std::vector<std::u16string> names;
  for (const auto& key : columns) {
    const TableSchema::Column* column = table.FindColumn(key.name);
    if (!column) throw CDaoException(daoerr::ItemNotFound, u"Field '" + key.name + u"' does not exist.");
    names.push_back(column->name);
  }
  return names;
}
