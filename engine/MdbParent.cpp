#include "engine/MdbParent.h"

bool MdbParent::CurrentPageIsStale() {
  if (!m_ownedPages.IsFor(m_nWalkTdef) || !m_ownedPages.IsReadable()) return false;
  // Only a data page that names the walked table can be one it gave up.
  if (m_nCurPage <= 0 || static_cast<size_t>(m_nCurPage) >= m_vecPageOwner.size()) return false;
  if (m_vecPageOwner[m_nCurPage] != static_cast<int>(m_nWalkTdef)) return false;
  return !m_ownedPages.Owns(m_nCurPage);
}
