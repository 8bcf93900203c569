#pragma once
// Builds long-value pages into a SyntheticFile, for either file generation (the
// geometry follows the file's page size):
//
//   SyntheticFile file = SyntheticFile::Jet4();
//   LvalBuilder lval(file);
//   int one = lval.AddRowsPage({LvalBuilder::Utf16(u"whole row")});  // row 0 holds the bytes
//   int first = lval.AddChain({part1, part2, part3});                 // three linked pages
//   file.PutBytes(data, 1000, LvalBuilder::Header(n, 0, 0, first));  // a row's 12-byte header
//
// A chain page holds one row: the 4-byte link (row number, 24-bit next page) and
// then the data. A full row starts right after the row directory, where the readers
// look for the next page; for shorter rows the next page is written there as well.
#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/support/SyntheticFile.h"

class LvalBuilder {
 public:
  explicit LvalBuilder(SyntheticFile& file);

  // The 12-byte header a row keeps in place of a long value.
  static std::vector<uint8_t> Header(uint16_t length, uint16_t flags, uint8_t row, uint32_t page);
  // A value held inline: the header (flags 0x8000, no page) and the bytes after it.
  static std::vector<uint8_t> Inline(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> Utf16(std::u16string_view text);  // UTF-16LE bytes
  static std::vector<uint8_t> Pattern(size_t count, uint8_t seed);  // seed, seed + 1, ... wrapping

  unsigned pageSize() const { return m_pageSize; }
  unsigned rowDirectory() const;   // start entry of row r at rowDirectory() + 2r
  unsigned nextPageField() const;  // 21 or 13
  unsigned fullChainRow() const;   // start of a row that fills a chain page: 20 or 12
  size_t fullChainData() const;    // data bytes of such a row: 4072 or 2032

  // A long-value page whose rows hold exactly the given bytes, row 0 at the end of
  // the page and each further row in front of the one before.
  int AddRowsPage(const std::vector<std::vector<uint8_t>>& rows);
  // A page with one chain row: the link to `next` and the data.
  int AddChainPage(const std::vector<uint8_t>& data, int next);
  // One chain page per piece, linked in order, the last linking to 0; the first page.
  int AddChain(const std::vector<std::vector<uint8_t>>& pieces);
  // Points a chain page (its row link and its next-page field) at another page.
  void Link(int page, int next);
  // Writes row r's start entry as stored, flag bits included.
  void SetRowEntry(int page, int row, uint16_t entry);

 private:
  SyntheticFile& m_file;
  unsigned m_pageSize;
};
