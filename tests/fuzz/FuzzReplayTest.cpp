// The fuzz target's seeds and every input it ever crashed on, read through its
// driver in each build, so gcc's sanitizers check them too. The synthetic seeds also
// show that the driver reaches every step (tables, rows, queries, relationships,
// export, save): a driver that stopped early would find nothing and look clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzSeeds.h"
#include "fuzz/RecoveryDriver.h"
#include "platform/core/WideText.h"
#include "tests/support/Corpus.h"
#include "tests/support/SyntheticFile.h"

namespace fs = std::filesystem;

namespace {

// The driver's own work folder: where it can, in memory, as the new databases'
// writes would otherwise wait for the disk.
class FuzzReplay : public ::testing::Test {
 protected:
  ~FuzzReplay() override {
    std::error_code ignored;
    fs::remove_all(m_work, ignored);
  }

  RecoveryDriver::Outcome Replay(const std::string& name, const std::vector<uint8_t>& input) {
    SCOPED_TRACE(name);
    RecoveryDriver::Outcome outcome = m_driver.Run(input);
    EXPECT_EQ(outcome.broken, "");
    return outcome;
  }

  fs::path m_work = RecoveryDriver::MakeWorkFolder();
  RecoveryDriver m_driver{m_work};
};

}  // namespace

TEST_F(FuzzReplay, SyntheticSeedsReachEveryStep) {
  const std::vector<FuzzSeed> seeds = SyntheticSeeds();
  ASSERT_EQ(seeds.size(), 6u);
  for (const FuzzSeed& seed : seeds) {
    const RecoveryRun::Counts counts = Replay(seed.name, seed.input).counts;
    SCOPED_TRACE(seed.name);
    // Standard mode lists the three tables and the three system tables; Advanced
    // mode every definition page.
    EXPECT_EQ(counts.tables, 6u);
    EXPECT_EQ(counts.previewed, 6u);
    EXPECT_GE(counts.rows, 10u) << "the customers, orders and archive rows with the deleted ones";
    EXPECT_EQ(counts.queries, 1u);
    EXPECT_EQ(counts.queryRows, 4u);
    EXPECT_EQ(counts.relationships, 1u);
    EXPECT_TRUE(counts.exported);
    EXPECT_TRUE(counts.saved);
  }
}

TEST_F(FuzzReplay, CorpusSeeds) {
  SKIP_WITHOUT_CORPUS();
  const std::vector<FuzzSeed> seeds = CorpusSeeds();
  EXPECT_GE(seeds.size(), 10u) << "too few corpus files under the size cap";
  size_t rows = 0;
  for (const FuzzSeed& seed : seeds) rows += Replay(seed.name, seed.input).counts.rows;
  EXPECT_GT(rows, 1000u);
}

namespace {

// Inputs that once broke the driver, each with what its run must come to: it ends,
// lists and saves, and its log says what the input does to the program.
struct Regression {
  std::string file;
  size_t tables;                     // listed
  size_t previewed;                  // definitions that loaded for a preview
  std::vector<std::u16string> said;  // lines the log must hold
};

const std::vector<Regression> kRegressions = {
    {"definition-65535-columns", 1, 0,
     {u"Table \" Table 1 \" cannot be shown: its definition at page 1 could not be read ",
      u"Table \" Table 1 \" was not saved: its definition at page 1 could not be read "}},
    // Every catalog row is read (the three system tables' too), one table is listed.
    {"catalog-10000-rows", 1, 4, {u"T[1] records found.", u"Table 2[10003] records found."}},
    {"chain-1mb-shared-by-1100-rows", 1, 4,
     {u"Shared[1100] records found.",
      u"Long value of column \" Blob \" in Table \" Shared \" ends early: 16304 of 1048576 bytes were found ",
      u"1099 more long values in Table \" Shared \" end early "}},
    // The chain is read once round, 2,000 segments of 8 bytes, and no further.
    {"chain-looping-through-2000-pages", 1, 4,
     {u"Looping[1] records found.",
      u"Long value of column \" Blob \" in Table \" Looping \" ends early: 16000 of 1048576 bytes were found "}},
};

}  // namespace

TEST_F(FuzzReplay, Regressions) {
  const fs::path folder = TABREVIVE_FUZZ_REGRESSIONS;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::set<std::string> stored;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() != ".md") stored.insert(entry.path().filename().string());
  }
  std::set<std::string> expected;
  for (const Regression& regression : kRegressions) expected.insert(regression.file);
  EXPECT_EQ(stored, expected) << "each input and its expectations come together";

  for (const Regression& regression : kRegressions) {
    if (!stored.count(regression.file)) continue;
    SCOPED_TRACE(regression.file);
    const RecoveryDriver::Outcome outcome = Replay(regression.file, ReadWholeFile(folder / regression.file));
    EXPECT_EQ(outcome.counts.tables, regression.tables);
    EXPECT_EQ(outcome.counts.previewed, regression.previewed);
    EXPECT_TRUE(outcome.counts.saved);
    for (const std::u16string& line : regression.said) {
      EXPECT_NE(std::find(outcome.log.begin(), outcome.log.end(), line), outcome.log.end()) << text::ToUtf8(line);
    }
  }
}
