#pragma once
#include <cstdint>

// One value of a cracked row. The engine allocates the row array and each data
// buffer; the caller gives every one back through the engine's FreeBuffer (a
// CrackedRow does it for the whole row).
struct MdbFieldValue {
  uint8_t* data;        // copy of the value's bytes plus zero padding, or null
  int32_t length;       // stored length in bytes (for a gathered OLE value: one past its end)
  uint8_t isNull;       // for Yes/No columns this flag is the value itself
  uint8_t isFixed;
  int32_t offset;       // place of the value in the page (OLE: first byte in the gathered buffer)
  int16_t columnIndex;
  int32_t reserved;
  uint8_t deleted;      // meaningful in element 0: the row carries the deleted mark
};
