#include "engine/rows/LiveRowJudgements.h"

#include "engine/MdbParent.h"
#include "engine/format/JetLayout.h"

void LiveRowJudgements::Forget() {
  m_tables.clear();
  m_listings.Forget();
}

const TableLiveRows* LiveRowJudgements::Of(MdbParent& engine, const LiveRowsLayout& layout, int table) {
  if (const TableLiveRows* judged = Find(table)) return judged;
  if (table <= 0 || engine.m_pageCensus.TypeOf(static_cast<uint64_t>(table)) != jet::kDefinitionPage) return nullptr;
  // Judging one table can walk another (the catalog, for calculated columns' types).
  TableLiveRows judged = TableLiveRows::Judge(engine, layout, table, m_listings);
  if (!judged.Complete()) return nullptr;
  return &m_tables.insert_or_assign(table, std::move(judged)).first->second;
}

const TableLiveRows* LiveRowJudgements::Find(int64_t table) const {
  const auto found = m_tables.find(table);
  return found == m_tables.end() ? nullptr : &found->second;
}

bool LiveRowJudgements::ReadsAsDeleted(int64_t table, int page, int row, const RowSlot& slot) const {
  const TableLiveRows* judged = Find(table);
  return judged ? judged->ReadsAsDeleted(page, row, slot) : slot.Deleted();
}
