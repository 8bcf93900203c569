#pragma once
#include <cstdint>

#pragma pack(push, 1)
// Definition bytes 8 to 62 of a Jet 4 / ACE table definition, byte for byte.
struct Jet4TableHeader {
  uint32_t unknown0;
  uint32_t unknown4;
  uint32_t rowCount;
  uint32_t unknown12;
  uint8_t unknown16[16];
  uint8_t tableType;
  uint16_t maxColumns;  // columns a row can hold, deleted ones included
  uint16_t unknown35;
  uint16_t columnCount;
  uint32_t logicalIndexCount;
  uint32_t realIndexCount;
  uint32_t usedPagesMap;  // row (low byte) and page (high 24 bits) of the owned-pages map
  uint32_t unknown51;
};
#pragma pack(pop)
static_assert(sizeof(Jet4TableHeader) == 55);
