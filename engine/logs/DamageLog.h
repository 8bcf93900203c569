#pragma once
// What the engine tells the user it found damaged or lost in the file: each note
// once per file, as a line of the host's log list. Notes made while the engine has
// no host to tell wait for the next one it can. A note of something lost (rows,
// pages, a definition, a value) is remembered with the table it concerns, so that
// a Save can tell a complete copy from one that finished with losses.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class MdbParent;

class DamageLog {
 public:
  // The table of a loss that concerns the whole file (pages, the header, the catalog).
  static constexpr int64_t kWholeFile = -1;

  // Tells the note now when the engine's host has a log list, else at the next
  // Tell or Flush that finds one. A note told before is not told again.
  void Tell(MdbParent& engine, const std::u16string& note);
  // Tells a note of something lost, of one table (its definition page) or of the
  // whole file. The loss is remembered even when the note was told before.
  void TellLoss(MdbParent& engine, const std::u16string& note, int64_t table = kWholeFile);
  // Tells the notes that are waiting.
  void Flush(MdbParent& engine);

  // Whether a loss was told of the whole file or of one of these tables.
  bool LostAnyOf(const std::vector<int64_t>& tables) const;

  // Every note, in the order it was made.
  const std::vector<std::u16string>& notes() const { return m_notes; }

 private:
  std::vector<std::u16string> m_notes;
  std::set<std::u16string> m_known;
  std::set<int64_t> m_lostTables;  // kWholeFile among them for a loss of the file
  size_t m_told = 0;  // notes before this one reached the log
};
