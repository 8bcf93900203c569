#pragma once
#include <cstdint>
#include <string>

// One row of the catalog table MSysQueries.
struct MSysQueryRow {
  int Attribute = 0;
  std::u16string Expression{};
  int Flag = 0;
  int LvExtra = 0;
  std::u16string Name1{};
  std::u16string Name2{};
  int ObjectId = 0;
  uint8_t Order = 0;
};
