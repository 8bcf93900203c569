#pragma once
// What a Jet 4 row and a Jet 4 table definition say of their shape, for telling
// which definition a data page's rows belong to.
#include "engine/rows/DefinitionShape.h"
#include "engine/rows/RowDirectory.h"
#include "engine/rows/RowShape.h"
#include "platform/core/ByteView.h"

class MdbParent;
struct TableOwnDefinition;

// The layout the row in a slot stores (Mdb_Info_rows.cpp).
RowShape Jet4RowShape(ByteView page, const RowSlot& slot, bool variableTable);
void Jet4FillRowShape(ByteView page, const RowSlot& slot, bool variableTable, RowShape& shape);

// The shape of the definition at a page, read without touching the loaded
// definition; false when it does not load (Mdb_Info_tdef.cpp).
bool Jet4DefinitionShape(MdbParent& engine, int page, DefinitionShape& shape);

// The definition at a page as the judgement of its table's rows reads it, without
// touching the loaded definition; false when it does not load (Mdb_Info_tdef.cpp).
bool Jet4OwnDefinition(MdbParent& engine, int page, TableOwnDefinition& out);
