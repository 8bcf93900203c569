#pragma once
// The pages a table owns, as the owned-pages usage map of its definition lists
// them. Access does not clear a data page it frees, so the page still names its old
// table; this map tells such a stale page from a live one. What each listed page
// says of itself is judged with the table's rows (engine/rows/TableLiveRows.h).
#include <cstdint>
#include <vector>

#include "engine/format/PageGeometry.h"
#include "platform/core/ByteView.h"

class MdbParent;

class OwnedPagesMap {
 public:
  enum class Reading { NoMap, Unreadable, Read };
  // Reads the map of a definition through the engine's ReadPage (the page buffer
  // is overwritten), without judging it or saying anything. Pages beyond the
  // engine's page count are not kept.
  Reading Read(MdbParent& engine, const PageGeometry& geometry, int64_t tdefPage);
  // The pages the map lists, in the order it lists them.
  const std::vector<uint64_t>& Listed() const { return m_listed; }

  // What the pages the map lists say of their table: a sound map lists only data
  // pages naming the page the definition lay on when they were written (blank pages
  // say nothing).
  struct ListedPages {
    size_t pages = 0;       // listed pages that are not blank
    int64_t mostNamed = 0;  // the page more of them name as their table than any other; 0 when none does
    size_t naming = 0;      // how many of them name it
    size_t lost = 0;        // listed pages that are blank or lie past the end of the file
  };
  ListedPages TableTheListedPagesName(const MdbParent& engine) const;

 private:
  // Marks the pages listed by the map that the definition's field names; false when
  // the map cannot be read, or lists a page no file can have: then its row is not a
  // map (a page moved onto the map's place), and what it lists says nothing of loss.
  bool ReadMap(MdbParent& engine, const PageGeometry& geometry, uint32_t mapField);
  bool ReadInlineMap(ByteView row);
  bool ReadPagedMap(MdbParent& engine, const PageGeometry& geometry, ByteView row);
  void Mark(uint64_t page);

  std::vector<bool> m_owned;      // indexed by page number
  std::vector<uint64_t> m_listed;  // the pages marked, in the order the map lists them
  uint64_t m_wholePages = 0;       // of the file
  size_t m_pastTheEnd = 0;         // pages listed past the last whole page
  bool m_beyondAnyFile = false;    // a page listed past the last page a number can name
};
