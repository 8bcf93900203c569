// Open on real files of every version, through the settings dialog as a person
// uses it (the file picked with "...", OK clicked): the tree against what mdbtools
// reads from the same file: tables, primary keys, relationships and queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "engine/MdbParent.h"
#include "platform/core/WideText.h"
#include "support/CorpusOpenFixture.h"
#include "tests/corpus/MdbToolsReader.h"
#include "tests/support/Corpus.h"

namespace {

using Lines = std::vector<std::u16string>;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The primary keys of mdbtools' schema dump as "table(col, col)", lower-cased as
// its identifiers are; "table()" where it could not name the columns.
std::set<std::string> ReferencePrimaryKeys(const std::filesystem::path& file) {
  std::set<std::string> keys;
  const std::string out = mdbtools::Run("mdb-schema --indexes " + mdbtools::Quote(file.string()) + " postgres 2>/dev/null");
  const std::regex primary(R"re(ALTER TABLE "([^"]+)" ADD CONSTRAINT "[^"]+" PRIMARY KEY \(([^)]*)\))re");
  for (const std::string& line : mdbtools::Split(out, '\n')) {
    std::smatch m;
    if (!std::regex_search(line, m, primary)) continue;
    std::string columns = m[2].str();
    columns.erase(std::remove(columns.begin(), columns.end(), '"'), columns.end());
    keys.insert(Lower(m[1].str() + "(" + columns + ")"));
  }
  return keys;
}

// Every table of the file that is not named as a system table: mdbtools hides
// some tables by their catalog flags, which the listing does not look at.
std::vector<std::string> ReferenceTables(const std::filesystem::path& file) {
  std::vector<std::string> tables;
  for (const std::string& name :
       mdbtools::Split(mdbtools::Run("mdb-tables -S -1 " + mdbtools::Quote(file.string()) + " 2>/dev/null"), '\n')) {
    if (!name.empty() && name.rfind("MSys", 0) != 0) tables.push_back(name);
  }
  std::sort(tables.begin(), tables.end());
  return tables;
}

// The relationship items that the rows of MSysRelationships give, in row order.
std::vector<std::string> ReferenceRelationItems(const std::filesystem::path& file) {
  std::vector<std::string> items;
  const std::string out =
      mdbtools::Run("mdb-export -H -d '\t' -q '' " + mdbtools::Quote(file.string()) + " MSysRelationships 2>/dev/null");
  // Columns: szRelationship, grbit, ccolumn, icolumn, szObject, szColumn, szReferencedObject, szReferencedColumn.
  for (const std::string& line : mdbtools::Split(out, '\n')) {
    const std::vector<std::string> v = mdbtools::Split(line, '\t');
    if (v.size() < 8) continue;
    items.push_back("RELATION : " + v[0] + " ||TABLES : " + v[4] + "->" + v[6] + " ||FIELDS : " + v[5] + "->" + v[7] +
                    " \n");
  }
  return items;
}

std::set<std::string> ReferenceQueries(const std::filesystem::path& file) {
  std::set<std::string> names;
  for (const std::string& word :
       mdbtools::Split(mdbtools::Run("mdb-queries -L " + mdbtools::Quote(file.string()) + " 2>/dev/null"), ' ')) {
    std::string name = word;
    name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
    if (!name.empty()) names.insert(name);
  }
  return names;
}

class CorpusListing : public CorpusOpenTest {
 protected:

  // The file chosen with "...", everything else as the dialog opens, OK.
  void OpenAsAPerson(const std::filesystem::path& file) {
    m_chooser.Answer(file.u16string());
    m_dialogs.Then([](CDialog& dialog) {
      user::Click(dialog, Dlg::IDC_BROWSE);
      user::Click(dialog, CDialog::kOkId);
    });
    m_frame->OnCommand(ID_OPEN_FILE);
    WaitForWorkers();
  }

  // The tree's primary keys as "table(col, col)", lower-cased as the reference's.
  std::set<std::string> TreePrimaryKeys() {
    std::set<std::string> keys;
    CCheckTree& tree = *m_frame->m_pTree;
    auto children = [&](HTREEITEM item) {
      std::vector<HTREEITEM> items;
      for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c)) items.push_back(c);
      return items;
    };
    for (HTREEITEM table : children(m_frame->m_hTablesRoot)) {
      for (HTREEITEM indexes : children(table)) {
        for (HTREEITEM index : children(indexes)) {
          std::string columns;
          bool primary = false;
          for (HTREEITEM line : children(index)) {
            const std::string text = Utf8(tree.GetItemText(line));
            if (text == "IsPrimary : TRUE") primary = true;
            if (text.rfind("Column Names : ", 0) == 0) columns = text.substr(15);
          }
          if (!primary) continue;
          // "a , b " as the listing writes a column list.
          columns = std::regex_replace(columns, std::regex(" , "), ", ");
          while (!columns.empty() && columns.back() == ' ') columns.pop_back();
          keys.insert(Lower(Utf8(tree.GetItemText(table)) + "(" + columns + ")"));
        }
      }
    }
    return keys;
  }
};

TEST_F(CorpusListing, TreeMatchesTheReferenceReaderOnFilesOfEveryVersion) {
  for (const char* name :
       {"V1997/testV1997.mdb", "V1997/indexTestV1997.mdb", "V2000/indexTestV2000.mdb", "V2000/queryTestV2000.mdb",
        "V2003/indexTestV2003.mdb", "V2003/testIndexPropertiesV2003.mdb", "V2007/indexTestV2007.accdb",
        "V2007/queryTestV2007.accdb", "V2007/linkeeTest.accdb", "V2010/indexTestV2010.accdb",
        "V2010/testV2010.accdb", "V2016/bigint-V2016.accdb", "V2019/extDateTestV2019.accdb"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = CorpusFolder() / name;
    m_boxes.Clear();
    OpenAsAPerson(file);
    ASSERT_NE(m_frame->m_pEngine, nullptr);
    EXPECT_EQ(m_frame->m_nSourceFormat, std::string(name).rfind("V1997", 0) == 0 ? 3 : 4);
    EXPECT_EQ(Utf8(m_boxes.Texts()), std::vector<std::string>{"Scanning process completed for the selected file."});

    // Tables: every table not named as a system one, each once.
    std::vector<std::string> listed = Utf8(ChildrenOf(u"Tables"));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, ReferenceTables(file));
    EXPECT_TRUE(AllChecked());

    // Primary keys: the same tables, and the same columns where mdbtools names them.
    const std::set<std::string> keys = TreePrimaryKeys();
    std::set<std::string> expectedKeys;
    for (const std::string& key : ReferencePrimaryKeys(file)) {
      const std::string table = key.substr(0, key.find('('));
      auto found = std::find_if(keys.begin(), keys.end(), [&](const std::string& k) { return k.rfind(table + "(", 0) == 0; });
      expectedKeys.insert(key.ends_with("()") && found != keys.end() ? *found : key);
    }
    for (const std::string& key : keys) {
      // Tables that mdbtools hides by their flags have keys of their own.
      if (key.rfind("f_", 0) == 0) expectedKeys.insert(key);
    }
    EXPECT_EQ(keys, expectedKeys);

    // Relationships: one item per row of MSysRelationships, the last row on top.
    std::vector<std::string> relations = ReferenceRelationItems(file);
    std::reverse(relations.begin(), relations.end());
    EXPECT_EQ(Utf8(ChildrenOf(u"RELATIONSHIPS")), relations);

    // Queries, each filed with its MSysQueries rows.
    const std::set<std::string> queries = ReferenceQueries(file);
    const std::vector<std::string> listedQueries = Utf8(ChildrenOf(u"QUERIES"));
    EXPECT_EQ(std::set<std::string>(listedQueries.begin(), listedQueries.end()), queries);
    EXPECT_EQ(listedQueries.size(), queries.size());
    for (HTREEITEM q = m_frame->m_hQueriesRoot ? m_frame->m_pTree->GetChildItem(m_frame->m_hQueriesRoot) : nullptr; q;
         q = m_frame->m_pTree->GetNextSiblingItem(q)) {
      const auto* record = reinterpret_cast<const MdbTreeItemData*>(m_frame->m_pTree->GetItemData(q));
      ASSERT_NE(record, nullptr);
      EXPECT_FALSE(m_frame->m_mapQueryRows[record->id].empty()) << Utf8(record->text);
    }

    // Roots top to bottom: RELATIONSHIPS, QUERIES, Tables, as far as they are there.
    std::vector<std::string> roots;
    for (HTREEITEM r = m_frame->m_pTree->GetRootItem(); r; r = m_frame->m_pTree->GetNextSiblingItem(r)) {
      roots.push_back(Utf8(m_frame->m_pTree->GetItemText(r)));
    }
    std::vector<std::string> expectedRoots;
    if (!relations.empty()) expectedRoots.push_back("RELATIONSHIPS");
    if (!queries.empty()) expectedRoots.push_back("QUERIES");
    expectedRoots.push_back("Tables");
    EXPECT_EQ(roots, expectedRoots);
  }
}

// The same file in both modes and with every version choice that fits it.
TEST_F(CorpusListing, AdvancedModeAndManualVersionsOnRealFiles) {
  for (const auto& [name, version] : {std::pair{"V1997/testV1997.mdb", 1}, std::pair{"V2003/testIndexPropertiesV2003.mdb", 2},
                                      std::pair{"V2010/testV2010.accdb", 2}}) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = CorpusFolder() / name;
    Open({.path = file, .version = version});
    std::vector<std::string> listed = Utf8(ChildrenOf(u"Tables"));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, ReferenceTables(file));

    // Advanced: one "Table n" per definition page, newest page on top, no INDEXES.
    Open({.path = file, .mode = 1, .version = version});
    const Lines tables = ChildrenOf(u"Tables");
    ASSERT_EQ(tables.size(), static_cast<size_t>(m_frame->m_pEngine->m_nTdefCount));
    for (size_t i = 0; i < tables.size(); ++i) {
      EXPECT_EQ(tables[i], text::Format(u"Table %d", m_frame->m_pTdefPages[tables.size() - 1 - i]));
    }
    EXPECT_EQ(TreeLines().size(), 1 + tables.size() + ChildrenOf(u"QUERIES").size() +
                                      ChildrenOf(u"RELATIONSHIPS").size() + (ChildrenOf(u"QUERIES").empty() ? 0 : 1) +
                                      (ChildrenOf(u"RELATIONSHIPS").empty() ? 0 : 1));
    const Lines log = LogLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], u"Advanced Mode selected to scan the corrupt file.");
    EXPECT_EQ(log[2], version == 1 ? u"File version \"Access 97\" is selected."
                                   : u"File version \"Access(2000-2010)\" is selected.");
  }
}

}  // namespace
