// The page scan and the data-page walk.
#include "engine/DataPageWalk.h"
#include "engine/Mdb_Info.h"

int* Mdb_Info::ScanAllPages() { return ScanAllPagesShared(*this, kJet4Geometry); }

int Mdb_Info::FindNextDataPage(int tdefPage, int ordinal, int fromPage) {
  return FindNextDataPageShared(*this, tdefPage, ordinal, fromPage);
}

bool Mdb_Info::SeekDataPage(int tdefPage, int64_t ordinal) {
  return SeekDataPageShared(*this, kJet4Geometry, tdefPage, ordinal);
}

int Mdb_Info::GetPageRowCount(int page) { return GetPageRowCountShared(*this, kJet4Geometry, page); }

uint64_t Mdb_Info::CountTableRows(int64_t tdefPage) { return CountTableRowsShared(*this, tdefPage); }
