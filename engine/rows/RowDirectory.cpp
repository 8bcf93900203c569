#include "engine/rows/RowDirectory.h"

#include "engine/format/JetLayout.h"

namespace {

RowSlotKind KindOf(uint16_t entry) {
  const bool pointer = entry & jet::kRowPointerFlag;
  const bool moved = entry & jet::kRowMovedFlag;
  if (pointer && moved) return RowSlotKind::Deleted;
  if (pointer) return RowSlotKind::Pointer;
  return moved ? RowSlotKind::Moved : RowSlotKind::Live;
}

uint16_t Entry(ByteView page, const PageGeometry& pages, int row) {
  return page.u16or(pages.rowTableOffset + 2 * static_cast<size_t>(row), 0);
}

}  // namespace

unsigned RowEntryOffset(uint16_t entry, const PageGeometry& pages) {
  unsigned offset = entry & (2 * pages.pageSize - 1);
  if (offset > pages.pageSize) offset &= pages.pageSize - 1;
  return offset;
}

RowSlot ReadRowSlot(ByteView page, const PageGeometry& pages, int row) {
  const uint16_t entry = Entry(page, pages, row);
  RowSlot slot;
  slot.kind = KindOf(entry);
  slot.start = RowEntryOffset(entry, pages);
  const int64_t previous = row > 0 ? RowEntryOffset(Entry(page, pages, row - 1), pages) : 0;
  slot.end = (previous == 0 ? static_cast<int64_t>(pages.pageSize) : previous) - 1;
  return slot;
}
