#pragma once
// The engine interface: the 50 operations the main frame and the engines call, in
// their fixed order, and the whole engine state, which both file generations share.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/definitions/CalculatedColumns.h"
#include "engine/jet3/Jet3LogicalIndexEntry.h"
#include "engine/jet3/Jet3TableHeader.h"
#include "engine/jet4/Jet4LogicalIndexEntry.h"
#include "engine/jet4/Jet4TableHeader.h"
#include "engine/logs/BrokenValueLog.h"
#include "engine/logs/DamageLog.h"
#include "engine/logs/ShortenedFileLog.h"
#include "engine/pages/BufferedPage.h"
#include "engine/pages/PageCensus.h"
#include "engine/pages/PageOwnerSurvey.h"
#include "engine/records/MdbBlob.h"
#include "engine/records/MdbColumn.h"
#include "engine/records/MdbFieldValue.h"
#include "engine/records/MdbIndex.h"
#include "engine/records/MdbRealIndex.h"
#include "engine/records/MdbTableEntry.h"
#include "engine/rows/LiveRowJudgements.h"
#include "engine/rows/RowBlocks.h"
#include "engine/values/LongValuePages.h"
#include "platform/core/CFile.h"
#include "platform/core/WinTypes.h"

class MdbHost;

// Values of the messages the engines send to m_hProgressWnd.
constexpr UINT WM_PROGRESS_POS = WM_USER + 1;
constexpr UINT WM_PROGRESS_RANGE = WM_USER + 2;
constexpr UINT WM_SAVE_TABLE_POS = WM_USER + 3;
constexpr UINT WM_SAVE_TABLE_RANGE = WM_USER + 4;

// Modes of FormatFieldValue.
enum FormatMode : int { FormatPreview = 0, FormatInsert = 1, FormatExport = 2 };

class MdbParent {
 public:
  MdbParent(const MdbParent&) = delete;
  MdbParent& operator=(const MdbParent&) = delete;

  virtual ~MdbParent() = default;
  virtual MdbFieldValue* CrackRow(int64_t rowStart, int64_t rowEnd) = 0;
  virtual bool BuildDefaultCatalogColumns() = 0;
  virtual bool IsSingleByteText(int column, MdbFieldValue* row) = 0;
  virtual void SortColumnsByNumber() = 0;
  virtual void TrimTrailingZeros(char* buffer, int length) = 0;
  virtual std::u16string FormatDollarAmount(uint8_t* digits, int scale, char* buffer) = 0;
  virtual int PropagateDecimalCarry(uint8_t* digits) = 0;
  virtual int MultiplyDecimalDigits(uint8_t* accumulator, int multiplier, const uint8_t* digits) = 0;
  virtual std::u16string FormatCurrencyValue(MdbFieldValue* row, int column) = 0;
  virtual std::u16string ReadMemoValue(int column, MdbFieldValue* row, int page) = 0;
  virtual bool CompareBytes(const uint8_t* a, const uint8_t* b, int count) = 0;
  virtual int GetNextLvalPage(int page) = 0;
  virtual std::u16string ReadLvalSegmentText(MdbFieldValue* row, int column, int flags, int page, int rowIndex) = 0;
  virtual std::u16string DecodeTextValue(MdbFieldValue* row, int column, int page) = 0;
  virtual std::u16string FormatDateTimeValue(MdbFieldValue* row, int column) = 0;
  virtual void CreateOutputFile(std::u16string path, CFile& file, int ignored) = 0;
  virtual bool WriteColumnHeaderLine(std::u16string separator, CFile& file) = 0;
  virtual void ReadOleValue(int column, MdbFieldValue* row, int page) = 0;
  virtual int CopyLvalChain(MdbFieldValue* row, int column, int flags, int page, int rowIndex) = 0;
  virtual bool CopyLvalSegment(MdbFieldValue* row, int column, int flags, int page, int rowIndex) = 0;
  virtual std::u16string StripInvalidNameChars(std::u16string name) = 0;
  virtual std::u16string GetSqlTypeName(uint8_t columnType) = 0;
  virtual std::u16string BuildCreateTableSql(std::u16string tableName) = 0;
  virtual bool OpenTextExportFile(uint8_t tabSeparated, std::u16string tableName, std::u16string databasePath) = 0;
  virtual void WriteCsvField(std::u16string value, int endOfRow) = 0;
  virtual void WriteTsvField(int endOfRow, std::u16string value) = 0;
  virtual std::u16string MakeRecoveredFileName(std::u16string path) = 0;
  virtual bool OpenDatabaseFile(std::u16string path) = 0;
  virtual std::u16string FormatFieldValue(unsigned column, MdbFieldValue* row, int page, int mode) = 0;
  virtual int* ScanAllPages() = 0;
  virtual bool LoadTableDefinition(int page) = 0;
  virtual int FindNextDataPage(int tdefPage, int ordinal, int fromPage) = 0;
  virtual std::u16string GetColumnName(int column) = 0;
  virtual int FindNameColumn(int tdefPage) = 0;
  virtual int FindIdColumn(int tdefPage) = 0;
  virtual int FindFlagsColumn(int tdefPage) = 0;
  virtual bool SeekDataPage(int tdefPage, int64_t ordinal) = 0;
  virtual MdbFieldValue* ReadRowOnPage(int row) = 0;
  virtual bool FreeBuffer(void* buffer) = 0;
  virtual int GetPageRowCount(int page) = 0;
  virtual std::u16string ReadMemoCell(int tdefPage, int rowNumber, int column) = 0;
  virtual MdbBlob ReadBinaryCell(int tdefPage, int rowNumber, int column, std::u16string ignored) = 0;
  virtual std::u16string MakeRepairFileName(std::u16string path) = 0;
  virtual bool SaveToDatabase(std::u16string databasePath, std::vector<MdbTableEntry> tables, int lastIndex) = 0;
  virtual bool ExportTableText(int tdefPage, std::u16string tableName, uint8_t tabSeparated, std::u16string databasePath) = 0;
  virtual int FindTypeColumn(int tdefPage) = 0;
  virtual bool ReadPage(int page) = 0;
  virtual uint64_t CountTableRows(int64_t tdefPage) = 0;
  virtual int FindColumnIndex(int tdefPage, std::u16string name) = 0;

  // Whether the walk's current data page is one its table no longer owns: Access
  // leaves freed pages naming their old table, so rows there read as deleted.
  bool CurrentPageIsStale() const;

  // The loaded definition, read from the header and column list of the engine's own
  // generation (m_hdr3 and m_vecColumns3, or m_hdr4 and m_vecColumns4).
  unsigned HeaderColumnCount() const;
  void SetHeaderColumnCount(uint16_t count);
  uint32_t HeaderRowCount() const;
  size_t LoadedColumnCount() const;
  // The columns both the header counts and the list describes: those whose values
  // are formatted. A failed load can leave the header counting more than the list.
  size_t ReadableColumnCount() const;
  // The values of a cracked row: one per column of the header or the list,
  // whichever holds more.
  size_t RowValueCount() const;
  // A loaded column's type byte (a calculated column's: its result's type); 0 for a
  // column the list does not hold.
  uint8_t ColumnType(size_t column) const;
  // A loaded column's name as the definition gave it (or its replacement);
  // column < LoadedColumnCount().
  const std::u16string& LoadedColumnName(size_t column) const;
  std::u16string& LoadedColumnName(size_t column);
  // The name the definition gives a loaded column that got a replacement; empty
  // when the column keeps its own.
  const std::u16string& ReplacedColumnName(size_t column) const;

  // Engine state, in declaration order. The main frame reads and writes some of it
  // directly (the definition row and column counts, the back pointer, the key...).
  CFile m_dbFile;
  Jet4TableHeader m_hdr4{};
  Jet3TableHeader m_hdr3{};
  uint16_t m_nPageRows = 0;
  int m_nCurPage = 0;
  MdbHost* m_pFrame = nullptr;
  std::vector<MdbColumn4> m_vecColumns4;
  std::vector<MdbColumn3> m_vecColumns3;
  int m_nTdefCount = 0;
  uint64_t m_nPageCount = 0;
  uint64_t m_nFileLength = 0;
  int m_nPageBase = 0;
  int64_t m_nWalkTdef = 0;
  int m_nLvalStart = 0;
  uint8_t* m_pLvalCursor = nullptr;
  CFile m_tsvFile;
  CFile m_csvFile;
  uint8_t* m_pPageBuf = nullptr;
  int m_nRenameCount = 0;
  HWND m_hProgressWnd = nullptr;
  int* m_pTdefList = nullptr;
  uint32_t m_dwPageKey = 0;
  std::vector<int> m_vecPageOwner;
  std::vector<MdbRealIndex> m_vecRealIdx;
  std::vector<Jet4LogicalIndexEntry> m_vecLogicalIdx4;
  std::vector<Jet3LogicalIndexEntry> m_vecLogicalIdx3;
  std::vector<std::u16string> m_vecIndexNames;
  std::vector<MdbIndex> m_vecIndexes;
  uint8_t m_bLoadIndexes = 0;

  // The pages each walked table owns and the rows on them that are live, judged
  // by SeekDataPage when a walk of the table first starts and forgotten by each scan.
  LiveRowJudgements m_ownedPages;

  // What the scan learnt of the pages (their types, whether they are encoded), and
  // what the engine told the user it found damaged.
  PageCensus m_pageCensus;
  DamageLog m_damageLog;

  // Data pages the scan gave to the definition their rows fit, in place of the
  // one they name (pages put back out of place), and where each moved table's
  // definition went.
  PageOwnerSurvey m_ownerSurvey;

  // Rows carrying the deleted mark (or otherwise not found live) whose bytes or
  // values cannot be a row of the loaded table: ReadRowOnPage gives
  // no row for them and adds one here. A walk over a table sets it to 0 first and reads
  // it after, to say in the log how many were passed over.
  uint64_t m_nSkippedDeletedRows = 0;

  // Long values of the walked table that ended before their stored length, said
  // in the log; the data-page walk flushes it when a walk ends or begins.
  BrokenValueLog m_brokenValues;
  // The long-value pages, indexed the first time a value's pointer leads to a page
  // that holds something else, to find its moved pieces again.
  LongValuePages m_longValuePages;
  // Pages of the walked table that a file cut short since the scan took away.
  ShortenedFileLog m_shortenedFile;

  // The page m_pPageBuf holds, as the last page read left it: the row readers, the
  // long-value readers and the walk read the same page again and again, and only
  // the first read costs a copy. Anything that writes the buffer other than
  // ReadPage must call Forget() on it.
  BufferedPage m_bufferedPage;

  // The blocks of the rows CrackRow made (FreeBuffer gives them back).
  RowBlocks m_rowBlocks;

  // The result types of calculated columns, as the tables' properties give them.
  CalculatedResults m_calculatedResults;

 protected:
  // Which header and column list the engine loads its definitions into.
  enum class DefinitionLayout : uint8_t { Jet3, Jet4 };
  explicit MdbParent(DefinitionLayout layout) : m_definitionLayout(layout) {}

 private:
  bool LoadsJet3() const { return m_definitionLayout == DefinitionLayout::Jet3; }

  const DefinitionLayout m_definitionLayout;
};
