#pragma once
#include <string>

// One query to re-create in the new database.
struct MdbQueryEntry {
  std::u16string name;
  std::u16string sql;
};
