#include "tests/support/DamageKinds.h"

#include <algorithm>
#include <random>

#include "engine/format/JetLayout.h"
#include "platform/core/WideText.h"
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/Corpus.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"

namespace recovery {

namespace {

constexpr uint32_t kOtherStoredKey = 0x5A5A1234;
constexpr size_t kCatalogPage = 2;
constexpr size_t kOwnerFieldBits = 32;

DamagedCopy Cut(const std::vector<uint8_t>& intact, size_t numerator, size_t denominator) {
  return std::move(DamagedCopy(intact).Truncate(intact.size() * numerator / denominator));
}

template <class T>
const T* PickOne(const std::vector<T>& from, std::mt19937& random) {
  if (from.empty()) return nullptr;
  return &from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
}

// One bit of the usage map of a table picked by the seed (among those whose map
// lists a page), itself picked by the seed.
DamagedCopy FlipOneMapBit(const std::vector<uint8_t>& intact, uint32_t seed) {
  DamagedCopy copy(intact);
  std::vector<size_t> mapped;
  for (size_t tdef : copy.FirstDefinitionPages())
    if (!copy.OwnedMapPages(tdef).empty()) mapped.push_back(tdef);
  std::mt19937 random(seed);
  const size_t* table = PickOne(mapped, random);
  if (!table) return copy;
  return std::move(copy.FlipBit(*PickOne(copy.OwnedMapBits(*table), random)));
}

// One bit of the owner field of a page that names its table and that the table's
// map lists, page and bit picked by the seed.
DamagedCopy FlipOneOwnerBit(const std::vector<uint8_t>& intact, uint32_t seed) {
  DamagedCopy copy(intact);
  std::vector<size_t> listed;
  for (size_t tdef : copy.FirstDefinitionPages()) {
    const std::vector<size_t> owned = copy.DataPagesOf(tdef);
    for (size_t page : copy.OwnedMapPages(tdef))
      if (std::binary_search(owned.begin(), owned.end(), page)) listed.push_back(page);
  }
  std::mt19937 random(seed);
  const size_t* page = PickOne(listed, random);
  if (!page) return copy;
  return std::move(copy.FlipBit(copy.OwnerFieldBits(*page).at(std::uniform_int_distribution<size_t>(0, kOwnerFieldBits - 1)(random))));
}

// Two tables of as many columns, of other types, both with rows: their definitions
// and first data pages change places, a pair picked by the seed.
DamagedCopy MoveDefinitionsOfOneWidth(const std::vector<uint8_t>& intact, uint32_t seed) {
  DamagedCopy copy(intact);
  struct Shape {
    size_t page;
    std::vector<uint8_t> types;
  };
  std::vector<Shape> shapes;
  for (size_t tdef : copy.FirstDefinitionPages()) {
    const std::vector<size_t> data = copy.DataPagesOf(tdef);
    if (tdef == kCatalogPage || data.empty() || copy.RowCount(data.front()) == 0) continue;
    std::vector<uint8_t> types = copy.ColumnTypes(tdef);
    std::sort(types.begin(), types.end());
    if (!types.empty()) shapes.push_back({tdef, std::move(types)});
  }
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < shapes.size(); ++i) {
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      if (shapes[i].types.size() == shapes[j].types.size() && shapes[i].types != shapes[j].types)
        pairs.emplace_back(shapes[i].page, shapes[j].page);
    }
  }
  std::mt19937 random(seed);
  const std::pair<size_t, size_t>* pair = PickOne(pairs, random);
  if (!pair) return copy;
  return std::move(copy.MoveDefinitionsOntoFirstDataPages(pair->first, pair->second));
}

// The definition page (not the catalog's) that the most data pages name.
DamagedCopy ZeroBusiestDefinition(const std::vector<uint8_t>& intact, uint32_t) {
  DamagedCopy copy(intact);
  size_t busiest = 0, most = 0;
  for (size_t tdef : copy.FirstDefinitionPages()) {
    const size_t pages = copy.DataPagesOf(tdef).size();
    if (tdef != kCatalogPage && pages > most) busiest = tdef, most = pages;
  }
  if (busiest != 0) copy.ZeroPage(busiest);
  return copy;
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

const std::vector<DamageKind>& EvidenceDamageKinds() {
  static const std::vector<DamageKind> kinds = {
      {"one map bit flipped", Floor::EveryRow, 0, FlipOneMapBit, 100, true},
      {"one owner bit flipped", Floor::EveryRow, 0, FlipOneOwnerBit, 100, true},
      {"row offsets of 8 pages", Floor::UndamagedPages, 0,
       [](const auto& b, uint32_t seed) { return std::move(DamagedCopy(b).FlipRowOffsetBits(seed, 8)); }},
      {"another file appended", Floor::UndamagedPages, 0,
       [](const auto& b, uint32_t) {
         return std::move(DamagedCopy(b).Append(AnotherDatabase(b)));
       }},
      {"a copy of itself appended", Floor::UndamagedPages, 0,
       [](const auto& b, uint32_t) { return std::move(DamagedCopy(b).Append(b)); }},
      {"definitions moved", Floor::MovedPages, 0, MoveDefinitionsOfOneWidth},
      {"a definition zeroed", Floor::UndamagedPages, 0, ZeroBusiestDefinition},
      {"4 pages torn", Floor::UndamagedPages, 0,
       [](const auto& b, uint32_t seed) { return std::move(DamagedCopy(b).TearPages(seed, 4)); }},
      {"6 sectors zeroed", Floor::UndamagedPages, 0,
       [](const auto& b, uint32_t seed) { return std::move(DamagedCopy(b).ZeroRandomSectors(seed, 6)); }},
  };
  return kinds;
}

std::vector<DamageKind> EveryDamageKind() {
  std::vector<DamageKind> kinds = DamageKinds();
  kinds.insert(kinds.end(), EvidenceDamageKinds().begin(), EvidenceDamageKinds().end());
  return kinds;
}

namespace {

std::vector<uint8_t> BuildAnotherDatabase(bool jet3) {
  AccessFileBuilder file = jet3 ? AccessFileBuilder::Jet3() : AccessFileBuilder::Jet4();
  std::vector<AccessFileBuilder::Row> names, rates;
  for (int i = 1; i <= 14; ++i) {
    names.push_back({{RowBuilder::U32(static_cast<uint32_t>(i)), file.Text(u"Appended row " + text::Number(i))}});
    rates.push_back({{RowBuilder::U32(static_cast<uint32_t>(100 + i)), RowBuilder::F64(i * 0.75)}});
  }
  const AccessFileBuilder::Index key{u"PrimaryKey", {0}, AccessFileBuilder::kPrimary};
  file.AddCatalogRow({.id = file.AddTable({{u"Id", jet::kTypeLong, 4}, {u"Name", jet::kTypeText, 0}}, {key}, names),
                      .name = u"Table1"});
  file.AddCatalogRow({.id = file.AddTable({{u"Code", jet::kTypeLong, 4}, {u"Rate", jet::kTypeDouble, 8}}, {key}, rates),
                      .name = u"Rates"});
  TempDir dir;
  file.Write(dir / "another.mdb");
  return ReadWholeFile(dir / "another.mdb");
}

// Real files that a copy gone wrong can have appended, by generation: the first one
// at hand that is not the damaged file itself.
const std::vector<std::vector<uint8_t>>& RealDatabases(bool jet3) {
  static const auto read = [](std::initializer_list<const char*> names) {
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : names) {
      if (std::filesystem::is_regular_file(CorpusFolder() / name)) files.push_back(ReadWholeFile(CorpusFolder() / name));
    }
    return files;
  };
  static const std::vector<std::vector<uint8_t>> jet3Files = read({"V1997/indexTestV1997.mdb", "V1997/compIndexTestV1997.mdb"});
  static const std::vector<std::vector<uint8_t>> jet4Files = read({"V2003/indexTestV2003.mdb", "V2003/compIndexTestV2003.mdb"});
  return jet3 ? jet3Files : jet4Files;
}

}  // namespace

std::vector<uint8_t> AnotherDatabase(const std::vector<uint8_t>& file) {
  const bool jet3 = DamagedCopy(file).jet3();
  for (const std::vector<uint8_t>& real : RealDatabases(jet3)) {
    if (real != file) return real;
  }
  static const std::vector<uint8_t> synthetic[] = {BuildAnotherDatabase(false), BuildAnotherDatabase(true)};
  return synthetic[jet3 ? 1 : 0];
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
  if (kind.floor == Floor::EveryRow) return IntactRowCount(intact);
  if (kind.floor == Floor::MovedPages) return RowsSurvivingMoves(intact, intactBytes, copy);
  const std::vector<bool> damaged = DamagedPages(intactBytes, copy, kind.shift);
  return RowsOnUndamagedPages(intact, [&](int page) {
    return page >= 0 && (static_cast<size_t>(page) >= damaged.size() || damaged[page]);
  });
}

}  // namespace recovery
