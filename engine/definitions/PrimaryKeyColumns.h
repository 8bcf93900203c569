#pragma once
// The columns of a table's primary key, as its definition's index section names
// them, read apart from the engine's index lists: a key column cannot be Null and
// no two rows share a key, which tells a table's rows from bytes that only look
// like them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/ByteView.h"

// Where a generation keeps its index entries.
struct IndexSectionLayout {
  size_t realEntrySize;             // one real index: its column map and more
  size_t realMapAt;                 // the column map inside a real index entry
  std::optional<uint32_t> realMarker;  // the u32 every real index entry starts with (Jet 4)
  size_t logicalEntrySize;
  size_t logicalRealIndexAt;        // i32: the real index carrying the logical one
  size_t logicalFlagsAt;            // byte: bit 0 primary key
};

// The column numbers of the primary key's real index, in the map's order, from the
// index section starting at `at`; empty when the table has none or the section
// does not say.
std::vector<uint16_t> PrimaryKeyColumnNumbers(ByteView definition, uint64_t at, uint32_t realCount,
                                              uint32_t logicalCount, const IndexSectionLayout& layout);
