// The page scan and the data-page walk.
#include "engine/jet4/Jet4Shapes.h"
#include "engine/jet4/Mdb_Info.h"
#include "engine/pages/DataPageWalk.h"
#include "engine/values/TextDecoding.h"

namespace {

constexpr PageWalkLayout kPageWalk{
    .pages = jet4::kPages,
    .firstScanPosition = 0,
    .walkFromNegativePage = true,
    .fillRowShape = Jet4FillRowShape,
    .readDefinition = Jet4OwnDefinition,
};

constexpr OwnerSurveyLayout kOwnerSurvey{
    .pages = jet4::kPages,
    .rowShape = Jet4RowShape,
    .decodeText = DecodeJet4Text,
    .definitionShape = Jet4DefinitionShape,
};

}  // namespace

int* Mdb_Info::ScanAllPages() {
  int* list = ScanAllPagesShared(*this, kPageWalk);
  m_ownerSurvey.Run(*this, kOwnerSurvey);
  return list;
}

int Mdb_Info::FindNextDataPage(int tdefPage, int ordinal, int fromPage) {
  return FindNextDataPageShared(*this, tdefPage, ordinal, fromPage);
}

bool Mdb_Info::SeekDataPage(int tdefPage, int64_t ordinal) {
  return SeekDataPageShared(*this, kPageWalk, tdefPage, ordinal);
}

int Mdb_Info::GetPageRowCount(int page) { return GetPageRowCountShared(*this, jet4::kPages, page); }

uint64_t Mdb_Info::CountTableRows(int64_t tdefPage) { return CountTableRowsShared(*this, tdefPage); }
