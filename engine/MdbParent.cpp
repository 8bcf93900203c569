#include "engine/MdbParent.h"

#include <algorithm>

bool MdbParent::CurrentPageIsStale() const {
  const TableLiveRows* judged = m_ownedPages.Find(static_cast<int>(static_cast<uint32_t>(m_nWalkTdef)));
  return judged && judged->GaveUp(m_nCurPage);
}

unsigned MdbParent::HeaderColumnCount() const { return LoadsJet3() ? m_hdr3.columnCount : m_hdr4.columnCount; }

void MdbParent::SetHeaderColumnCount(uint16_t count) {
  if (LoadsJet3()) {
    m_hdr3.columnCount = count;
  } else {
    m_hdr4.columnCount = count;
  }
}

uint32_t MdbParent::HeaderRowCount() const { return LoadsJet3() ? m_hdr3.rowCount : m_hdr4.rowCount; }

size_t MdbParent::LoadedColumnCount() const { return LoadsJet3() ? m_vecColumns3.size() : m_vecColumns4.size(); }

size_t MdbParent::ReadableColumnCount() const { return std::min<size_t>(HeaderColumnCount(), LoadedColumnCount()); }

size_t MdbParent::RowValueCount() const { return std::max<size_t>(HeaderColumnCount(), LoadedColumnCount()); }

uint8_t MdbParent::ColumnType(size_t column) const {
  if (column >= LoadedColumnCount()) return 0;
  auto type = [](const auto& c) { return c.resultType != 0 ? c.resultType : c.desc.type; };
  return LoadsJet3() ? type(m_vecColumns3[column]) : type(m_vecColumns4[column]);
}

const std::u16string& MdbParent::LoadedColumnName(size_t column) const {
  return LoadsJet3() ? m_vecColumns3[column].name.name : m_vecColumns4[column].name.name;
}

std::u16string& MdbParent::LoadedColumnName(size_t column) {
  return LoadsJet3() ? m_vecColumns3[column].name.name : m_vecColumns4[column].name.name;
}

const std::u16string& MdbParent::ReplacedColumnName(size_t column) const {
  return LoadsJet3() ? m_vecColumns3[column].name.replaced : m_vecColumns4[column].name.replaced;
}
