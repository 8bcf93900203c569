// Taking one row of the current data page apart into values.
#include <algorithm>

#include "engine/jet4/Jet4Shapes.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/rows/RowDirectory.h"
#include "engine/rows/RowShape.h"
#include "engine/rows/RowValues.h"

namespace {

constexpr int64_t kPage = jet4::kPageSize;

// A row's layout as it stores it (Jet4Layout.h).
void FillShape(ByteView page, const RowSlot& slot, bool variableTable, RowShape& shape) {
  shape.Reset();
  if (slot.Empty() || slot.start < 0) return;
  const ByteView row = page.sub(static_cast<size_t>(slot.start), static_cast<size_t>(slot.end - slot.start + 1));
  uint16_t columns = 0;
  if (row.empty() || !row.u16(0, columns) || columns == 0) return;
  shape.length = row.size();
  shape.storedColumns = columns;
  shape.fixedAreaAt = jet4::kFixedDataAt;
  const size_t bitmapBytes = (columns + 7u) / 8u;
  if (bitmapBytes > shape.length) return;
  shape.bitmap = row.sub(shape.length - bitmapBytes, bitmapBytes);
  shape.hasVariableTable = variableTable;
  if (variableTable) {
    // The count is a u16 of which the cracker reads the low byte: so does the shape.
    uint8_t count = 0;
    if (shape.length < bitmapBytes + 2 || !row.u8(shape.length - bitmapBytes - 2, count)) return;
    shape.tableBytes = 2 + 2 * (count + 1u);
    if (shape.tableBytes + bitmapBytes > shape.length) return;
    for (size_t h = 0; h <= count; ++h) {
      uint16_t offset = 0;
      if (!row.u16(shape.length - bitmapBytes - 4 - 2 * h, offset)) return;
      shape.variableOffsets.push_back(offset);
    }
  }
  shape.readable = true;
}

RowShape ShapeOf(ByteView page, const RowSlot& slot, bool variableTable) {
  RowShape shape;
  FillShape(page, slot, variableTable, shape);
  return shape;
}

bool DeletedRowFits(MdbParent& engine, ByteView page, const RowSlot& slot) {
  return DeletedRowFitsShared(engine.m_hdr4, engine.m_vecColumns4, ShapeOf, page, slot);
}

}  // namespace

RowShape Jet4RowShape(ByteView page, const RowSlot& slot, bool variableTable) {
  return ShapeOf(page, slot, variableTable);
}

void Jet4FillRowShape(ByteView page, const RowSlot& slot, bool variableTable, RowShape& shape) {
  FillShape(page, slot, variableTable, shape);
}

MdbFieldValue* Mdb_Info::ReadRowOnPage(int row) { return ReadRowOnPageShared(*this, jet4::kPages, row, DeletedRowFits); }

MdbFieldValue* Mdb_Info::CrackRow(int64_t rowStart, int64_t rowEnd) {
  const unsigned columnCount = m_hdr4.columnCount;
  if (columnCount == 0 || columnCount > jet::kMostColumns) return nullptr;
  const uint64_t start = static_cast<uint64_t>(rowStart);
  const uint64_t end = static_cast<uint64_t>(rowEnd);
  if (start > kPage - 2 || !ReadPage(m_nCurPage)) return nullptr;
  const ByteView page(m_pPageBuf, kPage);

  RowBlocks::Row row = AllocateRow(*this, jet4::kPages, rowStart, rowEnd);
  MdbFieldValue* const values = row.values;
  if (!values) return nullptr;
  const size_t listed = ReadableColumnCount();
  const size_t slots = RowValueCount();

  const unsigned storedColumns = page.u16or(start, 0);
  const uint64_t bitmapSize = storedColumns == 0 ? 1 : (storedColumns - 1) / 8 + 1;
  const uint64_t bitmapAt = end - bitmapSize + 1;
  const ByteView bitmap = bitmapAt == 0 || bitmapAt > kPage ? ByteView() : page.sub(bitmapAt, kPage - bitmapAt);

  bool anyVariable = false;
  for (size_t i = 0; i < slots; ++i) {
    MdbFieldValue& value = values[i];
    value.columnIndex = static_cast<int16_t>(i);
    if (i >= listed) {
      value.isNull = 1;
      continue;
    }
    const Jet4ColumnDescriptor& desc = m_vecColumns4[i].desc;
    value.isNull = !NullBitmapBitSet(bitmap, desc.columnNumber);
    value.isFixed = desc.flags & jet::kFixedLengthColumn;
    if (value.isFixed) value.length = desc.length;
    else anyVariable = true;
  }

  // The variable-offset table sits below the row's count of variable columns; when
  // it does not lie inside the page no value is copied at all.
  unsigned variableCount = 0;
  int64_t entriesAt = 0;
  if (anyVariable) {
    const uint64_t countAt = end - bitmapSize - 1;
    if (countAt < 1 || countAt > kPage - 1) return values;
    variableCount = page.u8or(countAt, 0);
    const uint64_t lastEntryAt = end - bitmapSize - 3 - 2 * variableCount;
    if (lastEntryAt < 1 || lastEntryAt > kPage - 2) return values;
    entriesAt = static_cast<int64_t>(countAt) - 2;
  }

  for (size_t i = 0; i < listed; ++i) {
    const Jet4ColumnDescriptor& desc = m_vecColumns4[i].desc;
    MdbFieldValue& value = values[i];
    if (desc.flags & jet::kFixedLengthColumn) {
      // Rows written before a column was added hold fewer columns than the table.
      if (desc.columnNumber >= storedColumns) {
        MarkMissing(value);
        continue;
      }
      value.offset = static_cast<int32_t>(start + desc.fixedOffset);
      if (desc.length > 0)
        value.data = CopyValueBytes(row, page, start + jet4::kFixedDataAt + desc.fixedOffset, desc.length, 2);
      continue;
    }

    const unsigned varIndex = desc.varIndex;
    if (varIndex == jet4::kNoVariableEntry) continue;
    if (varIndex >= variableCount) {
      MarkMissing(value);
      continue;
    }
    const int64_t firstAt = entriesAt - 2 * static_cast<int64_t>(varIndex);
    const int64_t nextAt = firstAt - 2;
    uint16_t first = 0, next = 0;
    if (nextAt < 0 || firstAt > kPage - 2 || !page.u16(firstAt, first) || !page.u16(nextAt, next)) continue;
    const int32_t length = static_cast<int32_t>(next) - static_cast<int32_t>(first);
    if (length < 0 || length >= kPage) {
      value.length = 0;
      continue;
    }
    const uint64_t offset = start + first;
    // A value of no bytes keeps its place: an empty text, which is no Null.
    value.offset = static_cast<int32_t>(offset);
    if (length == 0) {
      value.length = 0;
      continue;
    }
    value.length = length;
    if (offset + length < static_cast<uint64_t>(kPage)) value.data = CopyValueBytes(row, page, offset, length, 2);
  }
  return values;
}

bool Mdb_Info::IsSingleByteText(int column, MdbFieldValue* row) {
  if (!row || column < 0 || static_cast<size_t>(column) >= m_vecColumns4.size()) return false;
  const MdbFieldValue& value = row[column];
  if (value.length <= 1) return true;
  if (!value.data) return false;
  const ByteView bytes(value.data, static_cast<size_t>(value.length));
  int zeros = 0;
  for (size_t i = 1; i < bytes.size(); i += 2)
    if (bytes.u8or(i, 1) == 0) ++zeros;
  return zeros == value.length / 2;
}
