#include "engine/values/LongValuePages.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/rows/RowDirectory.h"
#include "platform/core/ByteView.h"

namespace {

bool Before(const LongValuePages::Row& a, const LongValuePages::Row& b) {
  return std::tie(a.row, a.size, a.page) < std::tie(b.row, b.size, b.page);
}

}  // namespace

bool LongValuePages::Built(const MdbParent& engine) const {
  return m_built && m_scan == engine.m_pageCensus.ScanNumber();
}

void LongValuePages::Build(MdbParent& engine, const PageGeometry& pages) {
  if (Built(engine)) return;
  *this = LongValuePages();
  m_built = true;
  m_scan = engine.m_pageCensus.ScanNumber();
  const std::vector<int>& owners = engine.m_vecPageOwner;
  const uint64_t end = std::min<uint64_t>(owners.size(), engine.m_nPageCount + 1);
  for (uint64_t p = 1; p < end && p <= INT_MAX; ++p) {
    if (owners[p] != static_cast<int>(jet::kLongValuePageMark)) continue;
    if (!engine.ReadPage(static_cast<int>(p))) continue;
    const ByteView page(engine.m_pPageBuf, pages.pageSize);
    if (page.u32or(jet::kPageLinkAt, 0) != jet::kLongValuePageMark) continue;
    // A pointer names a row with one byte.
    const int rows = std::min<int>({page.u16or(pages.rowCountOffset, 0), pages.rowsPerPage, UINT8_MAX + 1});
    for (int r = 0; r < rows; ++r) {
      const RowSlot slot = ReadRowSlot(page, pages, r);
      if (slot.start == 0 || slot.Empty() || slot.Deleted() || !slot.HoldsRow()) continue;
      Row row;
      row.page = static_cast<uint32_t>(p);
      row.row = static_cast<uint8_t>(r);
      row.size = static_cast<uint16_t>(slot.end - slot.start + 1);
      const auto at = static_cast<size_t>(slot.start);
      if (row.size >= jet::kLongValueLinkSize && (!page.u8(at, row.linkRow) || !page.u24(at + 1, row.linkPage))) {
        row.linkPage = 0;
      }
      m_rows.push_back(row);
    }
  }
  std::sort(m_rows.begin(), m_rows.end(), Before);
}

std::span<const LongValuePages::Row> LongValuePages::RowsSized(uint8_t row, uint32_t least, uint32_t most) const {
  if (least > most || least > UINT16_MAX) return {};
  Row from, to;
  from.row = to.row = row;
  from.size = static_cast<uint16_t>(least);
  to.size = static_cast<uint16_t>(std::min<uint32_t>(most, UINT16_MAX));
  to.page = UINT32_MAX;
  const auto first = std::lower_bound(m_rows.begin(), m_rows.end(), from, Before);
  const auto last = std::upper_bound(first, m_rows.end(), to, Before);
  return {first, last};
}

uint32_t LongValuePages::PlaceOf(uint32_t namedPage) const {
  const auto found = m_placeOf.find(namedPage);
  return found == m_placeOf.end() ? namedPage : found->second;
}

void LongValuePages::NoteMoved(uint32_t namedPage, uint32_t place) {
  m_placeOf[namedPage] = place;
  m_movedHere.insert(place);
}
