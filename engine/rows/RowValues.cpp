#include "engine/rows/RowValues.h"

#include <algorithm>

#include "engine/CrackedRow.h"
#include "engine/MdbParent.h"
#include "engine/pages/SharedFile.h"
#include "engine/rows/DeletedRowValues.h"

namespace {

// Zero bytes after each copy: the most either engine pads a value with.
constexpr size_t kMostPadding = 2;

}  // namespace

RowBlocks::Row AllocateRow(MdbParent& engine, const PageGeometry& pages, int64_t start, int64_t end) {
  const size_t values = engine.RowValueCount();
  // The values of an intact row lie inside its bytes.
  const size_t rowBytes = end >= start ? static_cast<size_t>(std::min<int64_t>(end - start + 1, pages.pageSize)) : 0;
  return engine.m_rowBlocks.Allocate(values, rowBytes + kMostPadding * values);
}

uint8_t* CopyValueBytes(RowBlocks::Row& row, ByteView page, size_t at, size_t length, size_t padding) {
  if (!page.contains(at, length)) return nullptr;
  uint8_t* copy = nullptr;
  if (static_cast<size_t>(row.roomEnd - row.room) >= length + padding) {
    copy = row.room;
    row.room += length + padding;
  } else {
    copy = static_cast<uint8_t*>(AllocEngineBuffer(length + padding));
  }
  page.copy(at, length, copy);
  for (size_t k = 0; k < padding; ++k) copy[length + k] = 0;
  return copy;
}

void MarkMissing(MdbFieldValue& value) {
  value.data = nullptr;
  value.offset = 0;
  value.length = 0;
  value.isNull = 1;
}

MdbFieldValue* ReadRowOnPageShared(MdbParent& engine, const PageGeometry& pages, int row, DeletedRowTest fits) {
  if (row < 0 || row >= pages.rowsPerPage || !engine.ReadPage(engine.m_nCurPage)) return nullptr;
  const ByteView page(engine.m_pPageBuf, pages.pageSize);
  const RowSlot slot = ReadRowSlot(page, pages, row);
  if (!slot.HoldsRow()) return nullptr;
  // Rows the table's judgement did not find live read as deleted.
  const bool deleted = engine.m_ownedPages.ReadsAsDeleted(static_cast<uint32_t>(engine.m_nWalkTdef), engine.m_nCurPage,
                                                          row, slot);
  if (deleted && slot.Empty()) return nullptr;
  if (deleted && !fits(engine, page, slot)) {
    ++engine.m_nSkippedDeletedRows;
    return nullptr;
  }
  MdbFieldValue* values = engine.CrackRow(slot.start, slot.end);
  if (values && deleted && !DeletedRowValuesFit(engine, values)) {
    CrackedRow(engine, values).Release();
    ++engine.m_nSkippedDeletedRows;
    return nullptr;
  }
  if (values && deleted) values[0].deleted = 1;
  return values;
}
