#include <gtest/gtest.h>

#include "tests/engine/WriterFixture.h"

namespace {

template <class Generation>
class WriterCreation : public WriterTest<Generation> {
 protected:
  void SetUp() override {
    this->AddTable(u"T", {{u"A", 4, 4}}, {{RowBuilder::U32(1)}});
    this->Open();
  }

  std::filesystem::path Recovered() const { return this->m_dir / "RRep_TEST.MDB"; }
  std::u16string Path(const std::filesystem::path& p) const { return p.u16string(); }
};
TYPED_TEST_SUITE(WriterCreation, BothWriters);

}  // namespace

TYPED_TEST(WriterCreation, AnExistingFileIsKeptAndTheDatabaseGoesToTheRPath) {
  WriteWholeFile(this->m_output, {'o', 'l', 'd'});
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(ReadWholeFile(this->m_output), (std::vector<uint8_t>{'o', 'l', 'd'}));
  const auto boxes = this->m_boxes.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  const auto& box = boxes[0];
  EXPECT_EQ(box.text, u" \" " + this->Path(this->m_output) + u" \" database already exists. renaming it to \" " +
                          this->Path(this->Recovered()) + u" \". ");
  EXPECT_EQ(box.owner, this->kFrameWindow);
  EXPECT_EQ(box.caption, u"");
  EXPECT_EQ(box.type, 0u);
  EXPECT_EQ(QueryRows(this->Recovered(), "SELECT A FROM T"), (Rows{{"1"}}));
  // Jet 3 keeps its version option for the second attempt; Jet 4 creates with none.
  EXPECT_EQ(QueryValue(this->Recovered(), "PRAGMA user_version"), TypeParam::kSourceFormat == 3 ? "3" : "4");
}

TYPED_TEST(WriterCreation, WhenTheRFileExistsTooNothingIsWritten) {
  WriteWholeFile(this->m_output, {'o'});
  WriteWholeFile(this->Recovered(), {'r'});
  EXPECT_FALSE(this->Save());
  EXPECT_EQ(this->m_boxes.Texts(),
            (std::vector<std::u16string>{u" \" " + this->Path(this->m_output) +
                                             u" \" database already exists. renaming it to \" " +
                                             this->Path(this->Recovered()) + u" \". ",
                                         u" \" " + this->Path(this->Recovered()) + u" \" database already exists. "}));
  EXPECT_EQ(this->m_boxes.Boxes()[1].owner, this->kFrameWindow);
  EXPECT_EQ(ReadWholeFile(this->Recovered()), std::vector<uint8_t>{'r'});
  EXPECT_EQ(this->host().m_strSaveFailure, u"Saving failed: the database \"" + this->Path(this->Recovered()) +
                                               u"\" could not be created: Database already exists.");
  EXPECT_TRUE(this->m_tree.enableCalls.empty());
  EXPECT_TRUE(this->m_progress.messages().empty());
}

// Another failure goes to the "R" path in Jet 4, silently; Jet 3 tries the same path
// again. Every occurrence of the file name in the path gets its "R".
TYPED_TEST(WriterCreation, AnotherFailureRetriesAsEachGenerationDoes) {
  WriteWholeFile(this->m_dir / "X.MDB", {'f'});  // a file where a folder is needed
  std::filesystem::create_directory(this->m_dir / "RX.MDB");
  this->m_output = this->m_dir / "X.MDB" / "X.MDB";
  const bool saved = this->Save();
  EXPECT_TRUE(this->m_boxes.Boxes().empty());
  if (TypeParam::kSourceFormat == 4) {
    EXPECT_TRUE(saved);
    EXPECT_EQ(QueryRows(this->m_dir / "RX.MDB" / "RX.MDB", "SELECT A FROM T"), (Rows{{"1"}}));
    EXPECT_EQ(this->host().m_strSaveFailure, u"");
  } else {
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(this->m_dir / "RX.MDB" / "RX.MDB"));
    // The message names the database and the system's reason.
    EXPECT_EQ(this->host().m_strSaveFailure, u"Saving failed: the database \"" + this->Path(this->m_output) +
                                                 u"\" could not be created: Not a directory");
  }
}

TYPED_TEST(WriterCreation, AStopBeforeTheTablesLeavesAnEmptyDatabase) {
  this->host().m_bStop = 1;
  EXPECT_TRUE(this->Save());
  EXPECT_EQ(QueryValue(this->m_output, "SELECT count(*) FROM sqlite_master"), "0");
  EXPECT_TRUE(this->m_tree.enableCalls.empty());
  EXPECT_EQ(this->m_log.lines, std::vector<std::u16string>{u"Saving stopped: 0 of 1 tables were saved completely "});
}

using Jet3WriterCreation = WriterTest<Jet3Writer>;

TEST_F(Jet3WriterCreation, AnUnknownSourceFormatGetsNoSecondAttempt) {
  AddTable(u"T", {{u"A", 4, 4}}, {{RowBuilder::U32(1)}});
  Open();
  host().m_nSourceFormat = 9;
  WriteWholeFile(m_output, {'o'});
  EXPECT_FALSE(Save());
  EXPECT_EQ(m_boxes.Boxes().size(), 1u);  // the file exists: said, but not retried
  EXPECT_FALSE(std::filesystem::exists(m_dir / "RRep_TEST.MDB"));
}
