// The whole program on real files, as a person uses it: open a file, click through
// its tables and queries, save, save the log. mdbtools' programs are the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "app/COmbrellStatic.h"
#include "engine/pages/SharedFile.h"
#include "platform/core/WideText.h"
#include "support/CorpusOpenFixture.h"
#include "support/JobFixture.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/support/Corpus.h"
#include "tests/support/SqliteProbe.h"

namespace {

using Lines = std::vector<std::u16string>;
using Rows = std::vector<std::vector<std::string>>;

class CorpusWorkflow : public CorpusOpenTest {
 protected:

  void OpenFile(const std::string& file, bool deletedRecords = false) {
    m_file = CorpusFolder() / file;
    Open({.path = m_file, .mode = 0, .version = 0, .systemTables = false, .deletedRecords = deletedRecords});
    ASSERT_NE(m_frame->m_pEngine, nullptr) << file;
  }

  HTREEITEM Child(const std::u16string& rootText, const std::u16string& text) {
    CCheckTree& tree = *m_frame->m_pTree;
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
      if (tree.GetItemText(root) != rootText) continue;
      for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child) == text) return child;
    }
    return nullptr;
  }

  // A click on the item's label, then the preview worker waited for.
  void ClickOn(const std::u16string& rootText, const std::u16string& text) {
    HTREEITEM item = Child(rootText, text);
    ASSERT_NE(item, nullptr) << Utf8(text);
    SendMessageW(m_frame->m_hWnd, WM_TREEITEM_CLICKED, 4, reinterpret_cast<LPARAM>(item));
    ASSERT_TRUE(WaitForJobsToEnd());
  }

  std::u16string SqlView() { return m_frame->m_pPreview->m_wndSqlView.GetWindowText(); }
  std::u16string SqlViewOf(const std::u16string& query) {
    ClickOn(u"QUERIES", query);
    return SqlView();
  }

  std::filesystem::path m_file;
};

// One file of every version, every table previewed.
TEST_F(CorpusWorkflow, EveryTablePreviewsAsTheReferenceReaderReadsIt) {
  for (const char* file : {"V1997/testV1997.mdb", "V2000/testV2000.mdb", "V2003/test2V2003.mdb",
                           "V2007/testV2007.accdb", "V2010/testV2010.accdb", "V2016/bigint-V2016.accdb",
                           "V2019/extDateTestV2019.accdb"}) {
    SCOPED_TRACE(file);
    OpenFile(file);
    const std::vector<std::string> tables = mdbtools::Tables(m_file);
    ASSERT_FALSE(tables.empty());
    const std::vector<std::string> listed = Utf8(ChildrenOf(u"Tables"));
    for (const std::string& table : tables)
      EXPECT_NE(std::find(listed.begin(), listed.end(), table), listed.end()) << table;

    for (const std::string& table : tables) {
      SCOPED_TRACE(table);
      const std::u16string name = text::FromUtf8(table);
      ClickOn(u"Tables", name);
      EXPECT_EQ(Utf8(RecordListHeadings(*m_frame)), mdbtools::ColumnNames(m_file, table));
      const long rows = mdbtools::RowCount(m_file, table);
      EXPECT_EQ(static_cast<long>(RecordListRows(*m_frame).size()), rows);
      EXPECT_EQ(LogLines().back(), text::Format(u"%s[%d]%s", name, static_cast<int>(rows), u" records found."));
      if (rows > 0) {
        EXPECT_EQ(CaptionText(*m_frame), text::Format(u"%s [%d]", name, static_cast<int>(rows)));
      }
    }
  }
}

TEST_F(CorpusWorkflow, DeletedRowsShowOnlyWithTheOptionAndMarked) {
  for (const char* file : {"V1997/delTestV1997.mdb", "V2000/delTestV2000.mdb", "V2007/delTestV2007.accdb",
                           "V2000/testIndexPropertiesV2000.mdb"}) {
    SCOPED_TRACE(file);
    OpenFile(file, false);
    // The tables the tree lists: system tables stay hidden without the option.
    std::vector<std::string> tables = mdbtools::Tables(m_file);
    std::erase_if(tables, [](const std::string& table) { return table.rfind("MSys", 0) == 0; });
    std::map<std::string, size_t> live;
    for (const std::string& table : tables) {
      ClickOn(u"Tables", text::FromUtf8(table));
      live[table] = RecordListRows(*m_frame).size();
      EXPECT_EQ(static_cast<long>(live[table]), mdbtools::RowCount(m_file, table)) << table;
    }

    OpenFile(file, true);
    size_t marked = 0;
    for (const std::string& table : tables) {
      ClickOn(u"Tables", text::FromUtf8(table));
      const auto all = RecordListRows(*m_frame);
      const auto headings = RecordListHeadings(*m_frame);
      ASSERT_FALSE(headings.empty());
      EXPECT_EQ(headings.back(), u"");
      size_t markedHere = 0;
      for (const auto& row : all) markedHere += row.back() == u"Deleted Record";
      EXPECT_EQ(all.size(), live[table] + markedHere) << table;
      marked += markedHere;
    }
    // The delTest files leave the slots of their deleted rows without bytes; this
    // file keeps deleted rows of its user tables whole.
    if (std::string(file) == "V2000/testIndexPropertiesV2000.mdb") {
      EXPECT_GT(marked, 0u);
    } else {
      EXPECT_EQ(marked, 0u);
    }
  }
}

// What mdb-queries prints for a query: its tables, WHERE and ORDER BY parts.
struct ReferenceQuery {
  std::vector<std::string> tables;
  std::string where, orderBy;
};

ReferenceQuery ParseReference(const std::string& sql) {
  ReferenceQuery q;
  const std::regex parts(R"(FROM (.*?)(?: WHERE (.*?))?(?: ORDER BY (.*?))?\s*$)");
  std::smatch m;
  if (!std::regex_search(sql, m, parts)) return q;
  const std::string from = m[1];
  const std::regex bracketed(R"(\[([^\]]+)\])");
  for (auto it = std::sregex_iterator(from.begin(), from.end(), bracketed); it != std::sregex_iterator(); ++it)
    q.tables.push_back((*it)[1]);
  q.where = m[2];
  q.orderBy = m[3];
  return q;
}

TEST_F(CorpusWorkflow, SavedQueriesRebuildIntoTheirSql) {
  // Texts of the rows of queryTestV2000.mdb, read clause by clause against MSysQueries.
  const std::map<std::u16string, std::u16string> expected = {
      {u"SelectQuery",
       u" SELECT  DISTINCT Table1.*, Table2.col1, Table2.col2, Table3.col3  FROM (Table1 LEFT JOIN Table3 ON Table1.col1 = "
       u"Table3.col1 )  INNER JOIN Table2 ON (Table3.col1 = Table2.col1) AND (Table3.col1 = Table2.col2)  WHERE "
       u"(((Table2.col2)=\"foo\" Or (Table2.col2) In (\"buzz\",\"bazz\"))) ORDER BY Table2.col1;"},
      {u"UpdateQuery",
       u" PARAMETERS User Name Text; UPDATE Table1 SET Table1.col1=\"foo\", Table1.col2=[Table2].[col3], "
       u"[Table2].[col1]=[User Name] WHERE ((([Table2].[col1]) Is Not Null));"},
      {u"DeleteQuery",
       u" DELETE Table1.col1, Table1.col2, Table1.col3  FROM Table1 WHERE (((Table1.col1)>\"blah\"));"},
      {u"MakeTableQuery",
       u" SELECT Max(Table2.col1) AS MaxOfcol1, Table2.col2, Table3.col2 INTO Table4  FROM (Table2 INNER JOIN Table1 "
       u"ON Table2.col1 = Table1.col2 )  RIGHT JOIN Table3 ON Table1.col2 = Table3.col3   GROUP BY "
       u"Table2.col2,Table3.col2 HAVING (((Max(Table2.col1))=\"buzz\") AND ((Table2.col2)<>\"blah\"));"},
  };
  for (const char* file : {"V2000/queryTestV2000.mdb", "V2007/queryTestV2007.accdb"}) {
    SCOPED_TRACE(file);
    OpenFile(file);
    const Lines queries = ChildrenOf(u"QUERIES");
    ASSERT_FALSE(queries.empty());
    for (const std::u16string& name : queries) {
      SCOPED_TRACE(Utf8(name));
      ClickOn(u"QUERIES", name);
      const std::u16string sql = SqlView();
      EXPECT_TRUE(m_frame->m_pPreview->m_wndSqlView.IsWindowVisible());
      if (std::string(file).find("V2000") != std::string::npos && expected.count(name)) {
        EXPECT_EQ(Utf8(sql), Utf8(expected.at(name)));
      }

      const std::string reference = mdbtools::Run("mdb-queries " + mdbtools::Quote(m_file.string()) + " " +
                                                  mdbtools::Quote(Utf8(name)) + " 2>/dev/null");
      const ReferenceQuery ref = ParseReference(reference);
      const std::string text = Utf8(sql);
      for (const std::string& table : ref.tables) {
        EXPECT_NE(text.find(table), std::string::npos) << table << " in " << text;
      }
      if (!ref.where.empty()) {
        EXPECT_NE(text.find(" WHERE " + ref.where), std::string::npos) << text;
      }
      if (!ref.orderBy.empty()) {
        EXPECT_NE(text.find(" ORDER BY " + ref.orderBy), std::string::npos) << text;
      }
    }
    // The column heading is grouped by PIVOT, not by GROUP BY.
    EXPECT_NE(Utf8(SqlViewOf(u"CrosstabQuery")).find(" GROUP BY Table2_1.col1,[Table2].[col3] ORDER BY "),
              std::string::npos);
  }
}

TEST_F(CorpusWorkflow, SaveWritesTablesRelationshipsAndQueriesThenTheLogIsSaved) {
  for (const char* file : {"V1997/indexTestV1997.mdb", "V2000/indexTestV2000.mdb", "V2000/queryTestV2000.mdb"}) {
    SCOPED_TRACE(file);
    OpenFile(file);
    const std::filesystem::path out = m_dir / "out";
    std::filesystem::create_directories(out);
    m_chooser.AnswerFolder(out.u16string());
    m_frame->OnCommand(ID_SAVE_RECOVERED);
    ASSERT_TRUE(WaitForJobsToEnd());

    const std::string name = text::ToUtf8(theApp.GetUpperFileName(m_file.u16string()));
    std::filesystem::path database = out / name / ("Rep_" + name);
    for (int n = 0; !std::filesystem::exists(database) && n < 10; ++n)
      database = out / (std::to_string(n) + name) / ("Rep_" + name);
    ASSERT_TRUE(std::filesystem::exists(database));
    EXPECT_EQ(LogLines().back(), u"Saving process completed.");
    for (const std::string& table : mdbtools::Tables(m_file)) {
      EXPECT_EQ(QueryValue(database, "SELECT count(*) FROM \"" + table + "\""),
                std::to_string(mdbtools::RowCount(m_file, table)))
          << table;
    }
    if (std::string(file).find("indexTest") != std::string::npos) {
      EXPECT_EQ(QueryRows(database, "SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('Table1') "
                                    "ORDER BY \"from\""),
                (Rows{{"Table2", "otherfk1", "id"}, {"Table3", "otherfk2", "id"}}));
    } else {
      const Rows saved = QueryRows(database, "SELECT Name FROM MSysQueryDefs ORDER BY Name");
      EXPECT_GE(saved.size(), 6u);
      EXPECT_NE(std::find(saved.begin(), saved.end(), std::vector<std::string>{"SelectQuery"}), saved.end());
    }
  }

  // The log of the whole session, as the pane shows it.
  const Lines lines = LogLines();
  m_chooser.AnswerSaveFile((m_dir / "session").u16string());
  m_frame->OnCommand(ID_SAVE_LOG);
  std::u16string expected = u"File generated by Ombrell Tabrevive software.\r\n\r\n";
  for (const auto& line : lines) expected += line + u"\r\n";
  std::vector<uint8_t> bytes;
  for (char16_t unit : expected) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  EXPECT_EQ(ReadWholeFile(m_dir / "session.txt"), bytes);
  EXPECT_EQ(LogLines().back(), u"Log for recovery process has been saved.");
}

}  // namespace
