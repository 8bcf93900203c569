#pragma once
// Another Access database inside the file: a page after page 0 that begins as a
// file header does starts one (a second file appended by a copy gone wrong, a file
// written over part of this one). Its pages, its rows and its catalog are not this
// file's.
#include <cstdint>
#include <vector>

#include "engine/format/PageGeometry.h"

class MdbParent;

// Pages first to end - 1.
struct PageRange {
  uint64_t first = 0;
  uint64_t end = 0;
  uint64_t Count() const { return end - first; }
  bool operator==(const PageRange&) const = default;
};

// Each other database reaches from its header page to the next header page or the
// end of the file, unless one of this file's own usage maps (of a definition lying
// in front of the first header page) lists a data page of its table beyond the
// header page: there this file's pages go on. Its pages leave the page-owner list,
// the definition list and the census, and the log says where it lies. Needs a
// whole scan; gives the databases set apart, in file order.
std::vector<PageRange> SetApartOtherDatabases(MdbParent& engine, const PageGeometry& pages);
