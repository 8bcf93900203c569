#pragma once
// Where the pages of a file lie, found from the pages themselves for a file whose
// header cannot say: data, definition and long-value pages start with fixed
// signatures, and every place that shows one votes for its alignment.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/jet4/Jet4Layout.h"
#include "platform/core/ByteView.h"

class CFile;

class PageAlignment {
 public:
  // Looks at the first and the last stretch of the file (the whole of a small one);
  // a file that cannot be read shows no pages.
  static PageAlignment Survey(const CFile& file);
  // Looks at every byte of the file, a stretch at a time.
  static PageAlignment SurveyWholeFile(const CFile& file);

  // Pages seen, whatever their alignment.
  uint64_t PagesSeen() const { return m_seen; }
  // Every byte of the file was looked at: no page seen means there is none.
  bool SawWholeFile() const { return m_sawWholeFile; }
  // The offset of page 0 modulo the page size that most pages agree on; nullopt
  // when no page was seen.
  std::optional<int> BaseFor(unsigned pageSize) const;
  // The page size the pages show: 2048 when pages fall as often half-way between two
  // 4096-byte places as on them, else 4096; 0 when no page was seen.
  unsigned PageSize() const;

  // Whether the first bytes of a page show the signature of a data, definition or
  // long-value page.
  static bool ShowsSignature(ByteView page);
  static constexpr unsigned kSignatureBytes = 8;

 private:
  // Places are counted modulo the larger page size: pages of the smaller one fall on
  // both of its halves.
  static constexpr unsigned kPlaces = jet4::kPageSize;

  void CountSignatures(const uint8_t* bytes, size_t length, uint64_t fileOffset);
  // The 4096-byte place with the most votes.
  unsigned BestPlace() const;

  std::array<uint64_t, kPlaces> m_votes{};  // by file offset modulo kPlaces
  uint64_t m_seen = 0;
  bool m_sawWholeFile = false;
};
