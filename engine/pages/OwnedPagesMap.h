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
  // is overwritten). Pages beyond the engine's page count are not kept.
  void Load(MdbParent& engine, const PageGeometry& geometry, int64_t tdefPage);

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
  std::vector<bool> m_owned;  // indexed by page number
};
