#include "app/COmbrellListCtrl.h"

#include <algorithm>

namespace {
// As often as the list itself is redrawn.
constexpr int kFollowIntervalMs = 40;
}  // namespace

bool COmbrellListCtrl::Create(wxWindow* parent, UINT id, unsigned style) {
  if (!CListCtrl::Create(parent, id, style)) return false;
  m_follow = std::make_unique<CoalescedRefresh>(kFollowIntervalMs, [this] { FollowNewestLine(); });
  return true;
}

int COmbrellListCtrl::InsertItem(int index, const std::u16string& text) {
  const int inserted = CListCtrl::InsertItem(index, text);
  if (inserted >= 0 && m_follow) m_follow->Request();
  return inserted;
}

BOOL COmbrellListCtrl::DeleteAllItems() {
  m_bEmptied = true;
  return CListCtrl::DeleteAllItems();
}

void COmbrellListCtrl::FollowNewestLine() {
  FlushView();
  const int rows = GetViewItemCount();
  // The user was at the end when the last line followed was in sight; scrolling
  // up leaves it out of sight, and the log then stays where the user put it.
  const int lastSeen = std::min(m_nFollowedRows, rows);
  const bool atEnd = m_bEmptied.exchange(false) || GetTopIndex() + GetCountPerPage() >= lastSeen;
  if (atEnd && rows > 0) EnsureVisible(rows - 1);
  m_nFollowedRows = rows;
}
