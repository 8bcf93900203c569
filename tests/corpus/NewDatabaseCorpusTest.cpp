// Real files saved into new databases, every table with its rows, the relationships
// and the indexes, with the host's lists filled as the Open worker fills them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "engine/MdbHost.h"
#include "platform/core/WideText.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/support/Corpus.h"
#include "tests/support/EngineFactory.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/RowWalk.h"
#include "tests/support/SqliteProbe.h"
#include "tests/support/TempDir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

bool IsJet3(const MdbParent& engine) { return engine.m_vecColumns4.empty() && !engine.m_vecColumns3.empty(); }
uint8_t ColumnType(const MdbParent& e, size_t c) {
  return IsJet3(e) ? e.m_vecColumns3[c].desc.type : e.m_vecColumns4[c].desc.type;
}

// A corpus file opened, scanned and listed in Standard mode: its user tables (and
// system tables when asked) loaded with their indexes, its relationships as tree items.
class ListedFile {
 public:
  ListedFile(const std::filesystem::path& file, bool systemTables) : m_engine(MakeEngineFor(file)) {
    m_engine->m_pFrame = &m_host;
    if (!m_engine->OpenDatabaseFile(file.u16string())) return;
    m_engine->FreeBuffer(m_engine->ScanAllPages());
    m_host.m_nSourceFormat = FileVersionByte(file) == 0 ? 3 : 4;
    m_host.m_pTree = &m_tree;
    m_host.m_pLogList = &m_log;
    int relationships = -1;
    for (const auto& [page, name] : CatalogTables()) {
      if (name == u"MSysRelationships") relationships = page;
      if (systemTables || !name.starts_with(u"MSys")) m_host.m_vecTables.push_back({page, name});
    }
    m_engine->m_bLoadIndexes = 1;
    for (const auto& t : m_host.m_vecTables) m_engine->LoadTableDefinition(t.tdefPage);
    m_engine->m_bLoadIndexes = 0;
    if (relationships > 0) ListRelationships(relationships);
  }

  MdbParent& engine() { return *m_engine; }
  MdbHost& host() { return m_host; }
  const RecordingLog& log() const { return m_log; }

 private:
  // Type 1 rows of the catalog: the page of each table's definition and its name.
  std::vector<std::pair<int, std::u16string>> CatalogTables() {
    std::vector<std::pair<int, std::u16string>> tables;
    int name = m_engine->FindNameColumn(2), id = m_engine->FindIdColumn(2), type = m_engine->FindTypeColumn(2);
    if (name < 0 || id < 0) {
      m_engine->BuildDefaultCatalogColumns();
      name = 2, id = 0, type = 3;
    }
    EachRow(*m_engine, 2, FormatPreview, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool deleted) {
      if (!deleted && cells.at(type) == u"1")
        tables.push_back({text::ToInt(cells.at(id)) & 0xFFFFFF, text::Trim(cells.at(name))});
    });
    return tables;
  }

  void ListRelationships(int page) {
    const char16_t* names[] = {u"szRelationship", u"szObject",           u"szReferencedObject",
                               u"szColumn",       u"szReferencedColumn", u"grbit"};
    std::vector<int> at;
    for (const char16_t* n : names) at.push_back(m_engine->FindColumnIndex(page, n));
    EachRow(*m_engine, page, FormatPreview, [&](MdbFieldValue*, const std::vector<std::u16string>& cells, bool) {
      std::vector<std::u16string> v;
      for (int a : at) v.push_back(a < 0 ? u"" : text::Trim(cells.at(a)));
      if (v[0].empty() || v[1].empty() || v[2].empty() || v[3].empty() || v[4].empty()) return;
      const auto item = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(m_relations.size() + 1));
      m_tree.texts[item] = u"RELATION : " + v[0] + u" ||TABLES : " + v[1] + u"->" + v[2] + u" ||FIELDS : " + v[3] +
                           u"->" + v[4] + u" \n";
      m_relations.push_back(std::make_unique<MdbTreeItemData>(
          MdbTreeItemData{MdbTreeItemData::Relationship, reinterpret_cast<intptr_t>(item), text::ToInt(v[5]), u""}));
      m_host.m_vecSelRelations.push_back(m_relations.back().get());
    });
  }

  std::unique_ptr<MdbParent> m_engine;
  MdbHost m_host;
  RecordingTree m_tree;
  RecordingLog m_log;
  std::vector<std::unique_ptr<MdbTreeItemData>> m_relations;
};

// The formatter's mode-1 text as the new database keeps it, in quote() form; "" for a
// value the writer leaves unset. REAL values are compared by their "%f" text.
std::string Expected(uint8_t type, const std::u16string& cell, const MdbFieldValue& value) {
  const std::string t = text::ToUtf8(cell);
  if (type == 11) {
    if (value.length <= 0 || !value.data || value.offset < 0 || value.offset > value.length) return "";
    std::string hex = "X'";
    for (int32_t i = value.offset; i < value.length; ++i) hex += text::ToUtf8(text::Format(u"%02X", value.data[i]));
    return hex + "'";
  }
  if (type == 1) return cell == u"0" ? "" : t;
  if (cell == u" " || cell.empty()) return "";
  switch (type) {
    case 2:
    case 3:
    case 4:
      return t;
    case 6:
    case 7: {
      const double v = std::strtod(t.c_str(), nullptr);
      return v == v ? text::ToUtf8(text::Format(u"%f", v)) : "'" + t + "'";  // a NaN stays text
    }
    case 8: {
      int mo, d, y, h, mi, s;
      char buffer[32];
      if (std::sscanf(t.c_str(), "%d/%d/%d %d:%d:%d", &mo, &d, &y, &h, &mi, &s) == 6)
        std::snprintf(buffer, sizeof buffer, "'%04d-%02d-%02d %02d:%02d:%02d'", y, mo, d, h, mi, s);
      else if (std::sscanf(t.c_str(), "%d/%d/%d", &mo, &d, &y) == 3)
        std::snprintf(buffer, sizeof buffer, "'%04d-%02d-%02d'", y, mo, d);
      else
        return "'" + t + "'";
      return buffer;
    }
    case 9:
      return "X'" + t.substr(2) + "'";
  }
  std::string quoted = "'";
  for (char c : t) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// A table's rows in the new database, each value in quote() form ("" for NULL, "%f"
// for REAL).
Rows StoredRows(const std::filesystem::path& db, const std::u16string& table) {
  Rows rows;
  sqlite3* handle = nullptr;
  sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::string sql = "SELECT * FROM \"";
  for (char c : text::ToUtf8(table)) sql += c == '"' ? std::string("\"\"") : std::string(1, c);
  sql += "\" ORDER BY rowid";
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_stmt* quote = nullptr;
    sqlite3_prepare_v2(handle, "SELECT quote(?1)", -1, &quote, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        sqlite3_value* v = sqlite3_column_value(stmt, c);
        if (sqlite3_value_type(v) == SQLITE_NULL) {
          row.push_back("");
        } else if (sqlite3_value_type(v) == SQLITE_FLOAT) {
          row.push_back(text::ToUtf8(text::Format(u"%f", sqlite3_value_double(v))));
        } else {
          sqlite3_bind_value(quote, 1, v);
          sqlite3_step(quote);
          row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(quote, 0)));
          sqlite3_reset(quote);
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(quote);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  return rows;
}

// The rows the writer keeps of a table, by the formatter's mode-1 texts.
Rows ExpectedRows(MdbParent& engine, int tdefPage) {
  Rows rows;
  if (!engine.LoadTableDefinition(tdefPage)) return rows;
  EachRow(engine, tdefPage, FormatInsert,
          [&](MdbFieldValue* values, const std::vector<std::u16string>& cells, bool deleted) {
            if (deleted) return;
            std::vector<std::string> row;
            size_t empty = 0;
            for (size_t c = 0; c < cells.size(); ++c) {
              const uint8_t type = ColumnType(engine, c);
              row.push_back(Expected(type, cells[c], values[c]));
              if (type == 1 ? cells[c] == u"0" : (cells[c] == u" " || cells[c].empty())) ++empty;
            }
            if (empty < cells.size()) rows.push_back(std::move(row));  // a row of nothing is not stored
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

TEST(NewDatabaseCorpus, EveryTableOfEveryFileKeepsItsRowsAndValues) {
  SKIP_WITHOUT_CORPUS();
  const bool reference = mdbtools::Installed();
  for (const auto& file : CorpusFiles()) {
    if (IsEncryptedCorpusFile(file)) continue;
    SCOPED_TRACE(file.string());
    auto saved = Save(file);
    MdbParent& engine = saved->listed->engine();
    for (const auto& table : saved->listed->host().m_vecTables) {
      SCOPED_TRACE(text::ToUtf8(table.name));
      const Rows stored = StoredRows(saved->output, table.name);
      const Rows expected = ExpectedRows(engine, table.tdefPage);
      EXPECT_EQ(stored, expected);
      if (reference) {
        EXPECT_EQ(static_cast<long>(stored.size()), mdbtools::RowCount(file, text::ToUtf8(table.name)));
      }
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

TEST(NewDatabaseCorpus, EveryIndexOfTheListedTablesIsThere) {
  SKIP_WITHOUT_CORPUS();
  for (const char* file : {"V1997/indexTestV1997.mdb", "V2000/indexTestV2000.mdb", "V2003/indexTestV2003.mdb",
                           "V2007/indexTestV2007.accdb", "V1997/compIndexTestV1997.mdb", "V2000/compIndexTestV2000.mdb",
                           "V2003/compIndexTestV2003.mdb", "V2007/compIndexTestV2007.accdb"}) {
    SCOPED_TRACE(file);
    auto saved = Save(CorpusFolder() / file);
    std::set<std::string> expected;
    const auto& tables = saved->listed->host().m_vecTables;
    for (const MdbIndex& index : saved->listed->engine().m_vecIndexes)
      for (const auto& table : tables)
        if (table.tdefPage == index.tdefPage) expected.insert(text::ToUtf8(table.name + u"." + index.name));
    ASSERT_FALSE(expected.empty());
    const Rows made = QueryRows(saved->output, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql NOT NULL");
    std::set<std::string> names;
    for (const auto& row : made) names.insert(row.at(0));
    EXPECT_EQ(names, expected);
  }
}
