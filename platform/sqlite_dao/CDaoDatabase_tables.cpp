// Tables, primary keys, indexes and relations: the model in m_tables and the SQLite
// tables made from it.
#include <sqlite3.h>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/DaoNames.h"
#include "platform/sqlite_dao/SqliteError.h"
#include "platform/sqlite_dao/SqliteSavepoint.h"
#include "platform/sqlite_dao/SqliteStatement.h"

void CDaoDatabase::CreateTable(const JetDdlStatement& statement) {
  if (NameInUse(statement.table))
    throw CDaoException(daoerr::TableExists, u"Table '" + statement.table + u"' already exists.");
  TableSchema table;
  table.name = statement.table;
  for (const auto& column : statement.columns)
    table.columns.push_back({column.name, column.type, false, column.precision, column.scale});
  try {
    SqliteStatement::Run(m_db, table.CreateTableSql(table.name));
  } catch (const SqliteError& e) {
    if (e.IsStorageFailure()) RaiseDaoError(e, daoerr::Unexpected);
    // What SQLite refuses (a name it keeps for itself, ...) counts as unreadable.
    throw CDaoException(daoerr::SyntaxInCreateTable, text::FromUtf8(e.what()));
  }
  m_tables.push_back(std::move(table));
}

void CDaoDatabase::AddPrimaryKey(const JetDdlStatement& statement) {
  TableSchema* table = FindTable(statement.table);
  if (!table) throw CDaoException(daoerr::TableNotFound, u"Table '" + statement.table + u"' does not exist.");
  if (!table->primaryKey.empty())
    throw CDaoException(daoerr::PrimaryKeyExists, u"Table '" + table->name + u"' already has a primary key.");
  TableSchema updated = *table;
  updated.primaryKeyName = statement.objectName;
  updated.primaryKey = KeyColumnNames(*table, statement.keyColumns);
  for (auto& column : updated.columns)
    for (const auto& key : updated.primaryKey)
      if (SameName(column.name, key)) column.notNull = true;
  try {
    RebuildTable(updated);
  } catch (const SqliteError& e) {
    RaiseDaoError(e, daoerr::Unexpected);
  }
  *table = std::move(updated);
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
    SqliteStatement::Run(m_db, table->CreateIndexSql(index));
  } catch (const SqliteError& e) {
    RaiseDaoError(e, daoerr::Unexpected);
  }
  table->indexes.push_back(std::move(index));
}

void CDaoDatabase::CreateRelation(const std::u16string& name, const std::u16string& table,
                                  const std::u16string& foreignTable, long attributes, const std::u16string& field,
                                  const std::u16string& foreignField) {
  CheckOpen();
  if (name.empty()) throw CDaoException(daoerr::InvalidName, u"A relation needs a name.");
  for (const auto& existing : m_relationNames)
    if (SameName(existing, name))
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
  TableSchema updated = *referencing;
  updated.foreignKeys.push_back({name, reference->name, referenced->name, key->name, attributes});
  try {
    RebuildTable(updated);
  } catch (const SqliteError& e) {
    RaiseDaoError(e, daoerr::Unexpected);
  }
  *referencing = std::move(updated);
  m_relationNames.push_back(name);
}

void CDaoDatabase::RebuildTable(const TableSchema& updated) {
  std::u16string scratch = u"~rebuild";
  for (int n = 1; NameInUse(scratch); ++n) scratch = u"~rebuild" + text::Number(n);
  std::string columns;
  for (const auto& column : updated.columns) columns += (columns.empty() ? "" : ", ") + QuoteName(column.name);

  SqliteSavepoint step(m_db);
  SqliteStatement::Run(m_db, updated.CreateTableSql(scratch));
  SqliteStatement::Run(m_db, "INSERT INTO " + QuoteName(scratch) + " (" + columns + ") SELECT " + columns + " FROM " +
                                 QuoteName(updated.name));
  SqliteStatement::Run(m_db, "DROP TABLE " + QuoteName(updated.name));
  SqliteStatement::Run(m_db, "ALTER TABLE " + QuoteName(scratch) + " RENAME TO " + QuoteName(updated.name));
  for (const auto& index : updated.indexes) SqliteStatement::Run(m_db, updated.CreateIndexSql(index));
  step.Release();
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
