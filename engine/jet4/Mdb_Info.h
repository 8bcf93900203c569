#pragma once
#include "engine/MdbParent.h"
#include "engine/jet4/Jet4Layout.h"

// The Jet 4 / ACE engine: 4096-byte pages. Its bodies are spread over files by
// topic (Mdb_Info_pages.cpp, ...); what it shares with the Jet 3 engine lives in
// shared functions.
class Mdb_Info : public MdbParent {
 public:
  static constexpr unsigned kPageSize = jet4::kPageSize;

  Mdb_Info();
  ~Mdb_Info() override;

  MdbFieldValue* CrackRow(int64_t rowStart, int64_t rowEnd) override;
  bool BuildDefaultCatalogColumns() override;
  bool IsSingleByteText(int column, MdbFieldValue* row) override;
  void SortColumnsByNumber() override;
  void TrimTrailingZeros(char* buffer, int length) override;
  std::u16string FormatDollarAmount(uint8_t* digits, int scale, char* buffer) override;
  int PropagateDecimalCarry(uint8_t* digits) override;
  int MultiplyDecimalDigits(uint8_t* accumulator, int multiplier, const uint8_t* digits) override;
  std::u16string FormatCurrencyValue(MdbFieldValue* row, int column) override;
  std::u16string ReadMemoValue(int column, MdbFieldValue* row, int page) override;
  bool CompareBytes(const uint8_t* a, const uint8_t* b, int count) override;
  int GetNextLvalPage(int page) override;
  std::u16string ReadLvalSegmentText(MdbFieldValue* row, int column, int flags, int page, int rowIndex) override;
  std::u16string DecodeTextValue(MdbFieldValue* row, int column, int page) override;
  std::u16string FormatDateTimeValue(MdbFieldValue* row, int column) override;
  void CreateOutputFile(std::u16string path, CFile& file, int ignored) override;
  bool WriteColumnHeaderLine(std::u16string separator, CFile& file) override;
  void ReadOleValue(int column, MdbFieldValue* row, int page) override;
  int CopyLvalChain(MdbFieldValue* row, int column, int flags, int page, int rowIndex) override;
  bool CopyLvalSegment(MdbFieldValue* row, int column, int flags, int page, int rowIndex) override;
  std::u16string StripInvalidNameChars(std::u16string name) override;
  std::u16string GetSqlTypeName(uint8_t columnType) override;
  std::u16string BuildCreateTableSql(std::u16string tableName) override;
  bool OpenTextExportFile(uint8_t tabSeparated, std::u16string tableName, std::u16string databasePath) override;
  void WriteCsvField(std::u16string value, int endOfRow) override;
  void WriteTsvField(int endOfRow, std::u16string value) override;
  std::u16string MakeRecoveredFileName(std::u16string path) override;
  bool OpenDatabaseFile(std::u16string path) override;
  std::u16string FormatFieldValue(unsigned column, MdbFieldValue* row, int page, int mode) override;
  int* ScanAllPages() override;
  bool LoadTableDefinition(int page) override;
  int FindNextDataPage(int tdefPage, int ordinal, int fromPage) override;
  std::u16string GetColumnName(int column) override;
  int FindNameColumn(int tdefPage) override;
  int FindIdColumn(int tdefPage) override;
  int FindFlagsColumn(int tdefPage) override;
  bool SeekDataPage(int tdefPage, int64_t ordinal) override;
  MdbFieldValue* ReadRowOnPage(int row) override;
  bool FreeBuffer(void* buffer) override;
  int GetPageRowCount(int page) override;
  std::u16string ReadMemoCell(int tdefPage, int rowNumber, int column) override;
  MdbBlob ReadBinaryCell(int tdefPage, int rowNumber, int column, std::u16string ignored) override;
  std::u16string MakeRepairFileName(std::u16string path) override;
  bool SaveToDatabase(std::u16string databasePath, std::vector<MdbTableEntry> tables, int lastIndex) override;
  bool ExportTableText(int tdefPage, std::u16string tableName, uint8_t tabSeparated, std::u16string databasePath) override;
  int FindTypeColumn(int tdefPage) override;
  bool ReadPage(int page) override;
  uint64_t CountTableRows(int64_t tdefPage) override;
  int FindColumnIndex(int tdefPage, std::u16string name) override;
};
