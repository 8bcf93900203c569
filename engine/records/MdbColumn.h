#pragma once
#include "engine/jet3/Jet3ColumnDescriptor.h"
#include "engine/jet4/Jet4ColumnDescriptor.h"
#include "engine/records/MdbColumnName.h"

// One loaded column: its descriptor exactly as on disk, and its name.
template <class Descriptor>
struct MdbColumn {
  Descriptor desc{};
  MdbColumnName name;
  // A calculated column's result type (engine/definitions/CalculatedColumns.h): what
  // its stored value holds, where the descriptor's type says otherwise; 0 for others.
  uint8_t resultType = 0;
};

using MdbColumn4 = MdbColumn<Jet4ColumnDescriptor>;
using MdbColumn3 = MdbColumn<Jet3ColumnDescriptor>;
