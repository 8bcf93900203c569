#include "engine/definitions/PrimaryKeyColumns.h"

#include "engine/definitions/IndexSection.h"
#include "engine/format/JetLayout.h"
#include "engine/records/MdbRealIndex.h"

std::vector<uint16_t> PrimaryKeyColumnNumbers(ByteView definition, uint64_t at, uint32_t realCount,
                                              uint32_t logicalCount, const IndexSectionLayout& layout) {
  // The counts come from a header that can be damaged: no more entries than the
  // definition has bytes for.
  std::vector<MdbRealIndex> real;
  for (uint32_t n = 0; n < realCount && definition.contains(at, layout.realEntrySize); ++n) {
    uint32_t marker = 0;
    if (layout.realMarker && (!definition.u32(at, marker) || marker != *layout.realMarker)) break;
    real.push_back(ReadRealIndexMap(definition, at + layout.realMapAt));
    at += layout.realEntrySize;
  }
  for (uint32_t n = 0; n < logicalCount && definition.contains(at, layout.logicalEntrySize); ++n) {
    const uint8_t flags = definition.u8or(at + layout.logicalFlagsAt, 0);
    const auto index = static_cast<int32_t>(definition.u32or(at + layout.logicalRealIndexAt, 0xFFFFFFFF));
    at += layout.logicalEntrySize;
    if (!(flags & jet::kPrimaryKeyIndex)) continue;
    std::vector<uint16_t> columns;
    if (index < 0 || static_cast<size_t>(index) >= real.size()) return columns;
    for (const MdbIndexColumn& entry : real[static_cast<size_t>(index)].columns) {
      if (entry.columnNumber == jet::kIndexMapEnd) break;
      columns.push_back(entry.columnNumber);
    }
    return columns;
  }
  return {};
}
