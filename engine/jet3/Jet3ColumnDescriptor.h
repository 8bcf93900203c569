#pragma once
#include <cstdint>

#pragma pack(push, 1)
// One 18-byte Jet 3 column descriptor, byte for byte.
struct Jet3ColumnDescriptor {
  uint8_t type;
  uint16_t columnNumber;  // bit in a row's null bitmap, and the sort key
  uint16_t varIndex;
  uint8_t unknown5[8];
  uint8_t flags;          // bit 0: fixed length
  uint16_t fixedOffset;
  uint16_t length;
};
#pragma pack(pop)
static_assert(sizeof(Jet3ColumnDescriptor) == 18);
