// Taking one row of the current Jet 3 data page apart into values. Variable offsets
// are single bytes counted from a row base modulo 256; rows longer than 256 bytes
// carry a jump table between the offsets and the variable-column count.
#include <algorithm>

#include "engine/jet3/Jet3Shapes.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/rows/RowDirectory.h"
#include "engine/rows/RowShape.h"
#include "engine/rows/RowValues.h"

namespace {

constexpr int64_t kPage = jet3::kPageSize;
constexpr int64_t kFixedDataAt = jet3::kFixedDataAt;
constexpr int64_t kJumpSpan = jet3::kJumpSpan;

// A byte of the page at a signed place; false outside the page.
bool PageByte(ByteView page, int64_t at, uint8_t& out) { return at >= 0 && page.u8(static_cast<size_t>(at), out); }

// A row's layout as it stores it (Jet3Layout.h). A row of a table without
// variable-length columns is its column count, its fixed bytes and its null bitmap.
void FillShape(ByteView page, const RowSlot& slot, bool variableTable, RowShape& shape) {
  shape.Reset();
  if (slot.Empty() || slot.start < 0) return;
  const ByteView row = page.sub(static_cast<size_t>(slot.start), static_cast<size_t>(slot.end - slot.start + 1));
  uint8_t columns = 0;
  if (row.empty() || !row.u8(0, columns) || columns == 0) return;
  shape.length = row.size();
  shape.storedColumns = columns;
  shape.fixedAreaAt = kFixedDataAt;
  const size_t bitmapBytes = (columns + 7u) / 8u;
  if (bitmapBytes > shape.length) return;
  shape.bitmap = row.sub(shape.length - bitmapBytes, bitmapBytes);
  if (!variableTable) {
    shape.readable = true;
    return;
  }
  uint8_t count = 0;
  if (bitmapBytes + 1 > shape.length || !row.u8(shape.length - bitmapBytes - 1, count)) return;
  shape.hasVariableTable = true;
  const size_t jumps = shape.length > kJumpSpan ? (shape.length - 1) / kJumpSpan : 0;
  shape.tableBytes = 1 + jumps + (count + 1u);
  if (shape.tableBytes + bitmapBytes > shape.length) return;
  const size_t countAt = shape.length - bitmapBytes - 1;
  std::vector<uint8_t> firstBeyond(jumps);
  for (size_t j = 0; j < jumps; ++j) row.u8(countAt - 1 - j, firstBeyond[j]);
  for (size_t h = 0; h <= count; ++h) {
    uint8_t low = 0;
    row.u8(countAt - 1 - jumps - h, low);
    size_t crossed = 0;
    for (uint8_t first : firstBeyond) crossed += first != jet3::kNoJump && first <= h;
    shape.variableOffsets.push_back(low + kJumpSpan * crossed);
  }
  shape.readable = true;
}

RowShape ShapeOf(ByteView page, const RowSlot& slot, bool variableTable) {
  RowShape shape;
  FillShape(page, slot, variableTable, shape);
  return shape;
}

bool DeletedRowFits(MdbParent& engine, ByteView page, const RowSlot& slot) {
  return DeletedRowFitsShared(engine.m_hdr3, engine.m_vecColumns3, ShapeOf, page, slot);
}

}  // namespace

RowShape Jet3RowShape(ByteView page, const RowSlot& slot, bool variableTable) {
  return ShapeOf(page, slot, variableTable);
}

void Jet3FillRowShape(ByteView page, const RowSlot& slot, bool variableTable, RowShape& shape) {
  FillShape(page, slot, variableTable, shape);
}

MdbFieldValue* Mdb3_Info::ReadRowOnPage(int row) { return ReadRowOnPageShared(*this, jet3::kPages, row, DeletedRowFits); }

MdbFieldValue* Mdb3_Info::CrackRow(int64_t rowStart, int64_t rowEnd) {
  uint64_t unsignedStart = static_cast<uint64_t>(rowStart);
  if (unsignedStart == static_cast<uint64_t>(kPage)) return nullptr;
  const int64_t start = static_cast<int64_t>(unsignedStart % kPage);
  const int64_t end = rowEnd;

  const unsigned columnCount = m_hdr3.columnCount;
  if (columnCount == 0 || columnCount > jet::kMostColumns) return nullptr;
  if (!ReadPage(m_nCurPage)) return nullptr;
  const ByteView page(m_pPageBuf, kPage);
  const unsigned storedColumns = page.u8or(start, 0);
  if (storedColumns == 0) return nullptr;

  RowBlocks::Row row = AllocateRow(*this, jet3::kPages, start, end);
  MdbFieldValue* const values = row.values;
  if (!values) return nullptr;
  const size_t listed = ReadableColumnCount();
  const size_t slots = RowValueCount();
  auto giveUp = [&]() -> MdbFieldValue* {
    FreeBuffer(values);
    return nullptr;
  };

  // The fixed-data area's end: where the variable data of a packed row begins.
  int64_t fixedEnd = kFixedDataAt;
  bool anyVariable = false;
  for (size_t i = 0; i < slots; ++i) {
    values[i].columnIndex = static_cast<int16_t>(i);
    if (i >= listed) continue;
    const Jet3ColumnDescriptor& desc = m_vecColumns3[i].desc;
    values[i].isFixed = desc.flags & jet::kFixedLengthColumn;
    anyVariable = anyVariable || !values[i].isFixed;
    if (!values[i].isFixed) continue;
    values[i].length = desc.length;
    if (desc.type != jet::kTypeYesNo) fixedEnd += desc.length;
  }

  const int64_t bitmapSize = (storedColumns - 1) / 8 + 1;
  const int64_t bitmapAt = end - bitmapSize + 1;
  if (bitmapAt < 1 || end > kPage - 1) return giveUp();
  const ByteView bitmap = page.sub(static_cast<size_t>(bitmapAt), static_cast<size_t>(bitmapSize));
  const int64_t variableCount = page.u8or(static_cast<size_t>(end - bitmapSize), 0);
  for (size_t i = 0; i < slots; ++i)
    values[i].isNull = i >= listed || !NullBitmapBitSet(bitmap, m_vecColumns3[i].desc.columnNumber);

  // A row of a table without variable-length columns ends its fixed bytes with
  // the bitmap: it has no variable count to check.
  const uint64_t belowOffsets = static_cast<uint64_t>(end - bitmapSize - 1 - variableCount);
  if (anyVariable && belowOffsets > static_cast<uint64_t>(kPage - 1)) return giveUp();

  for (size_t i = 0; i < listed; ++i) {
    const Jet3ColumnDescriptor& desc = m_vecColumns3[i].desc;
    MdbFieldValue& value = values[i];
    if (!(desc.flags & jet::kFixedLengthColumn)) continue;
    // Rows written before a column was added hold fewer columns than the table.
    if (desc.columnNumber >= storedColumns) {
      MarkMissing(value);
      continue;
    }
    if (value.isNull) continue;
    const int64_t offset = start + kFixedDataAt + desc.fixedOffset;
    value.offset = static_cast<int32_t>(offset);
    if (desc.length >= 1 && desc.length <= kPage - 1)
      value.data = CopyValueBytes(row, page, static_cast<size_t>(offset), desc.length, 1);
  }
  if (!anyVariable) return values;

  // Row base and jump table: offsets count from the base modulo 256, and the entries
  // sit above a jump table of one byte per further 256 bytes of row.
  int64_t jumpsFromLength = 0, jumps = 0, base = start;
  if (fixedEnd >= kJumpSpan) {
    if (end > start) jumpsFromLength = (end - start) / kJumpSpan;
    jumps = 1;
    base = start + kJumpSpan * (fixedEnd / kJumpSpan);
  }
  int64_t p = base;
  while (p + kJumpSpan < end - bitmapSize - 1 - variableCount - jumps) {
    p += kJumpSpan;
    ++jumps;
  }
  if (p >= kJumpSpan && jumpsFromLength != 0 && jumpsFromLength != jumps) jumps = jumpsFromLength;

  int64_t entryAt = end - bitmapSize - jumps - 1;
  uint8_t byte = 0;
  if (!PageByte(page, entryAt, byte)) return values;
  if (byte == jet3::kNoJump) {  // a jump table's filler entry
    if (!PageByte(page, --entryAt, byte)) return values;
  }
  int64_t cur = byte;
  if (cur == 0 && variableCount != 0) {
    do {
      if (!PageByte(page, --entryAt, byte)) return values;
    } while (byte == 0 || byte == jet3::kNoJump);
    cur = byte;
    if (p != base) {
      if (!PageByte(page, --entryAt, byte)) return values;
      cur = byte;
    }
  }
  uint8_t endOfData = 0;
  if (!PageByte(page, entryAt - variableCount, endOfData)) return values;

  int64_t k = 0;
  for (size_t i = 0; i < listed; ++i) {
    const Jet3ColumnDescriptor& desc = m_vecColumns3[i].desc;
    MdbFieldValue& value = values[i];
    if (desc.flags & jet::kFixedLengthColumn) continue;
    ++k;
    if (k > variableCount) {
      MarkMissing(value);
      continue;
    }
    uint8_t nextByte = endOfData;
    if (k != variableCount && !PageByte(page, entryAt - k, nextByte)) continue;
    int64_t length = static_cast<int64_t>(nextByte) - cur;
    // A value of no bytes keeps its place: an empty text, which is no Null.
    if (length == 0) {
      value.offset = static_cast<int32_t>(base + cur);
      continue;
    }
    while (length < 0) length += kJumpSpan;
    const int64_t offset = base + cur;
    value.offset = static_cast<int32_t>(offset);
    value.length = static_cast<int32_t>(length);
    if (length >= 1 && offset + length <= kPage)
      value.data = CopyValueBytes(row, page, static_cast<size_t>(offset), static_cast<size_t>(length), 2);
    cur += length;
  }
  return values;
}

bool Mdb3_Info::IsSingleByteText(int, MdbFieldValue*) { return false; }
