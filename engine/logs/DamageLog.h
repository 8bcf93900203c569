#pragma once
// What the engine tells the user it found damaged or lost in the file: each note
// once per file, as a line of the host's log list. Notes made while the engine has
// no host to tell wait for the next one it can.
#include <set>
#include <string>
#include <vector>

class MdbParent;

class DamageLog {
 public:
  // Tells the note now when the engine's host has a log list, else at the next
  // Tell or Flush that finds one. A note told before is not told again.
  void Tell(MdbParent& engine, const std::u16string& note);
  // Tells the notes that are waiting.
  void Flush(MdbParent& engine);
  // Every note, in the order it was made.
  const std::vector<std::u16string>& notes() const { return m_notes; }

 private:
  std::vector<std::u16string> m_notes;
  std::set<std::u16string> m_known;
  size_t m_told = 0;  // notes before this one reached the log
};
