#include <gtest/gtest.h>

#include "engine/definitions/DefinitionChain.h"
#include "tests/engine/ScanFixture.h"

namespace {

template <class Generation>
class DefinitionChain : public ::testing::Test {
 protected:
  // Definition pages 1..count, each filled with its own number from byte 8 on, and
  // linked by the next-page fields given.
  static SyntheticFile Chain(const std::vector<uint32_t>& nextPages) {
    SyntheticFile file = Generation::File();
    for (uint32_t next : nextPages) {
      int page = file.AddPage(2);
      std::fill(file.Page(page).begin() + 8, file.Page(page).end(), static_cast<uint8_t>(page));
      file.Put32(page, 4, next);
    }
    return file;
  }

  // Which page each stretch of the joined definition came from.
  static std::vector<int> PagesRead(const SyntheticFile& synthetic, int first) {
    OpenedFile<Generation> file(synthetic);
    file.Scan();
    std::vector<uint8_t> definition;
    if (!ReadDefinitionChain(file.engine(), Generation::kPageSize, first, definition)) return {-1};
    const size_t later = Generation::kPageSize - 8;
    EXPECT_EQ((definition.size() - Generation::kPageSize) % later, 0u);
    std::vector<int> pages{definition[8]};
    for (size_t at = Generation::kPageSize; at < definition.size(); at += later) pages.push_back(definition[at]);
    return pages;
  }
};
TYPED_TEST_SUITE(DefinitionChain, BothGenerations);

}  // namespace

TYPED_TEST(DefinitionChain, JoinsPagesInChainOrder) {
  EXPECT_EQ(this->PagesRead(this->Chain({0}), 1), (std::vector<int>{1}));
  EXPECT_EQ(this->PagesRead(this->Chain({3, 0, 2}), 1), (std::vector<int>{1, 3, 2}));
}

TYPED_TEST(DefinitionChain, ALoopIsCutWhenANextPageRepeats) {
  EXPECT_EQ(this->PagesRead(this->Chain({2, 1}), 1), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(this->PagesRead(this->Chain({1}), 1), (std::vector<int>{1, 1}));
  EXPECT_EQ(this->PagesRead(this->Chain({2, 3, 2}), 1), (std::vector<int>{1, 2, 3}));
}

TYPED_TEST(DefinitionChain, APageThatCannotBeReadEndsTheChain) {
  EXPECT_EQ(this->PagesRead(this->Chain({2, 40}), 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(this->PagesRead(this->Chain({0x80000000u}), 1), (std::vector<int>{1}));
  EXPECT_EQ(this->PagesRead(this->Chain({0}), 9), (std::vector<int>{-1}));  // nor can the first
}

// A page that is no longer a definition page, or lies partly past the end of the
// file, is not joined: its bytes are no part of the definition.
TYPED_TEST(DefinitionChain, APageThatIsNoDefinitionOrIsCutShortEndsTheChain) {
  SyntheticFile notDefinition = this->Chain({2, 3, 0});
  notDefinition.Page(3)[0] = 1;
  EXPECT_EQ(this->PagesRead(notDefinition, 1), (std::vector<int>{1, 2}));

  const SyntheticFile whole = this->Chain({2, 3, 0});
  std::vector<uint8_t> cut = whole.Bytes();
  cut.resize(cut.size() - 10);
  OpenedFile<TypeParam> file(cut);
  file.Scan();
  std::vector<uint8_t> definition;
  ChainBreak broken;
  ASSERT_TRUE(ReadDefinitionChain(file.engine(), TypeParam::kPageSize, 1, definition, &broken));
  EXPECT_EQ(definition.size(), 2 * TypeParam::kPageSize - 8);
  EXPECT_EQ(broken.reason, ChainBreak::Unreadable);
  EXPECT_EQ(broken.page, 3);
}
