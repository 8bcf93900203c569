#pragma once
#include "platform/ui/CListCtrl.h"
#include "recovery/RecordList.h"

// The record list of the preview area. The workflow fills and reads it through its
// RecordList interface; its columns are left aligned and 200 pixels wide.
class CRecordListCtrl : public CListCtrl, public RecordList {
 public:
  static constexpr int kColumnWidth = 200;

  CRecordListCtrl() { KeepWholeTexts(false); }

  void KeepWholeTexts(bool whole) override { SetCellTextLimit(whole ? 0 : kShownTextLength); }

  using CListCtrl::InsertColumn;
  int InsertColumn(int column, const std::u16string& heading) override {
    return CListCtrl::InsertColumn(column, heading, LVCFMT_LEFT, kColumnWidth);
  }
  BOOL DeleteColumn(int column) override { return CListCtrl::DeleteColumn(column); }
  int GetColumnCount() override { return CListCtrl::GetColumnCount(); }
  int GetItemCount() override { return CListCtrl::GetItemCount(); }
  int InsertItem(int item, const std::u16string& text) override { return CListCtrl::InsertItem(item, text); }
  BOOL SetItemText(int item, int subItem, const std::u16string& text) override {
    return CListCtrl::SetItemText(item, subItem, text);
  }
  std::u16string GetItemText(int item, int subItem) override { return CListCtrl::GetItemText(item, subItem); }
  BOOL DeleteItem(int item) override { return CListCtrl::DeleteItem(item); }
  BOOL DeleteAllItems() override { return CListCtrl::DeleteAllItems(); }
};
