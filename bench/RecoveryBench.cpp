// Rows recovered and rows invented on damaged copies of real files, beside what
// mdb-export gives back from the same copies; bench/recovery builds and runs it. Ours
// is what the user takes home: the copy opened in each mode through the program's
// own workflow and saved into a new database, read back and held against the Save
// of the intact file. The figures are printed, not judged: the damage sweep of the
// tests asserts the floors and the goals.
//   tabrevive_recovery_bench [--orders FILE] [FILE|FOLDER ...]
// Without files it reads the shared test data. --orders names the 100,000-row
// benchmark file, whose table Orders gets its own damage.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "tests/support/DamageKinds.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkflowReadings.h"

namespace fs = std::filesystem;
using namespace recovery;

namespace {

// mdb-export needs a few seconds for the 100,000-row file, and does not end on some
// damaged copies.
constexpr int kBenchReferenceSeconds = 30;
// Copies of each one-bit kind of the 100,000-row file, one bit each.
constexpr uint32_t kOrdersBitCopies = 4;

struct Figures {
  size_t copies = 0, intact = 0, floor = 0;
  RowTally advanced, standard, reference;

  void Add(const Figures& other) {
    copies += other.copies, intact += other.intact, floor += other.floor;
    advanced += other.advanced, standard += other.standard, reference += other.reference;
  }
};

// What the copies of one file are held against.
struct Original {
  fs::path path;
  std::vector<uint8_t> bytes;
  IntactReading intact;
  std::vector<SavedTable> saved;  // the Save of the intact file, system tables too
  std::set<std::string> userTables;
  ReferenceReading reference;
};

bool IsEncrypted(const fs::path& file) { return file.filename().string().rfind("office-agile", 0) == 0; }

std::vector<fs::path> FilesIn(const std::vector<std::string>& arguments) {
  std::vector<fs::path> files;
  for (const std::string& argument : arguments) {
    if (!fs::is_directory(argument)) {
      files.push_back(argument);
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(argument)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".mdb" || ext == ".accdb") && !IsEncrypted(entry.path()))
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

Original ReadOriginal(const fs::path& path, const fs::path& folder) {
  Original original{path, ReadWholeFile(path), ReadIntactFile(path), {}, {}, {}};
  original.saved = ReadSaved(path, kStandardMode, true, folder);
  for (const IntactTable& table : original.intact.user) original.userTables.insert(text::ToUtf8(table.name));
  if (ReferenceAvailable()) original.reference = ReadReference(path, original.intact.user, kBenchReferenceSeconds);
  return original;
}

// One damaged copy saved in both modes and read by mdb-export.
Figures Measure(const Original& original, const DamageKind& kind, const DamagedCopy& copy, const fs::path& folder) {
  const fs::path file = folder / ("copy" + original.path.extension().string());
  copy.Write(file);
  Figures f;
  f.copies = 1;
  f.intact = IntactRowCount(original.intact.user);
  f.advanced = TallySaved(original.saved, original.userTables, ReadSaved(file, kAdvancedMode, false, folder));
  f.standard = TallySaved(original.saved, original.userTables, ReadSaved(file, kStandardMode, false, folder));
  if (ReferenceAvailable()) f.reference = ReferenceTally(original.reference, file, kBenchReferenceSeconds);
  f.floor = kind.floor == Floor::Reference ? f.reference.found
                                           : RowsTheDamageLeaves(kind, original.intact.user, original.bytes, copy);
  fs::remove(file);
  return f;
}

// Found / invented (their share of the rows given) / damaged in place.
std::string Cell(const RowTally& t) {
  char share[16];
  std::snprintf(share, sizeof share, "%.2f%%", t.live ? 100.0 * static_cast<double>(t.invented) / static_cast<double>(t.live) : 0.0);
  return std::to_string(t.found) + " / " + std::to_string(t.invented) + " (" + share + ") / " +
         std::to_string(t.damaged);
}

void PrintHead(const std::string& title) {
  std::printf("\n%s\n%-26s %6s %8s %8s %30s %30s %30s\n", title.c_str(), "damage", "copies", "intact", "floor",
              "ours, Advanced", "ours, Standard", "mdb-export");
}

void PrintLine(const std::string& label, const Figures& f) {
  std::printf("%-26s %6zu %8zu %8zu %30s %30s %30s\n", label.c_str(), f.copies, f.intact, f.floor,
              Cell(f.advanced).c_str(), Cell(f.standard).c_str(), Cell(f.reference).c_str());
}

// The 100,000-row file: a changed key, one zeroed reference in each table's map, its
// clusters shuffled, and in the map of Orders and the owner fields of the pages it
// lists, single bits.
void MeasureOrders(const fs::path& file, const fs::path& folder) {
  const Original original = ReadOriginal(file, folder);
  PrintHead("The benchmark file " + file.filename().string() + ": rows the Save writes, by damage");
  const DamageKind none{"none", Floor::UndamagedPages, 0, {}};
  PrintLine("none (the intact file)", Measure(original, none, DamagedCopy(original.bytes), folder));

  const DamageKind key{"page key changed", Floor::UndamagedPages, 0, {}};
  PrintLine(key.name, Measure(original, key, DamagedCopy(original.bytes).SetStoredKey(0x5A5A1234), folder));
  for (const IntactTable& table : original.intact.user) {
    DamagedCopy map(original.bytes);
    if (!map.ZeroOwnedMapReference(static_cast<size_t>(table.tdefPage))) continue;
    const DamageKind cut{"map cut", Floor::UndamagedPages, 0, {}};
    PrintLine("map of " + text::ToUtf8(table.name) + " cut", Measure(original, cut, map, folder));
  }
  const DamageKind shuffled{"4 KB clusters shuffled", Floor::MovedPages, 0, {}, 99};
  PrintLine(shuffled.name, Measure(original, shuffled, DamagedCopy(original.bytes).ShuffleClusters(7), folder));
  const DamageKind offsets{"row offsets of 8 pages", Floor::UndamagedPages, 0, {}};
  PrintLine(offsets.name, Measure(original, offsets, DamagedCopy(original.bytes).FlipRowOffsetBits(8, 8), folder));

  const DamagedCopy intact(original.bytes);
  for (const IntactTable& table : original.intact.user) {
    if (table.name != u"Orders") continue;
    const auto tdef = static_cast<size_t>(table.tdefPage);
    std::vector<size_t> listed;
    const std::vector<size_t> owned = intact.DataPagesOf(tdef);
    for (size_t page : intact.OwnedMapPages(tdef))
      if (std::binary_search(owned.begin(), owned.end(), page)) listed.push_back(page);
    const std::vector<size_t> mapBits = intact.OwnedMapBits(tdef);
    if (listed.empty() || mapBits.empty()) continue;
    std::mt19937 random(2026);
    Figures ownerBits, mapBitFigures;
    const DamageKind bit{"one bit", Floor::EveryRow, 0, {}, 100, true};
    for (uint32_t c = 0; c < kOrdersBitCopies; ++c) {
      const size_t page = listed[std::uniform_int_distribution<size_t>(0, listed.size() - 1)(random)];
      const size_t ownerBit = intact.OwnerFieldBits(page)[std::uniform_int_distribution<size_t>(0, 31)(random)];
      ownerBits.Add(Measure(original, bit, DamagedCopy(intact).FlipBit(ownerBit), folder));
      const size_t mapBit = mapBits[std::uniform_int_distribution<size_t>(0, mapBits.size() - 1)(random)];
      mapBitFigures.Add(Measure(original, bit, DamagedCopy(intact).FlipBit(mapBit), folder));
    }
    PrintLine("owner bit of a listed page", ownerBits);
    PrintLine("one bit of the map", mapBitFigures);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  fs::path orders;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--orders" && i + 1 < argc) {
      orders = argv[++i];
    } else {
      arguments.push_back(argument);
    }
  }
  if (arguments.empty()) arguments.push_back(TABREVIVE_DEFAULT_CORPUS);
  if (!ReferenceAvailable()) std::printf("mdb-export is not installed: its column stays 0\n");

  TempDir folder;
  const std::vector<DamageKind> kinds = EveryDamageKind();
  std::map<std::string, Figures> byKind;
  Figures intactFiles;
  for (const fs::path& file : FilesIn(arguments)) {
    const Original original = ReadOriginal(file, folder.path());
    if (IntactRowCount(original.intact.user) == 0) continue;
    const DamageKind none{"none", Floor::UndamagedPages, 0, {}};
    intactFiles.Add(Measure(original, none, DamagedCopy(original.bytes), folder.path()));
    uint32_t seed = 1;
    for (const DamageKind& kind : kinds) {
      const DamagedCopy copy = kind.make(original.bytes, ++seed);
      if (copy.bytes() != original.bytes) byKind[kind.name].Add(Measure(original, kind, copy, folder.path()));
    }
    std::fprintf(stderr, ".");
  }
  std::fprintf(stderr, "\n");

  PrintHead("Rows of the user tables given back exactly (by value) / rows invented (their share of the rows given)\n"
            "/ rows of the intact tables the damage changed in place, ours as the Save of each mode writes them,\n"
            "by damage kind");
  PrintLine("none (the intact files)", intactFiles);
  Figures total;
  for (const DamageKind& kind : kinds) {
    PrintLine(kind.name, byKind[kind.name]);
    total.Add(byKind[kind.name]);
  }
  PrintLine("all", total);
  if (!orders.empty()) MeasureOrders(orders, folder.path());
  return 0;
}
