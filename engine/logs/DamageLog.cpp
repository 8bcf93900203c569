#include "engine/logs/DamageLog.h"

#include "engine/MdbHost.h"
#include "engine/MdbParent.h"

void DamageLog::Tell(MdbParent& engine, const std::u16string& note) {
  if (m_known.insert(note).second) m_notes.push_back(note);
  Flush(engine);
}

void DamageLog::Flush(MdbParent& engine) {
  MdbHostLogList* log = engine.m_pFrame ? engine.m_pFrame->m_pLogList : nullptr;
  if (!log) return;
  for (; m_told < m_notes.size(); ++m_told) log->InsertItem(log->GetItemCount(), m_notes[m_told]);
}
