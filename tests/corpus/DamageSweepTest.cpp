// Damaged copies of every real file, read the whole way the program reads a file:
// open, scan, every definition with its indexes, the catalog lookups and rows,
// every table's rows cracked and formatted in each mode, long values, the row
// count and a CSV/TSV export. Run in the sanitizer build this shows no read outside
// a buffer; everywhere it shows no crash, no endless walk and no write to the copy.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/CrackedRow.h"
#include "engine/MdbHost.h"
#include "engine/jet3/Mdb3_Info.h"
#include "platform/core/WideText.h"
#include "tests/support/Corpus.h"
#include "tests/support/DamageKinds.h"
#include "tests/support/DamagedCopy.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/SampleTable.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kDataPage = 1;
constexpr uint8_t kDefinitionPage = 2;
constexpr uint8_t kOleType = 11;
constexpr uint8_t kMemoType = 12;
constexpr int kCatalogPage = 2;
// Tables one copy reads at most: the scan's definitions, then what the catalog
// and the data pages' owner fields name (anything, in a damaged file).
constexpr size_t kMostTables = 96;

// What the program reaches of a copy, to show that the sweep reads values, not
// only the early failure exits.
struct ReadCounts {
  long tables = 0;
  long rows = 0;
  long values = 0;
  long exports = 0;
};

bool IsJet3(const MdbParent& engine) { return dynamic_cast<const Mdb3_Info*>(&engine) != nullptr; }

// Walks the table's data pages; calls onRow(page, row number) for every row the
// page's count names, up to a few past the most a page's row directory can hold
// (a damaged count of 65,535 would only repeat those failed reads). A walk visits
// each page once at most, so it must end by itself within the page count.
void WalkRows(MdbParent& engine, int tdefPage, const std::function<void(int, int)>& onRow) {
  const int64_t mostPages = static_cast<int64_t>(engine.m_vecPageOwner.size()) + 1;
  const int mostRows = (IsJet3(engine) ? 2048 : 4096) / 2 + 8;
  int64_t ordinal = 1;
  for (; ordinal <= mostPages && engine.SeekDataPage(tdefPage, ordinal); ++ordinal) {
    const int page = engine.m_nCurPage;
    const int rows = std::min<int>(engine.m_nPageRows, mostRows);
    for (int r = 0; r < rows; ++r) onRow(page, r);
  }
  EXPECT_LE(ordinal, mostPages) << "the walk of table " << tdefPage << " does not end";
}

// Every row cracked once per formatter mode, every column formatted, every buffer
// given back (the gathered OLE values of mode 1 too): the preview (0), the writer
// (1, which gathers OLE values) and the export (2).
void ReadEveryValue(MdbParent& engine, int tdefPage, ReadCounts& counts) {
  WalkRows(engine, tdefPage, [&](int page, int r) {
    for (int mode : {FormatPreview, FormatInsert, FormatExport}) {
      const CrackedRow row = CrackedRow::Read(engine, r);
      if (!row) continue;
      if (mode == FormatPreview) ++counts.rows;
      const unsigned columns = engine.HeaderColumnCount();
      for (unsigned c = 0; c < columns; ++c) {
        if (row[c].data) ++counts.values;
        engine.FormatFieldValue(c, row.values(), page, mode);
      }
    }
  });
}

// The catalog's Id column of every row, as the Standard listing reads it.
std::vector<int> CatalogIds(MdbParent& engine) {
  std::vector<int> ids;
  const int idColumn = engine.FindIdColumn(kCatalogPage);
  if (idColumn < 0) return ids;
  WalkRows(engine, kCatalogPage, [&](int page, int r) {
    const CrackedRow row = CrackedRow::Read(engine, r);
    if (!row) return;
    if (ids.size() < kMostTables) {
      ids.push_back(
          text::ToInt(engine.FormatFieldValue(static_cast<unsigned>(idColumn), row.values(), page, FormatPreview)) &
          0xFFFFFF);
    }
  });
  return ids;
}

// A few cells of the first Memo and the first OLE column, read on their own.
void ReadLongValueCells(MdbParent& engine, int tdefPage) {
  int memo = -1, ole = -1;
  for (size_t c = 0; c < engine.LoadedColumnCount(); ++c) {
    if (memo < 0 && engine.ColumnType(c) == kMemoType) memo = static_cast<int>(c);
    if (ole < 0 && engine.ColumnType(c) == kOleType) ole = static_cast<int>(c);
  }
  for (int rowNumber : {0, 1, 1 << 20}) {
    if (memo >= 0) engine.ReadMemoCell(tdefPage, rowNumber, memo);
    if (ole >= 0) engine.FreeBuffer(engine.ReadBinaryCell(tdefPage, rowNumber, ole, u"").data);
  }
}

// Where rows of the intact file keep the 12-byte headers of their Memo and OLE
// values: (data page, offset in the page).
std::vector<std::pair<size_t, size_t>> LongValueHeaders(const fs::path& file) {
  constexpr size_t kMostHeaders = 64;
  std::vector<std::pair<size_t, size_t>> places;
  std::unique_ptr<MdbParent> engine = MakeEngineFor(file);
  if (!engine->OpenDatabaseFile(file.u16string())) return places;
  int* list = engine->ScanAllPages();
  const std::vector<int> tdefs = list ? std::vector<int>(list, list + engine->m_nTdefCount) : std::vector<int>();
  engine->FreeBuffer(list);
  for (int tdef : tdefs) {
    if (!engine->LoadTableDefinition(tdef)) continue;
    WalkRows(*engine, tdef, [&](int page, int r) {
      const CrackedRow row = CrackedRow::Read(*engine, r);
      if (!row) return;
      for (size_t c = 0; c < engine->LoadedColumnCount() && places.size() < kMostHeaders; ++c) {
        const uint8_t type = engine->ColumnType(c);
        const MdbFieldValue& v = row[c];
        if ((type == kMemoType || type == kOleType) && v.data && !v.isNull && v.length >= 12)
          places.emplace_back(static_cast<size_t>(page), static_cast<size_t>(v.offset));
      }
    });
  }
  return places;
}

// Every open descriptor of this process on `file` was opened for reading only.
::testing::AssertionResult OpenOnlyForReading(const fs::path& file) {
  std::error_code error;
  const fs::path target = fs::canonical(file, error);
  if (error || !fs::is_directory("/proc/self/fd")) return ::testing::AssertionSuccess();
  int found = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
    if (fs::read_symlink(entry.path(), error) != target) continue;
    ++found;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key, flags;
    while (info >> key >> flags && key != "flags:") {
    }
    if ((std::stoi(flags, nullptr, 8) & O_ACCMODE) != O_RDONLY) {
      return ::testing::AssertionFailure() << file << " is open with flags " << flags;
    }
  }
  if (found == 0) return ::testing::AssertionFailure() << file << " is not open";
  return ::testing::AssertionSuccess();
}

// The whole reading of one file, as the program does it, with a host of its own.
ReadCounts ReadLikeTheProgram(const fs::path& file, const fs::path& exportDatabase, bool tabs) {
  ReadCounts counts;
  std::unique_ptr<MdbParent> engine = MakeEngineFor(file);
  MdbHost host;
  engine->m_pFrame = &host;
  engine->m_hProgressWnd = nullptr;
  if (!engine->OpenDatabaseFile(file.u16string())) return counts;
  EXPECT_TRUE(OpenOnlyForReading(file));

  int* list = engine->ScanAllPages();
  std::vector<int> tdefs = list ? std::vector<int>(list, list + engine->m_nTdefCount) : std::vector<int>();
  engine->FreeBuffer(list);

  engine->m_bLoadIndexes = 1;
  for (int page : tdefs) engine->LoadTableDefinition(page);

  // The catalog: its lookups, then its rows (with the fixed layout when its own
  // definition does not load, as the Jet 3 listing does).
  engine->FindNameColumn(kCatalogPage);
  engine->FindTypeColumn(kCatalogPage);
  engine->FindFlagsColumn(kCatalogPage);
  engine->FindColumnIndex(kCatalogPage, u"ParentId");
  std::vector<int> ids = CatalogIds(*engine);
  if (!engine->LoadTableDefinition(kCatalogPage)) {
    engine->BuildDefaultCatalogColumns();
    ReadEveryValue(*engine, kCatalogPage, counts);
  }

  // Tables: the scan's, the catalog's and the data pages' owners, each once.
  std::vector<int> tables;
  std::set<int> seen;
  auto add = [&](int page) {
    if (tables.size() < kMostTables && seen.insert(page).second) tables.push_back(page);
  };
  for (int page : tdefs) add(page);
  for (int page : ids) add(page);
  for (int owner : engine->m_vecPageOwner) {
    if (owner != 0) add(owner);
  }

  for (int page : tables) {
    engine->LoadTableDefinition(page);  // a failed load is read all the same, as the preview does
    ++counts.tables;
    for (size_t c = 0; c < engine->LoadedColumnCount(); ++c) engine->GetColumnName(static_cast<int>(c));
    engine->CountTableRows(page);
    ReadEveryValue(*engine, page, counts);
    ReadLongValueCells(*engine, page);
  }

  const int exported = tables.size() > 1 ? tables[1] : kCatalogPage;
  engine->ExportTableText(exported, u"Table" + text::Number(exported), tabs ? 1 : 0, exportDatabase.u16string());
  EXPECT_TRUE(OpenOnlyForReading(file));
  return counts;
}

struct FileState {
  std::vector<uint8_t> bytes;
  fs::file_time_type modified;
  bool operator==(const FileState&) const = default;
};

// The whole file at once (the tests' byte-wise reader is slow in the sanitizer build).
std::vector<uint8_t> BytesOf(const fs::path& file) {
  std::vector<uint8_t> bytes(fs::file_size(file));
  std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

FileState StateOf(const fs::path& file) { return {BytesOf(file), fs::last_write_time(file)}; }

class DamageSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CorpusAvailable()) GTEST_SKIP() << "no corpus at " << CorpusFolder() << " (set TABREVIVE_CORPUS)";
  }

  static std::vector<uint8_t> Intact(const fs::path& file) { return BytesOf(file); }

  // Writes the copy read-only into a fresh folder, reads it like the program and
  // checks that it was not written and that the export stayed in its folder.
  void Read(const fs::path& original, const DamagedCopy& copy, const std::string& damage) {
    SCOPED_TRACE(original.filename().string() + ", " + damage);
    TempDir dir;
    const fs::path file = dir / ("copy" + original.extension().string());
    copy.Write(file);
    // Read-only does not stop a process run as root: the descriptor check in
    // ReadLikeTheProgram and the bytes compared below tell all the same.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const FileState before = StateOf(file);

    const ReadCounts counts = ReadLikeTheProgram(file, file, m_copies % 2 == 1);
    m_counts.tables += counts.tables;
    m_counts.rows += counts.rows;
    m_counts.values += counts.values;
    ++m_copies;

    EXPECT_TRUE(StateOf(file) == before) << "the copy was written";
    // The export goes into the folder named after the database, and nowhere else.
    const fs::path exportFolder = dir / ("copy" + original.extension().string().substr(1));
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_TRUE(entry.path() == file || entry.path() == exportFolder) << "written beside the copy: " << entry.path();
    }
    if (fs::is_directory(exportFolder)) {
      for (const auto& entry : fs::directory_iterator(exportFolder)) {
        EXPECT_EQ(entry.path().stem().string().rfind("Table", 0), 0u) << entry.path();
        ++m_counts.exports;
      }
    }
  }

  // Files of the corpus: all of them, or every `step`-th from `first` on.
  static std::vector<fs::path> Files(size_t step = 1, size_t first = 0) {
    std::vector<fs::path> all = CorpusFiles(), picked;
    for (size_t i = first; i < all.size(); i += step) picked.push_back(all[i]);
    return picked;
  }

  static std::vector<fs::path> SmallestJet3File() {
    std::vector<fs::path> jet3;
    for (const fs::path& file : CorpusFiles())
      if (PageSizeFor(file) == 2048) jet3.push_back(file);
    auto smallest = std::min_element(jet3.begin(), jet3.end(), [](const fs::path& a, const fs::path& b) {
      return fs::file_size(a) < fs::file_size(b);
    });
    return smallest == jet3.end() ? jet3 : std::vector<fs::path>{*smallest};
  }

  void ExpectValuesReached(long atLeast) {
    std::cout << m_copies << " copies: " << m_counts.tables << " tables, " << m_counts.rows << " rows, "
              << m_counts.values << " values, " << m_counts.exports << " exports\n";
    EXPECT_GT(m_counts.exports, 0) << "no export was written";
    EXPECT_GE(m_counts.values, atLeast) << "the sweep hardly reaches values";
  }

  long m_copies = 0;
  ReadCounts m_counts;
};

}  // namespace

TEST_F(DamageSweep, TruncatedCopies) {
  for (const fs::path& file : Files(2, 0)) {
    const DamagedCopy intact(Intact(file));
    const size_t page = intact.pageSize(), pages = intact.pageCount();
    const std::pair<size_t, const char*> cuts[] = {
        {0, "empty"},
        {0x15, "inside the header, after the version byte"},
        {page - 1, "one byte short of the first page"},
        {page * (pages / 2) + page / 2 + 7, "mid-page"},
        {page * (pages * 2 / 3), "page-aligned"},
    };
    for (const auto& [length, where] : cuts) Read(file, DamagedCopy(intact).Truncate(length), where);
  }
  ExpectValuesReached(10'000);
}

TEST_F(DamageSweep, ZeroedDefinitionAndDataPages) {
  for (const fs::path& file : Files(2, 1)) {
    DamagedCopy copy(Intact(file));
    const std::vector<size_t> tdefs = copy.PagesOfType(kDefinitionPage), data = copy.PagesOfType(kDataPage);
    for (size_t i = 0; i < tdefs.size(); i += 3) copy.ZeroPage(tdefs[i]);  // the catalog at page 2 among them
    for (size_t i = 1; i < data.size(); i += 3) copy.ZeroPage(data[i]);
    Read(file, copy, "every third definition and data page zeroed");
  }
  ExpectValuesReached(10'000);
}

TEST_F(DamageSweep, FlippedBytes) {
  uint32_t seed = 20240612;
  for (const fs::path& file : Files(3, 0)) {
    DamagedCopy pages(Intact(file));
    Read(file, pages.FlipBytes(++seed, 300, pages.pageSize()), "300 bytes flipped behind the header page");
  }
  for (const fs::path& file : Files(6, 3)) {
    DamagedCopy whole(Intact(file));
    Read(file, whole.FlipBytes(++seed, 40, 0), "40 bytes flipped anywhere, the header too");
  }
  // A damaged page key: the pages read as Access pages stored as they are, so the
  // key is set aside (the recovered rows below check that nothing is lost by it).
  for (const fs::path& file : SmallestJet3File()) {
    DamagedCopy key(Intact(file));
    Read(file, key.SetStoredKey(0x4EBC8AFB ^ ++seed), "the page key damaged");
  }
  ExpectValuesReached(10'000);
}

TEST_F(DamageSweep, DefinitionChainsThatLoop) {
  for (const fs::path& file : Files(3, 1)) {
    DamagedCopy copy(Intact(file));
    for (size_t tdef : copy.PagesOfType(kDefinitionPage)) copy.LoopDefinitionChain(tdef);
    Read(file, copy, "every definition chain leads back to its start");
  }
  ExpectValuesReached(10'000);
}

TEST_F(DamageSweep, HugeCountsInDefinitionHeaders) {
  struct Counts {
    uint16_t columns;
    uint32_t logical, real;
  };
  // Column counts past the 255 a row can hold and past what fits the file; index
  // counts that are negative as signed numbers, too large for the definition, or
  // put the descriptors near the end of the first page. One kind per file.
  const Counts damage[] = {{0xFFFF, 0xFFFFFFFF, 0x7FFFFFFF}, {256, 0x80000000, 250}, {255, 5000, 0}};
  size_t kind = 0;
  for (const fs::path& file : Files(4, 1)) {
    const Counts& counts = damage[kind++ % std::size(damage)];
    DamagedCopy copy(Intact(file));
    for (size_t tdef : copy.PagesOfType(kDefinitionPage)) {
      copy.SetColumnCount(tdef, counts.columns).SetIndexCounts(tdef, counts.logical, counts.real);
    }
    Read(file, copy, "column count " + std::to_string(counts.columns) + ", index counts " +
                         std::to_string(counts.logical) + " and " + std::to_string(counts.real));
  }
  // Most loads fail or give columns no row can fill, so fewer values are read.
  ExpectValuesReached(100);
}

TEST_F(DamageSweep, HugeRowOffsetEntries) {
  // Entries beyond the page, the page end itself, deleted and moved flags on
  // extreme offsets, and zero; each on its own data page with a row count to match.
  const uint16_t entries[] = {0xFFFF, 0x1FFF, 0x1000, 0x0FFF, 0x4FFF, 0x8000, 0x0000, 0x07FF, 0x0001};
  for (const fs::path& file : Files(3, 0)) {
    DamagedCopy copy(Intact(file));
    const std::vector<size_t> data = copy.PagesOfType(kDataPage);
    for (size_t i = 0; i < data.size(); i += 2) {
      const uint16_t rows = i == 0 ? 0xFFFF : static_cast<uint16_t>(1 + i % 40);
      copy.SetRowDirectory(data[i], rows, entries[(i / 2) % std::size(entries)]);
    }
    Read(file, copy, "row offset entries of every other data page");
  }
  ExpectValuesReached(10'000);
}

TEST_F(DamageSweep, HugeVariableOffsetTables) {
  // Such rows cannot be rows of their table and are skipped; the data pages between
  // the damaged ones are read.
  uint8_t fill = 0x7F;
  for (const fs::path& file : Files(3, 1)) {
    DamagedCopy copy(Intact(file));
    fill ^= 0x80;  // 0xFF and 0x7F by turns
    const std::vector<size_t> data = copy.PagesOfType(kDataPage);
    for (size_t i = 0; i < data.size(); i += 2) copy.FillBelowNullBitmaps(data[i], fill, 8);
    Read(file, copy, "variable counts and offsets of every row of every other data page set to " + std::to_string(fill));
  }
  ExpectValuesReached(10'000);
}

TEST_F(DamageSweep, HugeColumnCountsInRows) {
  const uint16_t counts[] = {0xFFFF, 0, 0x0800, 1};
  size_t kind = 0;
  for (const fs::path& file : Files(4, 2)) {
    const uint16_t count = counts[kind++ % std::size(counts)];
    DamagedCopy copy(Intact(file));
    for (size_t page : copy.PagesOfType(kDataPage)) copy.SetStoredColumnCounts(page, count);
    Read(file, copy, "every row stores " + std::to_string(count) + " columns");
  }
  ExpectValuesReached(1'000);
}

TEST_F(DamageSweep, HugeLengthsInLongValueHeaders) {
  enum class Target { Self, Next, Beyond };
  struct Header {
    uint16_t length, flags;
    uint8_t row;
    Target page;
  };
  // Inline values longer than the page, one-row values in rows the page does not
  // have, and chains that start on a data page or run past the file.
  const Header damage[] = {{0xFFFF, 0x8000, 0, Target::Self},
                           {0xFFFF, 0x4000, 0xFF, Target::Next},
                           {0xFFFF, 0x0000, 0, Target::Self},
                           {0x7FFF, 0x0000, 3, Target::Beyond}};
  int files = 0;
  for (const fs::path& file : Files()) {
    if (files >= 12) break;
    const std::vector<std::pair<size_t, size_t>> places = LongValueHeaders(file);
    if (places.empty()) continue;
    const Header& h = damage[files++ % std::size(damage)];
    DamagedCopy copy(Intact(file));
    for (const auto& [page, offset] : places) {
      const size_t target = h.page == Target::Self ? page : h.page == Target::Next ? page + 1 : 0xFFFFF0;
      copy.SetLongValueHeader(page, offset, h.length, h.flags, h.row, static_cast<uint32_t>(target));
    }
    Read(file, copy, "long-value headers of length " + std::to_string(h.length) + ", flags " +
                         std::to_string(h.flags));
  }
  EXPECT_GE(files, 8);
  ExpectValuesReached(10'000);
}

TEST_F(DamageSweep, LongValueChainsThatLoopOrLeaveTheFile) {
  int files = 0;
  for (const fs::path& file : Files()) {
    if (files >= 12) break;
    const std::vector<std::pair<size_t, size_t>> places = LongValueHeaders(file);
    DamagedCopy copy(Intact(file));
    std::vector<uint32_t> pages;
    for (const auto& [page, offset] : places) {
      const uint32_t lval = copy.LongValuePage(page, offset);
      if (lval != 0 && lval < copy.pageCount()) pages.push_back(lval);
    }
    if (pages.empty()) continue;
    ++files;
    // Pairs that lead to each other, pages that lead to themselves or past the file.
    for (size_t i = 0; i < pages.size(); ++i) {
      const uint32_t next = i % 3 == 0 ? pages[(i + 1) % pages.size()] : i % 3 == 1 ? pages[i] : 0xFFFFFF;
      copy.SetNextLongValuePage(pages[i], next);
    }
    Read(file, copy, "long-value pages that loop or leave the file");
  }
  EXPECT_GE(files, 8);
  ExpectValuesReached(10'000);
}

TEST_F(DamageSweep, ShuffledPages) {
  uint32_t seed = 7;
  for (const fs::path& file : Files(3, 2)) {
    DamagedCopy copy(Intact(file));
    Read(file, copy.ShufflePages(++seed), "pages shuffled");
  }
  ExpectValuesReached(1'000);
}

TEST_F(DamageSweep, DataPagesOwnedByWhatIsNoDefinition) {
  for (const fs::path& file : Files(3, 0)) {
    DamagedCopy copy(Intact(file));
    const std::vector<size_t> data = copy.PagesOfType(kDataPage);
    if (data.empty()) continue;
    // Another data page, the header page, past the file, negative, page 1.
    const uint32_t owners[] = {static_cast<uint32_t>(data.back()), 0, static_cast<uint32_t>(copy.pageCount() + 3),
                               0xFFFFFFFF, 0x80000000, 1};
    for (size_t i = 0; i < data.size(); i += 2) copy.SetOwner(data[i], owners[(i / 2) % std::size(owners)]);
    Read(file, copy, "data pages owned by pages that are no definition");
  }
  ExpectValuesReached(10'000);
}

// Rows that come back exactly (equal by value to rows of the intact file), read the
// way Advanced mode reads every table, for each kind of damage: bytes in front, a
// zeroed header, a zeroed catalog, a changed key and a cut give back every row whose
// pages the damage left alone; zeroed pages and flipped bits at least what
// mdb-export gives back from the same copy.
namespace {

struct KindFigures {
  size_t copies = 0, intact = 0, floor = 0, back = 0;
};

class RecoveredRows : public ::testing::Test {
 protected:
  // Damages the intact file every way, reads each copy and checks its floor.
  void Sweep(const fs::path& original, const std::vector<int>& tablePages = {}) {
    SCOPED_TRACE(original.filename().string());
    const std::vector<uint8_t> bytes = BytesOf(original);
    const std::vector<recovery::IntactTable> intact = recovery::ReadIntact(original, tablePages);
    const bool reference = tablePages.empty() && recovery::ReferenceAvailable();
    const recovery::ReferenceReading referenceRows = reference ? recovery::ReadReference(original, intact)
                                                               : recovery::ReferenceReading();
    TempDir dir;
    uint32_t seed = 1;
    for (const recovery::DamageKind& kind : recovery::DamageKinds()) {
      SCOPED_TRACE(kind.name);
      const DamagedCopy copy = kind.make(bytes, ++seed);
      const fs::path file = dir / ("copy" + original.extension().string());
      copy.Write(file);
      const size_t back =
          recovery::RecoveredRows(intact, recovery::ReadAdvanced(file), [&](size_t p) { return copy.PlaceOf(p); });
      size_t floor = 0;
      if (kind.floor != recovery::Floor::Reference) {
        floor = recovery::RowsTheDamageLeaves(kind, intact, bytes, copy);
      } else if (reference) {
        floor = recovery::ReferenceRecoveredRows(referenceRows, file);
      }
      if (kind.floorPercent == 100) EXPECT_GE(back, floor);
      KindFigures& figures = m_figures[kind.name];
      ++figures.copies;
      figures.intact += recovery::IntactRowCount(intact);
      figures.floor += floor;
      figures.back += back;
    }
  }

  // Prints the figures, and checks the kinds whose floor holds for the sweep in all.
  void Print() const {
    std::cout << "damage                  copies  intact   floor    back\n";
    for (const recovery::DamageKind& kind : recovery::DamageKinds()) {
      auto f = m_figures.find(kind.name);
      if (f == m_figures.end()) continue;
      std::printf("%-22s %7zu %7zu %7zu %7zu\n", kind.name, f->second.copies, f->second.intact, f->second.floor,
                  f->second.back);
      EXPECT_GE(f->second.back * 100, f->second.floor * kind.floorPercent) << kind.name;
    }
  }

  std::map<std::string, KindFigures> m_figures;
};

// Two tables of each generation, one with an inline and one with a paged map, their
// rows over several pages; the second has two columns more, so that their rows tell
// them apart when pages move.
SyntheticFile TwoTables(SyntheticFile file, std::vector<int>& tables) {
  tables = {SampleTable::AddTo(file, {.rows = 120, .indexes = 3}).tdefPage,
            SampleTable::AddTo(file, {.rows = 90, .rowsPerPage = 15, .extraColumns = 2, .pagedMap = true}).tdefPage};
  return file;
}

}  // namespace

TEST_F(RecoveredRows, SyntheticFilesOfBothGenerations) {
  TempDir dir;
  for (bool jet4 : {true, false}) {
    std::vector<int> tables;
    const SyntheticFile file = TwoTables(jet4 ? SyntheticFile::Jet4() : SyntheticFile::Jet3(), tables);
    const fs::path path = dir / (jet4 ? "jet4.mdb" : "jet3.mdb");
    file.Write(path);
    Sweep(path, tables);
  }
  Print();
}

TEST_F(RecoveredRows, CorpusFilesOfBothGenerations) {
  SKIP_WITHOUT_CORPUS();
  if (!recovery::ReferenceAvailable()) std::cout << "mdb-export is not installed: zeroed pages and flipped bits go unchecked\n";
  size_t jet3 = 0, jet4 = 0;
  const std::vector<fs::path> files = CorpusFiles();
  for (size_t i = 0; i < files.size(); i += 3) {
    if (IsEncryptedCorpusFile(files[i])) continue;
    (PageSizeFor(files[i]) == 2048 ? jet3 : jet4) += 1;
    Sweep(files[i]);
  }
  EXPECT_GE(jet3, 2u);
  EXPECT_GE(jet4, 10u);
  Print();
}
