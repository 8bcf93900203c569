#include "engine/pages/PageCensus.h"

#include <algorithm>

#include "engine/format/JetLayout.h"
#include "engine/jet3/Jet3Layout.h"
#include "engine/pages/PageAlignment.h"

namespace {
// Pages past 2 GiB are never read, whatever their size: no more than this many of
// the smaller ones.
constexpr uint64_t kMostPages = (uint64_t{1} << 31) / jet3::kPageSize;
}  // namespace

void PageCensus::Start(uint64_t pageCount) {
  encoding = PageEncoding::Undecided;
  m_types.assign(std::min(pageCount, kMostPages) + 1, 0);  // the page at the count may hold the file's last bytes
  m_accessPages = 0;
  m_headerPages.clear();
  m_finished = false;
  ++m_scans;
}

void PageCensus::SetApart(uint64_t first, uint64_t end) {
  for (uint64_t page = first; page < end && page < m_types.size(); ++page) m_types[page] = 0;
}

void PageCensus::Record(uint64_t page, ByteView bytes) {
  if (page < m_types.size()) m_types[page] = bytes.u8or(jet::kPageTypeAt, 0);
  if (PageAlignment::ShowsSignature(bytes.sub(0, PageAlignment::kSignatureBytes))) ++m_accessPages;
}
