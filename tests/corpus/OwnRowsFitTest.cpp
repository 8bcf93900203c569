// The rules by which the owner survey rules a definition out for a page's rows are
// the file format's: no row Access wrote is ruled out by its own table's
// definition, in any real file of either generation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/jet3/Jet3Layout.h"
#include "engine/jet3/Jet3Shapes.h"
#include "engine/jet4/Jet4Layout.h"
#include "engine/jet4/Jet4Shapes.h"
#include "engine/pages/PageRows.h"
#include "engine/values/TextDecoding.h"
#include "tests/support/Corpus.h"
#include "tests/support/EngineFactory.h"

namespace {

constexpr OwnerSurveyLayout kJet4{jet4::kPages, Jet4RowShape, DecodeJet4Text, Jet4DefinitionShape};
constexpr OwnerSurveyLayout kJet3{jet3::kPages, Jet3RowShape, DecodeJet3Text, Jet3DefinitionShape};

}  // namespace

TEST(OwnRowsFit, NoRowOfARealFileIsRuledOutByItsOwnDefinition) {
  SKIP_WITHOUT_CORPUS();
  size_t rows = 0;
  for (const auto& file : CorpusFiles()) {
    if (IsEncryptedCorpusFile(file)) continue;
    SCOPED_TRACE(file.string());
    auto engine = MakeEngineFor(file);
    ASSERT_TRUE(engine->OpenDatabaseFile(file.u16string()));
    int* list = engine->ScanAllPages();
    ASSERT_NE(list, nullptr);
    const OwnerSurveyLayout& layout = PageSizeFor(file) == jet3::kPageSize ? kJet3 : kJet4;
    for (int i = 0; i < engine->m_nTdefCount; ++i) {
      const int tdef = list[i];
      DefinitionShape shape;
      if (!layout.definitionShape(*engine, tdef, shape)) continue;
      for (size_t p = 1; p < engine->m_vecPageOwner.size(); ++p) {
        if (engine->m_vecPageOwner[p] != tdef) continue;
        const PageRows page(*engine, layout, static_cast<int>(p));
        rows += page.Count();
        EXPECT_TRUE(page.Empty() || page.FitOf(shape).all) << "table " << tdef << ", page " << p;
      }
    }
    engine->FreeBuffer(list);
  }
  EXPECT_GT(rows, 10000u);  // the rows of every table, not a few
}
