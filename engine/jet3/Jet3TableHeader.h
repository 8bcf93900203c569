#pragma once
#include <cstdint>

#pragma pack(push, 1)
// Definition bytes 8 to 42 of a Jet 3 table definition, byte for byte.
struct Jet3TableHeader {
  uint32_t unknown0;
  uint32_t rowCount;
  uint32_t unknown8;
  uint8_t unknown12;
  uint16_t maxColumns;  // columns a row can hold, deleted ones included
  uint16_t unknown15;
  uint16_t columnCount;
  uint32_t logicalIndexCount;
  uint32_t realIndexCount;
  uint32_t usedPagesMap;  // row (low byte) and page (high 24 bits) of the owned-pages map
  uint32_t unknown31;
};
#pragma pack(pop)
static_assert(sizeof(Jet3TableHeader) == 35);
