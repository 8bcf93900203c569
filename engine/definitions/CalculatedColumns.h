#pragma once
// Calculated columns (ACE, Access 2010 and later). Such a column stores the result of
// its expression, and the result's type is not the descriptor's: Access keeps it as
// the column's "ResultType" property, in the properties block that the catalog row
// of the table holds (its LvProp value). A result of type Memo is stored as a long
// value; the others in the row.
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/ByteView.h"

class MdbParent;

// What the engine knows of the catalog's properties: the result types of every
// table's calculated columns, by definition page and column name, read once.
struct CalculatedResults {
  bool read = false;
  std::map<int, std::map<std::u16string, uint8_t>> byTable;
};

// The "ResultType" of every column the properties block names, by column name. The
// block: "MR2" and a zero byte, then chunks (u32 length of the whole chunk, u16 kind).
// A chunk of kind 0x80 lists the property names (u16 byte length, UTF-16 name each);
// one of kind 0 (the table) or 1 (a column) holds a u32 length and the u16-counted
// UTF-16 name of what it describes, then properties: u16 length of the whole entry,
// a flag byte, a type byte, u16 index into the names, u16 value length, the value.
// Whatever does not read is left out.
std::map<std::u16string, uint8_t> ColumnResultTypes(ByteView properties);

// After a Jet 4 / ACE definition was loaded from tdefPage: each calculated column of it
// learns the type of its result, from the table's properties (the catalog is read for
// them the first time a calculated column is met, in one walk for every table);
// without them, a Text column of no length holds a Memo. The engine's loaded
// definition and walk are as they were before.
void LearnCalculatedResults(MdbParent& engine, int tdefPage);
