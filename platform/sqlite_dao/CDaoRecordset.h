#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite_dao/DaoConstants.h"
#include "platform/sqlite_dao/DaoFieldValue.h"
#include "platform/sqlite_dao/SqliteStatement.h"
#include "platform/sqlite_dao/TableSchema.h"

class CDaoDatabase;

// Adds rows to one table of a CDaoDatabase: Open("SELECT * FROM [name]"), then per
// row AddNew, SetFieldValue for the fields that have a value, Update; Close. The
// rows between Open and Close go in one transaction. Fields left unset are Null.
class CDaoRecordset {
 public:
  explicit CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}
  ~CDaoRecordset();
  CDaoRecordset(const CDaoRecordset&) = delete;
  CDaoRecordset& operator=(const CDaoRecordset&) = delete;

  void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, const std::u16string& sql = u"", int nOptions = 0);
  // Starts a new row; a row not stored with Update is dropped.
  void AddNew();
  // The value as the field's type keeps it (a number, ISO date text, ...); a text
  // the type cannot hold raises 3421, an unknown field 3265.
  void SetFieldValue(std::u16string_view field, std::u16string_view value);
  void SetFieldValue(std::u16string_view field, std::span<const uint8_t> bytes);
  // The same by the field's position, as FieldIndex gives it.
  void SetFieldValue(int nIndex, std::u16string_view value);
  void SetFieldValue(int nIndex, std::span<const uint8_t> bytes);
  // The position of a field of the open table, for setting it in every row without
  // looking it up each time; 3265 for a field the table lacks.
  int FieldIndex(std::u16string_view field) const;
  void Update();
  // Ends the table's transaction; raises when its rows cannot be kept.
  void Close();
  bool IsOpen() const { return m_insert != nullptr; }

 private:
  void CheckAdding() const;
  size_t CheckedIndex(int nIndex) const;

  CDaoDatabase* m_pDatabase;
  std::unique_ptr<SqliteStatement> m_insert;
  std::vector<TableSchema::Column> m_columns;
  std::vector<DaoFieldValue> m_row;
  bool m_bAdding = false;
  bool m_bOwnsTransaction = false;
};
