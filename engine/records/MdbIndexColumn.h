#pragma once
#include <cstdint>

// One entry of a real index's column map; column 0xFFFF ends the map.
struct MdbIndexColumn {
  uint16_t columnNumber = 0;
  uint8_t order = 0;
};
