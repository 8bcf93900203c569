#include "engine/pages/PageEncoding.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/format/JetLayout.h"
#include "engine/pages/PageReader.h"
#include "platform/core/ByteView.h"
#include "platform/core/CException.h"
#include "platform/core/CFile.h"

namespace {

constexpr uint64_t kCatalogPage = jet::kCatalogPage;
constexpr uint64_t kCatalogWeight = 8;
// Every page of a small file, an even spread of a large one.
constexpr uint64_t kMostSamples = 256;

bool IsDataOrDefinition(const std::vector<uint8_t>& page) {
  return IsDataOrDefinitionPage(ByteView(page.data(), page.size()).u8or(jet::kPageTypeAt, 0));
}

}  // namespace

PageEncoding DecidePageEncoding(const CFile& file, const PagePlacement& pages, uint32_t storedKey) {
  if (!PagesAreEncoded(storedKey) || pages.pageCount < 2) return PageEncoding::Clear;
  const uint64_t step = std::max<uint64_t>(1, pages.pageCount / kMostSamples);
  uint64_t clear = 0, decoded = 0;
  std::vector<uint8_t> stored(pages.pageSize), decodedPage(pages.pageSize);
  try {
    for (uint64_t page = 1; page < pages.pageCount && page <= INT_MAX; page += page < kCatalogPage ? 1 : step) {
      const int64_t offset = static_cast<int64_t>(page * pages.pageSize) + pages.base;
      ReadAndDecodePage(file, stored.data(), pages.pageSize, offset, static_cast<int>(page),
                        storedKey, false);
      decodedPage = stored;
      CryptPage(decodedPage.data(), pages.pageSize, storedKey ^ PageKeyMask1, static_cast<int>(page));
      const uint64_t weight = page == kCatalogPage ? kCatalogWeight : 1;
      if (IsDataOrDefinition(stored)) clear += weight;
      if (IsDataOrDefinition(decodedPage)) decoded += weight;
    }
  } catch (const CException&) {
    // what was read decides
  }
  return decoded > clear ? PageEncoding::Encoded : PageEncoding::Clear;
}
