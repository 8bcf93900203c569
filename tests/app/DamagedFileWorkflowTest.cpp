// Damaged copies of real files with queries and relationships, put through the whole
// program as a person uses it: Open in Standard and in Advanced mode, a click on every
// item, Save of everything, Save of the log. Every job must end, the copy must keep
// its bytes and the window must end idle. Run in the sanitizer build this also shows
// no read outside a buffer in the listings, the query SQL, the preview and Save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "engine/MdbParent.h"
#include "engine/records/MdbTreeItemData.h"
#include "platform/core/WideText.h"
#include "platform/ui/WorkerThreads.h"
#include "support/OpenFixture.h"
#include "tests/support/Corpus.h"
#include "tests/support/DamageKinds.h"
#include "tests/support/DamagedCopy.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RecoveredRows.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kDataPage = 1;
constexpr uint8_t kDefinitionPage = 2;
constexpr size_t kCatalogPage = 2;
constexpr size_t kOwnerAt = 4;
// No job on these small files takes near this long, even in the sanitizer build;
// one that does is taken for a hang.
constexpr std::chrono::seconds kJobLimit{60};

Bytes BytesOf(const fs::path& file) {
  Bytes bytes(fs::file_size(file));
  std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The pages the damage aims at, found in the intact file: the catalog's data pages,
// the definition and data pages of MSysQueries, MSysRelationships and the user tables.
struct Places {
  std::vector<size_t> catalogData;
  std::vector<size_t> queries, relationships, userTables;  // definition pages first, then data pages

  static Places Of(const fs::path& file, const Bytes& bytes) {
    Places places;
    const DamagedCopy intact(bytes);
    const size_t pageSize = intact.pageSize();
    auto ownerOf = [&](size_t page) {
      const size_t at = page * pageSize + kOwnerAt;
      return static_cast<size_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                 static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    std::map<size_t, std::vector<size_t>> dataPages;
    for (size_t page : intact.PagesOfType(kDataPage)) dataPages[ownerOf(page)].push_back(page);
    places.catalogData = dataPages[kCatalogPage];

    std::unique_ptr<MdbParent> engine = MakeEngineFor(file);
    if (!engine->OpenDatabaseFile(file.u16string())) return places;
    int* list = engine->ScanAllPages();
    const std::vector<int> tdefs = list ? std::vector<int>(list, list + engine->m_nTdefCount) : std::vector<int>();
    engine->FreeBuffer(list);
    auto add = [&](std::vector<size_t>& to, size_t tdef) {
      to.push_back(tdef);
      to.insert(to.end(), dataPages[tdef].begin(), dataPages[tdef].end());
    };
    for (int tdef : tdefs) {
      if (tdef == static_cast<int>(kCatalogPage) || !engine->LoadTableDefinition(tdef)) continue;
      const size_t columns = engine->LoadedColumnCount();
      std::set<std::u16string> names;
      for (size_t c = 0; c < columns; ++c) names.insert(engine->GetColumnName(static_cast<int>(c)));
      if (names.count(u"Attribute") && names.count(u"Expression")) {
        add(places.queries, static_cast<size_t>(tdef));
      } else if (names.count(u"szRelationship")) {
        add(places.relationships, static_cast<size_t>(tdef));
      } else if (!dataPages[static_cast<size_t>(tdef)].empty() && !names.count(u"ParentId") && !names.count(u"ACM")) {
        // Tables with rows; the system tables of the catalog's and the rights' shapes aside.
        add(places.userTables, static_cast<size_t>(tdef));
      }
    }
    return places;
  }
};

// `count` bytes at seeded places inside each page get a different value.
Bytes FlipInPages(Bytes bytes, const std::vector<size_t>& pages, unsigned pageSize, uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> place(0, pageSize - 1);
  std::uniform_int_distribution<int> change(1, 255);
  for (size_t page : pages) {
    for (int i = 0; i < count; ++i) {
      const size_t at = page * pageSize + place(random);
      if (at < bytes.size()) bytes[at] ^= static_cast<uint8_t>(change(random));
    }
  }
  return bytes;
}

struct Damage {
  const char* name;
  std::function<DamagedCopy(const Bytes&, const Places&)> make;
};

DamagedCopy Zeroed(const Bytes& bytes, const std::vector<size_t>& pages) {
  DamagedCopy copy(bytes);
  for (size_t page : pages) copy.ZeroPage(page);
  return copy;
}

DamagedCopy Flipped(const Bytes& bytes, const std::vector<size_t>& pages, uint32_t seed, int count) {
  return DamagedCopy(FlipInPages(bytes, pages, DamagedCopy(bytes).pageSize(), seed, count));
}

std::vector<size_t> Join(std::initializer_list<std::vector<size_t>> lists) {
  std::vector<size_t> all;
  for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

const Damage kDamages[] = {
    {"cut to half its length",
     [](const Bytes& b, const Places&) { return std::move(DamagedCopy(b).Truncate(b.size() / 2)); }},
    {"cut inside the catalog's first data page",
     [](const Bytes& b, const Places& p) {
       DamagedCopy copy(b);
       const size_t page = p.catalogData.empty() ? 3 : p.catalogData.front();
       return std::move(copy.Truncate(page * copy.pageSize() + copy.pageSize() / 3));
     }},
    {"catalog definition zeroed", [](const Bytes& b, const Places&) { return Zeroed(b, {kCatalogPage}); }},
    {"catalog data pages zeroed", [](const Bytes& b, const Places& p) { return Zeroed(b, p.catalogData); }},
    {"MSysQueries and MSysRelationships zeroed",
     [](const Bytes& b, const Places& p) { return Zeroed(b, Join({p.queries, p.relationships})); }},
    {"user table definitions and data zeroed", [](const Bytes& b, const Places& p) { return Zeroed(b, p.userTables); }},
    {"bytes flipped in the catalog",
     [](const Bytes& b, const Places& p) { return Flipped(b, Join({{kCatalogPage}, p.catalogData}), 11, 40); }},
    {"bytes flipped in MSysQueries", [](const Bytes& b, const Places& p) { return Flipped(b, p.queries, 12, 60); }},
    // A few flips keep most rows readable, with damaged values for the SQL to rebuild.
    {"a few bytes flipped in MSysQueries", [](const Bytes& b, const Places& p) { return Flipped(b, p.queries, 21, 6); }},
    {"MSysQueries definition zeroed, its rows kept",
     [](const Bytes& b, const Places& p) { return Zeroed(b, {p.queries.front()}); }},
    {"bytes flipped in MSysRelationships",
     [](const Bytes& b, const Places& p) { return Flipped(b, p.relationships, 13, 60); }},
    {"a few bytes flipped in MSysRelationships",
     [](const Bytes& b, const Places& p) { return Flipped(b, p.relationships, 23, 6); }},
    {"bytes flipped in the user tables", [](const Bytes& b, const Places& p) { return Flipped(b, p.userTables, 14, 40); }},
    {"bytes flipped anywhere behind the header page",
     [](const Bytes& b, const Places&) { return std::move(DamagedCopy(b).FlipBytes(31, 300, DamagedCopy(b).pageSize())); }},
    {"pages shuffled", [](const Bytes& b, const Places&) { return std::move(DamagedCopy(b).ShufflePages(32)); }},
    {"catalog and system table data pages owned by what is no definition",
     [](const Bytes& b, const Places& p) {
       DamagedCopy copy(b);
       const uint32_t owners[] = {static_cast<uint32_t>(p.userTables.back()), 0, 0xFFFFFFFF, 1,
                                  static_cast<uint32_t>(copy.pageCount() + 3)};
       size_t i = 0;
       for (size_t page : Join({p.catalogData, p.queries, p.relationships})) {
         if (copy.bytes()[page * copy.pageSize()] == kDataPage) copy.SetOwner(page, owners[i++ % std::size(owners)]);
       }
       return copy;
     }},
    {"definition chains that loop",
     [](const Bytes& b, const Places&) {
       DamagedCopy copy(b);
       for (size_t tdef : copy.PagesOfType(kDefinitionPage)) copy.LoopDefinitionChain(tdef);
       return copy;
     }},
    {"column counts past a row's 255 and index counts past the definition",
     [](const Bytes& b, const Places& p) {
       DamagedCopy copy(b);
       for (size_t tdef : Join({{kCatalogPage}, {p.queries.front()}, {p.relationships.front()}}))
         copy.SetColumnCount(tdef, 256).SetIndexCounts(tdef, 0x80000000, 250);
       return copy;
     }},
    {"huge column and index counts",
     [](const Bytes& b, const Places&) {
       DamagedCopy copy(b);
       for (size_t tdef : copy.PagesOfType(kDefinitionPage)) copy.SetColumnCount(tdef, 0xFFFF).SetIndexCounts(tdef, 0xFFFFFFFF, 0x7FFFFFFF);
       return copy;
     }},
    {"broken row directories of the catalog, MSysQueries and MSysRelationships",
     [](const Bytes& b, const Places& p) {
       DamagedCopy copy(b);
       const uint16_t entries[] = {0xFFFF, 0x0000, 0x4FFF, 0x1000, 0x0001};
       size_t i = 0;
       for (size_t page : Join({p.catalogData, p.queries, p.relationships})) {
         if (copy.bytes()[page * copy.pageSize()] != kDataPage) continue;
         copy.SetRowDirectory(page, i % 2 ? 0xFFFF : 40, entries[i % std::size(entries)]);
         ++i;
       }
       return copy;
     }},
    {"huge column counts in the rows of the catalog and the system tables",
     [](const Bytes& b, const Places& p) {
       DamagedCopy copy(b);
       for (size_t page : Join({p.catalogData, p.queries, p.relationships})) copy.SetStoredColumnCounts(page, 0xFFFF);
       return copy;
     }},
};

// The files, each with the damages it takes: every damage goes to one file of the
// queries and one of the indexes, so each runs on two generations.
struct DamagedFile {
  const char* path;
  size_t firstDamage;  // then every other one
};

class DamagedFileWorkflow : public OpenTest, public ::testing::WithParamInterface<DamagedFile> {
 protected:
  void SetUp() override {
    OpenTest::SetUp();
    if (IsSkipped()) return;
    SKIP_WITHOUT_CORPUS();
  }

  static bool JobsEnded() {
    return PumpUntil([] { return !theApp.IsRunning() && WorkerThreads::Running() == 0; }, kJobLimit);
  }

  // Every item under every root, clicked, each preview waited for.
  ::testing::AssertionResult ClickEveryItem() {
    CCheckTree& tree = *m_frame->m_pTree;
    std::vector<HTREEITEM> items;
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
      for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child)) items.push_back(child);
    }
    for (HTREEITEM item : items) {
      ++m_clicks;
      SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(item));
      if (!JobsEnded()) return ::testing::AssertionFailure() << "the preview of " << Utf8(tree.GetItemText(item)) << " does not end";
    }
    return ::testing::AssertionSuccess();
  }

  // Open in the mode (Standard with the system tables listed too) and with the
  // version entry, every item clicked, everything saved, the log saved.
  void RunThrough(const fs::path& file, int mode, const fs::path& out, int version = 0) {
    SCOPED_TRACE(mode == 0 ? "Standard mode" : "Advanced mode");
    m_dialogs.Then([file, mode, version](CDialog& dialog) {
      Fill(dialog, {.path = file, .mode = mode, .version = version, .systemTables = mode == 0, .deletedRecords = true});
      user::Click(dialog, CDialog::kOkId);
    });
    m_frame->OnCommand(ID_OPEN_FILE);
    ASSERT_TRUE(JobsEnded()) << "Open does not end";
    ASSERT_TRUE(ClickEveryItem());

    fs::create_directories(out);
    m_chooser.AnswerFolder(out.u16string());
    m_frame->OnCommand(ID_SAVE_RECOVERED);
    ASSERT_TRUE(JobsEnded()) << "Save does not end";

    m_chooser.AnswerSaveFile((out / "log").u16string());
    m_frame->OnCommand(ID_SAVE_LOG);
    ASSERT_TRUE(JobsEnded());
    EXPECT_TRUE(fs::exists(out / "log.txt"));
    const std::vector<std::u16string> log = LogLines();
    EXPECT_TRUE(!log.empty() && log.back() == u"Log for recovery process has been saved.");

    EXPECT_EQ(WorkerThreads::Running(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !m_frame->IsCommandEnabled(ID_STOP_PROCESS); }, std::chrono::seconds(5)))
        << "Stop stays enabled";
  }

  int m_clicks = 0;
};

TEST_P(DamagedFileWorkflow, EveryDamageOpensPreviewsAndSavesWithoutHarm) {
  const fs::path original = CorpusFolder() / GetParam().path;
  const Bytes intact = BytesOf(original);
  const Places places = Places::Of(original, intact);
  // The damage must reach what it aims at.
  ASSERT_FALSE(places.catalogData.empty());
  ASSERT_FALSE(places.userTables.empty());
  ASSERT_FALSE(places.relationships.empty());
  int run = 0;
  for (size_t d = GetParam().firstDamage; d < std::size(kDamages); d += 2) {
    const Damage& damage = kDamages[d];
    SCOPED_TRACE(damage.name);
    const DamagedCopy copy = damage.make(intact, places);
    ASSERT_NE(copy.bytes(), intact);
    const fs::path folder = m_dir / std::to_string(++run);
    fs::create_directories(folder);
    const fs::path file = folder / ("copy" + original.extension().string());
    copy.Write(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto modified = fs::last_write_time(file);

    for (int mode : {0, 1}) {
      RunThrough(file, mode, folder / ("out" + std::to_string(mode)));
      if (HasFatalFailure()) return;
    }
    // Read-only does not stop a process run as root: the bytes tell.
    EXPECT_EQ(BytesOf(file), copy.bytes());
    EXPECT_EQ(fs::last_write_time(file), modified);
  }
  // Most damages leave something listed: the clicks reach the previews and the SQL.
  EXPECT_GT(m_clicks, 50);
}

// The version chosen by hand is taken without a look at the file: an intact file
// read with the other generation's page size and layouts is as hostile as damage.
TEST_P(DamagedFileWorkflow, TheOtherVersionChosenByHand) {
  const fs::path original = CorpusFolder() / GetParam().path;
  const Bytes intact = BytesOf(original);
  const fs::path file = m_dir / ("copy" + original.extension().string());
  DamagedCopy(intact).Write(file);
  const int otherVersion = DamagedCopy(intact).jet3() ? 2 : 1;
  for (int mode : {0, 1}) {
    RunThrough(file, mode, m_dir / ("out" + std::to_string(mode)), otherVersion);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(BytesOf(file), intact);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileWorkflow,
                         ::testing::Values(DamagedFile{"V2000/queryTestV2000.mdb", 0},
                                           DamagedFile{"V2007/queryTestV2007.accdb", 1},
                                           DamagedFile{"V1997/indexTestV1997.mdb", 1},
                                           DamagedFile{"V2000/indexTestV2000.mdb", 0}),
                         [](const auto& info) { return fs::path(info.param.path).stem().string(); });

// The recovery the program gives a person: each kind of damage on a file of each
// generation, opened with Auto Detect in Advanced mode, every table of the intact
// file previewed; the rows that come back equal to the intact file's rows must hold
// the floor of the damage kind (every row on an undamaged page, or at least what
// mdb-export gives back from the same copy).
class DamagedFileRecovery : public OpenTest {
 protected:
  using Rows = std::vector<std::vector<std::u16string>>;

  void SetUp() override {
    OpenTest::SetUp();
    if (IsSkipped()) return;
    SKIP_WITHOUT_CORPUS();
  }

  // The preview rows of every listed table at the given pages (or where `placeOf`
  // says their definitions went), by the given page.
  std::map<int, Rows> PreviewRows(const fs::path& file, const std::vector<recovery::IntactTable>& tables,
                                  const std::function<size_t(size_t)>& placeOf = [](size_t p) { return p; }) {
    Open({.path = file, .mode = 1, .version = 0, .deletedRecords = false});
    std::map<int, Rows> rows;
    CCheckTree& tree = *m_frame->m_pTree;
    for (const recovery::IntactTable& table : tables) {
      const std::u16string name =
          text::Format(u"Table %d", static_cast<int>(placeOf(static_cast<size_t>(table.tdefPage))));
      HTREEITEM item = nullptr;
      for (HTREEITEM root = tree.GetRootItem(); root && !item; root = tree.GetNextSiblingItem(root)) {
        for (HTREEITEM child = tree.GetChildItem(root); child && !item; child = tree.GetNextSiblingItem(child))
          if (tree.GetItemText(child) == name) item = child;
      }
      if (!item) continue;
      SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(item));
      EXPECT_TRUE(WaitForJobsToEnd());
      rows[table.tdefPage] = RecordListRows(*m_frame);
    }
    return rows;
  }
};

TEST_F(DamagedFileRecovery, EveryDamageKindGivesBackTheRowsOfItsFloor) {
  const bool reference = recovery::ReferenceAvailable();
  for (const char* name : {"V1997/compIndexTestV1997.mdb", "V2000/compIndexTestV2000.mdb"}) {
    SCOPED_TRACE(name);
    const fs::path original = CorpusFolder() / name;
    const Bytes intactBytes = BytesOf(original);
    const std::vector<recovery::IntactTable> intact = recovery::ReadIntact(original);
    const std::map<int, Rows> intactRows = PreviewRows(original, intact);
    size_t total = 0;
    for (const auto& [page, rows] : intactRows) total += rows.size();
    ASSERT_EQ(total, recovery::IntactRowCount(intact));
    const recovery::ReferenceReading referenceRows = reference ? recovery::ReadReference(original, intact)
                                                               : recovery::ReferenceReading();
    uint32_t seed = 1;
    for (const recovery::DamageKind& kind : recovery::DamageKinds()) {
      SCOPED_TRACE(kind.name);
      const DamagedCopy copy = kind.make(intactBytes, ++seed);
      const fs::path file = m_dir / (std::string("copy") + std::to_string(seed) + original.extension().string());
      copy.Write(file);
      size_t back = 0;
      for (const auto& [page, rows] : PreviewRows(file, intact, [&](size_t p) { return copy.PlaceOf(p); }))
        back += recovery::ExactMatches(intactRows.at(page), rows);

      const size_t floor = kind.floor == recovery::Floor::Reference
                               ? (reference ? recovery::ReferenceRecoveredRows(referenceRows, file) : 0)
                               : recovery::RowsTheDamageLeaves(kind, intact, intactBytes, copy);
      std::cout << name << ", " << kind.name << ": " << back << " of " << total << " rows back, floor " << floor << "\n";
      EXPECT_GE(back * 100, floor * kind.floorPercent);
      EXPECT_EQ(BytesOf(file), copy.bytes());
    }
  }
}

// A copy with a zeroed definition, opened in Standard mode: the tree lists every
// other table the file holds, each previewing its rows, and the log names the table
// whose definition was lost. With the catalog's own definition zeroed no catalog row
// may name a table: the tables holding rows are listed all the same.
TEST_F(DamagedFileRecovery, StandardModeListsTheTablesOfACopyWithAZeroedDefinition) {
  for (const char* name : {"V1997/indexTestV1997.mdb", "V2000/indexTestV2000.mdb"}) {
    SCOPED_TRACE(name);
    const fs::path original = CorpusFolder() / name;
    const std::vector<recovery::IntactTable> intact = recovery::ReadIntact(original);
    ASSERT_GE(intact.size(), 2u);
    const std::map<int, Rows> intactRows = PreviewRows(original, intact);
    const recovery::IntactTable& lost = intact.back();
    for (const int zeroed : {static_cast<int>(kCatalogPage), lost.tdefPage}) {
      SCOPED_TRACE(zeroed);
      const fs::path file = m_dir / (std::to_string(zeroed) + original.extension().string());
      DamagedCopy(BytesOf(original)).ZeroPage(static_cast<size_t>(zeroed)).Write(file);
      Open({.path = file, .mode = 0, .version = 0, .deletedRecords = false});

      CCheckTree& tree = *m_frame->m_pTree;
      std::map<int, HTREEITEM> listed;
      for (HTREEITEM item = tree.GetChildItem(m_frame->m_hTablesRoot); item; item = tree.GetNextSiblingItem(item)) {
        if (const auto* record = reinterpret_cast<const MdbTreeItemData*>(tree.GetItemData(item))) listed[record->id] = item;
      }
      for (const recovery::IntactTable& table : intact) {
        if (table.tdefPage == zeroed || table.rows.empty()) continue;
        SCOPED_TRACE(Utf8(table.name));
        ASSERT_EQ(listed.count(table.tdefPage), 1u);
        SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(listed[table.tdefPage]));
        ASSERT_TRUE(WaitForJobsToEnd());
        EXPECT_EQ(recovery::ExactMatches(intactRows.at(table.tdefPage), RecordListRows(*m_frame)), table.rows.size());
      }
      const std::vector<std::u16string> log = LogLines();
      const std::u16string note = text::Format(u"Table \"%s\": its definition at page %d could not be read", lost.name, lost.tdefPage);
      EXPECT_EQ(std::count(log.begin(), log.end(), note), zeroed == lost.tdefPage ? 1 : 0);
    }
  }
}

// A header page of zeros says nothing of the version: Auto Detect takes it from the
// size of the pages, and says so.
TEST_F(DamagedFileRecovery, AutoDetectOfAZeroedHeaderGoesByThePageSize) {
  for (const auto& [name, format, version] : {std::tuple{"V1997/compIndexTestV1997.mdb", 3, u"Access 97"},
                                             std::tuple{"V2000/compIndexTestV2000.mdb", 4, u"Access(2000-2010)"}}) {
    SCOPED_TRACE(name);
    const fs::path file = m_dir / fs::path(name).filename();
    DamagedCopy(BytesOf(CorpusFolder() / name)).ZeroPage(0).Write(file);
    Open({.path = file, .mode = 1, .version = 0});
    ASSERT_NE(m_frame->m_pEngine, nullptr);
    EXPECT_EQ(theApp.m_nFileVersion, format);
    const std::u16string note = text::Format(
        u"File header is not recognised: Auto Detect chose File version \"%s\" by the %d-byte pages the file shows.",
        version, format == 3 ? 2048 : 4096);
    const std::vector<std::u16string> log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), note), log.end());
    EXPECT_FALSE(ChildrenOf(u"Tables").empty());
  }
}

// A file without a single Access page: an empty file, or bytes of anything else.
// The log and the final message say that no Access page was found, and Save says
// there is nothing to save instead of writing an empty database.
class NoAccessPages : public OpenTest {};

TEST_F(NoAccessPages, TheUserIsToldAndSaveWritesNothing) {
  const std::u16string noPages = u"No Access pages were found in the selected file: nothing can be recovered from it.";
  std::mt19937 random(5);
  Bytes junk(5 * 4096);
  for (uint8_t& b : junk) b = static_cast<uint8_t>(random());
  const std::pair<const char*, Bytes> files[] = {{"empty.mdb", {}}, {"junk.mdb", junk}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const fs::path file = m_dir / name;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (int mode : {0, 1}) {
      m_boxes.Clear();
      Open({.path = file, .mode = mode, .version = 2});
      ASSERT_EQ(m_boxes.Texts(), std::vector<std::u16string>{noPages});
      const std::vector<std::u16string> log = LogLines();
      ASSERT_GE(log.size(), 2u);
      EXPECT_EQ(log[log.size() - 2], u"Scanning process completed for the selected file.");
      EXPECT_EQ(log.back(), noPages);

      m_boxes.Clear();
      const fs::path out = m_dir / ("out" + std::to_string(mode));
      fs::create_directories(out);
      m_chooser.AnswerFolder(out.u16string());
      m_frame->OnCommand(ID_SAVE_RECOVERED);
      ASSERT_TRUE(WaitForJobsToEnd());
      EXPECT_EQ(m_boxes.Texts(),
                std::vector<std::u16string>{u"Nothing was recovered from the selected file, so there is nothing to save."});
      EXPECT_TRUE(fs::is_empty(out));
      EXPECT_EQ(BytesOf(file), bytes);
    }
  }
}

}  // namespace
