#pragma once
// The new-database writer: the bodies both engines share. SaveToDatabase writes the
// checked tables with their rows, then the checked queries, the checked
// relationships and the loaded indexes into a new database made through the DAO
// layer (platform/core/dao).
#include <string>
#include <string_view>
#include <vector>

#include "engine/MdbTableEntry.h"
#include "engine/NewDatabaseLayout.h"

class CDaoDatabase;
class MdbParent;

bool SaveToDatabaseShared(MdbParent& engine, const NewDatabaseLayout& layout, std::u16string path,
                          const std::vector<MdbTableEntry>& tables, int lastIndex);
std::u16string BuildCreateTableSqlShared(MdbParent& engine, const NewDatabaseLayout& layout,
                                         const std::u16string& tableName);
// The type words of CREATE TABLE; `numericWord` is the word of type 16.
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

// Steps after the tables (Mdb_Info_writer_objects.cpp).
void WriteSavedQueries(MdbParent& engine, CDaoDatabase& db);
void WriteRelationships(MdbParent& engine, CDaoDatabase& db, const WrittenTables& written);
void WriteIndexes(MdbParent& engine, CDaoDatabase& db, const WrittenTables& written);
