#include "engine/IndexSection.h"

namespace {
constexpr size_t kMapEntries = 10;
constexpr size_t kMapEntrySize = 3;
}  // namespace

MdbRealIndex ReadRealIndexMap(ByteView definition, size_t at) {
  MdbRealIndex real;
  for (size_t i = 0; i < kMapEntries; ++i) {
    MdbIndexColumn entry;
    const size_t place = at + kMapEntrySize * i;
    if (!definition.u16(place, entry.columnNumber) || !definition.u8(place + 2, entry.order)) break;
    real.columns.push_back(entry);
  }
  return real;
}
