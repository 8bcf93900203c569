// The new-database writer of the Jet 3 engine.
#include "engine/jet3/Mdb3_Info.h"
#include "engine/output/NewDatabaseWriter.h"

namespace {

const NewDatabaseLayout kJet3Writer{
    .retryKeepsPathAndVersion = true,
    .announcesEveryTable = true,
    .stopsBeforeRecordset = true,
    .endsTableWithRange = true,
    .enablesTreeFirst = true,
    .decimalDigits = nullptr,
    .calculatedDecimalScale = nullptr,
};

}  // namespace

bool Mdb3_Info::SaveToDatabase(std::u16string databasePath, std::vector<MdbTableEntry> tables, int lastIndex) {
  return SaveToDatabaseShared(*this, kJet3Writer, std::move(databasePath), tables, lastIndex);
}

std::u16string Mdb3_Info::BuildCreateTableSql(std::u16string tableName) {
  return BuildCreateTableSqlShared(*this, kJet3Writer, tableName);
}

std::u16string Mdb3_Info::GetSqlTypeName(uint8_t columnType) { return SqlTypeNameShared(columnType, u"text"); }

std::u16string Mdb3_Info::MakeRecoveredFileName(std::u16string path) { return MakeRecoveredFileNameShared(path); }

std::u16string Mdb3_Info::MakeRepairFileName(std::u16string path) { return MakeRepairFileNameShared(path); }
