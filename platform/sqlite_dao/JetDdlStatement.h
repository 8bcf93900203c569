#pragma once
#include <string>
#include <vector>

#include "platform/sqlite_dao/AccessFieldType.h"

// One Jet SQL definition statement, as the parser read it.
struct JetDdlStatement {
  enum Kind { CreateTable, AddPrimaryKey, DropConstraint, CreateIndex };

  struct Column {
    std::u16string name;
    AccessFieldType type = AccessFieldType::Text;
    uint8_t precision = kDefaultDecimalPrecision;  // Decimal only
    uint8_t scale = kDefaultDecimalScale;          // Decimal only
  };
  struct KeyColumn {
    std::u16string name;
    bool descending = false;
  };

  Kind kind = CreateTable;
  std::u16string table;
  std::vector<Column> columns;        // CreateTable
  // The index, or the key's constraint name (may be empty), or the constraint to drop.
  std::u16string objectName;
  // AddPrimaryKey, CreateIndex; CreateTable when it declares a primary key.
  std::vector<KeyColumn> keyColumns;
  bool unique = false;                // CreateIndex
};
