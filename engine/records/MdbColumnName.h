#pragma once
#include <cstdint>
#include <string>

struct MdbColumnName {
  uint16_t storedLength = 0;  // the entry's byte length, or the replacement's character count
  std::u16string name;
  // The name the definition gives a column that got a replacement because the name
  // cannot be kept (a character beyond ASCII); empty otherwise.
  std::u16string replaced;
};
