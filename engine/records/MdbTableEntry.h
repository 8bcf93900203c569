#pragma once
#include <string>

// One listed table: where its definition starts and the name it is listed under.
struct MdbTableEntry {
  int tdefPage = 0;
  std::u16string name;
};
