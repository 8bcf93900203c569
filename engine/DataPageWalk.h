#pragma once
// The page scan and the data-page walk, one body for both file generations; the
// engines pass the geometry of their pages.
#include <cstdint>

#include "engine/PageGeometry.h"

class MdbParent;

// Classifies every page: the page-owner list, the table-definition page list.
int* ScanAllPagesShared(MdbParent& engine, const PageGeometry& geometry);
// The first page after `fromPage` (after page 0 for ordinal 1) owned by tdefPage.
int FindNextDataPageShared(MdbParent& engine, int tdefPage, int ordinal, int fromPage);
bool SeekDataPageShared(MdbParent& engine, const PageGeometry& geometry, int tdefPage, int64_t ordinal);
int GetPageRowCountShared(MdbParent& engine, const PageGeometry& geometry, int page);
uint64_t CountTableRowsShared(MdbParent& engine, int64_t tdefPage);
