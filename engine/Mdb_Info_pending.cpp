// Operations whose bodies are not written yet; each gives its failure result.
#include "engine/Mdb_Info.h"

std::u16string Mdb_Info::GetSqlTypeName(uint8_t) { return u""; }  // writer: not written yet
std::u16string Mdb_Info::BuildCreateTableSql(std::u16string) { return u""; }  // writer: not written yet
std::u16string Mdb_Info::MakeRecoveredFileName(std::u16string path) { return path; }  // writer: not written yet
std::u16string Mdb_Info::MakeRepairFileName(std::u16string path) { return path; }  // writer: not written yet
bool Mdb_Info::SaveToDatabase(std::u16string, std::vector<MdbTableEntry>, int) { return false; }  // writer: not written yet
