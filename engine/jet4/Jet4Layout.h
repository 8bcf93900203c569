#pragma once
// The Jet 4 / ACE on-disk layout where it differs from the one both generations
// share (engine/format/JetLayout.h): 4096-byte pages, a u16 column count in front of
// each row, 25-byte column descriptors (Jet4ColumnDescriptor.h) behind a 55-byte table
// header (Jet4TableHeader.h), UTF-16 names.
#include <cstddef>
#include <cstdint>

#include "engine/format/JetLayout.h"
#include "engine/format/PageGeometry.h"
#include "engine/jet4/Jet4TableHeader.h"

namespace jet4 {

inline constexpr unsigned kPageSize = 4096;

// A data page's row directory.
inline constexpr size_t kRowCountAt = 12;
inline constexpr size_t kFirstRowEntryAt = 14;
// Entries that end before the page's last two bytes.
inline constexpr int kRowsPerPage = 2040;

// A row: u16 column count, the fixed-length data, the variable-length data, then
// (tables with variable-length columns) the u16 offsets o(V) .. o(0), u16 V and
// the null bitmap.
inline constexpr size_t kFixedDataAt = 2;
// A descriptor's variable index that stands for no entry at all.
inline constexpr unsigned kNoVariableEntry = 255;
// The longest Text or Binary value, in bytes.
inline constexpr int32_t kLongestShortValue = 510;
// An ACE calculated column: both bits of the descriptor's second flags byte; its
// stored value is a prefix, whose u32 at 16 is the result's length, then the result.
inline constexpr uint8_t kCalculatedColumnBits = 0xC0;
inline constexpr size_t kCalculatedLengthAt = 16;
inline constexpr int32_t kCalculatedPrefix = 20;

// A table definition: the table header at jet::kTableHeaderAt, one slot per real
// index, the column descriptors, the column names (a u16 length, then UTF-16), then
// the index section: real index entries (each starting with its marker), logical
// index entries (Jet4LogicalIndexEntry.h) and index names (a u16 length, then UTF-16).
inline constexpr size_t kOwnedMapAt = jet::kTableHeaderAt + offsetof(Jet4TableHeader, usedPagesMap);
inline constexpr uint64_t kRealIndexSlotsAt = jet::kTableHeaderAt + sizeof(Jet4TableHeader);
inline constexpr uint64_t kRealIndexSlotSize = 12;
inline constexpr size_t kNameLengthBytes = 2;
inline constexpr unsigned kLongestColumnName = 510;
inline constexpr uint32_t kRealIndexMarker = 1923;
inline constexpr size_t kRealIndexEntrySize = 52;
inline constexpr size_t kLongestIndexName = 511;

inline constexpr PageGeometry kPages{
    .pageSize = kPageSize,
    .rowCountOffset = kRowCountAt,
    .rowTableOffset = kFirstRowEntryAt,
    .rowsPerPage = kRowsPerPage,
    .ownedMapOffset = kOwnedMapAt,
};

static_assert(kOwnedMapAt == 55 && kRealIndexSlotsAt == 63);

}  // namespace jet4
