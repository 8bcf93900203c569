#pragma once
#include <cstdint>

#pragma pack(push, 1)
// One 20-byte logical index entry of a Jet 3 definition.
struct Jet3LogicalIndexEntry {
  uint8_t unknown0[4];
  int32_t realIndex;
  uint8_t unknown8[11];
  uint8_t flags;  // bit 0 primary key, bit 1 foreign key
};
#pragma pack(pop)
static_assert(sizeof(Jet3LogicalIndexEntry) == 20);
