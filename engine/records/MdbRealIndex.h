#pragma once
#include <cstdint>
#include <vector>

#include "engine/records/MdbIndexColumn.h"

// A real index: its column map as read (at most 10 entries, end markers included).
struct MdbRealIndex {
  std::vector<MdbIndexColumn> columns;
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
  uint8_t reserved3 = 0;
  uint8_t reserved4[9] = {};
};
