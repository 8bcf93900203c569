#pragma once
#include <string>
#include <vector>

#include "platform/sqlite_dao/AccessFieldType.h"
#include "platform/sqlite_dao/JetDdlStatement.h"

// What the layer knows of one table it made: the columns with their Access types,
// the primary key, the indexes and the foreign keys of its relations. SQLite keeps
// the table; this is the source of the SQL whenever the table is made or rebuilt.
struct TableSchema {
  struct Column {
    std::u16string name;
    AccessFieldType type = AccessFieldType::Text;
    bool notNull = false;                          // set on primary-key columns, which Access never lets be Null
    uint8_t precision = kDefaultDecimalPrecision;  // Decimal only
    uint8_t scale = kDefaultDecimalScale;          // Decimal only
  };
  struct Index {
    std::u16string name;  // the Jet name, unique within its table only
    std::vector<JetDdlStatement::KeyColumn> columns;
    bool unique = false;
  };
  struct ForeignKey {
    std::u16string name;  // the relation's name
    std::u16string column;
    std::u16string referencedTable;
    std::u16string referencedColumn;
    long attributes = 0;
  };

  std::u16string name;
  std::vector<Column> columns;
  std::u16string primaryKeyName;
  std::vector<std::u16string> primaryKey;
  std::vector<Index> indexes;
  std::vector<ForeignKey> foreignKeys;

  // The key over these columns (as the table spells them), which become Not Null; an
  // empty list takes the key away.
  void SetPrimaryKey(const std::u16string& constraintName, const std::vector<std::u16string>& keyColumns);

  const Column* FindColumn(std::u16string_view column) const;
  const Index* FindIndex(std::u16string_view index) const;
  // Whether the column alone is the primary key or a unique index.
  bool IsUniqueKey(std::u16string_view column) const;
  // Whether the primary key is this index: the key's constraint has the index's name
  // and exactly its columns, in order, none descending. SQLite keeps such an index as
  // the key's own, so it is not made a second time.
  bool KeyCarries(const Index& index) const;

  std::string CreateTableSql(std::u16string_view tableName) const;
  // SQLite's index names are global: each index is named "table.index" there.
  std::string SqliteIndexName(const Index& index) const;
  std::string CreateIndexSql(const Index& index) const;
};
