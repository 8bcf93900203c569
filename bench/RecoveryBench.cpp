// Rows recovered from damaged copies of real files, beside what mdb-export recovers
// from the same copies; bench/recovery builds and runs it. The figures are printed,
// not judged: the damage sweep asserts the floors.
//   tabrevive_recovery_bench [--orders FILE] [FILE|FOLDER ...]
// Without files it reads the shared test data. --orders names the 100,000-row
// benchmark file, which also gets a changed page key and one zeroed reference in
// the usage map of its table Orders.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/WideText.h"
#include "tests/support/DamageKinds.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace recovery;

namespace {

// mdb-export needs a few seconds for the 100,000-row file, and does not end on some
// damaged copies.
constexpr int kBenchReferenceSeconds = 30;

struct Figures {
  size_t copies = 0, intact = 0, undamaged = 0, ours = 0, reference = 0;

  void Add(const Figures& other) {
    copies += other.copies, intact += other.intact, undamaged += other.undamaged;
    ours += other.ours, reference += other.reference;
  }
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

// One damaged copy read by both readers.
Figures Measure(const fs::path& original, const std::vector<uint8_t>& intactBytes,
                const std::vector<IntactTable>& intact, const ReferenceReading& reference, const DamageKind& kind,
                const DamagedCopy& copy, const fs::path& folder) {
  const fs::path file = folder / ("copy" + original.extension().string());
  copy.Write(file);
  Figures f;
  f.copies = 1;
  f.intact = IntactRowCount(intact);
  f.undamaged = RowsTheDamageLeaves(kind, intact, intactBytes, copy);
  f.ours = RecoveredRows(intact, ReadAdvanced(file), [&](size_t p) { return copy.PlaceOf(p); });
  if (ReferenceAvailable()) f.reference = ReferenceRecoveredRows(reference, file, kBenchReferenceSeconds);
  fs::remove(file);
  return f;
}

void PrintLine(const std::string& label, const Figures& f) {
  std::printf("%-26s %6zu %10zu %12zu %10zu %11zu\n", label.c_str(), f.copies, f.intact, f.undamaged, f.ours,
              f.reference);
}

void PrintHead(const char* title) {
  std::printf("\n%s\n%-26s %6s %10s %12s %10s %11s\n", title, "damage", "copies", "intact", "undamaged", "ours",
              "mdb-export");
}

// The 100,000-row file: a changed key, and one zeroed reference in the map of Orders.
void MeasureOrders(const fs::path& file, const fs::path& folder) {
  const std::vector<uint8_t> bytes = ReadWholeFile(file);
  const std::vector<IntactTable> intact = ReadIntact(file);
  const ReferenceReading reference =
      ReferenceAvailable() ? ReadReference(file, intact, kBenchReferenceSeconds) : ReferenceReading();
  PrintHead(("The benchmark file " + file.filename().string()).c_str());
  DamagedCopy key(bytes);
  key.SetStoredKey(0x5A5A1234);
  const DamageKind keyKind{"page key changed", Floor::UndamagedPages, 0, {}};
  PrintLine("page key changed", Measure(file, bytes, intact, reference, keyKind, key, folder));
  for (const IntactTable& table : intact) {
    DamagedCopy map(bytes);
    if (!map.ZeroOwnedMapReference(static_cast<size_t>(table.tdefPage))) continue;
    const DamageKind mapKind{"map cut", Floor::UndamagedPages, 0, {}};
    PrintLine("map of " + text::ToUtf8(table.name) + " cut", Measure(file, bytes, intact, reference, mapKind, map, folder));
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
  std::map<std::string, Figures> byKind;
  for (const fs::path& file : FilesIn(arguments)) {
    const std::vector<uint8_t> bytes = ReadWholeFile(file);
    const std::vector<IntactTable> intact = ReadIntact(file);
    if (IntactRowCount(intact) == 0) continue;
    const ReferenceReading reference =
        ReferenceAvailable() ? ReadReference(file, intact, kBenchReferenceSeconds) : ReferenceReading();
    uint32_t seed = 1;
    for (const DamageKind& kind : DamageKinds()) {
      const DamagedCopy copy = kind.make(bytes, ++seed);
      byKind[kind.name].Add(Measure(file, bytes, intact, reference, kind, copy, folder.path()));
    }
    std::fprintf(stderr, ".");
  }
  std::fprintf(stderr, "\n");

  PrintHead("Rows of the user tables given back exactly (by value), per damage kind");
  Figures total;
  for (const DamageKind& kind : DamageKinds()) {
    PrintLine(kind.name, byKind[kind.name]);
    total.Add(byKind[kind.name]);
  }
  PrintLine("all", total);
  if (!orders.empty()) MeasureOrders(orders, folder.path());
  return 0;
}
