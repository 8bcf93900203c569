#pragma once
#include <cstdint>
#include <string>

struct MdbColumnName {
  uint16_t storedLength = 0;  // the entry's byte length, or the replacement's character count
  std::u16string name;
};
