#pragma once
// Says in the log when the file became shorter than the scan found it while a
// table was read (another program cut it, a disk gave up): where it ends now, and
// how many pages of the table lay past that end and could not be read. A walk that
// reads rows says it when it ends; the walk that only counts a table's rows for the
// progress range does not, so that a preview or a save says it once.
#include <cstdint>

class MdbParent;

class ShortenedFileLog {
 public:
  // A walk over the pages of engine.m_nWalkTdef ended.
  void WalkEnded(MdbParent& engine, unsigned pageSize) const;
  // While set, walks end without a word.
  bool m_bCounting = false;
};
