// Real files saved into new databases, every table with its rows, the relationships
// and the indexes, with the host's lists filled as the Open worker fills them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>

#include "engine/MdbHost.h"
#include "platform/core/WideText.h"
#include "tests/corpus/ListedFile.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/corpus/ValueNormalForm.h"
#include "tests/support/Corpus.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/RowWalk.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A table's rows in the new database, in the order they were written, each value in
// normal form; a value in a storage class its type does not allow is named instead.
Rows StoredRows(const std::filesystem::path& db, const std::u16string& table, MdbParent& engine) {
  std::string sql = "SELECT * FROM \"";
  for (char c : text::ToUtf8(table)) sql += c == '"' ? std::string("\"\"") : std::string(1, c);
  Rows rows;
  for (const auto& values : TypedRows(db, sql + "\" ORDER BY rowid")) {
    std::vector<std::string> row;
    for (size_t c = 0; c < values.size(); ++c) {
      const uint8_t type = c < engine.ReadableColumnCount() ? engine.ColumnType(c) : 0;
      row.push_back(normal::StorageFits(type, IsJet3(engine), values[c].type)
                        ? normal::FromStored(normal::KindOf(type), values[c])
                        : "stored as " + values[c].type + ": " + values[c].value);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The rows the writer keeps of a table, as the engine reads them: every live row.
Rows ExpectedRows(MdbParent& engine, int tdefPage) {
  Rows rows;
  EachRow(engine, tdefPage, FormatInsert,
          [&](MdbFieldValue* values, const std::vector<std::u16string>& cells, bool deleted) {
            if (deleted) return;
            std::vector<std::string> row;
            for (size_t c = 0; c < cells.size(); ++c)
              row.push_back(normal::FromEngineValue(engine.ColumnType(c), cells[c], values[c]));
            rows.push_back(std::move(row));
          });
  return rows;
}

struct SavedFile {
  TempDir dir;
  std::filesystem::path output;
  std::unique_ptr<ListedFile> listed;
};

std::unique_ptr<SavedFile> Save(const std::filesystem::path& file, bool systemTables = false) {
  auto saved = std::make_unique<SavedFile>();
  saved->output = saved->dir / ("Rep_" + file.filename().string());
  saved->listed = std::make_unique<ListedFile>(file, systemTables);
  MdbHost& host = saved->listed->host();
  EXPECT_TRUE(saved->listed->engine().SaveToDatabase(saved->output.u16string(), host.m_vecTables,
                                                     static_cast<int>(host.m_vecTables.size()) - 1));
  return saved;
}

}  // namespace

// Row for row and value for value as the engine read them, each in a storage class
// its type allows.
TEST(NewDatabaseCorpus, EveryTableOfEveryFileKeepsItsRowsAndValues) {
  SKIP_WITHOUT_CORPUS();
  for (const auto& file : CorpusFiles()) {
    if (IsEncryptedCorpusFile(file)) continue;
    SCOPED_TRACE(file.string());
    auto saved = Save(file);
    MdbParent& engine = saved->listed->engine();
    for (const auto& table : saved->listed->host().m_vecTables) {
      SCOPED_TRACE(text::ToUtf8(table.name));
      if (!engine.LoadTableDefinition(table.tdefPage)) continue;
      const Rows expected = ExpectedRows(engine, table.tdefPage);
      EXPECT_EQ(StoredRows(saved->output, table.name, engine), expected);
    }
  }
}

// Each relation of the file as a foreign key: its table, the referenced table and the two fields.
TEST(NewDatabaseCorpus, RelationshipsBecomeForeignKeys) {
  SKIP_WITHOUT_CORPUS();
  const Rows navigationPane{{"ST_MSysNavPaneGroupToObjects", "ST_MSysNavPaneGroups", "GroupID", "Id"},
                            {"ST_MSysNavPaneGroups", "ST_MSysNavPaneGroupCategories", "GroupCategoryID", "Id"}};
  const Rows tables{{"Table1", "Table2", "otherfk1", "id"}, {"Table1", "Table3", "otherfk2", "id"}};
  struct Case {
    const char* file;
    Rows keys;
  } cases[] = {
      {"V2000/indexTestV2000.mdb", {navigationPane[0], navigationPane[1], tables[0], tables[1]}},
      {"V2000/testPromotionV2000.mdb", navigationPane},
      {"V1997/indexTestV1997.mdb", tables},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto saved = Save(CorpusFolder() / c.file, true);
    EXPECT_EQ(QueryRows(saved->output,
                        "SELECT m.name, f.\"table\", f.\"from\", f.\"to\" FROM sqlite_master m, "
                        "pragma_foreign_key_list(m.name) f WHERE m.type = 'table' ORDER BY 1, 2"),
              c.keys);
    EXPECT_EQ(QueryValue(saved->output, "PRAGMA foreign_key_check"), "");
  }
}

// Every index as an SQLite index of its own, but a primary index that is its table's
// key: that one is the key, declared under the index's name over the same columns.
TEST(NewDatabaseCorpus, EveryIndexOfTheListedTablesIsThere) {
  SKIP_WITHOUT_CORPUS();
  const std::regex keyConstraint("CONSTRAINT \"((?:[^\"]|\"\")*)\" PRIMARY KEY");
  for (const char* file : {"V1997/indexTestV1997.mdb", "V2000/indexTestV2000.mdb", "V2003/indexTestV2003.mdb",
                           "V2007/indexTestV2007.accdb", "V1997/compIndexTestV1997.mdb", "V2000/compIndexTestV2000.mdb",
                           "V2003/compIndexTestV2003.mdb", "V2007/compIndexTestV2007.accdb"}) {
    SCOPED_TRACE(file);
    auto saved = Save(CorpusFolder() / file);
    std::set<std::string> expected, primaryKeys;
    const auto& tables = saved->listed->host().m_vecTables;
    for (const MdbIndex& index : saved->listed->engine().m_vecIndexes)
      for (const auto& table : tables)
        if (table.tdefPage == index.tdefPage) {
          expected.insert(text::ToUtf8(table.name + u"." + index.name));
          // "Id , Code " as the key's columns read in SQLite: "Id,Code".
          std::string columns = text::ToUtf8(index.columns);
          for (size_t at; (at = columns.find(" , ")) != std::string::npos;) columns.replace(at, 3, ",");
          while (!columns.empty() && columns.back() == ' ') columns.pop_back();
          if (index.primary) primaryKeys.insert(text::ToUtf8(table.name + u"." + index.name) + " (" + columns + ")");
        }
    ASSERT_FALSE(expected.empty());
    std::set<std::string> names, keys;
    for (const auto& row : QueryRows(saved->output, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql NOT NULL"))
      names.insert(row.at(0));
    for (const auto& row : QueryRows(saved->output, "SELECT name, sql FROM sqlite_master WHERE type = 'table'")) {
      std::smatch key;
      if (!std::regex_search(row.at(1), key, keyConstraint)) continue;
      std::string constraint = key[1].str();
      for (size_t at = 0; (at = constraint.find("\"\"", at)) != std::string::npos; ++at) constraint.erase(at, 1);
      const std::string carried = row.at(0) + "." + constraint;
      EXPECT_FALSE(names.contains(carried)) << carried << " is made twice";
      names.insert(carried);
      keys.insert(carried + " (" +
                  QueryValue(saved->output, "SELECT group_concat(name) FROM (SELECT name FROM pragma_table_info('" +
                                                row.at(0) + "') WHERE pk > 0 ORDER BY pk)") +
                  ")");
    }
    EXPECT_EQ(names, expected);
    // Each primary index is its table's key, over the same columns (no relationship is
    // checked here to ask for another key).
    EXPECT_EQ(keys, primaryKeys);
  }
}
