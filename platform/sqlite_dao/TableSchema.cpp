#include "platform/sqlite_dao/TableSchema.h"

#include "platform/sqlite_dao/DaoConstants.h"
#include "platform/sqlite_dao/DaoNames.h"

namespace {

std::string QuotedList(const std::vector<std::u16string>& names) {
  std::string list;
  for (const auto& name : names) list += (list.empty() ? "" : ", ") + QuoteName(name);
  return list;
}

}  // namespace

void TableSchema::SetPrimaryKey(const std::u16string& constraintName, const std::vector<std::u16string>& keyColumns) {
  primaryKeyName = keyColumns.empty() ? std::u16string() : constraintName;
  primaryKey = keyColumns;
  for (auto& column : columns) {
    column.notNull = false;
    for (const auto& key : primaryKey)
      if (SameName(column.name, key)) column.notNull = true;
  }
}

const TableSchema::Column* TableSchema::FindColumn(std::u16string_view column) const {
  for (const auto& c : columns)
    if (SameName(c.name, column)) return &c;
  return nullptr;
}

const TableSchema::Index* TableSchema::FindIndex(std::u16string_view index) const {
  for (const auto& i : indexes)
    if (SameName(i.name, index)) return &i;
  return nullptr;
}

bool TableSchema::IsUniqueKey(std::u16string_view column) const {
  if (primaryKey.size() == 1 && SameName(primaryKey[0], column)) return true;
  for (const auto& i : indexes)
    if (i.unique && i.columns.size() == 1 && SameName(i.columns[0].name, column)) return true;
  return false;
}

bool TableSchema::KeyCarries(const Index& index) const {
  if (primaryKey.empty() || !SameName(primaryKeyName, index.name) || index.columns.size() != primaryKey.size())
    return false;
  for (size_t i = 0; i < primaryKey.size(); ++i)
    if (index.columns[i].descending || !SameName(index.columns[i].name, primaryKey[i])) return false;
  return true;
}

std::string TableSchema::CreateTableSql(std::u16string_view tableName) const {
  std::string sql = "CREATE TABLE " + QuoteName(tableName) + " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    sql += (i ? ", " : "") + QuoteName(column.name) + " " +
           SqliteDeclaredType(column.type, column.precision, column.scale);
    // A Yes/No field has no Null in Access: a new record's is No.
    if (column.type == AccessFieldType::YesNo)
      sql += " NOT NULL DEFAULT 0";
    else if (column.notNull)
      sql += " NOT NULL";
  }
  if (!primaryKey.empty()) {
    sql += ", ";
    if (!primaryKeyName.empty()) sql += "CONSTRAINT " + QuoteName(primaryKeyName) + " ";
    sql += "PRIMARY KEY (" + QuotedList(primaryKey) + ")";
  }
  for (const auto& fk : foreignKeys) {
    sql += ", CONSTRAINT " + QuoteName(fk.name) + " FOREIGN KEY (" + QuoteName(fk.column) + ") REFERENCES " +
           QuoteName(fk.referencedTable) + " (" + QuoteName(fk.referencedColumn) + ")";
    if (fk.attributes & dbRelationUpdateCascade) sql += " ON UPDATE CASCADE";
    if (fk.attributes & dbRelationDeleteCascade) sql += " ON DELETE CASCADE";
  }
  return sql + ")";
}

std::string TableSchema::SqliteIndexName(const Index& index) const { return QuoteName(name + u"." + index.name); }

std::string TableSchema::CreateIndexSql(const Index& index) const {
  std::string sql = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  sql += SqliteIndexName(index) + " ON " + QuoteName(name) + " (";
  for (size_t i = 0; i < index.columns.size(); ++i)
    sql += (i ? ", " : "") + QuoteName(index.columns[i].name) + (index.columns[i].descending ? " DESC" : "");
  return sql + ")";
}
