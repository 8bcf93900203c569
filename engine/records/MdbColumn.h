#pragma once
#include "engine/jet3/Jet3ColumnDescriptor.h"
#include "engine/jet4/Jet4ColumnDescriptor.h"
#include "engine/records/MdbColumnName.h"

// One loaded column: its descriptor exactly as on disk, and its name.
template <class Descriptor>
struct MdbColumn {
  Descriptor desc{};
  MdbColumnName name;
};

using MdbColumn4 = MdbColumn<Jet4ColumnDescriptor>;
using MdbColumn3 = MdbColumn<Jet3ColumnDescriptor>;
