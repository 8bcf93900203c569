#pragma once
// Steps both engines' row readers share: the slot of the row directory, the value
// array, the copies of value bytes and the null bitmap.
#include <cstddef>
#include <cstdint>

#include "engine/format/PageGeometry.h"
#include "engine/records/MdbFieldValue.h"
#include "engine/rows/RowBlocks.h"
#include "engine/rows/RowDirectory.h"
#include "platform/core/ByteView.h"

class MdbParent;

// Whether the bytes of a deleted row's slot form a row of the loaded table.
using DeletedRowTest = bool (*)(MdbParent& engine, ByteView page, const RowSlot& slot);

// ReadRowOnPage on the current data page: a row number the directory cannot hold
// is refused before the page is read (a damaged row count can ask for tens of
// thousands of them); a pointer slot is no row; a deleted row, or any row the
// walked table's judgement did not find live (engine/rows/TableLiveRows.h), is
// recovered only when its bytes pass the test and its values can be a row's
// (DeletedRowValuesFit), and then carries the deleted mark. A deleted slot that
// holds bytes and fails either counts in m_nSkippedDeletedRows.
MdbFieldValue* ReadRowOnPageShared(MdbParent& engine, const PageGeometry& pages, int row, DeletedRowTest fits);

// The zeroed value array of a row of the loaded definition, RowValueCount() values
// (a failed definition load can leave the header counting more columns than the
// list holds, and the frame can hand in a list longer than the header says), in one
// of the engine's row blocks with room behind it for the copies of the bytes of a
// row from `start` to `end`. Released with the engine's FreeBuffer.
RowBlocks::Row AllocateRow(MdbParent& engine, const PageGeometry& pages, int64_t start, int64_t end);

// A copy of length bytes of the page at `at`, followed by `padding` zero bytes, in
// the row's block (or, when a damaged row's values hold more bytes than the row,
// in a buffer of its own); null when the bytes do not lie wholly inside the page.
uint8_t* CopyValueBytes(RowBlocks::Row& row, ByteView page, size_t at, size_t length, size_t padding);

// Whether the bit of a column number is set in a null bitmap; a bit beyond the
// bitmap reads as clear (null).
inline bool NullBitmapBitSet(ByteView bitmap, unsigned columnNumber) {
  uint8_t byte = 0;
  if (!bitmap.u8(columnNumber / 8, byte)) return false;
  return (byte >> (columnNumber % 8)) & 1;
}

// The bytes a value holds (its buffer carries at least one zero byte more).
inline ByteView StoredValueBytes(const MdbFieldValue& value) {
  return ByteView(value.data, value.length > 0 ? static_cast<size_t>(value.length) : 0);
}

// A value the row does not hold: no data, no place, null.
void MarkMissing(MdbFieldValue& value);
