#include "engine/pages/OwnedPagesMap.h"

#include <climits>

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "platform/core/WideText.h"

namespace {

constexpr char16_t kMapNotUsed[] =
    u"The usage map of the table at page %lld does not agree with its data pages and was not used.";
constexpr char16_t kMapUnreadable[] = u"The usage map of the table at page %lld cannot be read and was not used.";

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

void OwnedPagesMap::Forget() {
  m_tdefPage = -1;
  m_readable = false;
  m_owned.clear();
}

bool OwnedPagesMap::Owns(int64_t page) const {
  return m_readable && page >= 0 && static_cast<uint64_t>(page) < m_owned.size() && m_owned[page];
}

void OwnedPagesMap::Mark(uint64_t page) {
  if (page < m_owned.size()) m_owned[page] = true;
}

void OwnedPagesMap::Load(MdbParent& engine, const PageGeometry& geometry, int64_t tdefPage) {
  Forget();
  m_tdefPage = tdefPage;
  if (tdefPage < 0 || !ReadPageOfType(engine, geometry, static_cast<uint64_t>(tdefPage), jet::kDefinitionPage)) return;
  uint32_t mapField = 0;
  if (!ByteView(engine.m_pPageBuf, geometry.pageSize).u32(geometry.ownedMapOffset, mapField) || mapField == 0) return;

  m_owned.assign(engine.m_nPageCount + 1, false);
  const char16_t* damage = nullptr;
  if (!ReadMap(engine, geometry, mapField)) {
    damage = kMapUnreadable;
  } else if (!AgreesWithOwnerScan(engine, tdefPage)) {
    damage = kMapNotUsed;
  }
  m_readable = damage == nullptr;
  if (damage) {
    m_owned.clear();
    engine.m_damageLog.Tell(engine, text::Format(damage, tdefPage));
  }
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
  switch (row.u8or(0, 0xFF)) {
    case jet::kInlineUsageMap: return ReadInlineMap(row);
    case jet::kPagedUsageMap: return ReadPagedMap(engine, geometry, row);
    default: return false;
  }
}

// Access lists a table's live data pages in its map and leaves the pages it freed
// naming the table, so however few of those pages a map lists, it is sound when
// each page it lists is a data page naming the table (or blank: the file may have
// been extended past what was written). A damaged map (a reference zeroed, a first
// page changed, bits flipped) lists pages of another kind or owner, or none of the
// pages that name the table; then the owner field alone decides.
bool OwnedPagesMap::AgreesWithOwnerScan(const MdbParent& engine, int64_t tdefPage) const {
  const std::vector<int>& owners = engine.m_vecPageOwner;
  if (!m_owned.empty() && m_owned[0]) return false;  // the header page is nobody's
  bool namesTable = false, listsTable = false;
  for (size_t page = 1; page < owners.size(); ++page) {
    const bool listed = page < m_owned.size() && m_owned[page];
    const bool named = owners[page] == tdefPage;
    namesTable = namesTable || named;
    if (!listed) continue;
    const uint8_t type = engine.m_pageCensus.TypeOf(page);
    // A blank page, or one the scan could not read, says nothing against the map.
    if (type == jet::kBlankPage) continue;
    if (type != jet::kDataPage || !named) return false;
    listsTable = true;
  }
  return listsTable || !namesTable;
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
