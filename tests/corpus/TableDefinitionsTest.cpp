#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/definitions/NameRules.h"
#include "platform/core/WideText.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/support/Corpus.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RowWalk.h"

namespace {

// A corpus file opened and scanned, with the definition pages the scan found.
struct ScannedFile {
  std::unique_ptr<MdbParent> engine;
  std::vector<int> tdefPages;

  explicit ScannedFile(const std::filesystem::path& file) : engine(MakeEngineFor(file)) {
    EXPECT_TRUE(engine->OpenDatabaseFile(file.u16string()));
    int* list = engine->ScanAllPages();
    if (list) tdefPages.assign(list, list + engine->m_nTdefCount);
    engine->FreeBuffer(list);
  }

  std::vector<std::u16string> ColumnNames() {
    std::vector<std::u16string> names;
    for (unsigned i = 0; i < engine->HeaderColumnCount(); ++i)
      names.push_back(engine->GetColumnName(static_cast<int>(i)));
    return names;
  }

  // The rows the engine reads as live, by its own rules (deleted marks, moved rows,
  // pages the table no longer owns).
  long LiveRows(int tdefPage) {
    if (!engine->LoadTableDefinition(tdefPage)) return -1;
    return static_cast<long>(::LiveRows(*engine, tdefPage, FormatPreview).size());
  }
};

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The reference's names as the engine cleans names read from a definition.
std::vector<std::u16string> Cleaned(const std::vector<std::string>& names) {
  std::vector<std::u16string> out;
  for (const std::string& name : names) out.push_back(text::Trim(StripInvalidNameCharsShared(text::FromUtf8(name))));
  return out;
}

}  // namespace

TEST(CorpusDefinitions, EveryFileScansAndItsCatalogLoads) {
  SKIP_WITHOUT_CORPUS();
  for (const auto& file : CorpusFiles()) {
    SCOPED_TRACE(file.string());
    ScannedFile scanned(file);
    MdbParent& engine = *scanned.engine;
    engine.m_bLoadIndexes = 1;
    if (IsEncryptedCorpusFile(file)) {  // unreadable: whatever the scan found must load without harm
      for (int page : scanned.tdefPages) engine.LoadTableDefinition(page);
      continue;
    }
    EXPECT_EQ(engine.m_vecPageOwner.size(), engine.m_nPageCount);
    EXPECT_NE(std::find(scanned.tdefPages.begin(), scanned.tdefPages.end(), 2), scanned.tdefPages.end());
    EXPECT_GE(engine.FindIdColumn(2), 0);
    EXPECT_GE(engine.FindNameColumn(2), 0);
    EXPECT_GE(engine.FindTypeColumn(2), 0);
    EXPECT_GE(engine.FindFlagsColumn(2), 0);
    for (int page : scanned.tdefPages) engine.LoadTableDefinition(page);
  }
}

// Whether the loaded columns stand in the order of their Jet 4 order keys.
bool InOrderKeyOrder(const MdbParent& engine) {
  const auto& columns = engine.m_vecColumns4;
  for (size_t i = 1; i < columns.size(); ++i) {
    if (columns[i - 1].desc.orderKey > columns[i].desc.orderKey) return false;
  }
  return true;
}

// For each table the reference lists, some definition the scan found has exactly
// the reference's column names, in order; and the engine reads exactly its rows.
//
// mdbtools orders Jet 4 columns by the number at descriptor offset 5; the engine by
// the order key at offset 9, keeping descriptor order where the keys are equal (all
// 0 in MSysCompactError, for one). Where the two orders differ the test says so
// and checks the same names in order-key order instead.
TEST(CorpusDefinitions, ColumnNamesAndRowsMatchTheReferenceReader) {
  SKIP_WITHOUT_CORPUS();
  if (!mdbtools::Installed()) GTEST_SKIP() << "mdbtools not installed";
  int tablesChecked = 0, tablesSkipped = 0;
  std::vector<std::string> otherOrder;
  for (const auto& file : CorpusFiles()) {
    if (IsEncryptedCorpusFile(file)) continue;
    SCOPED_TRACE(file.string());
    ScannedFile scanned(file);
    std::multimap<std::vector<std::u16string>, int> pagesByNames, pagesBySortedNames;
    std::map<int, bool> keyOrdered;
    for (int page : scanned.tdefPages) {
      if (!scanned.engine->LoadTableDefinition(page)) continue;
      std::vector<std::u16string> names = scanned.ColumnNames();
      pagesByNames.emplace(names, page);
      std::sort(names.begin(), names.end());
      pagesBySortedNames.emplace(names, page);
      keyOrdered[page] = InOrderKeyOrder(*scanned.engine);
    }
    for (const std::string& table : mdbtools::Tables(file)) {
      SCOPED_TRACE(table);
      std::vector<std::string> reference = mdbtools::ColumnNames(file, table);
      if (reference.empty() || !std::all_of(reference.begin(), reference.end(), IsAscii)) {
        ++tablesSkipped;
        continue;
      }
      std::vector<std::u16string> want = Cleaned(reference);
      std::vector<int> pages;
      for (auto [it, end] = pagesByNames.equal_range(want); it != end; ++it) pages.push_back(it->second);
      if (pages.empty()) {
        std::sort(want.begin(), want.end());
        for (auto [it, end] = pagesBySortedNames.equal_range(want); it != end; ++it) {
          if (keyOrdered[it->second]) pages.push_back(it->second);
        }
        if (!pages.empty()) otherOrder.push_back(file.filename().string() + " " + table);
      }
      ASSERT_FALSE(pages.empty()) << "no definition carries the reference's column names";

      const long rows = mdbtools::RowCount(file, table);
      bool rowsFound = false;
      for (int page : pages) rowsFound = rowsFound || scanned.LiveRows(page) == rows;
      EXPECT_TRUE(rowsFound) << "no definition with these names reaches " << rows << " rows";
      ++tablesChecked;
    }
  }
  EXPECT_GT(tablesChecked, 50);
  std::cout << tablesChecked << " tables checked, " << tablesSkipped << " with names beyond ASCII skipped, "
            << otherOrder.size() << " listed by the order key where mdbtools orders otherwise:\n";
  for (const std::string& t : otherOrder) std::cout << "  " << t << "\n";
}
