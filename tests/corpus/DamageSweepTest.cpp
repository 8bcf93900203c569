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
#include "tests/support/AccessFileBuilder.h"
#include "tests/support/Corpus.h"
#include "tests/support/DamageFixture.h"
#include "tests/support/DamageKinds.h"
#include "tests/support/DamagedCopy.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RecoveredRows.h"
#include "tests/support/SampleTable.h"
#include "tests/support/SyntheticFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkflowReadings.h"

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

// Rows that come back exactly (equal by value to rows of the intact file), rows
// invented (live rows equal to no row of the intact table, or repeating one beyond
// its count there) and, apart from both, rows of the intact table whose values the
// damage changed in place (recovery::CompareRows), for each kind of damage, read
// the way Advanced mode reads every table and the way the Standard listing gives
// its tables, and but for the sweep of every bit also what the Save of each mode
// writes. The floors: bytes in front, a
// zeroed header, a zeroed catalog, a changed key and a cut give back every row whose
// pages the damage left alone; zeroed pages and flipped bits at least what
// mdb-export gives back from the same copy. The goals beside them: no row invented
// after one flipped bit of a usage map or an owner field and at most 1% of the rows
// given on every other kind, Standard mode at least Advanced mode's rows on every
// copy, no table of another database in the Standard listing.
namespace {

enum Reading { kAdvanced, kStandard, kSavedAdvanced, kSavedStandard, kReadings };
const char* const kReadingNames[kReadings] = {"Advanced", "Standard", "saved, Advanced", "saved, Standard"};

// Each judged on what the listing gives and, where the Save is read, on what it
// writes too.
enum class Goal { Floor, InventedAdvanced, InventedStandard, StandardAtLeastAdvanced, NoOtherDatabase };

const char* NameOf(Goal goal) {
  switch (goal) {
    case Goal::Floor: return "floor";
    case Goal::InventedAdvanced: return "invented rows, Advanced";
    case Goal::InventedStandard: return "invented rows, Standard";
    case Goal::StandardAtLeastAdvanced: return "Standard >= Advanced";
    case Goal::NoOtherDatabase: return "no table of another database";
  }
  return "";
}

// Goals the reading of today does not meet on the files of one test, by damage
// kind: their figures print as "not met yet" instead of failing the test, and as
// "met now" once they are, so that the entry can go.
using NotMetYet = std::map<std::string, std::set<Goal>>;

struct KindFigures {
  size_t copies = 0, intact = 0, floor = 0;
  recovery::RowTally readings[kReadings], reference;
  size_t belowFloor = 0;                // copies whose Advanced rows stay under their floor
  size_t inventedIn[kReadings] = {};    // copies with a row invented
  size_t standardBelow[2] = {};         // copies where Standard finds fewer rows: listed, saved
};

// What a copy is held against.
struct Original {
  fs::path path;
  std::vector<uint8_t> bytes;
  recovery::IntactReading intact;
  recovery::ReferenceReading reference;
  bool referenceRead = false;
  std::vector<recovery::SavedTable> saved;  // its own Save, system tables too
  std::set<std::string> userTables;
};

std::string Share(size_t part, size_t whole) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
  return text;
}

std::string Cell(const recovery::RowTally& t) {
  return std::to_string(t.found) + " / " + std::to_string(t.invented) + " (" + Share(t.invented, t.live) + ") / " +
         std::to_string(t.damaged);
}

class RecoveredRows : public ::testing::Test {
 protected:
  Original Intact(const fs::path& path) const {
    Original original{path, BytesOf(path), recovery::ReadIntactFile(path), {}, recovery::ReferenceAvailable(), {}, {}};
    if (original.referenceRead) original.reference = recovery::ReadReference(path, original.intact.user);
    if (m_measureSaves) {
      original.saved = recovery::ReadSaved(path, recovery::kStandardMode, true, m_dir.path());
      for (const recovery::IntactTable& table : original.intact.user) original.userTables.insert(text::ToUtf8(table.name));
    }
    return original;
  }

  // Damages the intact file every way and reads each copy. A copy the damage left as
  // it was (no place in the file for it) is not counted.
  void Sweep(const fs::path& path) {
    SCOPED_TRACE(path.filename().string());
    const Original original = Intact(path);
    uint32_t seed = 1;
    for (const recovery::DamageKind& kind : recovery::EveryDamageKind()) {
      const DamagedCopy copy = kind.make(original.bytes, ++seed);
      if (copy.bytes() != original.bytes) Measure(original, kind, copy);
    }
  }

  // Reads one copy every way and adds its figures to its kind's.
  void Measure(const Original& original, const recovery::DamageKind& kind, const DamagedCopy& copy) {
    SCOPED_TRACE(kind.name);
    const fs::path file = m_dir / ("copy" + original.path.extension().string());
    copy.Write(file);
    const auto placeOf = [&](size_t p) { return copy.PlaceOf(p); };
    recovery::RowTally readings[kReadings];
    readings[kAdvanced] = recovery::Tally(original.intact, recovery::ReadAdvanced(file), placeOf);
    readings[kStandard] = recovery::Tally(original.intact, recovery::ReadStandard(file), placeOf);
    if (m_measureSaves) {
      for (const auto& [reading, mode] : {std::pair{kSavedAdvanced, recovery::kAdvancedMode},
                                          std::pair{kSavedStandard, recovery::kStandardMode}}) {
        readings[reading] = recovery::TallySaved(original.saved, original.userTables,
                                                 recovery::ReadSaved(file, mode, false, m_dir.path()));
      }
    }
    recovery::RowTally reference;
    size_t floor = 0;
    if (kind.floor != recovery::Floor::Reference) {
      floor = recovery::RowsTheDamageLeaves(kind, original.intact.user, original.bytes, copy);
    } else if (original.referenceRead) {
      reference = recovery::ReferenceTally(original.reference, file);
      floor = reference.found;
    }
    if (m_figures.find(kind.name) == m_figures.end()) m_kinds.push_back(kind);
    KindFigures& figures = m_figures[kind.name];
    ++figures.copies;
    figures.intact += recovery::IntactRowCount(original.intact.user);
    figures.floor += floor;
    figures.reference += reference;
    if (readings[kAdvanced].found < floor) ++figures.belowFloor;
    for (size_t r = 0; r < kReadings; ++r) {
      figures.readings[r] += readings[r];
      if (readings[r].invented > 0) ++figures.inventedIn[r];
    }
    if (readings[kStandard].found < readings[kAdvanced].found) ++figures.standardBelow[0];
    if (readings[kSavedStandard].found < readings[kSavedAdvanced].found) ++figures.standardBelow[1];
  }

  // Prints the figures of every kind and judges its goals: an unmet goal fails the
  // test unless it is listed as not met yet.
  void Print(const NotMetYet& notMetYet) const {
    for (const auto& [kind, goals] : notMetYet) EXPECT_TRUE(m_figures.count(kind)) << "no copy of kind " << kind;
    const size_t readings = m_measureSaves ? kReadings : kSavedAdvanced;
    // Found / invented (the invented rows' share of the rows given) / damaged in
    // place, by each reading.
    std::printf("%-26s %6s %7s %7s", "damage", "copies", "intact", "floor");
    for (size_t r = 0; r < readings; ++r) std::printf(" %28s", kReadingNames[r]);
    std::printf(" %28s\n", "mdb-export");
    for (const recovery::DamageKind& kind : m_kinds) {
      const KindFigures& f = m_figures.at(kind.name);
      std::printf("%-26s %6zu %7zu %7zu", kind.name, f.copies, f.intact, f.floor);
      for (size_t r = 0; r < readings; ++r) std::printf(" %28s", Cell(f.readings[r]).c_str());
      std::printf(" %28s\n", kind.floor == recovery::Floor::Reference ? Cell(f.reference).c_str() : "-");
    }
    for (const recovery::DamageKind& kind : m_kinds) {
      const KindFigures& f = m_figures.at(kind.name);
      auto judge = [&](Goal goal, bool met, const std::string& figures) {
        const auto entry = notMetYet.find(kind.name);
        if (entry != notMetYet.end() && entry->second.count(goal)) {
          std::printf("%s: %s, %s: %s\n", met ? "met now" : "not met yet", kind.name, NameOf(goal), figures.c_str());
        } else {
          EXPECT_TRUE(met) << kind.name << ", " << NameOf(goal) << ": " << figures;
        }
      };
      const std::string copies = " of " + std::to_string(f.copies) + " copies";
      judge(Goal::Floor,
            (kind.floorPercent < 100 || f.belowFloor == 0) &&
                f.readings[kAdvanced].found * 100 >= f.floor * kind.floorPercent,
            std::to_string(f.readings[kAdvanced].found) + " rows of the floor's " + std::to_string(f.floor) + ", " +
                std::to_string(f.belowFloor) + copies + " below theirs");
      for (const auto& [goal, listed, saved] : {std::tuple{Goal::InventedAdvanced, kAdvanced, kSavedAdvanced},
                                                 std::tuple{Goal::InventedStandard, kStandard, kSavedStandard}}) {
        bool met = true;
        std::string figures;
        for (size_t r : {listed, saved}) {
          if (r >= readings) continue;
          const recovery::RowTally& t = f.readings[r];
          met = met && (kind.noneInvented ? f.inventedIn[r] == 0 : t.invented * 100 <= t.live);
          figures += std::string(figures.empty() ? "" : "; ") + (r == saved ? "saved " : "listed ") +
                     std::to_string(t.invented) + " of " + std::to_string(t.live) + " (" + Share(t.invented, t.live) +
                     ") on " + std::to_string(f.inventedIn[r]) + copies + ", " + std::to_string(t.damaged) +
                     " damaged in place";
        }
        judge(goal, met, figures);
      }
      std::string below;
      for (size_t saved = 0; saved < readings / 2; ++saved) {
        const recovery::RowTally& standard = f.readings[saved ? kSavedStandard : kStandard];
        const recovery::RowTally& advanced = f.readings[saved ? kSavedAdvanced : kAdvanced];
        below += std::string(saved ? "; saved " : "listed ") + std::to_string(standard.found) + " rows beside " +
                 std::to_string(advanced.found) + ", below on " + std::to_string(f.standardBelow[saved]) + copies;
      }
      judge(Goal::StandardAtLeastAdvanced, f.standardBelow[0] == 0 && f.standardBelow[1] == 0, below);
      judge(Goal::NoOtherDatabase, f.readings[kStandard].otherTables == 0,
            std::to_string(f.readings[kStandard].otherTables) + " tables listed");
    }
  }

  TempDir m_dir;
  // The Save of each copy in both modes, read back (it takes as long again as the
  // rest); off for the hundreds of one-bit copies of one file.
  bool m_measureSaves = false;
  std::vector<recovery::DamageKind> m_kinds;  // in the order first measured
  std::map<std::string, KindFigures> m_figures;
};

// Two tables of each generation, one with an inline and one with a paged map, their
// rows over several pages; the second has two columns more, so that their rows tell
// them apart when pages move.
void WriteTwoTables(AccessFileBuilder file, const fs::path& path) {
  file.AddCatalogRow({.id = SampleTable::AddTo(file.file(), {.rows = 120, .indexes = 3}).tdefPage, .name = u"First"});
  file.AddCatalogRow(
      {.id = SampleTable::AddTo(file.file(), {.rows = 90, .rowsPerPage = 15, .extraColumns = 2, .pagedMap = true}).tdefPage,
       .name = u"Second"});
  file.Write(path);
}

}  // namespace

// The tally tells a row of the intact table whose value the damage changed from a
// row the reading invents: it must share most of its values with that one row
// alone, a row no row given matches exactly.
TEST(RecoveredRowsTally, RowsDamagedInPlaceAreToldFromInventedOnes) {
  using Rows = std::vector<recovery::Row>;
  struct Case {
    const char* what;
    Rows intact, given;
    size_t exact, damaged, invented;
  };
  const Case cases[] = {
      {"a flipped bit in one value", {{u"1", u"a", u"x"}, {u"2", u"b", u"y"}}, {{u"1", u"a", u"x"}, {u"2", u"c", u"y"}},
       1, 1, 0},
      {"values every row shares", {{u"1", u"abc", u"def"}, {u"2", u"abc", u"def"}}, {{u"9", u"abc", u"def"}}, 0, 0, 1},
      {"a row repeated", {{u"1", u"a", u"x"}}, {{u"1", u"a", u"x"}, {u"1", u"a", u"x"}}, 1, 0, 1},
      {"a changed copy of a row given", {{u"1", u"a", u"x"}}, {{u"1", u"a", u"x"}, {u"1", u"a", u"z"}}, 1, 0, 1},
      {"only blanks shared", {{u"1", u"", u""}}, {{u"7", u"", u""}}, 0, 0, 1},
      {"half the values", {{u"1", u"a"}}, {{u"1", u"b"}}, 0, 0, 1},
      {"another width", {{u"1", u"a", u"x"}}, {{u"1", u"a"}}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const recovery::RowComparison comparison = recovery::CompareRows(c.intact, c.given);
    EXPECT_EQ(comparison.exact, c.exact);
    EXPECT_EQ(comparison.damaged, c.damaged);
    EXPECT_EQ(comparison.invented, c.invented);
  }
}

TEST_F(RecoveredRows, SyntheticFilesOfBothGenerations) {
  m_measureSaves = true;
  for (bool jet4 : {true, false}) {
    const fs::path path = m_dir / (jet4 ? "two-tables-jet4.mdb" : "two-tables-jet3.mdb");
    WriteTwoTables(jet4 ? AccessFileBuilder::Jet4() : AccessFileBuilder::Jet3(), path);
    Sweep(path);
  }
  Print({});
}

// Freed pages naming Orders five times as many as its live ones, and two tables
// that only their column types tell apart.
TEST_F(RecoveredRows, FreedPagesAndTablesOfOneWidth) {
  m_measureSaves = true;
  for (bool jet4 : {true, false}) {
    const fs::path path = m_dir / (jet4 ? "fixture-jet4.mdb" : "fixture-jet3.mdb");
    DamageFixture::Write(path, jet4);
    Sweep(path);
  }
  Print({});
}

// Every bit of the usage map of Orders, and every bit of the owner field of each
// page it lists, flipped in turn, one copy per bit: the map and the owner fields
// disagree on one page at most, and the definition's row count tells how many rows
// are live, so every row comes back and none is invented.
TEST_F(RecoveredRows, EachBitOfAMapAndOfItsPagesOwnerFields) {
  const recovery::DamageKind mapBit{"each map bit flipped", recovery::Floor::EveryRow, 0, {}, 100, true};
  const recovery::DamageKind ownerBit{"each owner bit flipped", recovery::Floor::EveryRow, 0, {}, 100, true};
  for (bool jet4 : {true, false}) {
    const fs::path path = m_dir / (jet4 ? "fixture-jet4.mdb" : "fixture-jet3.mdb");
    const DamageFixture fixture = DamageFixture::Write(path, jet4);
    const Original original = Intact(path);
    const DamagedCopy intact(original.bytes);
    ASSERT_EQ(intact.OwnedMapPages(fixture.orders), std::vector<size_t>(fixture.listedPages.begin(), fixture.listedPages.end()));
    for (size_t bit : intact.OwnedMapBits(fixture.orders)) Measure(original, mapBit, DamagedCopy(intact).FlipBit(bit));
    for (int page : fixture.listedPages) {
      for (size_t bit : intact.OwnerFieldBits(static_cast<size_t>(page)))
        Measure(original, ownerBit, DamagedCopy(intact).FlipBit(bit));
    }
  }
  Print({});
}

TEST_F(RecoveredRows, CorpusFilesOfBothGenerations) {
  SKIP_WITHOUT_CORPUS();
  m_measureSaves = true;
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
  Print({});
}
