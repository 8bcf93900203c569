#include "tests/support/DamageKinds.h"

#include <algorithm>

namespace recovery {

namespace {

constexpr uint32_t kOtherStoredKey = 0x5A5A1234;

DamagedCopy Cut(const std::vector<uint8_t>& intact, size_t numerator, size_t denominator) {
  return std::move(DamagedCopy(intact).Truncate(intact.size() * numerator / denominator));
}

}  // namespace

const std::vector<DamageKind>& DamageKinds() {
  static const std::vector<DamageKind> kinds = {
      {"cut to 50%", Floor::UndamagedPages, 0, [](const auto& b, uint32_t) { return Cut(b, 1, 2); }},
      {"cut to 90%", Floor::UndamagedPages, 0, [](const auto& b, uint32_t) { return Cut(b, 9, 10); }},
      {"16 pages zeroed", Floor::Reference, 0,
       [](const auto& b, uint32_t seed) { return std::move(DamagedCopy(b).ZeroRandomPages(seed, 16)); }},
      {"64 bits flipped", Floor::Reference, 0,
       [](const auto& b, uint32_t seed) { return std::move(DamagedCopy(b).FlipBits(seed, 64, 0)); }},
      {"header page zeroed", Floor::UndamagedPages, 0,
       [](const auto& b, uint32_t) { return std::move(DamagedCopy(b).ZeroPage(0)); }},
      {"100 bytes in front", Floor::UndamagedPages, 100,
       [](const auto& b, uint32_t) { return std::move(DamagedCopy(b).PutInFront(std::vector<uint8_t>(100, 0x5A))); }},
      {"catalog page zeroed", Floor::UndamagedPages, 0,
       [](const auto& b, uint32_t) { return std::move(DamagedCopy(b).ZeroPage(2)); }},
      {"page key changed", Floor::UndamagedPages, 0,
       [](const auto& b, uint32_t) { return std::move(DamagedCopy(b).SetStoredKey(kOtherStoredKey)); }},
      {"definition pages swapped", Floor::MovedPages, 0,
       [](const auto& b, uint32_t seed) { return std::move(DamagedCopy(b).SwapDefinitionPages(seed)); }},
      {"16 page pairs swapped", Floor::MovedPages, 0,
       [](const auto& b, uint32_t seed) { return std::move(DamagedCopy(b).SwapRandomPages(seed, 16)); }},
      {"4 KB clusters shuffled", Floor::MovedPages, 0,
       [](const auto& b, uint32_t seed) { return std::move(DamagedCopy(b).ShuffleClusters(seed)); }, 99},
  };
  return kinds;
}

std::vector<bool> DamagedPages(const std::vector<uint8_t>& intact, const DamagedCopy& copy, size_t shift) {
  const size_t pageSize = DamagedCopy(intact).pageSize();
  const std::vector<uint8_t>& bytes = copy.bytes();
  std::vector<bool> damaged;
  for (size_t start = 0; start < intact.size(); start += pageSize) {
    const size_t end = std::min(start + pageSize, intact.size());
    const size_t at = start + shift;
    const bool whole = at <= bytes.size() && end - start <= bytes.size() - at;
    damaged.push_back(!whole || !std::equal(intact.begin() + static_cast<std::ptrdiff_t>(start),
                                            intact.begin() + static_cast<std::ptrdiff_t>(end),
                                            bytes.begin() + static_cast<std::ptrdiff_t>(at)));
  }
  return damaged;
}

namespace {

// Whether page p of the intact file lies whole at `place` in the copy.
bool WholeAt(const std::vector<uint8_t>& intact, const DamagedCopy& copy, size_t pageSize, size_t p, size_t place) {
  const size_t start = p * pageSize, at = place * pageSize;
  const std::vector<uint8_t>& bytes = copy.bytes();
  if (start + pageSize > intact.size() || at + pageSize > bytes.size()) return false;
  return std::equal(intact.begin() + static_cast<std::ptrdiff_t>(start),
                    intact.begin() + static_cast<std::ptrdiff_t>(start + pageSize),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// A row survives the moves when the pages the scan finds (its data page and the
// first page of its definition) lie whole anywhere, and the pages found by their
// number (the rest of the definition, long values) still lie where that says.
size_t RowsSurvivingMoves(const std::vector<IntactTable>& intact, const std::vector<uint8_t>& intactBytes,
                          const DamagedCopy& copy) {
  const size_t pageSize = copy.pageSize();
  size_t rows = 0;
  for (const IntactTable& table : intact) {
    for (const IntactRow& row : table.rows) {
      const bool survives = std::all_of(row.pages.begin(), row.pages.end(), [&](int page) {
        const auto p = static_cast<size_t>(page);
        const bool foundByScan = page == row.dataPage || page == table.tdefPage;
        return page >= 0 && WholeAt(intactBytes, copy, pageSize, p, foundByScan ? copy.PlaceOf(p) : p);
      });
      if (survives) ++rows;
    }
  }
  return rows;
}

}  // namespace

size_t RowsTheDamageLeaves(const DamageKind& kind, const std::vector<IntactTable>& intact, const std::vector<uint8_t>& intactBytes,
                 const DamagedCopy& copy) {
  if (kind.floor == Floor::MovedPages) return RowsSurvivingMoves(intact, intactBytes, copy);
  const std::vector<bool> damaged = DamagedPages(intactBytes, copy, kind.shift);
  return RowsOnUndamagedPages(intact, [&](int page) {
    return page >= 0 && (static_cast<size_t>(page) >= damaged.size() || damaged[page]);
  });
}

}  // namespace recovery
