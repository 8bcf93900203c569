#pragma once
// The pages a table owns, as the owned-pages usage map of its definition lists
// them. Access does not clear a data page it frees, so the page still names its old
// table; only this map tells such a stale page from a live one. A map that cannot be
// read, or does not agree with the pages the scan found, is not used, and the log
// says so.
#include <cstdint>
#include <vector>

#include "engine/format/PageGeometry.h"
#include "platform/core/ByteView.h"

class MdbParent;

class OwnedPagesMap {
 public:
  // Forgets what was read (a new scan, a new file).
  void Forget();
  // Whether the map of this definition page was looked for already.
  bool IsFor(int64_t tdefPage) const { return m_tdefPage == tdefPage; }
  // Whether the map was read; a map that cannot be read owns nothing and judges nothing.
  bool IsReadable() const { return m_readable; }
  bool Owns(int64_t page) const;

  // Reads the map of a definition through the engine's ReadPage (the page buffer
  // is overwritten), and judges it against the page-owner list; a map that does
  // not agree is not used, and the log says so. Pages beyond the engine's page
  // count are not kept.
  void Load(MdbParent& engine, const PageGeometry& geometry, int64_t tdefPage);

  enum class Reading { NoMap, Unreadable, Read };
  // Reads the map of a definition without judging it or saying anything.
  Reading Read(MdbParent& engine, const PageGeometry& geometry, int64_t tdefPage);

  // What the pages the map lists say of their table: a sound map lists only data
  // pages naming the page the definition lay on when they were written (blank pages
  // say nothing).
  struct ListedPages {
    size_t pages = 0;       // listed pages that are not blank
    int64_t mostNamed = 0;  // the page more of them name as their table than any other; 0 when none does
    size_t naming = 0;      // how many of them name it
  };
  ListedPages TableTheListedPagesName(const MdbParent& engine) const;

 private:
  // Marks the pages listed by the map that the definition's field names; false when
  // the map cannot be read.
  bool ReadMap(MdbParent& engine, const PageGeometry& geometry, uint32_t mapField);
  bool ReadInlineMap(ByteView row);
  bool ReadPagedMap(MdbParent& engine, const PageGeometry& geometry, ByteView row);
  void Mark(uint64_t page);
  bool AgreesWithOwnerScan(const MdbParent& engine, int64_t tdefPage) const;

  int64_t m_tdefPage = -1;
  bool m_readable = false;
  std::vector<bool> m_owned;      // indexed by page number
  std::vector<uint64_t> m_listed;  // the pages marked, in the order the map lists them
};
