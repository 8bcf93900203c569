#pragma once
// Builds rows and data pages for either file generation:
//
//   RowBuilder rows = RowBuilder::Jet4();
//   rows.Fixed(4, 4);       // Long Integer: column number 0, fixed offset 0
//   rows.Fixed(1, 0);       // Yes/No: its value is its bit in the null bitmap
//   rows.Variable(10);      // Text: column number 2, variable index 0
//   engine.m_vecColumns4 = rows.Columns4();          // or Columns3() for Jet 3
//   engine.m_hdr4.columnCount = rows.columnCount();
//   auto row = rows.Row({RowBuilder::U32(7), RowBuilder::Yes(), RowBuilder::Utf16(u"x")});
//   int page = rows.AddDataPage(file, tdefPage, {row, row2});  // row 0 at the page end
//   rows.MarkDeleted(file, page, 1);
//   rows.AddDataPages(file, tdefPage, manyRows, 50, {3});  // 50 to a page, row 3 deleted
//
// A value of std::nullopt is null (its bitmap bit clear, no bytes stored); a Yes/No
// column is true for any present value. Columns get the next column number, the
// next fixed offset or the next variable index; Add() takes a column as it is.
//
// Row layouts. Jet 4: u16 column count C, the fixed-data area, the variable data,
// then (tables with variable columns only) the u16 offsets o(V) .. o(0) from the row
// start, u16 V, and the null bitmap of (C - 1) / 8 + 1 bytes at the row end. Jet 3:
// a byte C, the fixed area, then (tables with variable columns only) the variable
// data, the byte offsets o(V) .. o(0) modulo 256, the jump table (one byte per
// further 256 bytes of row: the first offset entry at or beyond that boundary, 0xFF
// when none) and a byte V, and the bitmap.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/records/MdbColumn.h"
#include "tests/support/SyntheticFile.h"

class RowBuilder {
 public:
  using Bytes = std::vector<uint8_t>;
  using Value = std::optional<Bytes>;

  struct Column {
    uint8_t type = 4;
    uint16_t number = 0;       // bit in the null bitmap
    bool fixed = true;
    uint16_t fixedOffset = 0;  // fixed columns: place in the fixed-data area
    uint16_t length = 0;       // fixed columns: bytes in that area (Yes/No: 0)
    uint16_t varIndex = 0;     // variable columns: entry in the offset table
    uint8_t extraFlags = 0;    // Jet 4 descriptor byte 16 (0xC0: calculated)
    uint8_t scale = 0;         // Jet 4 Numeric
  };

  static RowBuilder Jet4();
  static RowBuilder Jet3();

  RowBuilder& Fixed(uint8_t type, uint16_t length);
  RowBuilder& Variable(uint8_t type);
  RowBuilder& Add(const Column& column);

  unsigned pageSize() const { return m_pageSize; }
  uint16_t columnCount() const { return static_cast<uint16_t>(m_columns.size()); }
  const std::vector<Column>& columns() const { return m_columns; }
  // The loaded column list an engine would hold for these columns.
  std::vector<MdbColumn4> Columns4() const;
  std::vector<MdbColumn3> Columns3() const;

  // A row with one value per column, in column order. A row written before columns
  // were added holds only the columns numbered below storedColumns.
  Bytes Row(const std::vector<Value>& values, std::optional<uint16_t> storedColumns = std::nullopt) const;

  // A data page owned by `owner` holding the rows: row 0 ends at the page end, each
  // further row ends right before the one before.
  int AddDataPage(SyntheticFile& file, uint32_t owner, const std::vector<Bytes>& rows) const;
  // The rows on as many such pages as it takes, rowsPerPage to a page; the rows at
  // the positions in `deleted` carry the deleted mark. The pages, in order.
  std::vector<int> AddDataPages(SyntheticFile& file, uint32_t owner, const std::vector<Bytes>& rows,
                                size_t rowsPerPage, const std::vector<size_t>& deleted = {}) const;
  // Gives row r of a data page the deleted mark: both flags of its directory entry.
  void MarkDeleted(SyntheticFile& file, int page, int row) const;
  // The row directory of a data page: where row r's offset entry sits.
  unsigned RowEntryAt(int row) const;
  uint16_t RowEntry(SyntheticFile& file, int page, int row) const;
  void SetRowEntry(SyntheticFile& file, int page, int row, uint16_t entry) const;

  // Little-endian values for the columns.
  static Bytes U8(uint8_t v) { return {v}; }
  static Bytes U16(uint16_t v);
  static Bytes U32(uint32_t v);
  static Bytes U64(uint64_t v);
  static Bytes F64(double v);
  static Bytes Utf16(std::u16string_view text);
  static Bytes Yes() { return {}; }

 private:
  explicit RowBuilder(unsigned pageSize) : m_pageSize(pageSize) {}
  bool jet3() const { return m_pageSize == 2048; }
  Bytes Jet4Row(const std::vector<Value>& values, uint16_t stored) const;
  Bytes Jet3Row(const std::vector<Value>& values, uint16_t stored) const;

  unsigned m_pageSize;
  std::vector<Column> m_columns;
};
