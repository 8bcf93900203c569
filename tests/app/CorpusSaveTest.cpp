// Every readable real file saved through the window as a person saves it, and the
// new database read back against mdb-export: the tables the file has, every row and
// value, each value in a storage class its type allows, and a sound database.
#include <gtest/gtest.h>

#include <set>

#include "app/COmbrellStatic.h"
#include "app/Resource.h"
#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "support/CorpusOpenFixture.h"
#include "support/JobFixture.h"
#include "tests/corpus/CalculatedReference.h"
#include "tests/corpus/ReferenceComparison.h"
#include "tests/support/SqliteProbe.h"

namespace {

constexpr char16_t kDeletedRecordsTable[] = u" (Deleted Records)";

std::string QuotedName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Literal(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// The loaded definition's columns, by the engine's generation (the listing leaves a
// column list of its own in the Jet 4 state of either engine).
std::vector<reference::Column> LoadedColumns(MdbParent& engine) {
  std::vector<reference::Column> columns;
  for (size_t c = 0; c < engine.ReadableColumnCount(); ++c)
    columns.push_back({text::ToUtf8(engine.GetColumnName(static_cast<int>(c))), engine.ColumnType(c)});
  return columns;
}

class CorpusSave : public CorpusOpenTest {
 protected:
  // Opens the file in Standard mode, saves what the listing checked (everything) into
  // a folder of its own, and returns the new database; none when the listing holds
  // nothing, which Save refuses to write.
  std::filesystem::path OpenAndSave(const std::filesystem::path& file, bool deletedRecords) {
    Open({.path = file, .mode = 0, .version = 0, .systemTables = false, .deletedRecords = deletedRecords});
    if (ChildrenOf(u"Tables").empty() && ChildrenOf(u"QUERIES").empty() && ChildrenOf(u"RELATIONSHIPS").empty()) {
      m_frame->OnCommand(ID_SAVE_RECOVERED);
      EXPECT_TRUE(WaitForJobsToEnd());
      EXPECT_EQ(Utf8(m_boxes.Boxes().back().text), "Nothing was recovered from the selected file, so there is nothing to save.");
      return {};
    }
    const std::filesystem::path out = m_dir / ("out" + std::to_string(++m_saves));
    std::filesystem::create_directories(out);
    m_chooser.AnswerFolder(out.u16string());
    m_frame->OnCommand(ID_SAVE_RECOVERED);
    EXPECT_TRUE(WaitForJobsToEnd());
    const std::string name = text::ToUtf8(theApp.GetUpperFileName(file.u16string()));
    return out / name / ("Rep_" + name);
  }

  // The listed table's definition, loaded in the frame's engine; false when the
  // listing has no such table.
  bool LoadListedTable(const std::string& table, int& page) {
    for (const MdbTableEntry& entry : m_frame->m_vecTables) {
      if (text::ToUtf8(entry.name) != table) continue;
      page = entry.tdefPage;
      return m_frame->m_pEngine->LoadTableDefinition(page);
    }
    return false;
  }

  // One saved table against the export: its rows in normal form, and every value in
  // a storage class its type allows.
  std::vector<std::string> CompareTable(const std::filesystem::path& file, const std::filesystem::path& database,
                                        const std::string& table, int page, const std::string& storedTable,
                                        std::vector<std::string>& known) {
    const bool jet3 = m_frame->m_nSourceFormat == 3;
    const std::vector<reference::Column> columns = LoadedColumns(*m_frame->m_pEngine);
    std::vector<std::string> differences;
    std::vector<reference::NormalRow> rows;
    for (const auto& values : TypedRows(database, "SELECT * FROM " + QuotedName(storedTable))) {
      if (values.size() != columns.size()) {
        differences.push_back("a row of " + std::to_string(values.size()) + " values, the definition has " +
                              std::to_string(columns.size()) + " columns");
        break;
      }
      reference::NormalRow row;
      for (size_t c = 0; c < columns.size(); ++c) {
        const uint8_t type = columns[c].type;
        if (!normal::StorageFits(type, jet3, values[c].type))
          differences.push_back("column " + columns[c].name + ": a value stored as " + values[c].type + " (" +
                                values[c].value.substr(0, 40) + ")");
        row.push_back(normal::FromStored(normal::KindOf(type), values[c]));
      }
      rows.push_back(std::move(row));
    }
    const std::string name = reference::CorpusName(file, CorpusFolder());
    mdbtools::ExportedTable exported = mdbtools::Export(file, table);
    reference::UseDecodedCalculatedValues(*m_frame->m_pEngine, page, file, table, exported);
    for (std::string& line : reference::Compare(name, table, columns, rows, exported, known))
      differences.push_back(std::move(line));
    return differences;
  }

  // Everything that differs in the saved database of one file, one line each.
  std::vector<std::string> CheckSavedFile(const std::filesystem::path& file, const std::filesystem::path& database,
                                          std::vector<std::string>& known) {
    std::vector<std::string> differences;
    if (database.empty()) {
      for (const std::string& table : mdbtools::Tables(file))
        if (!table.starts_with("MSys")) differences.push_back("table " + table + " not listed");
      return differences;
    }
    if (!std::filesystem::exists(database)) return {"no database was saved"};
    if (LogLines().back() != u"Saving process completed.")
      differences.push_back("the log ends " + Utf8(LogLines().back()));
    if (Sqlite3Shell(database, "PRAGMA integrity_check") != "ok\n") differences.push_back("integrity_check fails");
    if (!QueryRows(database, "PRAGMA foreign_key_check").empty()) differences.push_back("foreign_key_check fails");

    // Every table of the file the listing shows (its user tables, with the system
    // tables hidden those whose name starts "MSys") and no table the file does not
    // have; the catalog of saved queries and the tables of deleted rows aside.
    const std::vector<std::string> all = mdbtools::AllTables(file);
    const std::set<std::string> source(all.begin(), all.end());
    std::set<std::string> saved;
    for (const auto& row : QueryRows(database, "SELECT name FROM sqlite_master WHERE type = 'table'")) {
      const std::u16string name = text::FromUtf8(row.at(0));
      if (name == CDaoDatabaseCatalogName() || name.ends_with(kDeletedRecordsTable)) continue;
      if (source.count(row.at(0)))
        saved.insert(row.at(0));
      else
        differences.push_back("a table the file does not have: " + row.at(0));
    }
    for (const std::string& table : mdbtools::Tables(file))
      if (!table.starts_with("MSys") && !saved.count(table)) differences.push_back("table " + table + " not saved");

    for (const std::string& table : saved) {
      int page = 0;
      if (!LoadListedTable(table, page)) {
        differences.push_back(table + ": not listed");
        continue;
      }
      for (std::string& line : CompareTable(file, database, table, page, table, known))
        differences.push_back(table + ": " + line);
    }
    return differences;
  }

  static std::u16string CDaoDatabaseCatalogName() { return u"MSysQueryDefs"; }

  int m_saves = 0;
};

}  // namespace

TEST_F(CorpusSave, EveryReadableFileSavedHoldsTheReferenceReadersTablesAndValues) {
  std::vector<std::string> differences, known;
  size_t files = 0;
  for (const auto& file : CorpusFiles()) {
    if (IsEncryptedCorpusFile(file)) continue;
    ++files;
    const std::filesystem::path database = OpenAndSave(file, false);
    for (std::string& line : CheckSavedFile(file, database, known))
      differences.push_back(reference::CorpusName(file, CorpusFolder()) + " " + line);
  }
  EXPECT_GT(files, 80u);
  reference::PrintKnownErrors(known);
  EXPECT_TRUE(differences.empty()) << differences.size() << " differences:\n" << reference::Lines(differences);
}

// With "Show Deleted Records" on, a table keeps exactly its live rows, and the rows
// the preview marks deleted go to a table beside it.
TEST_F(CorpusSave, ShownDeletedRowsAreSavedBesideTheirTableAsThePreviewMarksThem) {
  const std::filesystem::path file = CorpusFolder() / "V2000/testIndexPropertiesV2000.mdb";
  const std::filesystem::path database = OpenAndSave(file, true);
  std::vector<std::string> known;
  EXPECT_EQ(CheckSavedFile(file, database, known), std::vector<std::string>{});

  size_t companions = 0;
  for (const std::string& table : mdbtools::Tables(file)) {
    SCOPED_TRACE(table);
    HTREEITEM item = nullptr;
    CCheckTree& tree = *m_frame->m_pTree;
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
      for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child) == text::FromUtf8(table)) item = child;
    ASSERT_NE(item, nullptr);
    SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(item));
    ASSERT_TRUE(WaitForJobsToEnd());
    size_t marked = 0;
    for (const auto& row : RecordListRows(*m_frame)) marked += row.back() == u"Deleted Record";

    const std::string companion = table + text::ToUtf8(kDeletedRecordsTable);
    const bool made =
        QueryValue(database, "SELECT count(*) FROM sqlite_master WHERE name = " + Literal(companion)) == "1";
    EXPECT_EQ(made, marked > 0);
    if (!made) continue;
    ++companions;
    EXPECT_EQ(QueryValue(database, "SELECT count(*) FROM " + QuotedName(companion)), std::to_string(marked));
    EXPECT_EQ(QueryRows(database, "SELECT name, type FROM pragma_table_info(" + Literal(companion) + ")"),
              QueryRows(database, "SELECT name, type FROM pragma_table_info(" + Literal(table) + ")"));
  }
  EXPECT_GT(companions, 0u);
}
