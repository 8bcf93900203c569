#include "engine/LongValues.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "engine/MdbParent.h"
#include "engine/SharedFile.h"
#include "platform/core/ByteView.h"

namespace {

constexpr uint16_t kInlineFlags = 0x8000;
constexpr uint16_t kOneRowFlags = 0x4000;
constexpr uint8_t kMemoType = 12;
constexpr size_t kHeaderSize = 12;
constexpr size_t kRowLinkSize = 4;

// The 12-byte header a row holds in place of a long value.
struct LvalHeader {
  uint16_t length = 0;
  uint16_t flags = 0;
  uint8_t row = 0;
  uint32_t page = 0;
};

bool ReadHeader(const ByteView& page, int32_t offset, LvalHeader& out) {
  if (offset < 0) return false;
  size_t at = static_cast<size_t>(offset);
  return page.u16(at, out.length) && page.u16(at + 2, out.flags) && page.u8(at + 4, out.row) &&
         page.u24(at + 5, out.page);
}

ByteView PageView(const MdbParent& engine, const LongValueLayout& layout) {
  return ByteView(engine.m_pPageBuf, layout.pageSize);
}

MdbFieldValue* ValueOf(const MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row, int column) {
  if (!row || column < 0 || column >= layout.columnCount(engine)) return nullptr;
  return &row[column];
}

// Negative page numbers count as outside the file too.
bool PastPageCount(const MdbParent& engine, int64_t page) {
  return page < 0 || static_cast<uint64_t>(page) > engine.m_nPageCount;
}

void ReleaseData(MdbParent& engine, MdbFieldValue& value) {
  engine.FreeBuffer(value.data);
  value.data = nullptr;
}

void GiveUp(MdbParent& engine, MdbFieldValue& value) {
  ReleaseData(engine, value);
  value.length = 0;
  value.offset = 0;
}

// A zeroed engine buffer of size bytes that starts with the given bytes.
uint8_t* CopyToBuffer(const ByteView& bytes, size_t size) {
  auto* buffer = static_cast<uint8_t*>(AllocEngineBuffer(size));
  if (buffer) bytes.copy(0, std::min(bytes.size(), size), buffer);
  return buffer;
}

// Row r ends where row r - 1 starts; row 0 at the end of the page. The mask keeps
// the bit of the page end itself, which an entry of a row reaching it holds.
unsigned RowEnd(const ByteView& page, const LongValueLayout& layout, uint8_t row) {
  if (row == 0) return layout.pageSize;
  return page.u16or(layout.rowStartTable + 2u * (row - 1u), 0) & layout.rowEndMask;
}

uint16_t RowStartEntry(const ByteView& page, const LongValueLayout& layout, uint8_t row) {
  return page.u16or(layout.rowStartTable + 2u * row, 0);
}

unsigned ReduceRowStart(uint16_t entry, const LongValueLayout& layout) {
  if (entry & 0x4000) return entry & 0xFFFu;
  if (entry > layout.pageSize) return entry & (layout.pageSize - 1);
  return entry;
}

// Copies len bytes of the page at `at` to the gather cursor, which must stay inside
// the value's gather buffer (data .. data + length).
bool AppendToGather(MdbParent& engine, const MdbFieldValue& value, const ByteView& page, size_t at, size_t len) {
  uint8_t* cursor = engine.m_pLvalCursor;
  if (!value.data || value.length < 0 || !cursor || cursor < value.data) return false;
  size_t used = static_cast<size_t>(cursor - value.data);
  size_t size = static_cast<size_t>(value.length);
  if (used > size || len > size - used) return false;
  if (!page.copy(at, len, cursor)) return false;
  engine.m_pLvalCursor = cursor + len;
  return true;
}

std::u16string ReadMemoChain(MdbParent& engine, int column, MdbFieldValue* row, const LvalHeader& header) {
  std::unordered_set<int> visited;
  std::u16string text;
  uint64_t pieces = 0;
  int page = static_cast<int>(header.page);
  while (page != 0) {
    std::u16string piece = engine.ReadLvalSegmentText(row, column, header.flags, page, header.row);
    visited.insert(page);
    text += piece;
    if (piece.empty()) break;
    ReleaseData(engine, row[column]);
    ++pieces;
    page = engine.GetNextLvalPage(page);
    if (page == 0 || PastPageCount(engine, page)) break;
    // A chain that comes back to a page already read is damaged; its text ends here.
    int twoAhead = engine.GetNextLvalPage(engine.GetNextLvalPage(page));
    if (twoAhead == page || visited.count(twoAhead)) break;
    if (pieces > engine.m_nPageCount) break;
  }
  return text;
}

bool HasByteBelow0x80(const ByteView& page, int32_t from) {
  if (from < 0) return false;
  uint8_t byte = 0;
  for (size_t at = static_cast<size_t>(from); page.u8(at, byte); ++at) {
    if (byte < 0x80) return true;
  }
  return false;
}

void GatherInline(MdbParent& engine, const ByteView& page, MdbFieldValue& value, const LvalHeader& header) {
  size_t at = static_cast<size_t>(value.offset) + kHeaderSize;
  if (!page.contains(at, header.length)) return GiveUp(engine, value);
  ReleaseData(engine, value);
  value.data = CopyToBuffer(page.sub(at, header.length), header.length + 1u);
  value.offset = 0;
  value.length = header.length;
}

// The value lies in one row of a long-value page; the buffer holds the page up to
// the value's end, so the value begins at the row start.
void GatherOneRow(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue& value, const LvalHeader& header) {
  if (!engine.ReadPage(static_cast<int>(header.page))) return GiveUp(engine, value);
  ReleaseData(engine, value);
  ByteView page = PageView(engine, layout);
  uint16_t startEntry = RowStartEntry(page, layout, header.row);
  unsigned start = ReduceRowStart(startEntry, layout);
  unsigned count = header.length;
  if (layout.oleRowFromDirectory) {
    // The row directory decides the length, and its start entry is taken as stored.
    unsigned end = RowEnd(page, layout, header.row);
    if (end == 0 || startEntry == 0) return GiveUp(engine, value);
    start = startEntry;
    count = static_cast<uint16_t>(end - start);
  }
  // A row reaching past the page is given up; a row without bytes leaves the value empty.
  if (start + count > layout.pageSize || count == 0) return GiveUp(engine, value);
  value.data = CopyToBuffer(page.sub(0, start + count), start + count + 1u);
  value.offset = static_cast<int32_t>(start);
  value.length = static_cast<int32_t>(start + count);
  engine.m_pLvalCursor = value.data;
}

void GatherChain(MdbParent& engine, const LongValueLayout& layout, int column, MdbFieldValue* row,
                 const LvalHeader& header) {
  MdbFieldValue& value = row[column];
  const int first = static_cast<int>(header.page);

  // Count the pages first so that one buffer holds the whole value.
  engine.m_nLvalStart = 8;
  uint64_t total = static_cast<uint64_t>(engine.m_nLvalStart);
  uint64_t pages = 0;
  for (int page = first; page != 0;) {
    int previous = page;
    page = engine.GetNextLvalPage(page);
    total += layout.pageSize;
    ++pages;
    if (PastPageCount(engine, page) || page == previous || pages > engine.m_nPageCount) break;
  }
  const uint64_t spare = 2ull * layout.pageSize;
  if (first == 0 || PastPageCount(engine, first) || total > layout.oleChainLimit || total + spare > INT32_MAX) {
    return GiveUp(engine, value);
  }

  ReleaseData(engine, value);
  value.data = static_cast<uint8_t*>(AllocEngineBuffer(total + spare + 1));
  if (!value.data) return GiveUp(engine, value);
  value.length = static_cast<int32_t>(total + spare);
  engine.m_pLvalCursor = value.data;

  int start = engine.CopyLvalChain(row, column, header.flags, first, header.row);
  if (start == -1) return GiveUp(engine, value);
  value.offset = start;
  // The value ends with the last byte copied, not with the spare room behind it.
  value.length = static_cast<int32_t>(std::max<ptrdiff_t>(engine.m_pLvalCursor - value.data, start));
}

}  // namespace

void ReleaseRowValues(MdbParent& engine, MdbFieldValue* row, int count) {
  if (!row) return;
  for (int i = 0; i < count; ++i) ReleaseData(engine, row[i]);
  engine.FreeBuffer(row);
}

std::u16string ReadMemoValueShared(MdbParent& engine, const LongValueLayout& layout, int column, MdbFieldValue* row,
                                   int page) {
  MdbFieldValue* value = ValueOf(engine, layout, row, column);
  if (!value || !engine.ReadPage(page)) return u"";
  ByteView dataPage = PageView(engine, layout);
  LvalHeader header;
  if (!ReadHeader(dataPage, value->offset, header)) return u"";
  value->length = header.length;

  if (header.page == 0 && header.flags == kInlineFlags) {
    ReleaseData(engine, *value);
    size_t at = static_cast<size_t>(value->offset) + kHeaderSize;
    if (header.length == 0 || !dataPage.contains(at, header.length)) return u"";
    value->data = CopyToBuffer(dataPage.sub(at, header.length), header.length + 2u);
    std::u16string text = engine.DecodeTextValue(row, column, page);
    ReleaseData(engine, *value);
    return text;
  }
  if (PastPageCount(engine, header.page)) {
    ReleaseData(engine, *value);
    return u"";
  }
  if (header.flags == kOneRowFlags) {
    return engine.ReadLvalSegmentText(row, column, kOneRowFlags, static_cast<int>(header.page), header.row);
  }
  return ReadMemoChain(engine, column, row, header);
}

std::u16string ReadLvalSegmentTextShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row,
                                         int column, int flags, int page, int rowIndex) {
  MdbFieldValue* value = ValueOf(engine, layout, row, column);
  if (!value || PastPageCount(engine, page) || !engine.ReadPage(page)) return u"";
  ByteView lvalPage = PageView(engine, layout);
  const auto rowNumber = static_cast<uint8_t>(rowIndex);
  unsigned end = RowEnd(lvalPage, layout, rowNumber);
  unsigned start = ReduceRowStart(RowStartEntry(lvalPage, layout, rowNumber), layout);
  if (end == 0 || start == 0) return u"";

  // Only a Memo held whole in one row has no link to a next row in front of it.
  bool wholeRow = layout.columnType(engine, column) == kMemoType && static_cast<uint16_t>(flags) == kOneRowFlags;
  unsigned dataStart = wholeRow ? start : start + kRowLinkSize;
  auto count = static_cast<uint16_t>(end - dataStart);
  // The data must begin inside the file. (Counting the link twice here would lose
  // a last segment of up to four bytes at the very end of the file.)
  if (static_cast<uint64_t>(page) * layout.pageSize + dataStart >= engine.m_nFileLength) return u"";

  value->length = count;
  ReleaseData(engine, *value);
  if (count == 0 || dataStart + count > layout.pageSize) return u"";
  value->data = CopyToBuffer(lvalPage.sub(dataStart, count), count + 2u);
  return engine.DecodeTextValue(row, column, page);
}

int GetNextLvalPageShared(MdbParent& engine, const LongValueLayout& layout, int page) {
  if (!engine.ReadPage(page)) return 0;
  uint16_t low = PageView(engine, layout).u16or(layout.nextPageField, 0);
  return static_cast<int>((static_cast<uint32_t>(page) & 0xFFFF0000u) | low);
}

void ReadOleValueShared(MdbParent& engine, const LongValueLayout& layout, int column, MdbFieldValue* row, int page) {
  MdbFieldValue* value = ValueOf(engine, layout, row, column);
  if (!value) return;
  if (!engine.ReadPage(page)) return GiveUp(engine, *value);
  ByteView dataPage = PageView(engine, layout);
  if (layout.oleHeaderNeedsLowByte && !HasByteBelow0x80(dataPage, value->offset)) return GiveUp(engine, *value);
  LvalHeader header;
  if (!ReadHeader(dataPage, value->offset, header)) return GiveUp(engine, *value);
  value->length = header.length;

  if (header.length == 0) return GiveUp(engine, *value);
  if (header.page == 0 && header.flags == kInlineFlags) return GatherInline(engine, dataPage, *value, header);
  if (header.flags == kOneRowFlags && header.length <= layout.oleOneRowLimit) {
    return GatherOneRow(engine, layout, *value, header);
  }
  GatherChain(engine, layout, column, row, header);
}

int CopyLvalChainShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row, int column, int flags,
                        int page, int rowIndex) {
  MdbFieldValue* value = ValueOf(engine, layout, row, column);
  if (!value || !engine.ReadPage(page)) return -1;
  ByteView firstPage = PageView(engine, layout);
  const auto rowNumber = static_cast<uint8_t>(rowIndex);
  uint32_t next = 0;
  bool hasNext = firstPage.u24(layout.nextPageField, next) && next != 0;
  unsigned end = RowEnd(firstPage, layout, rowNumber);
  uint16_t startEntry = RowStartEntry(firstPage, layout, rowNumber);
  if (end == 0 || startEntry == 0) return -1;
  unsigned start = ReduceRowStart(startEntry, layout);
  // A chain row begins with its link to the next row; a full first page has its
  // row, and so its data, at a fixed place.
  if (static_cast<uint16_t>(flags) != kOneRowFlags) start = hasNext ? layout.chainDataStart : start + kRowLinkSize;

  auto count = static_cast<uint16_t>(end - start);
  if (layout.emptyChainRowFails && count == 0) return -1;
  if (count > layout.pageSize) count = static_cast<uint16_t>(layout.pageSize - layout.chainDataStart);
  // The first segment keeps the page bytes in front of it, so the value begins at
  // `start` in the buffer; it is copied up to the row's end.
  size_t bytes = std::min<size_t>(start + count, layout.pageSize);
  if (!AppendToGather(engine, *value, firstPage, 0, bytes)) return -1;

  uint64_t pages = 0;
  for (int current = page; current != 0;) {
    int previous = current;
    current = engine.GetNextLvalPage(current);
    ++pages;
    if (PastPageCount(engine, current) || current == previous || pages > engine.m_nPageCount || current == 0) break;
    if (!engine.CopyLvalSegment(row, column, flags, current, rowIndex)) break;
  }
  return static_cast<int>(start);
}

bool CopyLvalSegmentShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row, int column, int page,
                           int rowIndex) {
  MdbFieldValue* value = ValueOf(engine, layout, row, column);
  if (!value || page < 0) return false;
  uint64_t pageAt = static_cast<uint64_t>(page) * layout.pageSize + static_cast<uint64_t>(engine.m_nPageBase);
  if (pageAt + layout.nextPageField >= engine.m_nFileLength || !engine.ReadPage(page)) return false;
  ByteView lvalPage = PageView(engine, layout);
  const auto rowNumber = static_cast<uint8_t>(rowIndex);
  unsigned end = RowEnd(lvalPage, layout, rowNumber);
  uint16_t startEntry = RowStartEntry(lvalPage, layout, rowNumber);
  if (end == 0 || startEntry == 0) return false;
  unsigned start = ReduceRowStart(startEntry, layout);
  if (pageAt + start + kRowLinkSize >= engine.m_nFileLength) return false;

  auto count = static_cast<uint16_t>(end - start - kRowLinkSize);
  if (layout.emptyChainRowFails && count == 0) return false;
  if (count > layout.pageSize || start + count + kRowLinkSize > layout.pageSize) {
    count = static_cast<uint16_t>(layout.pageSize - layout.chainDataStart);
    if (start + count + kRowLinkSize > layout.pageSize) {
      count = static_cast<uint16_t>(layout.pageSize - start - kRowLinkSize);
    }
  }
  if (count > layout.pageSize || start + kRowLinkSize > layout.pageSize) return false;
  return AppendToGather(engine, *value, lvalPage, start + kRowLinkSize, count);
}

std::u16string ReadMemoCellShared(MdbParent& engine, const LongValueLayout& layout, int tdefPage, int rowNumber,
                                  int column) {
  std::u16string text = u"Empty";
  int64_t seen = -1;
  for (int64_t ordinal = 1; engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      if (++seen != rowNumber) continue;
      MdbFieldValue* values = engine.ReadRowOnPage(r);
      // A row that cannot be cracked has no value to read: its cell is empty.
      text = values ? engine.ReadMemoValue(column, values, engine.m_nCurPage) : u"";
      ReleaseRowValues(engine, values, layout.columnCount(engine));
      break;
    }
    if (text != u"Empty") break;
  }
  return seen < rowNumber ? u"Rowexceeded" : text;
}

MdbBlob ReadBinaryCellShared(MdbParent& engine, const LongValueLayout& layout, int tdefPage, int rowNumber,
                             int column) {
  MdbBlob blob;
  int64_t seen = -1;
  bool found = false;
  for (int64_t ordinal = 1; !found && engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      if (++seen != rowNumber) continue;
      found = true;
      MdbFieldValue* values = engine.ReadRowOnPage(r);
      engine.ReadOleValue(column, values, engine.m_nCurPage);
      const MdbFieldValue* value = ValueOf(engine, layout, values, column);
      if (value && value->data && value->offset >= 0 && value->length > value->offset) {
        size_t count = static_cast<size_t>(value->length - value->offset);
        blob.data = static_cast<uint8_t*>(AllocEngineBuffer(count));
        if (blob.data) {
          std::memcpy(blob.data, value->data + value->offset, count);
          blob.length = static_cast<int32_t>(count);
        }
      }
      ReleaseRowValues(engine, values, layout.columnCount(engine));
      break;
    }
  }
  return blob;
}
