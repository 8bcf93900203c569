// CSV and TSV export: the folder beside the database, the file's exact bytes, the
// progress messages, and what happens when the file cannot be made or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/output/TextExport.h"
#include "platform/core/WideText.h"
#include "tests/engine/ScanFixture.h"
#include "tests/support/LvalBuilder.h"
#include "tests/support/RowBuilder.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Utf16Le(std::u16string_view text) { return LvalBuilder::Utf16(text); }

std::u16string FileText(const fs::path& path) {
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  return text;
}

// Text bytes as each generation stores them: UTF-16LE, or one byte per character.
template <class Generation>
std::vector<uint8_t> StoredText(std::u16string_view text) {
  if (Generation::kPageSize == 4096) return Utf16Le(text);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A column numbered and sorted by `number`; fixed-length unless it has a variable index.
TdefBuilder::Column Column(std::u16string name, uint8_t type, uint16_t number, uint16_t fixedOffset, uint16_t length,
                           std::optional<uint16_t> varIndex = std::nullopt) {
  TdefBuilder::Column c;
  c.name = std::move(name);
  c.type = type;
  c.number = number;
  c.orderKey = number;
  c.fixedOffset = fixedOffset;
  c.length = length;
  if (varIndex) {
    c.varIndex = *varIndex;
    c.flags = 0x02;
  }
  return c;
}

// A table "Orders" of four columns (Long Integer, Yes/No, Text, Memo) and two rows,
// the second row's Memo on a chain of two long-value pages.
template <class Generation>
class ExportTable {
 public:
  ExportTable() : m_synthetic(Generation::File()) {
    RowBuilder rows = Generation::kPageSize == 4096 ? RowBuilder::Jet4() : RowBuilder::Jet3();
    rows.Fixed(4, 4).Fixed(1, 0).Variable(10).Variable(12);
    TdefBuilder tdef = Generation::Tdef();
    tdef.AddColumn(Column(u"Id", 4, 0, 0, 4));
    tdef.AddColumn(Column(u"Done", 1, 1, 4, 0));
    tdef.AddColumn(Column(u"Name", 10, 2, 0, 100, 0));
    tdef.AddColumn(Column(u"Notes", 12, 3, 0, 0, 1));
    tdef.SetRowCount(2);
    m_tdefPage = tdef.AddTo(m_synthetic).front();

    LvalBuilder lval(m_synthetic);
    std::vector<uint8_t> second = StoredText<Generation>(u"chained ");
    std::vector<uint8_t> third = StoredText<Generation>(u"memo");
    int chain = lval.AddChain({second, third});
    std::vector<uint8_t> inlineMemo = LvalBuilder::Inline(StoredText<Generation>(u"line1\r\nline2,\tend"));
    std::vector<uint8_t> chainedMemo =
        LvalBuilder::Header(static_cast<uint16_t>(second.size() + third.size()), 0, 0, static_cast<uint32_t>(chain));
    rows.AddDataPage(m_synthetic, static_cast<uint32_t>(m_tdefPage),
                     {rows.Row({RowBuilder::U32(1), RowBuilder::Yes(), StoredText<Generation>(u"a,b\tc"), inlineMemo}),
                      rows.Row({std::nullopt, std::nullopt, StoredText<Generation>(u"x"), chainedMemo})});
    m_file = std::make_unique<OpenedFile<Generation>>(m_synthetic);
    m_file->Scan();
    engine().m_hProgressWnd = m_progress.hwnd();
  }

  typename Generation::Engine& engine() { return m_file->engine(); }
  int tdefPage() const { return m_tdefPage; }
  const ProgressRecorder& progress() const { return m_progress; }
  const SyntheticFile& synthetic() const { return m_synthetic; }

 private:
  SyntheticFile m_synthetic;
  int m_tdefPage = 0;
  std::unique_ptr<OpenedFile<Generation>> m_file;
  ProgressRecorder m_progress;
};

template <class Generation>
class TextExport : public ::testing::Test {
 protected:
  TempDir m_dir;
  std::u16string DatabasePath() const { return (m_dir / "shop.mdb").u16string(); }
  fs::path Folder() const { return m_dir / "shopmdb"; }
};
TYPED_TEST_SUITE(TextExport, BothGenerations);

}  // namespace

TEST(TextExportFolder, IsThePathUpToTheLastDotWithoutDots) {
  struct Case {
    std::u16string database;
    std::u16string folder;
  } cases[] = {
      {u"/data/shop.mdb", u"/data/shopmdb"},
      {u"/data/shop.backup.accdb", u"/data/shopbackupaccdb"},
      {u"/x.y/data.mdb", u"/xy/datamdb"},      // dots leave the parent folders too
      {u"/d/db.mdb", u"/d/dbmd"},              // the last dot's position bounds the name
      {u"/data/shop", u"/data/"},              // no dot: the parent folder itself
      {u"shop.mdb", u"shop"},
      {u"shop", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextExportFolder(c.database), c.folder) << text::ToUtf8(c.database);
}

TEST(TextExportFileStem, KeepsATableNameToOneFileName) {
  struct Case {
    std::u16string name;
    std::u16string stem;
  } cases[] = {
      {u"Orders", u"Orders"},
      {u"Sales/Returns", u"Sales_Returns"},
      {u"../../escape", u".._.._escape"},
      {u"/etc/passwd", u"_etc_passwd"},
      {std::u16string(u"a\0/b", 4), u"a__b"},
      {u"back\\slash ..", u"back\\slash .."},
  };
  for (const Case& c : cases) EXPECT_EQ(TextExportFileStem(c.name), c.stem) << text::ToUtf8(c.name);
}

TEST(TextExportFields, AreCleanedOfTheirSeparatorAndLineFeeds) {
  TempDir dir;
  Mdb_Info engine;
  engine.CreateOutputFile((dir / "f.csv").u16string(), engine.m_csvFile, 0);
  engine.CreateOutputFile((dir / "f.tsv").u16string(), engine.m_tsvFile, 0);
  ASSERT_TRUE(engine.m_csvFile.IsOpen());
  for (const char16_t* value : {u"a,b", u"x\ty", u"l1\r\nl2", u" ", u""}) {
    engine.WriteCsvField(value, 0);
    engine.WriteTsvField(0, value);
  }
  engine.WriteCsvField(u"ignored", 1);
  engine.WriteTsvField(1, u"ignored");
  engine.m_csvFile.Close();
  engine.m_tsvFile.Close();
  EXPECT_EQ(ReadWholeFile(dir / "f.csv"), Utf16Le(u"ab,x\ty,l1\rl2, ,,\r\n"));
  EXPECT_EQ(ReadWholeFile(dir / "f.tsv"), Utf16Le(u"a,b\txy\tl1\rl2\t \t\t\r\n"));
}

TEST(TextExportFields, AFailedWriteClosesTheFileInsteadOfThrowing) {
  Mdb_Info engine;
  engine.CreateOutputFile(u"/dev/full", engine.m_csvFile, 0);
  ASSERT_TRUE(engine.m_csvFile.IsOpen());
  engine.WriteCsvField(u"value", 0);
  EXPECT_FALSE(engine.m_csvFile.IsOpen());
  engine.WriteCsvField(u"value", 0);  // a closed file takes nothing, quietly
  EXPECT_FALSE(engine.WriteColumnHeaderLine(u",", engine.m_csvFile));
}

TYPED_TEST(TextExport, WritesTheHeaderAndEveryRowExactly) {
  for (uint8_t tab : {0, 1}) {
    ExportTable<TypeParam> table;
    ASSERT_TRUE(table.engine().ExportTableText(table.tdefPage(), u"Orders", tab, this->DatabasePath()));
    // A null Long Integer is a blank; Jet 3 keeps no bytes for it, which reads as empty.
    const std::u16string null = TypeParam::kPageSize == 4096 ? u" " : u"";
    const std::u16string want =
        tab ? u"Id\tDone\tName\tNotes\t\r\n"
              u"1\tTrue\ta,bc\tline1\rline2,end\t\r\n" +
                  null + u"\tFalse\tx\tchained memo\t\r\n"
            : u"Id,Done,Name,Notes,\r\n"
              u"1,True,ab\tc,line1\rline2\tend,\r\n" +
                  null + u",False,x,chained memo,\r\n";
    fs::path file = this->Folder() / (tab ? "Orders.tsv" : "Orders.csv");
    EXPECT_EQ(FileText(file), want);
    EXPECT_EQ(ReadWholeFile(file), Utf16Le(want)) << "UTF-16LE without a byte-order mark";
    EXPECT_FALSE(table.engine().m_csvFile.IsOpen());
    EXPECT_FALSE(table.engine().m_tsvFile.IsOpen());
  }
}

TYPED_TEST(TextExport, ReportsProgressPerRow) {
  ExportTable<TypeParam> table;
  ASSERT_TRUE(table.engine().ExportTableText(table.tdefPage(), u"Orders", 0, this->DatabasePath()));
  using M = ProgressRecorder::Message;
  const bool jet3 = TypeParam::kPageSize == 2048;
  std::vector<M> want = {{WM_PROGRESS_RANGE, 0, 2}, {WM_PROGRESS_POS, 0, 0}, {WM_PROGRESS_POS, 1, 0},
                         {WM_PROGRESS_POS, 2, 0}};
  // The Jet 3 export closes with the range again where Jet 4 sets the last position.
  want.push_back(jet3 ? M{WM_PROGRESS_RANGE, 0, 2} : M{WM_PROGRESS_POS, 2, 0});
  EXPECT_EQ(table.progress().messages(), want);
}

TYPED_TEST(TextExport, ASecondExportOverwritesTheFirst) {
  ExportTable<TypeParam> table;
  fs::create_directories(this->Folder());
  WriteWholeFile(this->Folder() / "Orders.csv", std::vector<uint8_t>(100000, 'x'));
  ASSERT_TRUE(table.engine().ExportTableText(table.tdefPage(), u"Orders", 0, this->DatabasePath()));
  std::u16string first = FileText(this->Folder() / "Orders.csv");
  ASSERT_TRUE(table.engine().ExportTableText(table.tdefPage(), u"Orders", 0, this->DatabasePath()));
  EXPECT_EQ(FileText(this->Folder() / "Orders.csv"), first);
  EXPECT_EQ(first.substr(0, 3), u"Id,");
}

TYPED_TEST(TextExport, AHostileTableNameStaysInTheFolder) {
  ExportTable<TypeParam> table;
  fs::path outside = this->m_dir / "escape.csv";
  ASSERT_TRUE(table.engine().ExportTableText(table.tdefPage(), u"../escape", 0, this->DatabasePath()));
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(this->Folder() / ".._escape.csv"));
  std::vector<fs::path> made;
  for (const auto& entry : fs::recursive_directory_iterator(this->m_dir.path())) made.push_back(entry.path());
  EXPECT_EQ(made.size(), 2u) << "only the folder and the file";
}

TYPED_TEST(TextExport, AFolderThatCannotBeMadeFailsTheExport) {
  ExportTable<TypeParam> table;
  // The folder for /x.y/data.mdb is /xy/datamdb, whose parent does not exist.
  std::u16string database = (this->m_dir / "x.y" / "data.mdb").u16string();
  EXPECT_FALSE(table.engine().ExportTableText(table.tdefPage(), u"Orders", 0, database));
  EXPECT_FALSE(fs::exists(this->m_dir / "xy"));
  // A file where the folder should be.
  WriteWholeFile(this->Folder(), {1, 2, 3});
  EXPECT_FALSE(table.engine().ExportTableText(table.tdefPage(), u"Orders", 1, this->DatabasePath()));
  EXPECT_EQ(ReadWholeFile(this->Folder()), (std::vector<uint8_t>{1, 2, 3}));
}

TYPED_TEST(TextExport, AFailedWriteFailsTheExport) {
  ExportTable<TypeParam> table;
  fs::create_directories(this->Folder());
  fs::create_symlink("/dev/full", this->Folder() / "Orders.csv");
  EXPECT_FALSE(table.engine().ExportTableText(table.tdefPage(), u"Orders", 0, this->DatabasePath()));
  EXPECT_FALSE(table.engine().m_csvFile.IsOpen());
}

TYPED_TEST(TextExport, NeverWritesOverTheDatabase) {
  ExportTable<TypeParam> table;
  fs::path database = fs::path(text::ToUtf8(table.engine().m_dbFile.GetFilePath()));
  std::vector<uint8_t> before = ReadWholeFile(database);
  fs::create_directories(this->Folder());
  fs::create_symlink(database, this->Folder() / "Orders.tsv");
  EXPECT_FALSE(table.engine().ExportTableText(table.tdefPage(), u"Orders", 1, this->DatabasePath()));
  EXPECT_EQ(ReadWholeFile(database), before);
}

TYPED_TEST(TextExport, ADefinitionThatCannotBeLoadedMakesNothing) {
  ExportTable<TypeParam> table;
  EXPECT_FALSE(table.engine().ExportTableText(table.synthetic().pageCount() + 3, u"Orders", 0, this->DatabasePath()));
  EXPECT_FALSE(fs::exists(this->Folder()));
  EXPECT_TRUE(table.progress().messages().empty());
}
