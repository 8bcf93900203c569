#pragma once
// The new-database writer: the bodies both engines share. SaveToDatabase writes the
// checked tables with their rows, then the checked queries, the checked
// relationships and the loaded indexes into a new database made through the DAO
// layer (platform/sqlite_dao).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/output/NewDatabaseLayout.h"
#include "engine/output/WrittenTables.h"
#include "engine/records/MdbTableEntry.h"
#include "platform/core/WinTypes.h"

class CDaoDatabase;
class CDaoRecordset;
class MdbHost;
class MdbParent;
class SaveLedger;
struct MdbTreeItemData;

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

// The checked relationships as their tree items read, and the loaded indexes by table
// definition, read once per save: for the keys the tables are created with and for the
// steps after the tables.
struct CheckedObjects {
  struct Relationship {
    const MdbTreeItemData* record = nullptr;
    bool readable = false;  // its text gave a name and both pairs (referencing first)
    std::u16string name{}, table{}, referencedTable{}, field{}, referencedField{};
  };
  std::vector<Relationship> relationships;
  // Positions in `relationships` by the referenced table's folded name.
  std::unordered_map<std::u16string, std::vector<size_t>> relationshipsByReferencedTable;
  // Positions in the engine's m_vecIndexes by table-definition page, and which of
  // them were made right after their table's rows.
  std::unordered_map<int, std::vector<size_t>> indexesByPage;
  std::vector<bool> indexesMade;
};
CheckedObjects ReadCheckedObjects(MdbParent& engine);

// Shared by the writer's files.
void WriterLog(MdbHost& host, const std::u16string& line);
// A progress message; 64-bit counts travel as their low 32 bits.
void WriterProgress(MdbParent& engine, UINT message, uint64_t wParam, uint64_t lParam);

// The primary key a table is created with: the one the relationship and index steps
// would give it, so that its rows go into a table that already has it and no table is
// made anew for a key. The constraint's name and the bracketed column list; none
// when the columns are empty.
struct PlannedKey {
  std::u16string name;
  std::u16string columns;
};
// For the loaded definition, about to be written under writtenName.
PlannedKey PlanPrimaryKey(MdbParent& engine, const CheckedObjects& objects, const WrittenTables& written,
                          const MdbTableEntry& entry, const std::u16string& writtenName);

// Step 5.3: the table under its name, or under the new name a refusal gives it
// (3010: name + N + "_", 3290: "RECreatedtable" + N). With a planning the table is
// created with its planned primary key, given back in `key`.
enum class TableCreation { Created, Refused, RetryRefused };
TableCreation CreateTableShared(MdbParent& engine, CDaoDatabase& db, std::u16string& name);
struct KeyPlanning {
  const CheckedObjects& objects;
  const WrittenTables& written;
  const MdbTableEntry& entry;
};
TableCreation CreateTableShared(MdbParent& engine, CDaoDatabase& db, std::u16string& name,
                                const KeyPlanning& planning, PlannedKey& key);

// The field name of a loaded column; the loaded definition's columns that get a
// field are its ReadableColumnCount().
std::u16string WrittenFieldName(MdbParent& engine, size_t column);

// What one table's rows came to (NewDatabaseWriter_rows.cpp).
struct TableRows {
  enum End { Complete, CutShort, StoppedBeforeRows } end = Complete;
  uint64_t stored = 0;    // rows the table kept
  bool keyBroken = false;  // its rows broke its key, which was taken away
};
// Steps 5.5 to 5.10 for a created table whose recordset is open; the recordset stays
// open when a stop came before the rows. A row that breaks the table's key takes the
// key away, once, and is stored.
TableRows WriteTableRows(MdbParent& engine, const NewDatabaseLayout& layout, CDaoDatabase& db, CDaoRecordset& rs,
                         int page, const std::u16string& name, const PlannedKey& key);

// Steps after the tables (NewDatabaseWriter_objects.cpp). Each tells the ledger what
// it wrote, so that a stop, or a new database that cannot be written (a CDaoException
// for which IsStorageFailure holds), shows what was left out.
void WriteSavedQueries(MdbParent& engine, CDaoDatabase& db, SaveLedger& ledger);
// The relations and the keys they need, kept together in one transaction.
void WriteRelationships(MdbParent& engine, CDaoDatabase& db, const CheckedObjects& objects,
                        const WrittenTables& written, SaveLedger& ledger);
// The index step for one table, right after its rows while the new database is still
// small: every loaded index of the table's definition when it is the first table
// written from it (the index step then leaves them out).
void WriteTableIndexes(MdbParent& engine, CDaoDatabase& db, CheckedObjects& objects, const WrittenTables& written,
                       const WrittenTable& table, SaveLedger& ledger);
void WriteIndexes(MdbParent& engine, CDaoDatabase& db, const CheckedObjects& objects, const WrittenTables& written,
                  SaveLedger& ledger);
