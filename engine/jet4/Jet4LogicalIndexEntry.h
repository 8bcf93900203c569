#pragma once
#include <cstdint>

#pragma pack(push, 1)
// One 28-byte logical index entry of a Jet 4 / ACE definition.
struct Jet4LogicalIndexEntry {
  uint8_t unknown0[8];
  int32_t realIndex;  // which real index carries this logical index
  uint8_t unknown12[11];
  uint8_t flags;      // bit 0 primary key, bit 1 foreign key
  uint8_t unknown24[4];
};
#pragma pack(pop)
static_assert(sizeof(Jet4LogicalIndexEntry) == 28);
