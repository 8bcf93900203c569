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
std::u16string Mdb_Info::ReadMemoValue(int, MdbFieldValue*, int) { return u""; }  // long values: not read yet
bool Mdb_Info::CompareBytes(const uint8_t*, const uint8_t*, int) { return false; }  // values: not formatted yet
int Mdb_Info::GetNextLvalPage(int) { return 0; }  // long values: not read yet
std::u16string Mdb_Info::ReadLvalSegmentText(MdbFieldValue*, int, int, int, int) { return u""; }  // long values: not read yet
std::u16string Mdb_Info::DecodeTextValue(MdbFieldValue*, int, int) { return u" "; }  // values: not formatted yet
std::u16string Mdb_Info::FormatDateTimeValue(MdbFieldValue*, int) { return u" "; }  // values: not formatted yet
void Mdb_Info::CreateOutputFile(std::u16string, CFile&, int) {}  // export: not written yet
bool Mdb_Info::WriteColumnHeaderLine(std::u16string, CFile&) { return false; }  // export: not written yet
void Mdb_Info::ReadOleValue(int, MdbFieldValue*, int) {}  // long values: not read yet
int Mdb_Info::CopyLvalChain(MdbFieldValue*, int, int, int, int) { return -1; }  // long values: not read yet
bool Mdb_Info::CopyLvalSegment(MdbFieldValue*, int, int, int, int) { return false; }  // long values: not read yet
std::u16string Mdb_Info::StripInvalidNameChars(std::u16string name) { return name; }  // definitions: not read yet
std::u16string Mdb_Info::GetSqlTypeName(uint8_t) { return u""; }  // writer: not written yet
std::u16string Mdb_Info::BuildCreateTableSql(std::u16string) { return u""; }  // writer: not written yet
bool Mdb_Info::OpenTextExportFile(uint8_t, std::u16string, std::u16string) { return false; }  // export: not written yet
void Mdb_Info::WriteCsvField(std::u16string, int) {}  // export: not written yet
void Mdb_Info::WriteTsvField(int, std::u16string) {}  // export: not written yet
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
std::u16string Mdb_Info::ReadMemoCell(int, int, int) { return u"Rowexceeded"; }  // long values: not read yet
MdbBlob Mdb_Info::ReadBinaryCell(int, int, int, std::u16string) { return {}; }  // long values: not read yet
std::u16string Mdb_Info::MakeRepairFileName(std::u16string path) { return path; }  // writer: not written yet
bool Mdb_Info::SaveToDatabase(std::u16string, std::vector<MdbTableEntry>, int) { return false; }  // writer: not written yet
bool Mdb_Info::ExportTableText(int, std::u16string, uint8_t, std::u16string) { return false; }  // export: not written yet
int Mdb_Info::FindTypeColumn(int) { return -1; }  // definitions: not read yet
uint64_t Mdb_Info::CountTableRows(int64_t) { return 0; }  // scan: not written yet
int Mdb_Info::FindColumnIndex(int, std::u16string) { return -1; }  // definitions: not read yet
