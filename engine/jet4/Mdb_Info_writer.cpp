// The new-database writer of the Jet 4 / ACE engine.
#include "engine/jet4/Mdb_Info.h"
#include "engine/output/NewDatabaseWriter.h"

namespace {

const NewDatabaseLayout kJet4Writer{
    .retryKeepsPathAndVersion = false,
    .announcesEveryTable = false,
    .stopsBeforeRecordset = false,
    .endsTableWithRange = false,
    .enablesTreeFirst = false,
    .decimalDigits =
        [](const MdbParent& engine, size_t c, uint8_t& precision, uint8_t& scale) {
          const Jet4ColumnDescriptor& desc = engine.m_vecColumns4[c].desc;
          precision = desc.precision;
          scale = desc.scale;
          return engine.ColumnType(c) == jet::kTypeNumeric;
        },
    .calculatedDecimalScale = [](MdbParent& engine, size_t c) -> uint8_t* {
      Jet4ColumnDescriptor& desc = engine.m_vecColumns4[c].desc;
      const bool calculated = (desc.flags2 & jet4::kCalculatedColumnBits) == jet4::kCalculatedColumnBits;
      return calculated && engine.ColumnType(c) == jet::kTypeNumeric ? &desc.scale : nullptr;
    },
};

}  // namespace

bool Mdb_Info::SaveToDatabase(std::u16string databasePath, std::vector<MdbTableEntry> tables, int lastIndex) {
  return SaveToDatabaseShared(*this, kJet4Writer, std::move(databasePath), tables, lastIndex);
}

std::u16string Mdb_Info::BuildCreateTableSql(std::u16string tableName) {
  return BuildCreateTableSqlShared(*this, kJet4Writer, tableName);
}

// A Numeric column is made a decimal one, with its precision and scale: as a double
// it would keep only 15 of its up to 28 digits.
std::u16string Mdb_Info::GetSqlTypeName(uint8_t columnType) { return SqlTypeNameShared(columnType, u"decimal"); }

std::u16string Mdb_Info::MakeRecoveredFileName(std::u16string path) { return MakeRecoveredFileNameShared(path); }

std::u16string Mdb_Info::MakeRepairFileName(std::u16string path) { return MakeRepairFileNameShared(path); }
