#pragma once
// A generation's pages as the bodies both engines share read them: the page size and
// where a data page keeps its row directory. Each generation's layout home
// (engine/jet4/Jet4Layout.h, engine/jet3/Jet3Layout.h) makes its own.
#include <cstddef>

struct PageGeometry {
  unsigned pageSize;
  size_t rowCountOffset;    // u16 row count of a data page
  size_t rowTableOffset;    // first u16 row-offset entry of a data page
  int rowsPerPage;          // rows the directory can hold: ReadRowOnPage refuses higher row numbers
  size_t ownedMapOffset;    // u32 in a definition's first page: row and page of its owned-pages map
};
