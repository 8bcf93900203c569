#pragma once
#include <cstdint>

// A long binary value; the caller owns data.
struct MdbBlob {
  int32_t length = 0;
  uint8_t* data = nullptr;
};
