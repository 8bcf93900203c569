#pragma once
// What a Jet 3 row and a Jet 3 table definition say of their shape, for telling
// which definition a data page's rows belong to.
#include "engine/rows/DefinitionShape.h"
#include "engine/rows/RowDirectory.h"
#include "engine/rows/RowShape.h"
#include "platform/core/ByteView.h"

class MdbParent;
struct TableOwnDefinition;

// The layout the row in a slot stores (Mdb3_Info_rows.cpp).
RowShape Jet3RowShape(ByteView page, const RowSlot& slot, bool variableTable);
void Jet3FillRowShape(ByteView page, const RowSlot& slot, bool variableTable, RowShape& shape);

// The shape of the definition at a page, read without touching the loaded
// definition; false when it does not load (Mdb3_Info_tdef.cpp).
bool Jet3DefinitionShape(MdbParent& engine, int page, DefinitionShape& shape);

// The definition at a page as the judgement of its table's rows reads it, without
// touching the loaded definition; false when it does not load (Mdb3_Info_tdef.cpp).
bool Jet3OwnDefinition(MdbParent& engine, int page, TableOwnDefinition& out);
