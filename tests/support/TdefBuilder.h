#pragma once
// Builds table definitions into a SyntheticFile, for either file generation:
//
//   SyntheticFile file = SyntheticFile::Jet4();
//   TdefBuilder tdef = TdefBuilder::Jet4();
//   tdef.AddColumn({.name = u"Id", .type = 4, .number = 0, .orderKey = 0, .fixedOffset = 0, .length = 4});
//   tdef.AddColumn({.name = u"Name", .type = 10, .number = 1, .orderKey = 1, .flags = 0x02, .length = 100});
//   tdef.AddRealIndex({0});                                   // a real index over column 0
//   tdef.AddLogicalIndex({.realIndex = 0, .flags = 1, .name = u"PrimaryKey"});
//   std::vector<int> pages = tdef.AddTo(file);               // its pages, the first one first
//   int data = TdefBuilder::AddDataPage(file, pages.front(), 3);  // a data page of 3 rows it owns
//   tdef.SetOwnedPagesMap(TdefBuilder::AddInlineMap(file, {data}));
//   tdef.WriteTo(file, pages);                               // again, now with the map
//
// The header's counts follow the lists unless set (then only the header says so).
// Bytes() gives the assembled definition (what the engine joins from the chain);
// AddTo spreads it over pages, the first one whole and every further one from byte
// 8 on, linked by their next-page fields (tests break or loop the chain by
// rewriting those).
//
// Owned-pages usage maps live as rows of a data page: InlineMapRow (type 0: first
// page and a bitmap) and PagedMapRow (type 1: a list of bitmap pages, which it adds
// to the file) make such rows, AddMapPage stores rows on a new data page, and
// MapField names a row of it as the definition's header field does (page << 8 | row).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/SyntheticFile.h"

class TdefBuilder {
 public:
  struct Column {
    std::u16string name{};
    uint8_t type = 4;
    uint16_t number = 0;       // bit in the null bitmap (Jet 3: also the sort key)
    uint16_t varIndex = 0;
    uint16_t orderKey = 0;     // Jet 4 sort key
    uint8_t flags = 0x13;      // bit 0: fixed length
    uint16_t fixedOffset = 0;
    uint16_t length = 4;
    uint8_t precision = 0;     // Jet 4 only
    uint8_t scale = 0;         // Jet 4 only
    uint8_t extraFlags = 0;    // Jet 4 descriptor byte 16
    // The whole name entry as stored (length field and bytes), in place of `name`.
    // Names are written UTF-16LE (Jet 4) or one byte per character (Jet 3).
    std::optional<std::vector<uint8_t>> rawNameEntry{};
  };
  struct LogicalIndex {
    int32_t realIndex = 0;
    uint8_t flags = 0;  // bit 0 primary key, bit 1 foreign key
    std::u16string name{};
    std::optional<std::vector<uint8_t>> rawNameEntry{};
  };

  static TdefBuilder Jet4();
  static TdefBuilder Jet3();

  TdefBuilder& AddColumn(Column column);
  // Up to 10 column numbers; the rest of the map is filled with the end marker.
  TdefBuilder& AddRealIndex(std::vector<uint16_t> columns);
  TdefBuilder& AddLogicalIndex(LogicalIndex index);
  TdefBuilder& SetRowCount(uint32_t rows);
  TdefBuilder& SetOwnedPagesMap(uint32_t field);
  // The header's counts; what is written follows the lists whatever they say.
  TdefBuilder& SetColumnCount(uint16_t count);
  TdefBuilder& SetRealIndexCount(uint32_t count);
  TdefBuilder& SetLogicalIndexCount(uint32_t count);
  TdefBuilder& SetRealIndexMarker(uint32_t marker);  // Jet 4: 1923 in every real file

  unsigned pageSize() const { return m_pageSize; }
  // The assembled definition: page head, header, slots, descriptors, names, index section.
  std::vector<uint8_t> Bytes() const;
  // Where the column descriptors start in Bytes().
  size_t DescriptorStart() const;
  // Appends the definition's pages to the file (type 2, chained) and returns them.
  std::vector<int> AddTo(SyntheticFile& file) const;
  // Writes the definition over pages of the file that exist already (their chain
  // fields included); pages must hold enough room.
  void WriteTo(SyntheticFile& file, const std::vector<int>& pages) const;
  // How many pages the definition needs.
  size_t PagesNeeded() const;

  // A data page owned by `owner` with `rows` rows (offset entries only, rows empty).
  static int AddDataPage(SyntheticFile& file, int owner, uint16_t rows = 0);
  static std::vector<uint8_t> InlineMapRow(uint32_t firstPage, const std::vector<int>& pages, size_t bitmapBytes);
  static std::vector<uint8_t> PagedMapRow(SyntheticFile& file, const std::vector<int>& pages);
  // A data page (owner 0) holding the rows, row 0 at the end of the page.
  static int AddMapPage(SyntheticFile& file, const std::vector<std::vector<uint8_t>>& rows);
  static uint32_t MapField(int page, unsigned row) { return static_cast<uint32_t>(page) << 8 | (row & 0xFF); }
  // One type-0 map on a page of its own, covering the file from page 0.
  static uint32_t AddInlineMap(SyntheticFile& file, const std::vector<int>& pages);

 private:
  explicit TdefBuilder(unsigned pageSize) : m_pageSize(pageSize) {}
  bool jet4() const { return m_pageSize == 4096; }
  std::vector<uint8_t> NameEntry(const std::u16string& name) const;

  unsigned m_pageSize;
  std::vector<Column> m_columns;
  std::vector<std::vector<uint16_t>> m_realIndexes;
  std::vector<LogicalIndex> m_logicalIndexes;
  uint32_t m_rowCount = 0;
  uint32_t m_ownedPagesMap = 0;
  uint32_t m_realIndexMarker = 1923;
  std::optional<uint16_t> m_columnCount;
  std::optional<uint32_t> m_realIndexCount;
  std::optional<uint32_t> m_logicalIndexCount;
};
