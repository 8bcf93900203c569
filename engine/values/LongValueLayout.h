#pragma once
#include <cstdint>

#include "engine/format/PageGeometry.h"

// Where the two file generations keep the parts of a long-value page, and the few
// rules in which their long-value readers differ. The readers themselves are one
// set of functions (LongValues.h) driven by one of these.
struct LongValueLayout {
  PageGeometry pages;              // page size and row directory, as on data pages
  bool oleHeaderNeedsLowByte;      // an OLE header is read only when a byte below 0x80 follows it
};
