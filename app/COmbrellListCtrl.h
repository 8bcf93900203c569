#pragma once
#include "engine/MdbHostLogList.h"
#include "platform/ui/CListCtrl.h"

// The log list: one line per item in its single column. The engines' writers
// append to it through the host interface.
class COmbrellListCtrl : public CListCtrl, public MdbHostLogList {
 public:
  int GetItemCount() override { return CListCtrl::GetItemCount(); }
  int InsertItem(int index, const std::u16string& text) override { return CListCtrl::InsertItem(index, text); }
};
