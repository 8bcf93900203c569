#pragma once
#include "engine/Jet3ColumnDescriptor.h"
#include "engine/Jet4ColumnDescriptor.h"
#include "engine/MdbColumnName.h"

// One loaded column: its descriptor exactly as on disk, and its name.
template <class Descriptor>
struct MdbColumn {
  Descriptor desc{};
  MdbColumnName name;
};

using MdbColumn4 = MdbColumn<Jet4ColumnDescriptor>;
using MdbColumn3 = MdbColumn<Jet3ColumnDescriptor>;
