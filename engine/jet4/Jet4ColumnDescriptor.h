#pragma once
#include <cstdint>

#pragma pack(push, 1)
// One 25-byte Jet 4 / ACE column descriptor, byte for byte.
struct Jet4ColumnDescriptor {
  uint8_t type;
  uint32_t unknown1;
  uint16_t columnNumber;    // bit in a row's null bitmap
  uint16_t varIndex;        // entry in a row's variable-offset table
  uint16_t orderKey;        // what SortColumnsByNumber orders by
  uint8_t precision;
  uint8_t scale;
  uint16_t unknown13;
  uint8_t flags;            // bit 0: fixed length
  uint8_t flags2;           // bits 0xC0: calculated column
  uint32_t unknown17;
  uint16_t fixedOffset;     // offset in a row's fixed-data area
  uint16_t length;          // length of fixed-length data
};
#pragma pack(pop)
static_assert(sizeof(Jet4ColumnDescriptor) == 25);
