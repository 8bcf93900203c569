#pragma once
// The name a table is listed under, for the engine's log lines about it.
#include <cstdint>
#include <string>

class MdbParent;

// The host's listed name of the table whose definition is at tdefPage, else the
// page number.
std::u16string ListedTableName(const MdbParent& engine, int64_t tdefPage);
