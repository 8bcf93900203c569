#include "engine/pages/OtherDatabases.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/OwnedPagesMap.h"
#include "platform/core/WideText.h"

namespace {

constexpr char16_t kOtherDatabase[] =
    u"Another Access database begins at page %lld (%lld pages): its tables are not this file's.";

// This file's own usage maps: those of the definitions in front of the first
// header page. Each lists its table's data pages; the pages it lists that name its
// table are this file's, wherever they lie.
class OwnMaps {
 public:
  OwnMaps(MdbParent& engine, const PageGeometry& pages, uint64_t firstHeaderPage) : m_engine(engine) {
    for (uint64_t page = 1; page < firstHeaderPage && page <= INT_MAX; ++page) {
      if (engine.m_pageCensus.TypeOf(page) != jet::kDefinitionPage) continue;
      OwnedPagesMap map;
      if (map.Read(engine, pages, static_cast<int64_t>(page)) == OwnedPagesMap::Reading::Read)
        m_maps.emplace_back(static_cast<int64_t>(page), std::move(map));
    }
  }

  // Where this file's pages go on inside the range: the first page of it that one of
  // the maps lists as a data page of its table; range.end when there is none. The
  // maps are read against the page-owner list, so the place is found by leaving out
  // ever longer stretches of the range and counting what the maps still find.
  uint64_t FirstOwnPage(const PageRange& range) {
    const size_t all = Counted();
    auto listedInFront = [&](uint64_t end) {  // whether the maps list a page of [first, end)
      std::vector<int>& owners = m_engine.m_vecPageOwner;
      const std::vector<int> kept(owners.begin() + static_cast<ptrdiff_t>(range.first),
                                  owners.begin() + static_cast<ptrdiff_t>(end));
      std::fill(owners.begin() + static_cast<ptrdiff_t>(range.first), owners.begin() + static_cast<ptrdiff_t>(end), 0);
      const bool listed = Counted() < all;
      std::copy(kept.begin(), kept.end(), owners.begin() + static_cast<ptrdiff_t>(range.first));
      return listed;
    };
    if (m_maps.empty() || !listedInFront(range.end)) return range.end;
    uint64_t low = range.first + 1, high = range.end;  // the answer lies in [low, high)
    while (high - low > 1) {
      const uint64_t middle = low + (high - low) / 2;
      if (listedInFront(middle)) high = middle;
      else low = middle;
    }
    return low;
  }

 private:
  // The listed pages that name the map's own table, over all the maps.
  size_t Counted() const {
    size_t naming = 0;
    for (const auto& [definition, map] : m_maps) {
      const OwnedPagesMap::ListedPages listed = map.TableTheListedPagesName(m_engine);
      if (listed.mostNamed == definition) naming += listed.naming;
    }
    return naming;
  }

  MdbParent& m_engine;
  std::vector<std::pair<int64_t, OwnedPagesMap>> m_maps;
};

// The definition list without the pages of the ranges.
void DropDefinitions(MdbParent& engine, const std::vector<PageRange>& ranges) {
  if (!engine.m_pTdefList) return;
  auto inRange = [&](int page) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const PageRange& r) {
      return page >= 0 && static_cast<uint64_t>(page) >= r.first && static_cast<uint64_t>(page) < r.end;
    });
  };
  int* const list = engine.m_pTdefList;
  const int kept = static_cast<int>(std::remove_if(list, list + engine.m_nTdefCount, inRange) - list);
  std::fill(list + kept, list + engine.m_nTdefCount, 0);
  engine.m_nTdefCount = kept;
}

}  // namespace

std::vector<PageRange> SetApartOtherDatabases(MdbParent& engine, const PageGeometry& pages) {
  const std::vector<uint64_t>& headers = engine.m_pageCensus.HeaderPages();
  std::vector<int>& owners = engine.m_vecPageOwner;
  std::vector<PageRange> ranges;
  if (headers.empty()) return ranges;

  OwnMaps own(engine, pages, headers.front());
  for (size_t i = 0; i < headers.size() && headers[i] < owners.size(); ++i) {
    PageRange range{headers[i], i + 1 < headers.size() ? headers[i + 1] : owners.size()};
    range.end = own.FirstOwnPage(range);
    ranges.push_back(range);
  }

  for (const PageRange& range : ranges) {
    const auto first = owners.begin() + static_cast<ptrdiff_t>(range.first);
    std::fill(first, first + static_cast<ptrdiff_t>(range.Count()), 0);
    engine.m_pageCensus.SetApart(range.first, range.end);
    engine.m_damageLog.Tell(engine, text::Format(kOtherDatabase, static_cast<int64_t>(range.first),
                                                 static_cast<int64_t>(range.Count())));
  }
  DropDefinitions(engine, ranges);
  return ranges;
}
