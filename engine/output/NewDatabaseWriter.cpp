#include "engine/output/NewDatabaseWriter.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/CrackedRow.h"
#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/output/SaveLedger.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"
#include "platform/sqlite_dao/AfxDao.h"
#include "platform/sqlite_dao/CDaoDatabase.h"
#include "platform/sqlite_dao/CDaoException.h"
#include "platform/sqlite_dao/CDaoRecordset.h"

namespace {

// The messages, word for word; the quotes inside are part of them.
constexpr char16_t kExistsRenaming[] = u" \" %s \" database already exists. renaming it to \" %s \". ";
constexpr char16_t kExists[] = u" \" %s \" database already exists. ";
// What the log says when the new database refuses a table.
constexpr char16_t kTableNotOpened[] = u"Data could not be inserted into  Table \" %s \" ";
// What a stop left out: the table it cut short or left empty, and the rest.
constexpr char16_t kStoppedTableCutShort[] = u"Saving stopped: Table \" %s \" is incomplete, %llu records were saved ";
constexpr char16_t kStoppedTableEmpty[] = u"Saving stopped: Table \" %s \" was created without records ";
constexpr char16_t kStoppedTables[] = u"Saving stopped: %d of %d tables were saved completely ";
constexpr char16_t kStoppedObjects[] = u"Saving stopped: %d queries and %d relationships were not saved ";
// A table whose definition does not load has no columns to create.
constexpr char16_t kDefinitionNotLoaded[] =
    u"Table \" %s \" was not saved: its definition at page %d could not be read ";
// A column whose name the new database cannot take gets a replacement, said here.
constexpr char16_t kColumnRenamed[] = u"Column \" %s \" of Table \" %s \" was saved as \" %s \" ";
constexpr char16_t kTableRefused[] = u"Table \" %s \" was not saved: the new database refused to create it ";
// A new database that cannot be made or written ends the save; the log says what it holds.
constexpr char16_t kSaveFailed[] = u"Saving failed: the database \"%s\" could not be written: %s";
constexpr char16_t kNotCreated[] = u"Saving failed: the database \"%s\" could not be created: %s";

// Without a caption of their own the boxes show the application's title.
constexpr char16_t kApplicationTitle[] = u"";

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

// Step 2: the database at the path, else at the "R" path; false when neither works,
// the last attempt's path and cause then in the host's failure message.
bool CreateDatabase(MdbParent& engine, const NewDatabaseLayout& layout, MdbHost& host, CDaoDatabase& db,
                    std::u16string& path) {
  const int option = VersionOption(host.m_nSourceFormat);
  try {
    db.Create(path, dbLangGeneral, option);
    return true;
  } catch (const CException& e) {
    // Another name on the same disk fares no better.
    if (IsStorageFailure(e)) throw;
    host.m_strSaveFailure = text::Format(kNotCreated, path, e.GetErrorMessage());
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
    host.m_strSaveFailure.clear();
    return true;
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
    host.m_strSaveFailure = text::Format(kNotCreated, path, e.GetErrorMessage());
    if (DaoErrorNumber(e) == daoerr::DatabaseExists)
      MessageBoxW(host.m_hWnd, text::Format(kExists, path), kApplicationTitle, MB_OK);
  }
  return false;
}

// A calculated column whose result is a decimal is declared with the largest scale
// its values carry, as its descriptor gives none: one more walk over the rows, for
// a table that has such a column.
void LearnResultScales(MdbParent& engine, const NewDatabaseLayout& layout, int page) {
  if (!layout.calculatedDecimalScale) return;
  std::vector<size_t> columns;
  for (size_t c = 0; c < engine.ReadableColumnCount(); ++c)
    if (layout.calculatedDecimalScale(engine, c)) columns.push_back(c);
  if (columns.empty()) return;
  constexpr size_t kLargestScale = 28;
  std::vector<size_t> scales(columns.size(), 0);
  for (int64_t ordinal = 1; engine.SeekDataPage(page, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      const CrackedRow row = CrackedRow::Read(engine, r);
      if (!row) continue;
      for (size_t i = 0; i < columns.size(); ++i) {
        const std::u16string text =
            engine.FormatFieldValue(static_cast<unsigned>(columns[i]), row.values(), engine.m_nCurPage, FormatInsert);
        const size_t point = text.find(u'.');
        if (point != std::u16string::npos) scales[i] = std::max(scales[i], std::min(text.size() - point - 1, kLargestScale));
      }
    }
  }
  for (size_t i = 0; i < columns.size(); ++i)
    *layout.calculatedDecimalScale(engine, columns[i]) = static_cast<uint8_t>(scales[i]);
}

// The loaded columns whose names were replaced, with the fields they were created as.
std::vector<WrittenTable::RenamedColumn> RenamedColumns(MdbParent& engine) {
  std::vector<WrittenTable::RenamedColumn> renamed;
  for (size_t c = 0; c < engine.ReadableColumnCount(); ++c)
    if (!engine.ReplacedColumnName(c).empty()) renamed.push_back({engine.ReplacedColumnName(c), WrittenFieldName(engine, c)});
  return renamed;
}

void LogStoppedSave(MdbHost& host, const SaveLedger& ledger) {
  if (ledger.TablesChecked() > 0)
    WriterLog(host, text::Format(kStoppedTables, ledger.TablesWithEveryRow(), ledger.TablesChecked()));
  if (ledger.QueriesLeft() > 0 || ledger.RelationshipsLeft() > 0)
    WriterLog(host, text::Format(kStoppedObjects, ledger.QueriesLeft(), ledger.RelationshipsLeft()));
}

// Step 5: the checked tables, those written listed in `written`. True when a stop
// cut a table short or ended the loop.
bool WriteTables(MdbParent& engine, const NewDatabaseLayout& layout, CDaoDatabase& db, CDaoRecordset& rs,
                 const std::vector<MdbTableEntry>& tables, int lastIndex, CheckedObjects& objects,
                 WrittenTables& written, SaveLedger& ledger) {
  MdbHost& host = *engine.m_pFrame;
  const int count = static_cast<int>(tables.size());
  bool cutByStop = false;
  for (int i = 0; i <= lastIndex && (layout.announcesEveryTable || i < count); ++i) {
    if (layout.announcesEveryTable) WriterProgress(engine, WM_SAVE_TABLE_POS, static_cast<uint32_t>(i), 0);
    if (i >= count) continue;
    const MdbTableEntry& entry = tables[i];
    ledger.TableStarted(static_cast<size_t>(i));
    std::u16string name = entry.name;
    if (name.starts_with(u"MSys")) name = u"ST_" + name;
    if (!engine.LoadTableDefinition(entry.tdefPage)) {
      engine.m_damageLog.TellLoss(engine, text::Format(kDefinitionNotLoaded, name, entry.tdefPage), entry.tdefPage);
      ledger.TableSkipped();
      continue;
    }
    LearnResultScales(engine, layout, entry.tdefPage);
    PlannedKey key;
    const TableCreation made = CreateTableShared(engine, db, name, {objects, written, entry}, key);
    if (made != TableCreation::Created) {
      WriterLog(host, text::Format(kTableRefused, name));
      host.m_bSaveLeftOut = true;
      ledger.TableSkipped();
      if (made == TableCreation::Refused && layout.announcesEveryTable)
        WriterProgress(engine, WM_SAVE_TABLE_POS, static_cast<uint32_t>(i), 0);
      continue;
    }
    ledger.TableCreated(name);
    WrittenTable& table = written.Add({entry.tdefPage, entry.name, name, {}, RenamedColumns(engine)});
    for (const WrittenTable::RenamedColumn& column : table.renamedColumns)
      WriterLog(host, text::Format(kColumnRenamed, column.given, name, column.field));
    if (layout.stopsBeforeRecordset && host.m_bStop) {
      WriterLog(host, text::Format(kStoppedTableEmpty, name));
      ledger.TableRowsKept(false);
      return true;
    }
    try {
      rs.Open(AFX_DAO_USE_DEFAULT_TYPE, u"SELECT * FROM " + BracketName(name), 0);
    } catch (const CException& e) {
      if (IsStorageFailure(e)) throw;
      WriterLog(host, text::Format(kTableNotOpened, name));
      host.m_bSaveLeftOut = true;
      ledger.TableSkipped();
      continue;
    }
    const TableRows rows = WriteTableRows(engine, layout, db, rs, entry.tdefPage, name, key);
    if (rows.keyBroken) table.brokenKey = key.columns;
    ledger.TableRowsKept(rows.end == TableRows::Complete);
    if (rows.end == TableRows::StoppedBeforeRows) {
      WriterLog(host, text::Format(kStoppedTableEmpty, name));
      return true;
    }
    WriteTableIndexes(engine, db, objects, written, table, ledger);
    // A stop lets the next table be created before the loop ends.
    if (rows.end == TableRows::CutShort) {
      WriterLog(host, text::Format(kStoppedTableCutShort, name, rows.stored));
      cutByStop = true;
    }
  }
  return cutByStop;
}

// A Numeric column's precision and scale, as "(p,s)" after its type word, within what
// Jet allows. A scale the formatter cannot place (above 28) gives whole numbers.
std::u16string DecimalDigits(MdbParent& engine, const NewDatabaseLayout& layout, size_t column) {
  uint8_t precision = 0, scale = 0;
  if (!layout.decimalDigits || !layout.decimalDigits(engine, column, precision, scale)) return u"";
  constexpr uint8_t kLargest = 28;
  if (scale > kLargest) scale = 0;
  if (precision < 1 || precision > kLargest) precision = kLargest;
  precision = std::max(precision, scale);
  return text::Format(u"(%d,%d)", precision, scale);
}

// Closes what a failed write or a stop left open; the failure was said already.
template <class Closable>
void CloseQuietly(Closable& closable) {
  try {
    closable.Close();
  } catch (const CException&) {
  }
}

// The checked tables (those up to lastIndex), queries and relationships, still to be
// written.
SaveLedger LedgerOf(const MdbHost& host, const CheckedObjects& objects, const std::vector<MdbTableEntry>& tables,
                    int lastIndex) {
  std::vector<std::u16string> tableNames, queries, relationships;
  for (int i = 0; i <= lastIndex && i < static_cast<int>(tables.size()); ++i) tableNames.push_back(tables[i].name);
  for (const MdbQueryEntry& query : host.m_vecSelQueries) queries.push_back(query.name);
  for (const CheckedObjects::Relationship& relation : objects.relationships) relationships.push_back(relation.name);
  return SaveLedger(std::move(tableNames), std::move(queries), std::move(relationships));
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
  host.m_strSaveFailure.clear();
  host.m_bSaveLeftOut = false;
  AfxDaoInit();
  CDaoDatabase db;
  CDaoRecordset rs(&db);
  bool created = false;
  try {
    created = CreateDatabase(engine, layout, host, db, path);
  } catch (const CException& e) {
    host.m_strSaveFailure = text::Format(kSaveFailed, path, e.GetErrorMessage());
  }
  if (!created) {
    AfxDaoTerm();
    return false;
  }
  if (layout.announcesEveryTable) {
    WriterProgress(engine, WM_SAVE_TABLE_RANGE, 0, static_cast<uint32_t>(lastIndex));
    WriterProgress(engine, WM_SAVE_TABLE_POS, 0, 0);
  }
  CheckedObjects objects = ReadCheckedObjects(engine);
  SaveLedger ledger = LedgerOf(host, objects, tables, lastIndex);
  if (host.m_bStop) {
    LogStoppedSave(host, ledger);
    CloseQuietly(db);
    AfxDaoTerm();
    return true;
  }
  if (host.m_pTree) host.m_pTree->EnableWindow(FALSE);

  WrittenTables written;
  bool treeEnabled = false;
  auto enableTree = [&] {
    if (host.m_pTree && !treeEnabled) host.m_pTree->EnableWindow(TRUE);
    treeEnabled = true;
  };
  // A write the file does not take (a full disk, an I/O error) ends the save at once:
  // every later one would fail the same way. Everything is checked, the database's
  // last commit as it closes included.
  try {
    const bool cutByStop = WriteTables(engine, layout, db, rs, tables, lastIndex, objects, written, ledger);
    WriteSavedQueries(engine, db, ledger);
    WriteRelationships(engine, db, objects, written, ledger);
    WriteIndexes(engine, db, objects, written, ledger);
    if (cutByStop || ledger.QueriesLeft() > 0 || ledger.RelationshipsLeft() > 0) LogStoppedSave(host, ledger);
    if (layout.enablesTreeFirst) enableTree();
    ledger.ViewsWaiting(db.WaitingViews());
    rs.Close();
    db.Close();
    ledger.ViewsDone();
  } catch (const CException& e) {
    // Queries stored before the failure may wait for their views still.
    if (db.IsOpen()) ledger.ViewsWaiting(db.WaitingViews());
    ledger.LogFailure(host);
    host.m_strSaveFailure = text::Format(kSaveFailed, path, e.GetErrorMessage());
  }

  if (layout.enablesTreeFirst) enableTree();
  CloseQuietly(rs);
  CloseQuietly(db);
  AfxDaoTerm();
  enableTree();
  WriterProgress(engine, WM_SAVE_TABLE_POS, static_cast<uint32_t>(layout.enablesTreeFirst ? lastIndex : lastIndex + 1),
                 0);
  return true;
}

namespace {

// The CREATE TABLE statement under a name, with the table's planned primary key when
// the writer asks for one (a planning given) and the table has columns.
std::u16string CreateTableStatement(MdbParent& engine, const std::u16string& name, const KeyPlanning* planning,
                                    PlannedKey& key) {
  std::u16string sql = engine.BuildCreateTableSql(name);
  key = planning ? PlanPrimaryKey(engine, planning->objects, planning->written, planning->entry, name) : PlannedKey{};
  if (key.columns.empty() || !sql.ends_with(u")") || sql.ends_with(u"()")) {
    key = {};
    return sql;
  }
  sql.insert(sql.size() - 1, u",CONSTRAINT " + BracketName(key.name) + u" PRIMARY KEY (" + key.columns + u")");
  return sql;
}

TableCreation CreateTable(MdbParent& engine, CDaoDatabase& db, std::u16string& name, const KeyPlanning* planning,
                          PlannedKey& key) {
  try {
    db.Execute(CreateTableStatement(engine, name, planning, key), dbFailOnError);
    return TableCreation::Created;
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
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
    db.Execute(CreateTableStatement(engine, name, planning, key), dbFailOnError);
    return TableCreation::Created;
  } catch (const CException& e) {
    if (IsStorageFailure(e)) throw;
    return TableCreation::RetryRefused;
  }
}

}  // namespace

TableCreation CreateTableShared(MdbParent& engine, CDaoDatabase& db, std::u16string& name) {
  PlannedKey none;
  return CreateTable(engine, db, name, nullptr, none);
}

TableCreation CreateTableShared(MdbParent& engine, CDaoDatabase& db, std::u16string& name,
                                const KeyPlanning& planning, PlannedKey& key) {
  return CreateTable(engine, db, name, &planning, key);
}

void WriterLog(MdbHost& host, const std::u16string& line) {
  if (host.m_pLogList) host.m_pLogList->InsertItem(host.m_pLogList->GetItemCount(), line);
}

void WriterProgress(MdbParent& engine, UINT message, uint64_t wParam, uint64_t lParam) {
  SendMessageW(engine.m_hProgressWnd, message, static_cast<uint32_t>(wParam),
               static_cast<LPARAM>(static_cast<uint32_t>(lParam)));
}

std::u16string BuildCreateTableSqlShared(MdbParent& engine, const NewDatabaseLayout& layout,
                                         const std::u16string& tableName) {
  // More columns than a table can have: the statement lists none, and no value is
  // written.
  if (engine.HeaderColumnCount() > jet::kMostColumns) engine.SetHeaderColumnCount(0);
  std::u16string sql = u"Create TABLE  " + BracketName(tableName) + u"(";
  const size_t columns = engine.ReadableColumnCount();
  for (size_t i = 0; i < columns; ++i) {
    const std::u16string name = WrittenFieldName(engine, i);
    // Later columns of the same stored name get their "_" before their own turn.
    const std::u16string stored = engine.LoadedColumnName(i);
    for (size_t j = 0; j < columns; ++j)
      if (j != i && engine.LoadedColumnName(j) == stored) engine.LoadedColumnName(j) += u"_";
    sql += BracketName(name) + u" " + engine.GetSqlTypeName(engine.ColumnType(i)) +
           DecimalDigits(engine, layout, i) + u",";
  }
  while (!sql.empty() && sql.back() == u',') sql.pop_back();
  return sql + u")";
}

std::u16string SqlTypeNameShared(uint8_t columnType, const char16_t* numericWord) {
  // By type byte, from 0 to Memo.
  static const char16_t* const kWords[] = {u"text",     u"YesNO",     u"Byte",   u"Integer", u"Long",
                                           u"Currency", u"float",     u"double", u"date",    u"binary",
                                           u"text",     u"OleObject", u"Memo"};
  static_assert(std::size(kWords) == jet::kTypeMemo + 1);
  if (columnType < std::size(kWords)) return kWords[columnType];
  switch (columnType) {
    case jet::kTypeNumeric:
      return numericWord;
    case jet::kTypeAttachment:
      return u"Long";  // the key that ties the row to its hidden table's rows
    case jet::kTypeBigInt:
      return u"BigInt";
    case jet::kTypeExtendedDateTime:
      return u"date";
    default:
      return u"text";
  }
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
