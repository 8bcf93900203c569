#include "platform/sqlite_dao/CDaoRecordset.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/core/WideText.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/DaoNames.h"
#include "platform/sqlite_dao/JetSqlParser.h"
#include "platform/sqlite_dao/SqliteError.h"
#include "platform/sqlite_dao/SqliteStatement.h"

CDaoRecordset::~CDaoRecordset() {
  try {
    Close();
  } catch (const CException&) {
    // A destructor cannot report; Close has given everything up already.
  }
}

void CDaoRecordset::Open(int /*nOpenType*/, const std::u16string& sql, int /*nOptions*/) {
  Close();
  m_pDatabase->CheckOpen();
  const std::u16string tableName = JetSqlParser::ParseSelectAll(sql);
  const TableSchema* table = m_pDatabase->FindTable(tableName);
  if (!table) throw CDaoException(daoerr::InputTableNotFound, u"Cannot find the input table '" + tableName + u"'.");
  std::string columns, parameters;
  for (size_t i = 0; i < table->columns.size(); ++i) {
    columns += (i ? ", " : "") + QuoteName(table->columns[i].name);
    parameters += (i ? ", ?" : "?");
  }
  const std::string sqlText =
      "INSERT INTO " + QuoteName(table->name) + " (" + columns + ") VALUES (" + parameters + ")";
  try {
    sqlite3* db = m_pDatabase->Sqlite();
    m_insert = std::make_unique<SqliteStatement>(db, sqlText);
    if (sqlite3_get_autocommit(db)) {
      SqliteStatement::Run(db, "BEGIN");
      m_bOwnsTransaction = true;
    }
  } catch (const SqliteError& e) {
    m_insert.reset();
    m_pDatabase->Raise(e, daoerr::Unexpected);
  }
  m_columns = table->columns;
  m_row.assign(m_columns.size(), DaoFieldValue{});
  m_bAdding = false;
  m_pDatabase->m_openRecordsets.push_back(this);
}

void CDaoRecordset::AddNew() {
  if (!IsOpen()) throw CDaoException(daoerr::ObjectClosed, u"The recordset is not open.");
  // A new record's Yes/No fields are No; every other field is Null until set.
  for (size_t i = 0; i < m_row.size(); ++i) {
    if (m_columns[i].type == AccessFieldType::YesNo)
      m_row[i].SetInteger(0);
    else
      m_row[i].SetNull();
  }
  m_bAdding = true;
}

void CDaoRecordset::SetFieldValue(std::u16string_view field, std::u16string_view value) {
  CheckAdding();
  SetFieldValue(FieldIndex(field), value);
}

void CDaoRecordset::SetFieldValue(std::u16string_view field, std::span<const uint8_t> bytes) {
  CheckAdding();
  SetFieldValue(FieldIndex(field), bytes);
}

void CDaoRecordset::SetFieldValue(int nIndex, std::u16string_view value) {
  CheckAdding();
  const size_t i = CheckedIndex(nIndex);
  ConvertFieldText(m_columns[i].type, value, m_row[i]);
}

void CDaoRecordset::SetFieldValue(int nIndex, std::span<const uint8_t> bytes) {
  CheckAdding();
  const size_t i = CheckedIndex(nIndex);
  ConvertFieldBytes(m_columns[i].type, bytes, m_row[i]);
}

void CDaoRecordset::Update() {
  CheckAdding();
  sqlite3_stmt* stmt = m_insert->Get();
  // Every parameter is bound anew for each row: the reset after a row need not clear
  // the bindings.
  for (size_t i = 0; i < m_row.size(); ++i) m_row[i].Bind(stmt, static_cast<int>(i + 1));
  try {
    m_insert->Step();
  } catch (const SqliteError& e) {
    m_insert->Reset();
    m_pDatabase->Raise(e, daoerr::Unexpected);  // the row stays pending, as DAO leaves it
  }
  sqlite3_reset(stmt);
  m_bAdding = false;
}

void CDaoRecordset::Close() {
  if (!IsOpen()) return;
  m_insert.reset();
  m_bAdding = false;
  auto& open = m_pDatabase->m_openRecordsets;
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  if (!m_bOwnsTransaction) return;
  m_bOwnsTransaction = false;
  sqlite3* db = m_pDatabase->m_db;
  if (sqlite3_get_autocommit(db)) return;
  try {
    SqliteStatement::Run(db, "COMMIT");
  } catch (const SqliteError& e) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_pDatabase->Raise(e, daoerr::Unexpected);
  }
}

void CDaoRecordset::CheckAdding() const {
  if (!IsOpen()) throw CDaoException(daoerr::ObjectClosed, u"The recordset is not open.");
  if (!m_bAdding) throw CDaoException(daoerr::NoCurrentRecord, u"Update or field value without AddNew.");
}

int CDaoRecordset::FieldIndex(std::u16string_view field) const {
  if (!IsOpen()) throw CDaoException(daoerr::ObjectClosed, u"The recordset is not open.");
  for (size_t i = 0; i < m_columns.size(); ++i)
    if (SameName(m_columns[i].name, field)) return static_cast<int>(i);
  throw CDaoException(daoerr::ItemNotFound, u"Item '" + std::u16string(field) + u"' not found in this collection.");
}

size_t CDaoRecordset::CheckedIndex(int nIndex) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_columns.size())
    throw CDaoException(daoerr::ItemNotFound, u"Item " + text::Number(nIndex) + u" not found in this collection.");
  return static_cast<size_t>(nIndex);
}
