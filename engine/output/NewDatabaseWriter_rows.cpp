// The new-database writer's rows: one table's page walk (steps 5.5 to 5.10), each
// row into the table, and the rows carrying the deleted mark into a table of their
// own beside it when they are shown.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/output/NewDatabaseWriter.h"
#include "platform/core/ByteView.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/CDaoRecordset.h"

namespace {

constexpr size_t kLongestFieldName = 64;

// The log lines, word for word; the quotes inside are part of them.
constexpr char16_t kInsertingData[] = u"Inserting Data into  Table \" %s \" ";
// What the log says when the new database refuses a table's rows.
constexpr char16_t kTableNotOpened[] = u"Data could not be inserted into  Table \" %s \" ";
constexpr char16_t kRowsSkipped[] = u"%llu rows could not be inserted into  Table \" %s \" ";
// Deleted rows: those written beside the table, and those whose bytes were no row of it.
constexpr char16_t kDeletedRowsWritten[] = u"%llu deleted records of Table \" %s \" were saved into Table \" %s \" ";
constexpr char16_t kDeletedRowsNotWritten[] = u"%llu deleted records of Table \" %s \" could not be saved ";
constexpr char16_t kDeletedRowsSkipped[] =
    u"%llu deleted records of Table \" %s \" were not readable and were skipped ";
constexpr char16_t kDeletedRowsTable[] = u" (Deleted Records)";
// A table whose rows break the primary key it was created with keeps all its rows.
constexpr char16_t kKeyBroken[] =
    u"Records of Table \" %s \" break its primary key ( %s ): the table was saved without it ";

// Each field the row step sets, by its position in the open recordset: the names
// are final once the table's CREATE TABLE has gone through, so they are looked up
// once per table. A name the table lacks gets -1, and its values are left out as a
// refused value is.
std::vector<int> FieldPositions(CDaoRecordset& rs, const std::vector<std::u16string>& names) {
  std::vector<int> positions;
  for (const std::u16string& name : names) {
    try {
      positions.push_back(rs.FieldIndex(name));
    } catch (const CException&) {
      positions.push_back(-1);
    }
  }
  return positions;
}

// Sets one field; a value the new table refuses leaves the field unset.
template <class Value>
void SetField(CDaoRecordset& rs, int field, const Value& value) {
  if (field < 0) return;
  try {
    rs.SetFieldValue(field, value);
  } catch (const CException&) {
  }
}

// The bytes an OLE Object value was gathered into: from `offset` up to `length`. A
// value without data, or with its offset beyond its end, sets nothing.
void SetOleField(MdbParent& engine, CDaoRecordset& rs, int field, MdbFieldValue& value) {
  if (value.data && value.length > 0 && value.offset >= 0 && value.offset <= value.length) {
    const ByteView gathered(value.data, static_cast<size_t>(value.length));
    const ByteView bytes =
        gathered.sub(static_cast<size_t>(value.offset), static_cast<size_t>(value.length - value.offset));
    SetField(rs, field, std::span<const uint8_t>(bytes.data(), bytes.size()));
  }
  if (engine.FreeBuffer(value.data)) value.data = nullptr;
}

// The formatter's one blank stands for a missing value, but a Text value of one
// character in the file (at most 3 bytes in any encoding) that reads as a blank is
// that blank, and is written.
bool IsOneCharacterText(uint8_t type, const MdbFieldValue& value) {
  return type == jet::kTypeText && value.data && !value.isNull && value.length >= 1 && value.length <= 3;
}

// A Text or Memo value the row holds, with no characters: the empty text, which
// Access tells from Null. A value of no bytes keeps its place in the row.
bool HoldsText(uint8_t type, const MdbFieldValue& value) {
  if (type != jet::kTypeText && type != jet::kTypeMemo) return false;
  return !value.isNull && (value.data || (value.length == 0 && value.offset > 0));
}

// BreaksKey: refused for a duplicate or Null key value, and still pending.
enum class RowResult { Stored, Empty, Refused, BreaksKey, Stopped };

// The rows a table kept and the rows it refused.
struct RowCounts {
  uint64_t stored = 0;
  uint64_t refused = 0;

  void Count(RowResult result) {
    if (result == RowResult::Stored) ++stored;
    if (result == RowResult::Refused || result == RowResult::BreaksKey) ++refused;
  }
};

// Step 5.9: one row. A stop while its fields are set leaves it out: half a row would
// read as a row whose other fields are empty. A live row is stored even when every
// value is empty (a row of Nulls and Nos is still a row); a deleted one is not.
RowResult WriteRow(MdbParent& engine, MdbHost& host, CDaoRecordset& rs, const std::vector<int>& fields,
                   MdbFieldValue* row, bool keepEmptyRow) {
  const size_t columns = engine.ReadableColumnCount();
  RowResult result = RowResult::Stored;
  try {
    rs.AddNew();
    size_t empty = 0;
    for (size_t c = 0; c < columns && result != RowResult::Stopped; ++c) {
      if (host.m_bStop) {
        result = RowResult::Stopped;
        break;
      }
      const uint8_t type = engine.ColumnType(c);
      const bool blankIsValue = IsOneCharacterText(type, row[c]);
      const bool holdsText = HoldsText(type, row[c]);
      const bool noBytes = !row[c].data;  // the formatter gives the value's buffer back
      std::u16string text = engine.FormatFieldValue(static_cast<unsigned>(c), row, engine.m_nCurPage, FormatInsert);
      // The empty text: one that reads as no characters, or one of no bytes (which
      // the formatter may give as its blank); a Memo's only when its header counts
      // none, as a Memo whose header does not read gives no characters either.
      const bool emptyText = holdsText && (text.empty() || (noBytes && text == u" ")) &&
                             (type != jet::kTypeMemo || row[c].length == 0);
      if (emptyText) text.clear();
      const bool isEmpty = type == jet::kTypeYesNo ? text == u"0"
                                                   : (text.empty() && !emptyText) || (text == u" " && !blankIsValue);
      if (isEmpty) {
        ++empty;
        continue;
      }
      const int field = c < fields.size() ? fields[c] : -1;
      if (type == jet::kTypeOle) {
        SetOleField(engine, rs, field, row[c]);
      } else {
        SetField(rs, field, text);
        if (engine.FreeBuffer(row[c].data)) row[c].data = nullptr;
      }
    }
    // The pending record is abandoned by the next AddNew or by Close.
    if (result != RowResult::Stopped) {
      if (keepEmptyRow || empty != engine.HeaderColumnCount())
        rs.Update();
      else
        result = RowResult::Empty;
    }
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
    const long error = DaoErrorNumber(e);
    result = error == daoerr::DuplicateValues || error == daoerr::NullInPrimaryKey ? RowResult::BreaksKey
                                                                                   : RowResult::Refused;
  }
  return result;
}

// The table's primary key taken away for a row that breaks it, and that row stored.
RowResult DropKeyAndStore(MdbHost& host, CDaoDatabase& db, CDaoRecordset& rs, const std::u16string& name,
                          const PlannedKey& key) {
  try {
    db.Execute(u"ALTER TABLE " + BracketName(name) + u" DROP CONSTRAINT " + BracketName(key.name), dbFailOnError);
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
    return RowResult::Refused;
  }
  WriterLog(host, text::Format(kKeyBroken, name, key.columns));
  try {
    rs.Update();
    return RowResult::Stored;
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
    return RowResult::Refused;
  }
}

// The table beside a written table that takes its rows carrying the deleted mark:
// the same columns, no key, index or relation, made when its first row comes.
class DeletedRowsTable {
 public:
  DeletedRowsTable(MdbParent& engine, CDaoDatabase& db, const std::u16string& tableName,
                   const std::vector<std::u16string>& fieldNames)
      : m_engine(engine), m_db(db), m_rs(&db), m_tableName(tableName), m_fieldNames(fieldNames) {}

  void Write(MdbHost& host, MdbFieldValue* row) {
    if (m_state == State::NotMade) Make();
    if (m_state == State::Open) {
      m_rows.Count(WriteRow(m_engine, host, m_rs, m_fields, row, false));
    } else {
      ++m_rows.refused;
    }
  }

  // Closes the table and says in the log what became of the rows; they share the
  // live table's transaction, so they are lost with it when that was not kept.
  void Finish(MdbHost& host, bool kept) {
    if (m_state == State::Open) {
      try {
        m_rs.Close();
      } catch (const CException& e) {
        if (IsStorageFailure(e)) throw;
        kept = false;
      }
    }
    if (!kept) {
      m_rows.refused += m_rows.stored;
      m_rows.stored = 0;
    }
    if (m_rows.stored > 0) WriterLog(host, text::Format(kDeletedRowsWritten, m_rows.stored, m_tableName, m_name));
    if (m_rows.refused > 0) {
      WriterLog(host, text::Format(kDeletedRowsNotWritten, m_rows.refused, m_tableName));
      host.m_bSaveLeftOut = true;
    }
  }

 private:
  enum class State { NotMade, Open, Failed };

  void Make() {
    m_state = State::Failed;
    m_name = m_tableName + kDeletedRowsTable;
    if (CreateTableShared(m_engine, m_db, m_name) != TableCreation::Created) return;
    try {
      m_rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM " + BracketName(m_name), 0);
      m_fields = FieldPositions(m_rs, m_fieldNames);
      m_state = State::Open;
    } catch (const CException& e) {
      if (IsStorageFailure(e)) throw;
    }
  }

  MdbParent& m_engine;
  CDaoDatabase& m_db;
  CDaoRecordset m_rs;
  std::u16string m_tableName;
  const std::vector<std::u16string>& m_fieldNames;
  std::vector<int> m_fields;
  std::u16string m_name;
  State m_state = State::NotMade;
  RowCounts m_rows;
};

}  // namespace

std::u16string WrittenFieldName(MdbParent& engine, size_t column) {
  std::u16string field = engine.StripInvalidNameChars(engine.LoadedColumnName(column));
  if (field.size() > kLongestFieldName) field.resize(kLongestFieldName);
  return field;
}

TableRows WriteTableRows(MdbParent& engine, const NewDatabaseLayout& layout, CDaoDatabase& db, CDaoRecordset& rs,
                         int page, const std::u16string& name, const PlannedKey& key) {
  MdbHost& host = *engine.m_pFrame;
  TableRows outcome;
  const uint64_t total = engine.CountTableRows(page);
  WriterProgress(engine, WM_PROGRESS_RANGE, 0, total + 1);
  WriterProgress(engine, WM_PROGRESS_POS, 0, 0);
  if (!layout.stopsBeforeRecordset && host.m_bStop) {
    outcome.end = TableRows::StoppedBeforeRows;
    return outcome;
  }
  WriterLog(host, text::Format(kInsertingData, name));

  std::vector<std::u16string> fieldNames;
  for (size_t c = 0; c < engine.ReadableColumnCount(); ++c) fieldNames.push_back(WrittenFieldName(engine, c));
  const std::vector<int> fields = FieldPositions(rs, fieldNames);
  DeletedRowsTable deletedRows(engine, db, name, fieldNames);
  engine.m_nSkippedDeletedRows = 0;
  uint64_t visited = 0;
  RowCounts rows;
  for (int64_t ordinal = 1;; ++ordinal) {
    if (!engine.SeekDataPage(page, ordinal)) {
      WriterProgress(engine, WM_PROGRESS_POS, total + 1, 0);
      break;
    }
    if (visited % 100 == 0) WriterProgress(engine, WM_PROGRESS_POS, visited + 1, 0);
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      if (host.m_bStop) break;
      ++visited;
      // The owner gives the row back once it is written or passed over.
      const CrackedRow cracked = CrackedRow::Read(engine, r);
      MdbFieldValue* const row = cracked.values();
      if (!row) continue;
      if (row[0].deleted) {
        // Shown deleted rows go beside the table, which keeps exactly its live rows.
        if (host.m_bShowDeleted != 0) deletedRows.Write(host, row);
        continue;
      }
      RowResult result = WriteRow(engine, host, rs, fields, row, true);
      if (result == RowResult::BreaksKey && !key.columns.empty() && !outcome.keyBroken) {
        outcome.keyBroken = true;
        result = DropKeyAndStore(host, db, rs, name, key);
      }
      rows.Count(result);
    }
  }
  // Once the stop is set the walk finds no further page, so a set flag means the
  // walk may have ended early.
  if (host.m_bStop) outcome.end = TableRows::CutShort;
  outcome.stored = rows.stored;
  bool kept = true;
  try {
    rs.Close();
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
    WriterLog(host, text::Format(kTableNotOpened, name));
    kept = false;
    outcome.stored = 0;
    host.m_bSaveLeftOut = true;
  }
  if (rows.refused > 0) {
    WriterLog(host, text::Format(kRowsSkipped, rows.refused, name));
    host.m_bSaveLeftOut = true;
  }
  deletedRows.Finish(host, kept);
  // Deleted rows are looked at only when they were asked for.
  if (engine.m_nSkippedDeletedRows > 0 && host.m_bShowDeleted != 0)
    WriterLog(host, text::Format(kDeletedRowsSkipped, engine.m_nSkippedDeletedRows, name));
  if (layout.endsTableWithRange)
    WriterProgress(engine, WM_PROGRESS_RANGE, 0, total + 1);
  else
    WriterProgress(engine, WM_PROGRESS_POS, total + 1, 0);
  return outcome;
}
