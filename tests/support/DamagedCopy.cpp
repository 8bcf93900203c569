#include "tests/support/DamagedCopy.h"

#include <algorithm>
#include <random>
#include <unordered_set>

#include "tests/support/SyntheticFile.h"

namespace {

constexpr size_t kVersionAt = 0x14;
constexpr size_t kOwnerAt = 4;
constexpr size_t kNextPageAt = 4;
constexpr size_t kStoredKeyAt = 0x3E;

// Where each generation keeps the fields the damage aims at.
struct Places {
  size_t rowCount, rowTable, columnCount, logicalCount, realCount, nextLongValuePage, ownedMap;
};
constexpr Places kJet4Places{12, 14, 45, 47, 51, 21, 55};
constexpr Places kJet3Places{8, 10, 25, 27, 31, 13, 35};

}  // namespace

DamagedCopy::DamagedCopy(std::vector<uint8_t> intact) : m_bytes(std::move(intact)) {
  m_jet3 = m_bytes.size() > kVersionAt && m_bytes[kVersionAt] == 0;
  m_pageSize = m_jet3 ? 2048 : 4096;
}

void DamagedCopy::Put8(size_t at, uint8_t v) {
  if (at < m_bytes.size()) m_bytes[at] = v;
}

void DamagedCopy::Put16(size_t at, uint16_t v) {
  Put8(at, static_cast<uint8_t>(v));
  Put8(at + 1, static_cast<uint8_t>(v >> 8));
}

void DamagedCopy::Put32(size_t at, uint32_t v) {
  Put16(at, static_cast<uint16_t>(v));
  Put16(at + 2, static_cast<uint16_t>(v >> 16));
}

std::vector<size_t> DamagedCopy::PagesOfType(uint8_t type) const {
  std::vector<size_t> pages;
  for (size_t p = 1; p < pageCount(); ++p) {
    if (Get8(PageStart(p)) == type) pages.push_back(p);
  }
  return pages;
}

std::vector<size_t> DamagedCopy::DefinitionChain(size_t tdefPage) const {
  std::vector<size_t> chain;
  std::unordered_set<size_t> seen;
  for (size_t p = tdefPage; p != 0 && p < pageCount() && seen.insert(p).second;) {
    chain.push_back(p);
    p = Get32(PageStart(p) + kNextPageAt);
  }
  return chain;
}

DamagedCopy& DamagedCopy::Truncate(size_t length) {
  if (length < m_bytes.size()) m_bytes.resize(length);
  return *this;
}

DamagedCopy& DamagedCopy::ZeroPage(size_t page) {
  for (size_t i = 0; i < m_pageSize; ++i) Put8(PageStart(page) + i, 0);
  return *this;
}

DamagedCopy& DamagedCopy::FlipBytes(uint32_t seed, int count, size_t from) {
  if (from >= m_bytes.size()) return *this;
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> place(from, m_bytes.size() - 1);
  std::uniform_int_distribution<int> change(1, 255);
  for (int i = 0; i < count; ++i) m_bytes[place(random)] ^= static_cast<uint8_t>(change(random));
  return *this;
}

DamagedCopy& DamagedCopy::FlipBits(uint32_t seed, int count, size_t from) {
  if (from >= m_bytes.size()) return *this;
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> place(from, m_bytes.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  for (int i = 0; i < count; ++i) m_bytes[place(random)] ^= static_cast<uint8_t>(1u << bit(random));
  return *this;
}

DamagedCopy& DamagedCopy::ZeroRandomPages(uint32_t seed, size_t count) {
  std::vector<size_t> pages;
  for (size_t p = 1; p < pageCount(); ++p) pages.push_back(p);
  std::shuffle(pages.begin(), pages.end(), std::mt19937(seed));
  for (size_t i = 0; i < count && i < pages.size(); ++i) ZeroPage(pages[i]);
  return *this;
}

DamagedCopy& DamagedCopy::PutInFront(const std::vector<uint8_t>& prefix) {
  m_bytes.insert(m_bytes.begin(), prefix.begin(), prefix.end());
  return *this;
}

void DamagedCopy::MovePages(const std::vector<size_t>& newPlace) {
  std::vector<uint8_t> moved = m_bytes;
  for (size_t p = 0; p < newPlace.size(); ++p) {
    std::copy(m_bytes.begin() + static_cast<std::ptrdiff_t>(PageStart(p)),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(PageStart(p + 1)),
              moved.begin() + static_cast<std::ptrdiff_t>(PageStart(newPlace[p])));
  }
  m_bytes = std::move(moved);
  if (m_placeOf.empty()) {
    for (size_t p = 0; p < newPlace.size(); ++p) m_placeOf.push_back(p);
  }
  for (size_t& place : m_placeOf) {
    if (place < newPlace.size()) place = newPlace[place];
  }
}

DamagedCopy& DamagedCopy::ShufflePages(uint32_t seed) {
  std::vector<size_t> newPlace;
  for (size_t p = 0; p < pageCount(); ++p) newPlace.push_back(p);
  if (newPlace.size() > 1) std::shuffle(newPlace.begin() + 1, newPlace.end(), std::mt19937(seed));
  MovePages(newPlace);
  return *this;
}

DamagedCopy& DamagedCopy::SwapPages(size_t a, size_t b) {
  std::vector<size_t> newPlace;
  for (size_t p = 0; p < pageCount(); ++p) newPlace.push_back(p);
  if (a < newPlace.size() && b < newPlace.size()) std::swap(newPlace[a], newPlace[b]);
  MovePages(newPlace);
  return *this;
}

DamagedCopy& DamagedCopy::SwapRandomPages(uint32_t seed, size_t pairs) {
  std::vector<size_t> pages;
  for (size_t p = 1; p < pageCount(); ++p) pages.push_back(p);
  std::shuffle(pages.begin(), pages.end(), std::mt19937(seed));
  for (size_t i = 0; i + 1 < pages.size() && i < 2 * pairs; i += 2) SwapPages(pages[i], pages[i + 1]);
  return *this;
}

DamagedCopy& DamagedCopy::SwapDefinitionPages(uint32_t seed) {
  std::vector<size_t> pages = PagesOfType(2);
  std::shuffle(pages.begin(), pages.end(), std::mt19937(seed));
  for (size_t i = 0; i + 1 < pages.size(); i += 2) SwapPages(pages[i], pages[i + 1]);
  return *this;
}

DamagedCopy& DamagedCopy::ShuffleClusters(uint32_t seed) {
  constexpr size_t kClusterBytes = 4096;
  const size_t pagesPerCluster = kClusterBytes / m_pageSize;
  const size_t clusters = pageCount() / pagesPerCluster;
  std::vector<size_t> clusterPlace;
  for (size_t c = 0; c < clusters; ++c) clusterPlace.push_back(c);
  if (clusters > 1) std::shuffle(clusterPlace.begin() + 1, clusterPlace.end(), std::mt19937(seed));
  std::vector<size_t> newPlace;
  for (size_t p = 0; p < pageCount(); ++p) {
    const size_t cluster = p / pagesPerCluster;
    newPlace.push_back(cluster < clusters ? clusterPlace[cluster] * pagesPerCluster + p % pagesPerCluster : p);
  }
  MovePages(newPlace);
  return *this;
}

size_t DamagedCopy::PlaceOf(size_t intactPage) const {
  return intactPage < m_placeOf.size() ? m_placeOf[intactPage] : intactPage;
}

DamagedCopy& DamagedCopy::LoopDefinitionChain(size_t tdefPage) {
  const std::vector<size_t> chain = DefinitionChain(tdefPage);
  if (!chain.empty()) Put32(PageStart(chain.back()) + kNextPageAt, static_cast<uint32_t>(tdefPage));
  return *this;
}

DamagedCopy& DamagedCopy::SetColumnCount(size_t tdefPage, uint16_t count) {
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  Put16(PageStart(tdefPage) + at.columnCount, count);
  return *this;
}

DamagedCopy& DamagedCopy::SetIndexCounts(size_t tdefPage, uint32_t logical, uint32_t real) {
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  Put32(PageStart(tdefPage) + at.logicalCount, logical);
  Put32(PageStart(tdefPage) + at.realCount, real);
  return *this;
}

DamagedCopy& DamagedCopy::SetRowDirectory(size_t dataPage, uint16_t rowCount, uint16_t entry) {
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  const size_t page = PageStart(dataPage);
  Put16(page + at.rowCount, rowCount);
  for (size_t r = 0; r < rowCount && at.rowTable + 2 * r + 2 <= m_pageSize; ++r) Put16(page + at.rowTable + 2 * r, entry);
  return *this;
}

template <class Visit>
void DamagedCopy::ForEachRow(size_t dataPage, Visit visit) const {
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  const size_t page = PageStart(dataPage);
  const size_t offsetMask = m_pageSize - 1;
  const size_t rows = Get16(page + at.rowCount);
  const size_t directoryEnd = at.rowTable + 2 * rows;
  for (size_t r = 0; r < rows && directoryEnd <= m_pageSize; ++r) {
    const size_t start = Get16(page + at.rowTable + 2 * r) & offsetMask;
    const size_t endAfter = r == 0 ? m_pageSize : Get16(page + at.rowTable + 2 * (r - 1)) & offsetMask;
    if (start < directoryEnd || endAfter == 0 || start + 1 >= endAfter) continue;
    visit(page + start, page + endAfter - 1);
  }
}

DamagedCopy& DamagedCopy::FillBelowNullBitmaps(size_t dataPage, uint8_t fill, size_t width) {
  std::vector<std::pair<size_t, size_t>> rows;
  ForEachRow(dataPage, [&](size_t start, size_t end) { rows.emplace_back(start, end); });
  for (const auto& [start, end] : rows) {
    const size_t storedColumns = m_jet3 ? Get8(start) : Get16(start);
    const size_t bitmap = storedColumns == 0 ? 1 : (storedColumns - 1) / 8 + 1;
    if (end < start + bitmap + width) continue;
    for (size_t i = 0; i < width; ++i) Put8(end - bitmap - i, fill);
  }
  return *this;
}

DamagedCopy& DamagedCopy::SetStoredColumnCounts(size_t dataPage, uint16_t count) {
  std::vector<size_t> starts;
  ForEachRow(dataPage, [&](size_t start, size_t) { starts.push_back(start); });
  for (size_t start : starts) {
    if (m_jet3) Put8(start, static_cast<uint8_t>(count));
    else Put16(start, count);
  }
  return *this;
}

DamagedCopy& DamagedCopy::SetLongValueHeader(size_t page, size_t offset, uint16_t length, uint16_t flags, uint8_t row,
                                             uint32_t lvalPage) {
  const size_t at = PageStart(page) + offset;
  Put16(at, length);
  Put16(at + 2, flags);
  Put8(at + 4, row);
  Put16(at + 5, static_cast<uint16_t>(lvalPage));
  Put8(at + 7, static_cast<uint8_t>(lvalPage >> 16));
  return *this;
}

uint32_t DamagedCopy::LongValuePage(size_t page, size_t offset) const {
  const size_t at = PageStart(page) + offset;
  return Get16(at + 5) | static_cast<uint32_t>(Get8(at + 7)) << 16;
}

DamagedCopy& DamagedCopy::SetNextLongValuePage(size_t page, uint32_t next) {
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  Put16(PageStart(page) + at.nextLongValuePage, static_cast<uint16_t>(next));
  Put8(PageStart(page) + at.nextLongValuePage + 2, static_cast<uint8_t>(next >> 16));
  return *this;
}

DamagedCopy& DamagedCopy::SetStoredKey(uint32_t key) {
  Put32(kStoredKeyAt, key);
  return *this;
}

DamagedCopy& DamagedCopy::SetOwner(size_t dataPage, uint32_t owner) {
  Put32(PageStart(dataPage) + kOwnerAt, owner);
  return *this;
}

bool DamagedCopy::ZeroOwnedMapReference(size_t tdefPage) {
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  const uint32_t field = Get32(PageStart(tdefPage) + at.ownedMap);
  const size_t mapPage = field >> 8, row = field & 0xFF;
  if (mapPage == 0 || mapPage >= pageCount() || row >= Get16(PageStart(mapPage) + at.rowCount)) return false;
  const size_t start = PageStart(mapPage) + (Get16(PageStart(mapPage) + at.rowTable + 2 * row) & (m_pageSize - 1));
  // Type 0 keeps one reference (its first page), type 1 a list of bitmap pages.
  const size_t references = Get8(start) == 0 ? 1 : Get8(start) == 1 ? (m_jet3 ? 33 : 17) : 0;
  for (size_t i = 0; i < references; ++i) {
    const size_t ref = start + 1 + 4 * i;
    if (ref + 4 > PageStart(mapPage + 1) || Get32(ref) == 0) continue;
    Put32(ref, 0);
    return true;
  }
  return false;
}

void DamagedCopy::Write(const std::filesystem::path& path) const { WriteWholeFile(path, m_bytes); }
