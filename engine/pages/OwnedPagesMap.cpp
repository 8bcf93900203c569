#include "engine/pages/OwnedPagesMap.h"

#include <climits>
#include <map>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"

namespace {

bool ReadPageOfType(MdbParent& engine, const PageGeometry& geometry, uint64_t page, uint8_t type) {
  if (page == 0 || page > INT_MAX || !engine.ReadPage(static_cast<int>(page))) return false;
  return ByteView(engine.m_pPageBuf, geometry.pageSize).u8or(jet::kPageTypeAt, 0) == type;
}

// Calls mark(first + n) for every set bit n of the bitmap, low bit first.
template <class Mark>
void ForEachSetBit(ByteView bitmap, uint64_t first, Mark mark) {
  uint8_t bits = 0;
  for (size_t i = 0; bitmap.u8(i, bits); ++i) {
    for (unsigned k = 0; bits != 0; ++k, bits >>= 1) {
      if (bits & 1) mark(first + i * 8 + k);
    }
  }
}

}  // namespace

void OwnedPagesMap::Mark(uint64_t page) {
  if (page > jet::kLastNameablePage) m_beyondAnyFile = true;
  if (page >= m_wholePages) ++m_pastTheEnd;
  if (page >= m_owned.size() || m_owned[page]) return;
  m_owned[page] = true;
  m_listed.push_back(page);
}

OwnedPagesMap::Reading OwnedPagesMap::Read(MdbParent& engine, const PageGeometry& geometry, int64_t tdefPage) {
  m_owned.clear();
  m_listed.clear();
  m_pastTheEnd = 0;
  m_beyondAnyFile = false;
  if (tdefPage < 0 || !ReadPageOfType(engine, geometry, static_cast<uint64_t>(tdefPage), jet::kDefinitionPage))
    return Reading::NoMap;
  uint32_t mapField = 0;
  if (!ByteView(engine.m_pPageBuf, geometry.pageSize).u32(geometry.ownedMapOffset, mapField) || mapField == 0)
    return Reading::NoMap;
  m_owned.assign(engine.m_nPageCount + 1, false);
  m_wholePages = engine.m_nPageCount;
  return ReadMap(engine, geometry, mapField) ? Reading::Read : Reading::Unreadable;
}

// The map is one row of a data page, neither moved nor deleted; rows run from their
// offset entry to the start of the row before them (row 0 to the end of the page).
bool OwnedPagesMap::ReadMap(MdbParent& engine, const PageGeometry& geometry, uint32_t mapField) {
  const ByteView page(engine.m_pPageBuf, geometry.pageSize);
  const unsigned rowIndex = mapField & jet::kOwnedMapRowBits;
  if (!ReadPageOfType(engine, geometry, mapField >> jet::kOwnedMapPageShift, jet::kDataPage)) return false;
  uint16_t rowCount = 0, entry = 0, endEntry = 0;
  if (!page.u16(geometry.rowCountOffset, rowCount) || rowIndex >= rowCount) return false;
  if (!page.u16(geometry.rowTableOffset + 2 * rowIndex, entry) || (entry & jet::kRowFlags)) return false;
  size_t end = geometry.pageSize;
  if (rowIndex > 0) {
    if (!page.u16(geometry.rowTableOffset + 2 * (rowIndex - 1), endEntry)) return false;
    end = endEntry & jet::kRowOffsetBits;
  }
  const size_t start = entry & jet::kRowOffsetBits;
  if (start >= end) return false;
  ByteView inPage = page.sub(start, end - start);
  if (inPage.empty()) return false;
  // The paged form reads further pages into the page buffer: keep the row apart.
  std::vector<uint8_t> rowBytes(inPage.data(), inPage.data() + inPage.size());
  ByteView row(rowBytes.data(), rowBytes.size());
  bool read = false;
  switch (row.u8or(0, 0xFF)) {
    case jet::kInlineUsageMap: read = ReadInlineMap(row); break;
    case jet::kPagedUsageMap: read = ReadPagedMap(engine, geometry, row); break;
    default: return false;
  }
  if (!read || m_beyondAnyFile) {
    m_owned.assign(m_owned.size(), false);
    m_listed.clear();
    m_pastTheEnd = 0;
    return false;
  }
  return true;
}

OwnedPagesMap::ListedPages OwnedPagesMap::TableTheListedPagesName(const MdbParent& engine) const {
  const std::vector<int>& owners = engine.m_vecPageOwner;
  ListedPages listed;
  listed.lost = m_pastTheEnd;
  std::map<int64_t, size_t> naming;
  for (uint64_t page : m_listed) {
    const uint8_t type = engine.m_pageCensus.TypeOf(page);
    // A blank page, or one the scan could not read, says nothing against the map;
    // the header page is nobody's.
    if (type == jet::kBlankPage && page != 0) {
      ++listed.lost;
      continue;
    }
    ++listed.pages;
    if (type != jet::kDataPage || page == 0 || page >= owners.size() || owners[page] <= 0) continue;
    ++naming[owners[page]];
  }
  for (const auto& [named, count] : naming) {
    if (count > listed.naming) {
      listed.mostNamed = named, listed.naming = count;
    } else if (count == listed.naming) {
      listed.mostNamed = 0;  // no page is named more often than every other
    }
  }
  return listed;
}

// The first page the map covers, then one bit per page.
bool OwnedPagesMap::ReadInlineMap(ByteView row) {
  uint32_t firstPage = 0;
  if (!row.u32(jet::kInlineMapFirstPageAt, firstPage)) return false;
  const ByteView bits = row.sub(jet::kInlineMapBitsAt, row.size() - jet::kInlineMapBitsAt);
  ForEachSetBit(bits, firstPage, [this](uint64_t p) { Mark(p); });
  return true;
}

// A list of bitmap pages, each covering the same number of pages in turn; 0 stands
// for a stretch where the table owns nothing.
bool OwnedPagesMap::ReadPagedMap(MdbParent& engine, const PageGeometry& geometry, ByteView row) {
  const uint64_t pagesPerBitmap = static_cast<uint64_t>(geometry.pageSize - jet::kUsageBitmapAt) * 8;
  const ByteView page(engine.m_pPageBuf, geometry.pageSize);
  uint32_t bitmapPage = 0;
  for (size_t j = 0; row.u32(jet::kPagedMapPagesAt + 4 * j, bitmapPage); ++j) {
    if (bitmapPage == 0) continue;
    if (!ReadPageOfType(engine, geometry, bitmapPage, jet::kUsageBitmapPage)) return false;
    ByteView bitmap = page.sub(jet::kUsageBitmapAt, geometry.pageSize - jet::kUsageBitmapAt);
    ForEachSetBit(bitmap, j * pagesPerBitmap, [this](uint64_t p) { Mark(p); });
  }
  return true;
}
