#include "engine/logs/ListedTableName.h"

#include "engine/MdbHost.h"
#include "engine/MdbParent.h"
#include "platform/core/WideText.h"

std::u16string ListedTableName(const MdbParent& engine, int64_t tdefPage) {
  if (engine.m_pFrame) {
    for (const MdbTableEntry& table : engine.m_pFrame->m_vecTables)
      if (table.tdefPage == tdefPage) return table.name;
  }
  return text::Number(tdefPage);
}
