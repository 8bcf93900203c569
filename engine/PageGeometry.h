#pragma once
// Where the two file generations keep what the page scan, the data-page walk and
// the owned-pages map read; everything else about their pages is shared.
#include <cstddef>

struct PageGeometry {
  unsigned pageSize;
  size_t rowCountOffset;    // u16 row count of a data page
  size_t rowTableOffset;    // first u16 row-offset entry of a data page
  size_t ownedMapOffset;    // u32 in a definition's first page: row and page of its owned-pages map
  unsigned firstScanPosition;  // progress position sent for page 0
  bool walkFromNegativePage;   // a walk that has ended continues from page -1 (Jet 4) or from 0
};

constexpr PageGeometry kJet4Geometry{4096, 12, 14, 55, 0, true};
constexpr PageGeometry kJet3Geometry{2048, 8, 10, 35, 1, false};
