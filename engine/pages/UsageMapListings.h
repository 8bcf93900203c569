#pragma once
// Which tables' usage maps list each page, read once per scan when a table's
// judgement first asks: a page one table's map lists is that table's evidence, and
// another table's rows are not looked for on it.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/format/PageGeometry.h"

class MdbParent;

class UsageMapListings {
 public:
  // Forgets the previous file's maps.
  void Forget();
  // Whether the map of a table other than `table` lists the page. Reads every map
  // the first time (the page buffer is overwritten).
  bool ListedByAnotherTable(MdbParent& engine, const PageGeometry& geometry, uint64_t page, int64_t table);
  // The tables whose maps list the page.
  std::vector<int64_t> TablesListing(MdbParent& engine, const PageGeometry& geometry, uint64_t page);

 private:
  void Read(MdbParent& engine, const PageGeometry& geometry);

  bool m_read = false;
  std::vector<std::pair<uint64_t, int64_t>> m_listings;  // page and the table whose map lists it, sorted
};
