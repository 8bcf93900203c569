#include "engine/pages/DataPageWalk.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"
#include "engine/pages/FileGeneration.h"
#include "engine/pages/PageAlignment.h"
#include "engine/pages/PageEncoding.h"
#include "engine/pages/PageReader.h"
#include "engine/pages/SharedFile.h"
#include "platform/core/ByteView.h"
#include "platform/core/CException.h"
#include "platform/core/WideText.h"
#include "platform/core/WindowHandles.h"

namespace {

constexpr size_t kHeaderBytes = 1024;
// Bytes of a page that show whether it begins as a file header.
constexpr size_t kHeaderSignatureBytes = 32;
// The scan tells its position once per page up to this many pages, and once per
// this fraction of the pages beyond: a progress bar shows no finer step, and a
// message per page cost more than reading the page.
constexpr uint64_t kProgressSteps = 1000;

constexpr char16_t kPagesShifted[] = u"File header is damaged: %lld stray bytes lie in front of the pages.";
constexpr char16_t kKeyDoesNotFit[] =
    u"The page key in the file header does not fit the pages: they are read as stored, without decoding.";
constexpr char16_t kPagesUnread[] = u"%lld pages of the file could not be read.";
constexpr char16_t kFileCutShort[] = u"The file ends %lld bytes into page %lld: the rest of the file is missing.";
// Bytes after the last whole page that do not start a page: appended, not a loss.
constexpr char16_t kBytesPastLastPage[] = u"The file holds %lld bytes past its last whole page, page %lld.";
constexpr char16_t kEndedWhileScanned[] = u"The file ended early, at page %lld, while it was scanned.";

bool StopRequested(const MdbParent& engine) { return engine.m_pFrame && engine.m_pFrame->m_bStop.load() != 0; }

// What the file's first bytes say of where its pages lie.
enum class HeaderLook {
  Named,        // the header names an Access file: the pages are where it is
  AccessStart,  // it only starts as an Access header does (a zero first byte and version byte)
  Unrecognised,
};

HeaderLook LookAtHeader(const CFile& file) {
  uint8_t head[kHeaderBytes] = {};
  file.ReadAt(0, head, sizeof head);  // a shorter file reads as zeros
  const ByteView header(head, sizeof head);
  if (HeaderNamesAccessFile(header)) return HeaderLook::Named;
  if (header.u8or(0, 0xFF) == 0 && header.u8or(jet::kVersionAt, 0xFF) == 0) return HeaderLook::AccessStart;
  return HeaderLook::Unrecognised;
}

// Where page 0 lies. A header that is not intact says no more than stray bytes in
// front would (zeros in front start like an Access header), so the pages decide:
// where most of them start. Only when no page shows itself does the header's start,
// or else the file's length, decide: pages aligned to the end of the file.
int PageBase(MdbParent& engine, const PageGeometry& geometry, uint64_t length, HeaderLook look) {
  if (look == HeaderLook::Named) return 0;
  const std::optional<int> found = PageAlignment::Survey(engine.m_dbFile).BaseFor(geometry.pageSize);
  if (!found) return look == HeaderLook::AccessStart ? 0 : static_cast<int>(length % geometry.pageSize);
  if (*found != 0) engine.m_damageLog.Tell(engine, text::Format(kPagesShifted, static_cast<int64_t>(*found)));
  return *found;
}

void DecideEncoding(MdbParent& engine, const PageGeometry& geometry) {
  const PagePlacement pages{geometry.pageSize, engine.m_nPageBase, engine.m_nPageCount};
  engine.m_pageCensus.encoding = DecidePageEncoding(engine.m_dbFile, pages, engine.m_dwPageKey);
  if (PagesAreEncoded(engine.m_dwPageKey) && engine.m_pageCensus.encoding == PageEncoding::Clear) {
    engine.m_damageLog.Tell(engine, kKeyDoesNotFit);
  }
}

// The page that holds the file's last bytes when they do not fill it; 0 when they do.
uint64_t PartialLastPage(const MdbParent& engine, const PageGeometry& geometry) {
  const auto base = static_cast<uint64_t>(engine.m_nPageBase);
  if (engine.m_nFileLength <= base || (engine.m_nFileLength - base) % geometry.pageSize == 0) return 0;
  return (engine.m_nFileLength - base) / geometry.pageSize;
}

// Whether the bytes of page p begin as a page Access writes does: its mark and a
// page type from data to usage bitmap. Bytes that do not were put behind the pages.
bool StartsAsPage(MdbParent& engine, uint64_t p) {
  if (p > INT_MAX || !engine.ReadPage(static_cast<int>(p))) return false;
  const ByteView page(engine.m_pPageBuf, PageAlignment::kSignatureBytes);
  const uint8_t type = page.u8or(jet::kPageTypeAt, 0);
  return page.u8or(jet::kPageMarkAt, 0) == jet::kPageMark && type >= jet::kDataPage && type <= jet::kUsageBitmapPage;
}

// Whether page p begins as a file header does (its first byte 0, then the signature
// the engine choice looks for at page 0): another database starts there. A header
// is stored in clear, so in a file of encoded pages it is looked for as stored.
bool StartsAsHeaderPage(MdbParent& engine, const PageGeometry& geometry, uint64_t p, ByteView read) {
  const uint8_t type = read.u8or(jet::kPageTypeAt, 0xFF);
  if (engine.m_pageCensus.encoding != PageEncoding::Encoded || IsDataOrDefinitionPage(type))
    return type == 0 && HeaderNamesAccessFile(read);
  uint8_t stored[kHeaderSignatureBytes] = {};
  const uint64_t offset = p * geometry.pageSize + static_cast<uint64_t>(engine.m_nPageBase);
  try {
    if (engine.m_dbFile.ReadAt(offset, stored, sizeof stored) < sizeof stored) return false;
  } catch (const CException&) {
    return false;
  }
  const ByteView header(stored, sizeof stored);
  return header.u8or(jet::kPageTypeAt, 0xFF) == 0 && HeaderNamesAccessFile(header);
}

// Reads page p and enters it in the page-owner list, the definition list and the
// census; false when the page cannot be read (it counts as neither data nor
// definition).
bool ClassifyPage(MdbParent& engine, const PageGeometry& geometry, uint64_t p, int* list, uint64_t room) {
  const ByteView page(engine.m_pPageBuf, geometry.pageSize);
  const bool read = p <= INT_MAX && engine.ReadPage(static_cast<int>(p));
  const uint8_t type = read ? page.u8or(jet::kPageTypeAt, 0) : 0;
  engine.m_vecPageOwner.push_back(type == jet::kDataPage ? static_cast<int>(page.u32or(jet::kPageLinkAt, 0)) : 0);
  if (type == jet::kDefinitionPage && static_cast<uint64_t>(engine.m_nTdefCount) < room) {
    list[engine.m_nTdefCount++] = static_cast<int>(p);
  }
  if (read) engine.m_pageCensus.Record(p, page);
  if (read && StartsAsHeaderPage(engine, geometry, p, page)) engine.m_pageCensus.RecordHeaderPage(p);
  return read;
}

// A file that became shorter while the scan read it: the pages past its new end
// were read as not there, and counted so.
void TellIfCutWhileScanned(MdbParent& engine, const PageGeometry& geometry, uint64_t scannedLength) {
  uint64_t length = scannedLength;
  try {
    length = engine.m_dbFile.GetLength();
  } catch (const CException&) {
    return;
  }
  if (length >= scannedLength) return;
  const auto base = static_cast<uint64_t>(engine.m_nPageBase);
  const uint64_t firstLost = length <= base ? 0 : (length - base) / geometry.pageSize;
  engine.m_damageLog.TellLoss(engine, text::Format(kEndedWhileScanned, static_cast<int64_t>(firstLost)));
}

void SendProgress(const MdbParent& engine, UINT message, uint64_t wParam, uint64_t lParam) {
  SendMessageW(engine.m_hProgressWnd, message, static_cast<WPARAM>(static_cast<uint32_t>(wParam)),
               static_cast<LPARAM>(static_cast<uint32_t>(lParam)));
}

}  // namespace

int* ScanAllPagesShared(MdbParent& engine, const PageWalkLayout& layout) {
  const PageGeometry& geometry = layout.pages;
  engine.m_vecPageOwner.clear();
  engine.m_ownedPages.Forget();

  uint64_t length = 0;
  HeaderLook look = HeaderLook::Unrecognised;
  try {
    length = engine.m_dbFile.GetLength();
    look = LookAtHeader(engine.m_dbFile);
  } catch (const CException&) {
    length = 0;  // no file to scan
  }
  engine.m_nFileLength = length;
  engine.m_nPageBase = PageBase(engine, geometry, length, look);
  engine.m_nPageCount = length / geometry.pageSize;
  engine.m_nTdefCount = 0;
  engine.m_pageCensus.Start(engine.m_nPageCount);

  const uint64_t room = engine.m_nPageCount / 2;
  if (room == 0) {
    engine.m_pageCensus.Finish();
    return nullptr;
  }
  auto* list = static_cast<int*>(AllocEngineBuffer(room * sizeof(int)));
  if (!list) return nullptr;
  engine.m_pTdefList = list;
  DecideEncoding(engine, geometry);

  SendProgress(engine, WM_PROGRESS_RANGE, 0, engine.m_nPageCount);
  engine.m_vecPageOwner.reserve(engine.m_nPageCount + 1);
  const uint64_t progressStep = std::max<uint64_t>(1, engine.m_nPageCount / kProgressSteps);
  uint64_t unread = 0;
  uint64_t p = 0;
  for (; p < engine.m_nPageCount && !StopRequested(engine); ++p) {
    if (p % progressStep == 0) SendProgress(engine, WM_PROGRESS_POS, p + layout.firstScanPosition, 0);
    if (p == 0) {  // the header page is never read as a page
      engine.m_vecPageOwner.push_back(0);
      continue;
    }
    if (!ClassifyPage(engine, geometry, p, list, room)) ++unread;
  }
  // The file's last bytes when they are a page cut short: rows at its start may stand.
  const uint64_t partial = PartialLastPage(engine, geometry);
  if (p == engine.m_nPageCount && partial == p && !ClassifyPage(engine, geometry, p, list, room)) ++unread;
  if (p == engine.m_nPageCount) engine.m_pageCensus.Finish();
  SendProgress(engine, WM_PROGRESS_POS, engine.m_nPageCount, 0);

  TellIfCutWhileScanned(engine, geometry, length);
  if (unread > 0) engine.m_damageLog.TellLoss(engine, text::Format(kPagesUnread, static_cast<int64_t>(unread)));
  if (partial != 0) {
    const auto present = static_cast<int64_t>((length - static_cast<uint64_t>(engine.m_nPageBase)) % geometry.pageSize);
    const auto page = static_cast<int64_t>(partial);
    if (StartsAsPage(engine, partial))
      engine.m_damageLog.TellLoss(engine, text::Format(kFileCutShort, present, page));
    else
      engine.m_damageLog.Tell(engine, text::Format(kBytesPastLastPage, present, page - 1));
  }
  return list;
}

int FindNextDataPageShared(MdbParent& engine, int tdefPage, int ordinal, int fromPage) {
  if (ordinal == 1) fromPage = 0;
  if (StopRequested(engine)) return -1;
  const std::vector<int>& owners = engine.m_vecPageOwner;
  // A negative page compares as a huge unsigned one and ends the search. The page at
  // the count is there only when the scan found the file's last bytes on it.
  const auto first = static_cast<uint64_t>(static_cast<int64_t>(fromPage) + 1);
  const uint64_t end = std::min<uint64_t>(owners.size(), engine.m_nPageCount + 1);
  if (first >= end) return -1;
  if (const TableLiveRows* judged = engine.m_ownedPages.Find(tdefPage)) {
    const int next = judged->NextPage(static_cast<int>(first) - 1);
    return next < 0 || static_cast<uint64_t>(next) >= end ? -1 : next;
  }
  // Every walk of a table ends by looking through the rest of the file: one plain
  // search, however many tables the file has.
  const auto found = std::find(owners.begin() + static_cast<ptrdiff_t>(first),
                               owners.begin() + static_cast<ptrdiff_t>(end), tdefPage);
  return found == owners.begin() + static_cast<ptrdiff_t>(end) ? -1 : static_cast<int>(found - owners.begin());
}

bool SeekDataPageShared(MdbParent& engine, const PageWalkLayout& layout, int tdefPage, int64_t ordinal) {
  const PageGeometry& geometry = layout.pages;
  try {
    engine.m_nPageCount = engine.m_dbFile.GetLength() / geometry.pageSize;
  } catch (const CException&) {
    // no file: the page count of the scan stands, and no page reads
  }
  int from = engine.m_nCurPage;
  if (!layout.walkFromNegativePage && from <= 0) from = 0;
  engine.m_nCurPage = 0;
  if (ordinal == 1) {
    engine.m_brokenValues.Flush(engine);
    engine.m_nWalkTdef = tdefPage;
  }

  const auto walkTable = static_cast<int>(static_cast<uint32_t>(engine.m_nWalkTdef));
  const auto walkOrdinal = static_cast<int>(static_cast<uint32_t>(ordinal));
  // The table's pages and live rows are judged once, before its first page.
  engine.m_ownedPages.Of(engine, {geometry, layout.fillRowShape, layout.readDefinition}, walkTable);
  engine.m_nCurPage = engine.FindNextDataPage(walkTable, walkOrdinal, from);
  if (engine.m_nCurPage < 0 || static_cast<uint64_t>(engine.m_nCurPage) > engine.m_nPageCount) {
    engine.m_brokenValues.Flush(engine);
    engine.m_shortenedFile.WalkEnded(engine, geometry.pageSize);
    return false;
  }

  engine.m_nPageRows = static_cast<uint16_t>(engine.GetPageRowCount(engine.m_nCurPage));
  return true;
}

int GetPageRowCountShared(MdbParent& engine, const PageGeometry& geometry, int page) {
  if (!engine.ReadPage(page)) return 0;
  return ByteView(engine.m_pPageBuf, geometry.pageSize).u16or(geometry.rowCountOffset, 0);
}

// Counts row slots, as the walks that read the rows count their progress; the
// pointer slots among them give no row.
uint64_t CountTableRowsShared(MdbParent& engine, int64_t tdefPage) {
  const auto table = static_cast<int>(static_cast<uint32_t>(tdefPage));
  uint64_t total = 0;
  // The walk that reads the rows next says what a file cut short took away.
  engine.m_shortenedFile.m_bCounting = true;
  for (int64_t n = 1; engine.SeekDataPage(table, n); ++n) total += engine.m_nPageRows;
  engine.m_shortenedFile.m_bCounting = false;
  return total;
}
