#include "engine/NewDatabaseWriter.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "platform/core/ByteView.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/core/dao/AfxDao.h"
#include "platform/core/dao/CDaoDatabase.h"
#include "platform/core/dao/CDaoException.h"
#include "platform/core/dao/CDaoRecordset.h"

namespace {

constexpr size_t kLongestFieldName = 64;
constexpr uint8_t kTypeYesNo = 1;
constexpr uint8_t kTypeOle = 11;

// The messages and the log line, word for word; the quotes inside are part of them.
constexpr char16_t kExistsRenaming[] = u" \" %s \" database already exists. renaming it to \" %s \". ";
constexpr char16_t kExists[] = u" \" %s \" database already exists. ";
constexpr char16_t kInsertingData[] = u"Inserting Data into  Table \" %s \" ";
// What the log says when the new database refuses a table's rows.
constexpr char16_t kTableNotOpened[] = u"Data could not be inserted into  Table \" %s \" ";
constexpr char16_t kRowsSkipped[] = u"%d rows could not be inserted into  Table \" %s \" ";

// Without a caption of their own the boxes show the application's title.
constexpr char16_t kApplicationTitle[] = u"";

void Progress(MdbParent& engine, UINT message, uint64_t wParam, uint64_t lParam) {
  // 64-bit counts travel as their low 32 bits.
  SendMessageW(engine.m_hProgressWnd, message, static_cast<uint32_t>(wParam),
               static_cast<LPARAM>(static_cast<uint32_t>(lParam)));
}

void Log(MdbHost& host, const std::u16string& line) {
  if (host.m_pLogList) host.m_pLogList->InsertItem(host.m_pLogList->GetItemCount(), line);
}

int VersionOption(uint8_t sourceFormat) {
  switch (sourceFormat) {
    case 2:
      return dbVersion20;
    case 3:
      return dbVersion30;
    default:
      return dbVersion40;
  }
}

bool KnownSourceFormat(uint8_t sourceFormat) { return sourceFormat >= 2 && sourceFormat <= 4; }

// Step 2: the database at the path, else at the "R" path; false when neither works.
bool CreateDatabase(MdbParent& engine, const NewDatabaseLayout& layout, MdbHost& host, CDaoDatabase& db,
                    std::u16string& path) {
  const int option = VersionOption(host.m_nSourceFormat);
  try {
    db.Create(path, dbLangGeneral, option);
    return true;
  } catch (const CException& e) {
    const bool exists = DaoErrorNumber(e) == daoerr::DatabaseExists;
    if (exists) {
      MessageBoxW(host.m_hWnd, text::Format(kExistsRenaming, path, engine.MakeRecoveredFileName(path)),
                  kApplicationTitle, MB_OK);
    }
    if (!layout.retryKeepsPathAndVersion || exists) path = engine.MakeRecoveredFileName(path);
    if (layout.retryKeepsPathAndVersion && !KnownSourceFormat(host.m_nSourceFormat)) return false;
  }
  try {
    db.Create(path, dbLangGeneral, layout.retryKeepsPathAndVersion ? option : 0);
    return true;
  } catch (const CException& e) {
    if (DaoErrorNumber(e) == daoerr::DatabaseExists)
      MessageBoxW(host.m_hWnd, text::Format(kExists, path), kApplicationTitle, MB_OK);
  }
  return false;
}

enum class TableCreation { Created, Refused, RetryRefused };

// Step 5.3: the table under its name, or under the new name a refusal gives it
// (3010: name + N + "_", 3290: "RECreatedtable" + N).
TableCreation CreateTable(MdbParent& engine, CDaoDatabase& db, std::u16string& name) {
  try {
    db.Execute(engine.BuildCreateTableSql(name), dbFailOnError);
    return TableCreation::Created;
  } catch (const CException& e) {
    engine.m_nRenameCount += 1;
    const std::u16string n = text::Format(u"%d", engine.m_nRenameCount);
    const long error = DaoErrorNumber(e);
    if (error == daoerr::TableExists) {
      name = name + n + u"_";
    } else if (error == daoerr::SyntaxInCreateTable) {
      name = u"RECreatedtable" + n;
    } else {
      return TableCreation::Refused;
    }
  }
  try {
    db.Execute(engine.BuildCreateTableSql(name), dbFailOnError);
    return TableCreation::Created;
  } catch (const CException&) {
    return TableCreation::RetryRefused;
  }
}

// The stored name as the field is called in the new table.
std::u16string FieldName(MdbParent& engine, const NewDatabaseLayout& layout, size_t column) {
  std::u16string field = engine.StripInvalidNameChars(layout.storedName(engine, column));
  if (field.size() > kLongestFieldName) field.resize(kLongestFieldName);
  return field;
}

size_t ColumnsToWrite(MdbParent& engine, const NewDatabaseLayout& layout) {
  return std::min<size_t>(layout.columnCount(engine), layout.columnsLoaded(engine));
}

void ReleaseRow(MdbParent& engine, MdbFieldValue* row, size_t columns) {
  for (size_t c = 0; c < columns; ++c) {
    engine.FreeBuffer(row[c].data);
    row[c].data = nullptr;
  }
  engine.FreeBuffer(row);
}

// Sets one field; a value the new table refuses leaves the field unset.
template <class Value>
void SetField(CDaoRecordset& rs, const std::u16string& field, const Value& value) {
  try {
    rs.SetFieldValue(field, value);
  } catch (const CException&) {
  }
}

// The bytes an OLE Object value was gathered into: from `offset` up to `length`. A
// value without data, or with its offset beyond its end, sets nothing.
void SetOleField(MdbParent& engine, CDaoRecordset& rs, const std::u16string& field, MdbFieldValue& value) {
  if (value.data && value.length > 0 && value.offset >= 0 && value.offset <= value.length) {
    const ByteView gathered(value.data, static_cast<size_t>(value.length));
    const ByteView bytes =
        gathered.sub(static_cast<size_t>(value.offset), static_cast<size_t>(value.length - value.offset));
    SetField(rs, field, std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size()));
  }
  if (engine.FreeBuffer(value.data)) value.data = nullptr;
}

// Step 5.9: one row; false when the new table refused it.
bool WriteRow(MdbParent& engine, const NewDatabaseLayout& layout, MdbHost& host, CDaoRecordset& rs,
              MdbFieldValue* row) {
  const size_t columns = ColumnsToWrite(engine, layout);
  bool stored = true;
  try {
    rs.AddNew();
    size_t empty = 0;
    for (size_t c = 0; c < columns; ++c) {
      if (host.m_bStop) break;  // the row is stored with the values set so far
      const std::u16string text =
          engine.FormatFieldValue(static_cast<unsigned>(c), row, engine.m_nCurPage, FormatInsert);
      const uint8_t type = layout.columnType(engine, c);
      const bool isEmpty = type == kTypeYesNo ? text == u"0" : (text == u" " || text.empty());
      if (isEmpty) {
        ++empty;
        continue;
      }
      const std::u16string field = FieldName(engine, layout, c);
      if (type == kTypeOle) {
        SetOleField(engine, rs, field, row[c]);
      } else {
        SetField(rs, field, text);
        if (engine.FreeBuffer(row[c].data)) row[c].data = nullptr;
      }
    }
    if (empty != layout.columnCount(engine)) rs.Update();
  } catch (const CException&) {
    stored = false;
  }
  ReleaseRow(engine, row, columns);
  return stored;
}

// Steps 5.5 to 5.10 for one created table whose recordset is open: false when a
// stop ended the table loop (the recordset then stays open).
bool WriteRows(MdbParent& engine, const NewDatabaseLayout& layout, MdbHost& host, CDaoRecordset& rs, int page,
               const std::u16string& name) {
  const uint64_t total = engine.CountTableRows(page);
  Progress(engine, WM_PROGRESS_RANGE, 0, total + 1);
  Progress(engine, WM_PROGRESS_POS, 0, 0);
  if (!layout.stopsBeforeRecordset && host.m_bStop) return false;
  Log(host, text::Format(kInsertingData, name));

  uint64_t visited = 0;
  int refused = 0;
  for (int64_t ordinal = 1;; ++ordinal) {
    if (!engine.SeekDataPage(page, ordinal)) {
      Progress(engine, WM_PROGRESS_POS, total + 1, 0);
      break;
    }
    if (visited % 100 == 0) Progress(engine, WM_PROGRESS_POS, visited + 1, 0);
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      if (host.m_bStop) break;
      ++visited;
      MdbFieldValue* row = engine.ReadRowOnPage(r);
      if (!row) continue;
      if (host.m_bShowDeleted == 0 && row[0].deleted) {
        ReleaseRow(engine, row, ColumnsToWrite(engine, layout));
        continue;
      }
      if (!WriteRow(engine, layout, host, rs, row)) ++refused;
    }
  }
  try {
    rs.Close();
  } catch (const CException&) {
    Log(host, text::Format(kTableNotOpened, name));
  }
  if (refused > 0) Log(host, text::Format(kRowsSkipped, refused, name));
  if (layout.endsTableWithRange)
    Progress(engine, WM_PROGRESS_RANGE, 0, total + 1);
  else
    Progress(engine, WM_PROGRESS_POS, total + 1, 0);
  return true;
}

void CloseQuietly(CDaoRecordset& rs) {
  try {
    rs.Close();
  } catch (const CException&) {
  }
}

std::u16string FileNameOf(const std::u16string& path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return text::FromUtf8(home);
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return text::FromUtf8(user->pw_dir);
  return u"/tmp";
}

}  // namespace

bool SaveToDatabaseShared(MdbParent& engine, const NewDatabaseLayout& layout, std::u16string path,
                          const std::vector<MdbTableEntry>& tables, int lastIndex) {
  if (!engine.m_pFrame) return false;
  MdbHost& host = *engine.m_pFrame;
  AfxDaoInit();
  CDaoDatabase db;
  CDaoRecordset rs(&db);
  if (!CreateDatabase(engine, layout, host, db, path)) {
    AfxDaoTerm();
    return false;
  }
  if (layout.announcesEveryTable) {
    Progress(engine, WM_SAVE_TABLE_RANGE, 0, static_cast<uint32_t>(lastIndex));
    Progress(engine, WM_SAVE_TABLE_POS, 0, 0);
  }
  if (host.m_bStop) {
    db.Close();
    AfxDaoTerm();
    return true;
  }
  if (host.m_pTree) host.m_pTree->EnableWindow(FALSE);

  WrittenTables written;
  const int count = static_cast<int>(tables.size());
  for (int i = 0; i <= lastIndex && (layout.announcesEveryTable || i < count); ++i) {
    if (layout.announcesEveryTable) Progress(engine, WM_SAVE_TABLE_POS, static_cast<uint32_t>(i), 0);
    if (i >= count) continue;
    const MdbTableEntry& entry = tables[i];
    std::u16string name = entry.name;
    if (name.starts_with(u"MSys")) name = u"ST_" + name;
    if (!engine.LoadTableDefinition(entry.tdefPage)) continue;
    const TableCreation made = CreateTable(engine, db, name);
    if (made != TableCreation::Created) {
      if (made == TableCreation::Refused && layout.announcesEveryTable)
        Progress(engine, WM_SAVE_TABLE_POS, static_cast<uint32_t>(i), 0);
      continue;
    }
    written.push_back({entry.tdefPage, entry.name, name});
    if (layout.stopsBeforeRecordset && host.m_bStop) break;
    try {
      rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM " + BracketName(name), 0);
    } catch (const CException&) {
      Log(host, text::Format(kTableNotOpened, name));
      continue;
    }
    if (!WriteRows(engine, layout, host, rs, entry.tdefPage, name)) break;
  }

  WriteSavedQueries(engine, db);
  WriteRelationships(engine, db, written);
  WriteIndexes(engine, db, written);

  if (layout.enablesTreeFirst && host.m_pTree) host.m_pTree->EnableWindow(TRUE);
  CloseQuietly(rs);
  db.Close();
  AfxDaoTerm();
  if (!layout.enablesTreeFirst && host.m_pTree) host.m_pTree->EnableWindow(TRUE);
  Progress(engine, WM_SAVE_TABLE_POS, static_cast<uint32_t>(layout.enablesTreeFirst ? lastIndex : lastIndex + 1), 0);
  return true;
}

std::u16string BuildCreateTableSqlShared(MdbParent& engine, const NewDatabaseLayout& layout,
                                         const std::u16string& tableName) {
  // More than 255 columns: the statement lists none, and no value is written.
  if (layout.columnCount(engine) > 255) layout.setColumnCount(engine, 0);
  std::u16string sql = u"Create TABLE  " + BracketName(tableName) + u"(";
  const size_t columns = ColumnsToWrite(engine, layout);
  for (size_t i = 0; i < columns; ++i) {
    const std::u16string name = FieldName(engine, layout, i);
    // Later columns of the same stored name get their "_" before their own turn.
    const std::u16string stored = layout.storedName(engine, i);
    for (size_t j = 0; j < columns; ++j)
      if (j != i && layout.storedName(engine, j) == stored) layout.storedName(engine, j) += u"_";
    sql += BracketName(name) + u" " + engine.GetSqlTypeName(layout.columnType(engine, i)) + u",";
  }
  while (!sql.empty() && sql.back() == u',') sql.pop_back();
  return sql + u")";
}

std::u16string SqlTypeNameShared(uint8_t columnType, const char16_t* numericWord) {
  static const char16_t* const kWords[] = {u"text",     u"YesNO",     u"Byte",   u"Integer", u"Long",
                                           u"Currency", u"float",     u"double", u"date",    u"binary",
                                           u"text",     u"OleObject", u"Memo"};
  if (columnType < std::size(kWords)) return kWords[columnType];
  if (columnType == 16) return numericWord;
  return u"text";
}

std::u16string MakeRecoveredFileNameShared(const std::u16string& path) {
  const std::u16string name = FileNameOf(path);
  if (name.empty()) return path + u"R";
  std::u16string result;
  size_t from = 0;
  for (size_t at = path.find(name); at != std::u16string::npos; at = path.find(name, from)) {
    result += path.substr(from, at - from) + u"R" + name;
    from = at + name.size();
  }
  return result + path.substr(from);
}

std::u16string MakeRepairFileNameShared(const std::u16string& path) {
  return HomeFolder() + u"/Repair_" + FileNameOf(path);
}

std::u16string BracketName(std::u16string_view name) {
  std::u16string out = u"[";
  for (char16_t c : name) {
    out.push_back(c);
    if (c == u']') out.push_back(u']');
  }
  return out + u"]";
}
