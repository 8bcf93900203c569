#include "engine/pages/PageAlignment.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/format/JetLayout.h"
#include "engine/jet3/Jet3Layout.h"
#include "engine/jet4/Jet4Layout.h"
#include "platform/core/ByteView.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"

namespace {

// Enough pages to outvote chance, read once at each end of a large file.
constexpr uint64_t kStretch = 8u << 20;

constexpr uint16_t kMostFreeSpace = jet4::kPageSize;
constexpr uint32_t kPageNumberLimit = 1u << 24;

}  // namespace

bool PageAlignment::ShowsSignature(ByteView page) {
  if (page.u8or(jet::kPageMarkAt, 0) != jet::kPageMark) return false;
  const uint8_t type = page.u8or(jet::kPageTypeAt, 0);
  const uint16_t freeSpace = page.u16or(jet::kFreeSpaceAt, 0xFFFF);
  const uint32_t link = page.u32or(jet::kPageLinkAt, 0);  // a data page's owner, a definition's next page
  if (type == jet::kDataPage) {
    return freeSpace <= kMostFreeSpace && (link == jet::kLongValuePageMark || (link != 0 && link < kPageNumberLimit));
  }
  if (type == jet::kDefinitionPage) {
    return (freeSpace <= kMostFreeSpace || freeSpace == jet3::kDefinitionMark) && link < kPageNumberLimit;
  }
  return false;
}

void PageAlignment::CountSignatures(const uint8_t* bytes, size_t length, uint64_t fileOffset) {
  const ByteView stretch(bytes, length);
  for (size_t at = 0; at + kSignatureBytes <= length; ++at) {
    if (stretch.u8or(at + jet::kPageMarkAt, 0) != jet::kPageMark) continue;
    if (!ShowsSignature(stretch.sub(at, kSignatureBytes))) continue;
    ++m_votes[(fileOffset + at) % kPlaces];
    ++m_seen;
  }
}

PageAlignment PageAlignment::Survey(const CFile& file) {
  PageAlignment alignment;
  try {
    const uint64_t length = file.GetLength();
    // The whole file when it is small, else its first and its last stretch.
    if (length <= 2 * kStretch) return SurveyWholeFile(file);
    std::vector<uint8_t> buffer(kStretch);
    for (const uint64_t start : {uint64_t{0}, length - kStretch}) {
      const unsigned read = file.ReadAt(start, buffer.data(), static_cast<unsigned>(kStretch));
      alignment.CountSignatures(buffer.data(), read, start);
    }
  } catch (const CException&) {
    // what was counted stands
  } catch (const std::bad_alloc&) {
  }
  return alignment;
}

PageAlignment PageAlignment::SurveyWholeFile(const CFile& file) {
  PageAlignment alignment;
  try {
    const uint64_t length = file.GetLength();
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(length, kStretch)));
    // Each stretch starts a signature less one byte before the last one ended: a
    // signature cut in two by a stretch's end is counted whole in the next.
    for (uint64_t start = 0; start < length;) {
      const auto size = static_cast<unsigned>(std::min(kStretch, length - start));
      const unsigned read = file.ReadAt(start, buffer.data(), size);
      alignment.CountSignatures(buffer.data(), read, start);
      if (read < size) return alignment;
      if (start + size == length) break;
      start += size - (kSignatureBytes - 1);
    }
    alignment.m_sawWholeFile = true;
  } catch (const CException&) {
    // what was counted stands
  } catch (const std::bad_alloc&) {
  }
  return alignment;
}

unsigned PageAlignment::BestPlace() const {
  return static_cast<unsigned>(std::max_element(m_votes.begin(), m_votes.end()) - m_votes.begin());
}

std::optional<int> PageAlignment::BaseFor(unsigned pageSize) const {
  if (m_seen == 0 || pageSize == 0 || kPlaces % pageSize != 0) return std::nullopt;
  uint64_t bestVotes = 0;
  unsigned best = 0;
  for (unsigned base = 0; base < pageSize; ++base) {
    uint64_t votes = 0;
    for (unsigned place = base; place < kPlaces; place += pageSize) votes += m_votes[place];
    if (votes > bestVotes) bestVotes = votes, best = base;
  }
  return static_cast<int>(best);
}

unsigned PageAlignment::PageSize() const {
  if (m_seen == 0) return 0;
  const unsigned best = BestPlace();
  const uint64_t halfWay = m_votes[(best + kPlaces / 2) % kPlaces];
  return halfWay > 0 && halfWay * 4 >= m_votes[best] ? jet3::kPageSize : jet4::kPageSize;
}
