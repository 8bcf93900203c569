// Operations whose bodies are not written yet; each gives its failure result.
#include "engine/jet3/Mdb3_Info.h"

std::u16string Mdb3_Info::GetSqlTypeName(uint8_t) { return u""; }  // writer: not written yet
std::u16string Mdb3_Info::BuildCreateTableSql(std::u16string) { return u""; }  // writer: not written yet
std::u16string Mdb3_Info::MakeRecoveredFileName(std::u16string path) { return path; }  // writer: not written yet
std::u16string Mdb3_Info::MakeRepairFileName(std::u16string path) { return path; }  // writer: not written yet
bool Mdb3_Info::SaveToDatabase(std::u16string, std::vector<MdbTableEntry>, int) { return false; }  // writer: not written yet
