#include "tests/support/DamagedCopy.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_set>

#include "tests/support/SyntheticFile.h"

namespace {

constexpr size_t kVersionAt = 0x14;
constexpr size_t kOwnerAt = 4;
constexpr size_t kNextPageAt = 4;
constexpr size_t kStoredKeyAt = 0x3E;
constexpr size_t kSectorSize = 512;
constexpr uint8_t kDataPageType = 1;
constexpr uint8_t kDefinitionPageType = 2;
constexpr uint8_t kUsageBitmapPageType = 5;
constexpr size_t kUsageBitmapAt = 4;
constexpr size_t kRowOffsetBits = 0x1FFF;
constexpr size_t kMostColumns = 255;

// Where each generation keeps the fields the damage aims at; a definition's column
// descriptors follow one slot per real index.
struct Places {
  size_t rowCount, rowTable, columnCount, logicalCount, realCount, nextLongValuePage, ownedMap;
  size_t realIndexSlots, realIndexSlot, descriptorSize;
};
constexpr Places kJet4Places{12, 14, 45, 47, 51, 21, 55, 63, 12, 25};
constexpr Places kJet3Places{8, 10, 25, 27, 31, 13, 35, 43, 8, 18};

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

std::vector<size_t> DamagedCopy::FirstDefinitionPages() const {
  const std::vector<size_t> definitions = PagesOfType(kDefinitionPageType);
  std::unordered_set<size_t> continued;
  for (size_t p : definitions) {
    const size_t next = Get32(PageStart(p) + kNextPageAt);
    if (next != p) continued.insert(next);
  }
  std::vector<size_t> first;
  for (size_t p : definitions) {
    if (!continued.count(p)) first.push_back(p);
  }
  return first;
}

std::vector<uint8_t> DamagedCopy::ColumnTypes(size_t tdefPage) const {
  // The chain joined as the engine joins it: the first page whole, the rest from byte 8.
  std::vector<uint8_t> definition;
  const std::vector<size_t> chain = DefinitionChain(tdefPage);
  for (size_t k = 0; k < chain.size(); ++k) {
    const auto page = m_bytes.begin() + static_cast<std::ptrdiff_t>(PageStart(chain[k]));
    definition.insert(definition.end(), page + (k == 0 ? 0 : 8), page + m_pageSize);
  }
  auto get = [&](size_t at, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width && at + i < definition.size(); ++i) v |= static_cast<uint32_t>(definition[at + i]) << (8 * i);
    return v;
  };
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  const size_t columns = std::min<size_t>(get(at.columnCount, 2), kMostColumns);
  const size_t descriptors = at.realIndexSlots + at.realIndexSlot * std::min<size_t>(get(at.realCount, 4), definition.size());
  std::vector<uint8_t> types;
  for (size_t c = 0; c < columns && descriptors + (c + 1) * at.descriptorSize <= definition.size(); ++c)
    types.push_back(definition[descriptors + c * at.descriptorSize]);
  return types;
}

std::vector<size_t> DamagedCopy::DataPagesOf(size_t tdefPage) const {
  std::vector<size_t> pages;
  for (size_t p : PagesOfType(kDataPageType)) {
    if (Get32(PageStart(p) + kOwnerAt) == tdefPage) pages.push_back(p);
  }
  return pages;
}

size_t DamagedCopy::RowCount(size_t dataPage) const {
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  return Get16(PageStart(dataPage) + at.rowCount);
}

std::vector<size_t> DamagedCopy::DataPagesWithRows() const {
  std::vector<size_t> pages;
  for (size_t p : PagesOfType(kDataPageType)) {
    if (RowCount(p) > 0) pages.push_back(p);
  }
  return pages;
}

// The map is a row of a data page: from its offset entry to the row before it (row 0
// to the page end).
bool DamagedCopy::OwnedMapRow(size_t tdefPage, size_t& start, size_t& end) const {
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  const uint32_t field = Get32(PageStart(tdefPage) + at.ownedMap);
  const size_t mapPage = field >> 8, row = field & 0xFF;
  if (mapPage == 0 || mapPage >= pageCount() || Get8(PageStart(mapPage)) != kDataPageType) return false;
  if (row >= RowCount(mapPage)) return false;
  const size_t entryAt = PageStart(mapPage) + at.rowTable + 2 * row;
  const size_t from = Get16(entryAt) & kRowOffsetBits;
  const size_t to = row == 0 ? m_pageSize : Get16(entryAt - 2) & kRowOffsetBits;
  if (from >= to || to > m_pageSize) return false;
  start = PageStart(mapPage) + from;
  end = PageStart(mapPage) + to;
  return true;
}

template <class Visit>
void DamagedCopy::ForEachMapBit(size_t tdefPage, Visit visit) const {
  constexpr size_t kNoPage = SIZE_MAX;
  size_t start = 0, end = 0;
  if (!OwnedMapRow(tdefPage, start, end)) return;
  auto fieldBits = [&](size_t from, size_t bytes) {
    for (size_t bit = from * 8; bit < (from + bytes) * 8; ++bit) visit(bit, kNoPage);
  };
  auto bitmapBits = [&](size_t from, size_t bytes, size_t firstPage) {
    for (size_t i = 0; i < bytes * 8 && firstPage + i < pageCount(); ++i) visit(from * 8 + i, firstPage + i);
  };
  fieldBits(start, 1);
  if (Get8(start) == 0 && end >= start + 5) {
    // Inline: the first page the bitmap covers, then one bit per page.
    fieldBits(start + 1, 4);
    bitmapBits(start + 5, end - start - 5, Get32(start + 1));
  } else if (Get8(start) == 1) {
    // Paged: bitmap pages, each covering the same number of pages in turn.
    const size_t pagesPerBitmap = (m_pageSize - kUsageBitmapAt) * 8;
    for (size_t j = 0, ref = start + 1; ref + 4 <= end; ++j, ref += 4) {
      fieldBits(ref, 4);
      const size_t bitmap = Get32(ref);
      if (bitmap == 0 || bitmap >= pageCount() || Get8(PageStart(bitmap)) != kUsageBitmapPageType) continue;
      bitmapBits(PageStart(bitmap) + kUsageBitmapAt, m_pageSize - kUsageBitmapAt, j * pagesPerBitmap);
    }
  }
}

std::vector<size_t> DamagedCopy::OwnedMapPages(size_t tdefPage) const {
  std::vector<size_t> pages;
  ForEachMapBit(tdefPage, [&](size_t bit, size_t page) {
    if (page < pageCount() && (Get8(bit / 8) >> (bit % 8) & 1)) pages.push_back(page);
  });
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::vector<size_t> DamagedCopy::OwnedMapBits(size_t tdefPage) const {
  std::vector<size_t> bits;
  ForEachMapBit(tdefPage, [&](size_t bit, size_t) { bits.push_back(bit); });
  return bits;
}

std::vector<size_t> DamagedCopy::OwnerFieldBits(size_t dataPage) const {
  std::vector<size_t> bits;
  const size_t field = PageStart(dataPage) + kOwnerAt;
  for (size_t bit = field * 8; bit < (field + 4) * 8 && bit / 8 < m_bytes.size(); ++bit) bits.push_back(bit);
  return bits;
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

DamagedCopy& DamagedCopy::FlipBit(size_t bit) {
  if (bit / 8 < m_bytes.size()) m_bytes[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
  return *this;
}

DamagedCopy& DamagedCopy::FlipRowOffsetBits(uint32_t seed, size_t pages) {
  const Places& at = m_jet3 ? kJet3Places : kJet4Places;
  std::vector<size_t> candidates = DataPagesWithRows();
  std::mt19937 random(seed);
  std::shuffle(candidates.begin(), candidates.end(), random);
  for (size_t i = 0; i < pages && i < candidates.size(); ++i) {
    const size_t page = candidates[i];
    const size_t rows = std::min(RowCount(page), (m_pageSize - at.rowTable) / 2);
    const size_t entry = PageStart(page) + at.rowTable + 2 * std::uniform_int_distribution<size_t>(0, rows - 1)(random);
    const unsigned bit = std::uniform_int_distribution<unsigned>(0, 15)(random);
    Put16(entry, static_cast<uint16_t>(Get16(entry) ^ (1u << bit)));
  }
  return *this;
}

DamagedCopy& DamagedCopy::TearPages(uint32_t seed, size_t pages) {
  const size_t sectors = m_pageSize / kSectorSize;
  std::vector<size_t> candidates = DataPagesWithRows();
  if (candidates.size() < 2) return *this;
  std::mt19937 random(seed);
  std::shuffle(candidates.begin(), candidates.end(), random);
  for (size_t i = 0; i < pages && i < candidates.size(); ++i) {
    const size_t torn = candidates[i];
    // The tail of a page of the same table fits the torn page's row offsets best.
    std::vector<size_t> others;
    for (size_t p : DataPagesOf(Get32(PageStart(torn) + kOwnerAt)))
      if (p != torn && RowCount(p) > 0) others.push_back(p);
    if (others.empty()) {
      for (size_t p : candidates)
        if (p != torn) others.push_back(p);
    }
    const size_t source = others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(random)];
    const size_t tail = kSectorSize * std::uniform_int_distribution<size_t>(1, sectors - 1)(random);
    std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(PageStart(source + 1) - tail), tail,
                m_bytes.begin() + static_cast<std::ptrdiff_t>(PageStart(torn + 1) - tail));
  }
  return *this;
}

DamagedCopy& DamagedCopy::ZeroRandomSectors(uint32_t seed, size_t count) {
  std::vector<size_t> sectors;
  for (size_t s = m_pageSize / kSectorSize; (s + 1) * kSectorSize <= m_bytes.size(); ++s) sectors.push_back(s);
  std::shuffle(sectors.begin(), sectors.end(), std::mt19937(seed));
  for (size_t i = 0; i < count && i < sectors.size(); ++i) {
    std::fill_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(sectors[i] * kSectorSize), kSectorSize, 0);
  }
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

DamagedCopy& DamagedCopy::Append(const std::vector<uint8_t>& file) {
  m_bytes.resize((m_bytes.size() + m_pageSize - 1) / m_pageSize * m_pageSize, 0);
  m_bytes.insert(m_bytes.end(), file.begin(), file.end());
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

DamagedCopy& DamagedCopy::MoveDefinitionsOntoFirstDataPages(size_t a, size_t b) {
  const std::vector<size_t> dataOfA = DataPagesOf(a), dataOfB = DataPagesOf(b);
  if (dataOfA.empty() || dataOfB.empty() || a == b) return *this;
  SwapPages(a, dataOfB.front());
  return SwapPages(b, dataOfA.front());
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
