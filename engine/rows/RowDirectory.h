#pragma once
// A data page's row directory, read the same way for both file generations and for
// long-value pages: one u16 entry per row slot, holding the row's offset in the
// page with two flag bits above it (engine/format/JetLayout.h). Access moves a row
// that grows past the room of its page: the old slot keeps a 4-byte pointer to the
// new place, the row in its new place carries the moved flag, and a deleted row
// carries both.
#include <cstdint>

#include "engine/format/PageGeometry.h"
#include "platform/core/ByteView.h"

enum class RowSlotKind { Live, Moved, Pointer, Deleted };

struct RowSlot {
  RowSlotKind kind = RowSlotKind::Live;
  int64_t start = 0;  // first byte of the row
  int64_t end = 0;    // last byte of the row; start - 1 for a slot without bytes

  // A pointer slot holds only where its row went: it is never a row itself.
  bool HoldsRow() const { return kind != RowSlotKind::Pointer; }
  bool Deleted() const { return kind == RowSlotKind::Deleted; }
  bool Empty() const { return end < start; }
};

// Where an entry places its row: the offset bits, reduced to the page when they
// point beyond it; the page size itself stands for a row at the page end.
unsigned RowEntryOffset(uint16_t entry, const PageGeometry& pages);

// Slot r of the page: its kind, and its bytes, which end where the row before it
// (r - 1) begins; row 0 and a row after an entry of 0 end at the end of the page.
RowSlot ReadRowSlot(ByteView page, const PageGeometry& pages, int row);
