#pragma once
// Says in the log which long values end before the length their header gives (a
// chain of long-value rows that breaks early), or could not be kept. The first such value of a table in
// a walk is named with its column; the others of the same walk are counted and
// said in one line when the walk ends, so that a damaged table cannot flood the log.
// Values found again whole on long-value pages moved from where their rows name
// them are counted too, and said in one line when the walk ends.
#include <cstdint>

class MdbParent;

class BrokenValueLog {
 public:
  // A value of the loaded column `column` gave `found` of its `length` bytes.
  void Note(MdbParent& engine, int column, uint64_t found, uint64_t length);
  // A value of `length` bytes was read whole but could not be kept (no memory for it).
  void NoteGivenUp(MdbParent& engine, int column, uint64_t length);
  // A value was found whole on long-value pages moved from their place.
  void NoteFoundAgain(MdbParent& engine);
  // The walk ended, or another began: the values counted and not yet said.
  void Flush(MdbParent& engine);
  // While set, values are read only to judge whether a row is one at all: what
  // they lack is not noted.
  void SetJudging(bool judging) { m_judging = judging; }
  bool Judging() const { return m_judging; }

 private:
  // Whether the value is the first of its table's walk, which gets a line of its own.
  bool First(MdbParent& engine);
  // Values of another table than the one noted before: what was noted is said first.
  void TurnTo(MdbParent& engine);

  int64_t m_table = -1;    // definition page of the table whose values were noted
  bool m_named = false;    // its first broken value has its own line
  uint64_t m_unsaid = 0;   // further broken values of it, not yet in the log
  uint64_t m_foundAgain = 0;
  bool m_judging = false;
};
