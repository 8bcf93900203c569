#pragma once
// The long-value pages of the file, for finding again the pieces of values whose
// pages were put back out of place: every row of every long-value page the scan
// found (where it lies, its size, and the link it begins with if it is a chain
// row), read once per scan, and only when a value's pointer first leads to a page
// that holds something else. Intact files never build it.
//
// It also keeps what the finding learnt: a page moves whole, so once a named page
// is found at another place, every pointer naming it goes there; and a row that is
// one value's piece is no other value's.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/format/PageGeometry.h"

class MdbParent;

class LongValuePages {
 public:
  // A row of a long-value page. `link` is what its first four bytes say when it is
  // a chain row (next row, 24-bit page); rows of one-row values carry no link,
  // and which kind a row is only its value's header can say.
  struct Row {
    uint32_t page = 0;
    uint32_t linkPage = 0;
    uint16_t size = 0;  // all its bytes, link included
    uint8_t row = 0;
    uint8_t linkRow = 0;
  };

  // Whether it was built for the engine's present scan.
  bool Built(const MdbParent& engine) const;
  // Reads every page the scan found marked as a long-value page, once per scan.
  void Build(MdbParent& engine, const PageGeometry& pages);

  // The rows numbered `row` of `least` to `most` bytes, by size; valid until the
  // next Build.
  std::span<const Row> RowsSized(uint8_t row, uint32_t least, uint32_t most) const;

  // Where the bytes of a page that pointers name lie now: the page itself unless
  // it was found moved.
  uint32_t PlaceOf(uint32_t namedPage) const;
  // Whether some named page was found at this place.
  bool HoldsMovedPage(uint32_t place) const { return m_movedHere.count(place) > 0; }
  void NoteMoved(uint32_t namedPage, uint32_t place);

  // Rows that are a piece of a value read since the index was built.
  bool Taken(uint32_t place, uint8_t row) const { return m_taken.count(Key(place, row)) > 0; }
  void Take(uint32_t place, uint8_t row) { m_taken.insert(Key(place, row)); }

 private:
  static uint64_t Key(uint32_t page, uint8_t row) { return static_cast<uint64_t>(page) << 8 | row; }

  bool m_built = false;
  uint64_t m_scan = 0;                               // the census scan it was built for
  std::vector<Row> m_rows;                           // by row number, then size, then page
  std::unordered_map<uint32_t, uint32_t> m_placeOf;  // named page -> where it was found
  std::unordered_set<uint32_t> m_movedHere;
  std::unordered_set<uint64_t> m_taken;
};
