#include "engine/definitions/IndexSection.h"

MdbRealIndex ReadRealIndexMap(ByteView definition, size_t at) {
  MdbRealIndex real;
  for (size_t i = 0; i < jet::kIndexMapEntries; ++i) {
    MdbIndexColumn entry;
    const size_t place = at + jet::kIndexMapEntrySize * i;
    if (!definition.u16(place, entry.columnNumber) || !definition.u8(place + 2, entry.order)) break;
    real.columns.push_back(entry);
  }
  return real;
}
