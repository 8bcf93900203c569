// Operations whose bodies are not written yet; each gives its failure result.
#include "engine/Mdb_Info.h"

MdbFieldValue* Mdb_Info::CrackRow(int64_t, int64_t) { return nullptr; }  // rows: not read yet
bool Mdb_Info::BuildDefaultCatalogColumns() { return true; }  // definitions: not read yet
bool Mdb_Info::IsSingleByteText(int, MdbFieldValue*) { return false; }  // rows: not read yet
void Mdb_Info::SortColumnsByNumber() {}  // definitions: not read yet
void Mdb_Info::TrimTrailingZeros(char*, int) {}  // values: not formatted yet
std::u16string Mdb_Info::FormatDollarAmount(uint8_t*, int, char*) { return u""; }  // values: not formatted yet
int Mdb_Info::PropagateDecimalCarry(uint8_t*) { return 0; }  // values: not formatted yet
int Mdb_Info::MultiplyDecimalDigits(uint8_t*, int, const uint8_t*) { return 0; }  // values: not formatted yet
std::u16string Mdb_Info::FormatCurrencyValue(MdbFieldValue*, int) { return u" "; }  // values: not formatted yet
bool Mdb_Info::CompareBytes(const uint8_t*, const uint8_t*, int) { return false; }  // values: not formatted yet
std::u16string Mdb_Info::DecodeTextValue(MdbFieldValue*, int, int) { return u" "; }  // values: not formatted yet
std::u16string Mdb_Info::FormatDateTimeValue(MdbFieldValue*, int) { return u" "; }  // values: not formatted yet
std::u16string Mdb_Info::StripInvalidNameChars(std::u16string name) { return name; }  // definitions: not read yet
std::u16string Mdb_Info::GetSqlTypeName(uint8_t) { return u""; }  // writer: not written yet
std::u16string Mdb_Info::BuildCreateTableSql(std::u16string) { return u""; }  // writer: not written yet
std::u16string Mdb_Info::MakeRecoveredFileName(std::u16string path) { return path; }  // writer: not written yet
std::u16string Mdb_Info::FormatFieldValue(unsigned, MdbFieldValue*, int, int) { return u""; }  // values: not formatted yet
int* Mdb_Info::ScanAllPages() { return nullptr; }  // scan: not written yet
bool Mdb_Info::LoadTableDefinition(int) { return false; }  // definitions: not read yet
int Mdb_Info::FindNextDataPage(int, int, int) { return -1; }  // scan: not written yet
std::u16string Mdb_Info::GetColumnName(int) { return u""; }  // definitions: not read yet
int Mdb_Info::FindNameColumn(int) { return -1; }  // definitions: not read yet
int Mdb_Info::FindIdColumn(int) { return -1; }  // definitions: not read yet
int Mdb_Info::FindFlagsColumn(int) { return -1; }  // definitions: not read yet
bool Mdb_Info::SeekDataPage(int, int64_t) { return false; }  // scan: not written yet
MdbFieldValue* Mdb_Info::ReadRowOnPage(int) { return nullptr; }  // rows: not read yet
int Mdb_Info::GetPageRowCount(int) { return 0; }  // scan: not written yet
std::u16string Mdb_Info::MakeRepairFileName(std::u16string path) { return path; }  // writer: not written yet
bool Mdb_Info::SaveToDatabase(std::u16string, std::vector<MdbTableEntry>, int) { return false; }  // writer: not written yet
int Mdb_Info::FindTypeColumn(int) { return -1; }  // definitions: not read yet
uint64_t Mdb_Info::CountTableRows(int64_t) { return 0; }  // scan: not written yet
int Mdb_Info::FindColumnIndex(int, std::u16string) { return -1; }  // definitions: not read yet
