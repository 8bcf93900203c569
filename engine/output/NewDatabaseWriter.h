#pragma once
// The new-database writer: the bodies both engines share. SaveToDatabase writes the
// checked tables with their rows, then the checked queries, the checked
// relationships and the loaded indexes into a new database made through the DAO
// layer (platform/sqlite_dao).
#include <string>
#include <string_view>
#include <vector>

#include "engine/output/NewDatabaseLayout.h"
#include "engine/records/MdbTableEntry.h"
#include "platform/core/WinTypes.h"

class CDaoDatabase;
class CDaoRecordset;
class MdbHost;
class MdbParent;

bool SaveToDatabaseShared(MdbParent& engine, const NewDatabaseLayout& layout, std::u16string path,
                          const std::vector<MdbTableEntry>& tables, int lastIndex);
std::u16string BuildCreateTableSqlShared(MdbParent& engine, const NewDatabaseLayout& layout,
                                         const std::u16string& tableName);
// The type words of CREATE TABLE; `numericWord` is the word of Numeric columns.
std::u16string SqlTypeNameShared(uint8_t columnType, const char16_t* numericWord);
std::u16string MakeRecoveredFileNameShared(const std::u16string& path);
std::u16string MakeRepairFileNameShared(const std::u16string& path);

// A name between Jet brackets, every "]" in it doubled so that it cannot end early.
std::u16string BracketName(std::u16string_view name);

// A table the writer made: where its definition is, the name it was listed under and
// the name it was written under (after an "ST_" prefix or a rename).
struct WrittenTable {
  int tdefPage;
  std::u16string listedName;
  std::u16string writtenName;
};
using WrittenTables = std::vector<WrittenTable>;

// Shared by the writer's files.
void WriterLog(MdbHost& host, const std::u16string& line);
// A progress message; 64-bit counts travel as their low 32 bits.
void WriterProgress(MdbParent& engine, UINT message, uint64_t wParam, uint64_t lParam);

// Step 5.3: the table under its name, or under the new name a refusal gives it
// (3010: name + N + "_", 3290: "RECreatedtable" + N).
enum class TableCreation { Created, Refused, RetryRefused };
TableCreation CreateTableShared(MdbParent& engine, CDaoDatabase& db, std::u16string& name);

// The field name of a loaded column; the loaded definition's columns that get a
// field are its ReadableColumnCount().
std::u16string WrittenFieldName(MdbParent& engine, size_t column);

// What one table's rows came to (NewDatabaseWriter_rows.cpp).
struct TableRows {
  enum End { Complete, CutShort, StoppedBeforeRows } end = Complete;
  uint64_t stored = 0;  // rows the table kept
};
// Steps 5.5 to 5.10 for a created table whose recordset is open; the recordset stays
// open when a stop came before the rows.
TableRows WriteTableRows(MdbParent& engine, const NewDatabaseLayout& layout, CDaoDatabase& db, CDaoRecordset& rs,
                         int page, const std::u16string& name);

// Steps after the tables (NewDatabaseWriter_objects.cpp). The first two count in
// `done` the entries they went through, so that a stop, or a new database that
// cannot be written (a CDaoException for which IsStorageFailure holds), shows how
// many were left.
void WriteSavedQueries(MdbParent& engine, CDaoDatabase& db, size_t& done);
void WriteRelationships(MdbParent& engine, CDaoDatabase& db, const WrittenTables& written, size_t& done);
void WriteIndexes(MdbParent& engine, CDaoDatabase& db, const WrittenTables& written);
