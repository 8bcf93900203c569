#pragma once
// What the table listing and the query and relationship listings share.
#include <cstdint>

#include "engine/format/JetLayout.h"

class MdbParent;

namespace listing {

// The catalog's own table definition.
using jet::kCatalogPage;

// Whether a walk's current data page is one the walk may read.
bool IsWalkPage(const MdbParent& engine);

}  // namespace listing
