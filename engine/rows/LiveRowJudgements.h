#pragma once
// The judgements of the tables walked since the last scan, one per table, made when
// a walk of the table first starts (engine/rows/TableLiveRows.h). A new scan
// forgets them: the pages they judged may be another file's.
#include <cstdint>
#include <map>

#include "engine/pages/UsageMapListings.h"
#include "engine/rows/RowDirectory.h"
#include "engine/rows/TableLiveRows.h"

class MdbParent;

class LiveRowJudgements {
 public:
  void Forget();

  // The judgement of the table whose definition lies at `table`, made now when it
  // was not made since the scan; null when the page holds no definition the scan
  // found, or a stop cut the judgement short.
  const TableLiveRows* Of(MdbParent& engine, const LiveRowsLayout& layout, int table);
  // The judgement made of a table; null when there is none.
  const TableLiveRows* Find(int64_t table) const;

  // Whether the row in a slot of the current page of the walk of `table` reads as
  // a deleted row; without a judgement of the table, as its slot says.
  bool ReadsAsDeleted(int64_t table, int page, int row, const RowSlot& slot) const;

 private:
  std::map<int64_t, TableLiveRows> m_tables;
  UsageMapListings m_listings;
};
