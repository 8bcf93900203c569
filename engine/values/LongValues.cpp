#include "engine/values/LongValues.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/SharedFile.h"
#include "engine/rows/RowDirectory.h"
#include "platform/core/ByteView.h"

namespace {

// A chain's buffer is made this large at most before its segments come.
constexpr uint64_t kGatherReserveAtMost = 1 << 20;

// A row of a long-value page: its page and its row number there.
struct LvalRef {
  uint32_t page = 0;
  uint8_t row = 0;
  uint64_t Key() const { return static_cast<uint64_t>(page) << 8 | row; }
};

// The header a row holds in place of a long value.
struct LvalHeader {
  uint32_t length = 0;
  uint16_t flags = 0;  // exactly inline, exactly one row, or else a chain
  LvalRef first;

  bool Inline() const { return flags == jet::kLongValueInline && first.page == 0; }
  bool OneRow() const { return flags == jet::kLongValueOneRow; }
};

bool ReadHeader(const ByteView& page, int32_t offset, LvalHeader& out) {
  if (offset < 0) return false;
  const size_t at = static_cast<size_t>(offset);
  uint32_t lengthAndKind = 0;
  if (!page.u32(at, lengthAndKind) || !page.u16(at + jet::kLongValueFlagsAt, out.flags) ||
      !page.u8(at + jet::kLongValueRowAt, out.first.row) || !page.u24(at + jet::kLongValuePageAt, out.first.page)) {
    return false;
  }
  out.length = lengthAndKind & jet::kLongValueLengthBits;
  return true;
}

ByteView PageView(const MdbParent& engine, const LongValueLayout& layout) {
  return ByteView(engine.m_pPageBuf, layout.pages.pageSize);
}

// The value of a column the header counts.
MdbFieldValue* ValueOf(const MdbParent& engine, MdbFieldValue* row, int column) {
  if (!row || column < 0 || static_cast<unsigned>(column) >= engine.HeaderColumnCount()) return nullptr;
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

// A zeroed engine buffer of the bytes and `padding` zero bytes after them.
uint8_t* CopyToBuffer(const uint8_t* bytes, size_t count, size_t padding) {
  auto* buffer = static_cast<uint8_t*>(AllocEngineBuffer(count + padding));
  if (buffer && count > 0) std::memcpy(buffer, bytes, count);
  return buffer;
}

// The bytes of a long-value row, read into the page buffer; false when the page or
// the row cannot be read, or the row begins at or beyond the end of the file.
bool ReadLvalRow(MdbParent& engine, const LongValueLayout& layout, LvalRef at, ByteView& out) {
  const PageGeometry& pages = layout.pages;
  if (at.page == 0 || at.page > INT_MAX || PastPageCount(engine, at.page)) return false;
  if (!engine.ReadPage(static_cast<int>(at.page))) return false;
  const RowSlot slot = ReadRowSlot(PageView(engine, layout), pages, at.row);
  if (slot.start == 0 || slot.start > slot.end + 1) return false;
  const uint64_t pageAt = static_cast<uint64_t>(at.page) * pages.pageSize + static_cast<uint64_t>(engine.m_nPageBase);
  if (pageAt + static_cast<uint64_t>(slot.start) >= engine.m_nFileLength) return false;
  out = PageView(engine, layout).sub(static_cast<size_t>(slot.start), static_cast<size_t>(slot.end - slot.start + 1));
  return true;
}

// A chain row: its link to the next row and its segment of the value.
bool SplitChainRow(const ByteView& row, LvalRef& next, ByteView& segment) {
  if (!row.u8(0, next.row) || !row.u24(1, next.page)) return false;
  segment = row.sub(jet::kLongValueLinkSize, row.size() - jet::kLongValueLinkSize);
  return true;
}

// Gathers up to `length` bytes of a long value that is not inline: the row of a
// one-row value, or the segments of a chain, row after row along their links (page
// 0 ends the chain). A link to a row already read ends the chain too: A -> B -> C
// -> A gives A, B and C. Never more bytes than the file holds. A one-row value is
// viewed where it lies in the page buffer (until the next page read); a chain is
// gathered into `bytes`.
ByteView GatherLongValue(MdbParent& engine, const LongValueLayout& layout, const LvalHeader& header,
                         std::vector<uint8_t>& bytes) {
  const uint64_t length = std::min<uint64_t>(header.length, engine.m_nFileLength);
  bytes.clear();
  ByteView row;
  if (header.OneRow()) {
    if (!ReadLvalRow(engine, layout, header.first, row)) return ByteView();
    return row.sub(0, static_cast<size_t>(std::min<uint64_t>(row.size(), length)));
  }
  // Room for the whole value at once, unless a damaged header claims more than a chain
  // is likely to hold.
  bytes.reserve(static_cast<size_t>(std::min<uint64_t>(length, kGatherReserveAtMost)));
  auto take = [&](const ByteView& part) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(part.size(), length - bytes.size()));
    if (count > 0) bytes.insert(bytes.end(), part.data(), part.data() + count);
  };
  std::unordered_set<uint64_t> read;
  for (LvalRef at = header.first; at.page != 0 && bytes.size() < length;) {
    ByteView segment;
    if (!read.insert(at.Key()).second) break;
    if (!ReadLvalRow(engine, layout, at, row) || !SplitChainRow(row, at, segment)) break;
    take(segment);
  }
  return ByteView(bytes.data(), bytes.size());
}

// The text of bytes that are not the value's own copy (they lie in the page buffer or
// in a gather buffer): the value holds them for the engine's text decoding only.
std::u16string DecodeTextOf(MdbParent& engine, MdbFieldValue* row, int column, int page, const ByteView& bytes) {
  struct Lent {
    MdbFieldValue& value;
    ~Lent() { value.data = nullptr; }  // never released as the value's own buffer
  } lent{row[column]};
  lent.value.data = const_cast<uint8_t*>(bytes.data());
  lent.value.length = static_cast<int32_t>(bytes.size());
  return engine.DecodeTextValue(row, column, page);
}

// A value that gave fewer bytes than its header says is said in the log.
void NoteIfShort(MdbParent& engine, int column, size_t found, const LvalHeader& header) {
  if (found < header.length) engine.m_brokenValues.Note(engine, column, found, header.length);
}

// Copies bytes to the gather cursor, which must stay inside the value's gather
// buffer (data .. data + length); as many as there is room for.
size_t AppendToGather(MdbParent& engine, const MdbFieldValue& value, const ByteView& bytes) {
  uint8_t* cursor = engine.m_pLvalCursor;
  if (!value.data || value.length < 0 || !cursor || cursor < value.data) return 0;
  const size_t used = static_cast<size_t>(cursor - value.data);
  const size_t size = static_cast<size_t>(value.length);
  if (used >= size) return 0;
  const size_t count = std::min(bytes.size(), size - used);
  if (count > 0) std::memcpy(cursor, bytes.data(), count);
  engine.m_pLvalCursor = cursor + count;
  return count;
}

bool HasByteBelow0x80(const ByteView& page, int32_t from) {
  if (from < 0) return false;
  uint8_t byte = 0;
  for (size_t at = static_cast<size_t>(from); page.u8(at, byte); ++at) {
    if (byte < 0x80) return true;
  }
  return false;
}

// The inline bytes after the header, when they lie wholly inside the page.
bool InlineBytes(const ByteView& page, const MdbFieldValue& value, const LvalHeader& header, ByteView& out) {
  const size_t at = static_cast<size_t>(value.offset) + jet::kLongValueHeaderSize;
  if (!page.contains(at, header.length)) return false;
  out = page.sub(at, header.length);
  return true;
}

}  // namespace

std::u16string ReadMemoValueShared(MdbParent& engine, const LongValueLayout& layout, int column, MdbFieldValue* row,
                                   int page) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  if (!value || !engine.ReadPage(page)) return u"";
  const ByteView dataPage = PageView(engine, layout);
  LvalHeader header;
  if (!ReadHeader(dataPage, value->offset, header)) return u"";
  value->length = static_cast<int32_t>(header.length);
  ReleaseData(engine, *value);

  if (header.Inline()) {
    ByteView bytes;
    if (header.length == 0 || !InlineBytes(dataPage, *value, header, bytes)) return u"";
    return DecodeTextOf(engine, row, column, page, bytes);
  }

  // The whole value is decoded at once, so that no character is cut at a segment's end.
  std::vector<uint8_t> gathered;
  const ByteView bytes = GatherLongValue(engine, layout, header, gathered);
  NoteIfShort(engine, column, bytes.size(), header);
  value->length = static_cast<int32_t>(bytes.size());
  if (bytes.empty()) return u"";
  return DecodeTextOf(engine, row, column, page, bytes);
}

std::u16string ReadLvalSegmentTextShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row,
                                         int column, int flags, int page, int rowIndex) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  ByteView bytes;
  if (!value || page < 0 || !ReadLvalRow(engine, layout, {static_cast<uint32_t>(page), static_cast<uint8_t>(rowIndex)}, bytes)) {
    return u"";
  }
  // Only a Memo held whole in one row has no link to a next row in front of it.
  const bool wholeRow = column >= 0 && engine.ColumnType(static_cast<size_t>(column)) == jet::kTypeMemo &&
                        static_cast<uint16_t>(flags) == jet::kLongValueOneRow;
  LvalRef next;
  ByteView segment;
  if (!wholeRow) bytes = SplitChainRow(bytes, next, segment) ? segment : ByteView();
  ReleaseData(engine, *value);
  value->length = static_cast<int32_t>(bytes.size());
  if (bytes.empty()) return u"";
  value->data = CopyToBuffer(bytes.data(), bytes.size(), 2);
  return engine.DecodeTextValue(row, column, page);
}

int GetNextLvalPageShared(MdbParent& engine, const LongValueLayout& layout, int page) {
  ByteView row, segment;
  LvalRef next;
  if (page < 0 || !ReadLvalRow(engine, layout, {static_cast<uint32_t>(page), 0}, row)) return 0;
  if (!SplitChainRow(row, next, segment) || next.page > INT_MAX) return 0;
  return static_cast<int>(next.page);
}

void ReadOleValueShared(MdbParent& engine, const LongValueLayout& layout, int column, MdbFieldValue* row, int page) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  if (!value) return;
  if (!engine.ReadPage(page)) return GiveUp(engine, *value);
  const ByteView dataPage = PageView(engine, layout);
  if (layout.oleHeaderNeedsLowByte && !HasByteBelow0x80(dataPage, value->offset)) return GiveUp(engine, *value);
  LvalHeader header;
  if (!ReadHeader(dataPage, value->offset, header) || header.length == 0) return GiveUp(engine, *value);

  if (header.Inline()) {
    ByteView bytes;
    if (!InlineBytes(dataPage, *value, header, bytes)) {
      NoteIfShort(engine, column, 0, header);
      return GiveUp(engine, *value);
    }
    ReleaseData(engine, *value);
    value->data = CopyToBuffer(bytes.data(), bytes.size(), 1);
    value->offset = 0;
    value->length = static_cast<int32_t>(bytes.size());
    return;
  }
  // However long the header says it is, a value is never more than the file holds
  // (GatherLongValue): every byte found is kept.
  std::vector<uint8_t> gathered;
  const ByteView bytes = GatherLongValue(engine, layout, header, gathered);
  NoteIfShort(engine, column, bytes.size(), header);
  if (bytes.empty() || bytes.size() > INT32_MAX) return GiveUp(engine, *value);
  ReleaseData(engine, *value);
  value->data = CopyToBuffer(bytes.data(), bytes.size(), 1);
  if (!value->data) {
    engine.m_brokenValues.NoteGivenUp(engine, column, bytes.size());
    return GiveUp(engine, *value);
  }
  value->offset = 0;
  value->length = static_cast<int32_t>(bytes.size());
  engine.m_pLvalCursor = value->data + bytes.size();
}

int CopyLvalChainShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row, int column, int flags,
                        int page, int rowIndex) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  if (!value || !value->data || page <= 0 || !engine.m_pLvalCursor || engine.m_pLvalCursor < value->data) return -1;
  const ptrdiff_t start = engine.m_pLvalCursor - value->data;
  if (start > value->length) return -1;
  // The chain fills what is left of the value's buffer.
  LvalHeader header;
  header.flags = static_cast<uint16_t>(flags);
  header.first = {static_cast<uint32_t>(page), static_cast<uint8_t>(rowIndex)};
  header.length = static_cast<uint32_t>(value->length - start);
  std::vector<uint8_t> gathered;
  const ByteView bytes = GatherLongValue(engine, layout, header, gathered);
  if (bytes.empty() && header.length > 0) return -1;
  AppendToGather(engine, *value, bytes);
  return static_cast<int>(start);
}

bool CopyLvalSegmentShared(MdbParent& engine, const LongValueLayout& layout, MdbFieldValue* row, int column, int flags,
                           int page, int rowIndex) {
  MdbFieldValue* value = ValueOf(engine, row, column);
  ByteView bytes;
  LvalRef next;
  if (!value || page < 0 || !ReadLvalRow(engine, layout, {static_cast<uint32_t>(page), static_cast<uint8_t>(rowIndex)}, bytes)) {
    return false;
  }
  ByteView segment = bytes;
  if (static_cast<uint16_t>(flags) != jet::kLongValueOneRow && !SplitChainRow(bytes, next, segment)) return false;
  return segment.empty() || AppendToGather(engine, *value, segment) > 0;
}

std::u16string ReadMemoCellShared(MdbParent& engine, int tdefPage, int rowNumber, int column) {
  std::u16string text = u"Empty";
  int64_t seen = -1;
  for (int64_t ordinal = 1; engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      if (++seen != rowNumber) continue;
      const CrackedRow values = CrackedRow::Read(engine, r);
      // A row that cannot be cracked has no value to read: its cell is empty.
      text = values ? engine.ReadMemoValue(column, values.values(), engine.m_nCurPage) : u"";
      break;
    }
    if (text != u"Empty") break;
  }
  return seen < rowNumber ? u"Rowexceeded" : text;
}

MdbBlob ReadBinaryCellShared(MdbParent& engine, int tdefPage, int rowNumber, int column) {
  MdbBlob blob;
  int64_t seen = -1;
  bool found = false;
  for (int64_t ordinal = 1; !found && engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    for (int r = 0; r < engine.m_nPageRows; ++r) {
      if (++seen != rowNumber) continue;
      found = true;
      const CrackedRow values = CrackedRow::Read(engine, r);
      engine.ReadOleValue(column, values.values(), engine.m_nCurPage);
      const MdbFieldValue* value = ValueOf(engine, values.values(), column);
      if (value && value->data && value->offset >= 0 && value->length > value->offset) {
        size_t count = static_cast<size_t>(value->length - value->offset);
        blob.data = static_cast<uint8_t*>(AllocEngineBuffer(count));
        if (blob.data) {
          std::memcpy(blob.data, value->data + value->offset, count);
          blob.length = static_cast<int32_t>(count);
        }
      }
      break;
    }
  }
  return blob;
}
