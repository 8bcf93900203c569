#include "engine/logs/DamageLog.h"

#include <algorithm>

#include "engine/MdbHost.h"
#include "engine/MdbParent.h"

void DamageLog::Tell(MdbParent& engine, const std::u16string& note) {
  if (m_known.insert(note).second) m_notes.push_back(note);
  Flush(engine);
}

void DamageLog::TellLoss(MdbParent& engine, const std::u16string& note, int64_t table) {
  m_lostTables.insert(table);
  Tell(engine, note);
}

void DamageLog::Flush(MdbParent& engine) {
  MdbHostLogList* log = engine.m_pFrame ? engine.m_pFrame->m_pLogList : nullptr;
  if (!log) return;
  for (; m_told < m_notes.size(); ++m_told) log->InsertItem(log->GetItemCount(), m_notes[m_told]);
}

bool DamageLog::LostAnyOf(const std::vector<int64_t>& tables) const {
  if (m_lostTables.count(kWholeFile)) return true;
  return std::any_of(tables.begin(), tables.end(), [&](int64_t table) { return m_lostTables.count(table) != 0; });
}
