#pragma once
// The page scan and the data-page walk, one body for both file generations; the
// engines pass the geometry of their pages and the few rules in which they differ.
#include <cstdint>

#include "engine/format/PageGeometry.h"
#include "engine/rows/TableLiveRows.h"

class MdbParent;

struct PageWalkLayout {
  PageGeometry pages;
  unsigned firstScanPosition;  // progress position sent for page 0
  bool walkFromNegativePage;   // a walk that has ended continues from page -1 (Jet 4) or from 0
  // How the walk judges a table's pages and rows (engine/rows/TableLiveRows.h).
  RowShapeFiller fillRowShape;
  OwnDefinitionReader readDefinition;
};

// Classifies every page: the page-owner list, the table-definition page list.
int* ScanAllPagesShared(MdbParent& engine, const PageWalkLayout& layout);
// The first page after `fromPage` (after page 0 for ordinal 1) owned by tdefPage:
// of the pages its judgement found, once the table was judged.
int FindNextDataPageShared(MdbParent& engine, int tdefPage, int ordinal, int fromPage);
bool SeekDataPageShared(MdbParent& engine, const PageWalkLayout& layout, int tdefPage, int64_t ordinal);
int GetPageRowCountShared(MdbParent& engine, const PageGeometry& geometry, int page);
uint64_t CountTableRowsShared(MdbParent& engine, int64_t tdefPage);
