// The page scan and the data-page walk.
#include "engine/jet3/Jet3Shapes.h"
#include "engine/jet3/Mdb3_Info.h"
#include "engine/pages/DataPageWalk.h"
#include "engine/values/TextDecoding.h"

namespace {

constexpr PageWalkLayout kPageWalk{
    .pages = jet3::kPages,
    .firstScanPosition = 1,
    .walkFromNegativePage = false,
    .fillRowShape = Jet3FillRowShape,
    .readDefinition = Jet3OwnDefinition,
};

constexpr OwnerSurveyLayout kOwnerSurvey{
    .pages = jet3::kPages,
    .rowShape = Jet3RowShape,
    .decodeText = DecodeJet3Text,
    .definitionShape = Jet3DefinitionShape,
};

}  // namespace

int* Mdb3_Info::ScanAllPages() {
  int* list = ScanAllPagesShared(*this, kPageWalk);
  m_ownerSurvey.Run(*this, kOwnerSurvey);
  return list;
}

int Mdb3_Info::FindNextDataPage(int tdefPage, int ordinal, int fromPage) {
  return FindNextDataPageShared(*this, tdefPage, ordinal, fromPage);
}

bool Mdb3_Info::SeekDataPage(int tdefPage, int64_t ordinal) {
  return SeekDataPageShared(*this, kPageWalk, tdefPage, ordinal);
}

int Mdb3_Info::GetPageRowCount(int page) { return GetPageRowCountShared(*this, jet3::kPages, page); }

uint64_t Mdb3_Info::CountTableRows(int64_t tdefPage) { return CountTableRowsShared(*this, tdefPage); }
