#pragma once
// The Jet 3 on-disk layout where it differs from the one both generations share
// (engine/format/JetLayout.h): 2048-byte pages, a byte column count in front of each
// row and byte offsets with a jump table, 18-byte column descriptors
// (Jet3ColumnDescriptor.h) behind a 35-byte table header (Jet3TableHeader.h),
// single-byte names.
#include <cstddef>
#include <cstdint>

#include "engine/format/JetLayout.h"
#include "engine/format/PageGeometry.h"
#include "engine/jet3/Jet3TableHeader.h"

namespace jet3 {

inline constexpr unsigned kPageSize = 2048;

// A definition page keeps "VC" where other pages keep their free space.
inline constexpr uint16_t kDefinitionMark = 0x4356;

// A data page's row directory.
inline constexpr size_t kRowCountAt = 8;
inline constexpr size_t kFirstRowEntryAt = 10;
// Entries that end by the page's end.
inline constexpr int kRowsPerPage = 1019;

// A row: a byte C, the fixed-length data, the variable-length data, the byte offsets
// o(V) .. o(0) modulo 256, a jump table of one byte per further 256 bytes of row
// (the first offset entry beyond each boundary, 0xFF for none), a byte V and the
// null bitmap.
inline constexpr size_t kFixedDataAt = 1;
inline constexpr unsigned kJumpSpan = 256;
inline constexpr uint8_t kNoJump = 0xFF;
// The longest Text or Binary value, in bytes.
inline constexpr int32_t kLongestShortValue = 255;

// A table definition: the table header at jet::kTableHeaderAt, one slot per real
// index, the column descriptors, the column names (a length byte, then
// Windows-1252), then the index section: real index entries, logical index entries
// (Jet3LogicalIndexEntry.h) and index names (a length byte, then the name).
inline constexpr size_t kOwnedMapAt = jet::kTableHeaderAt + offsetof(Jet3TableHeader, usedPagesMap);
inline constexpr uint64_t kRealIndexSlotsAt = jet::kTableHeaderAt + sizeof(Jet3TableHeader);
inline constexpr uint64_t kRealIndexSlotSize = 8;
inline constexpr size_t kNameLengthBytes = 1;
inline constexpr unsigned kLongestColumnName = 255;
inline constexpr size_t kRealIndexEntrySize = 39;

inline constexpr PageGeometry kPages{
    .pageSize = kPageSize,
    .rowCountOffset = kRowCountAt,
    .rowTableOffset = kFirstRowEntryAt,
    .rowsPerPage = kRowsPerPage,
    .ownedMapOffset = kOwnedMapAt,
};

static_assert(kOwnedMapAt == 35 && kRealIndexSlotsAt == 43);

}  // namespace jet3
