#pragma once
#include <atomic>
#include <memory>

#include "engine/MdbHostLogList.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CoalescedRefresh.h"

// The log list: one line per item in its single column. The engines' writers
// append to it through the host interface. It scrolls to each new line, unless
// the user has scrolled up to read an earlier one.
class COmbrellListCtrl : public CListCtrl, public MdbHostLogList {
 public:
  // User-interface thread. False when the window cannot be made.
  bool Create(wxWindow* parent, UINT id, unsigned style);

  int GetItemCount() override { return CListCtrl::GetItemCount(); }
  int InsertItem(int index, const std::u16string& text) override;
  BOOL DeleteAllItems();

 private:
  // User-interface thread, after lines were added.
  void FollowNewestLine();

  std::unique_ptr<CoalescedRefresh> m_follow;
  // The rows the view had at the last follow: the line the user saw last.
  int m_nFollowedRows = 0;
  // An emptied log is followed again from its first line.
  std::atomic<bool> m_bEmptied{false};
};
