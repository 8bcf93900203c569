#pragma once
#include <cstdint>
#include <string>

// One index of a loaded table, as the listing shows it and the writer re-creates it.
struct MdbIndex {
  std::u16string name;
  int tdefPage = 0;
  std::u16string columns;  // "Id , Code " style list of the indexed columns
  uint8_t primary = 0;
  uint8_t foreignKey = 0;
  uint8_t unique = 0;
  uint8_t reserved = 0;
};
