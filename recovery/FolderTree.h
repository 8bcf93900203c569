#pragma once
// The check-box tree of the "Folder List" pane as the workflow fills and reads it.
// Every item goes in as its parent's first child (a null parent makes a root in
// first position), so siblings show in reverse order of insertion.
#include <string>

#include "engine/records/MdbTreeItemData.h"
#include "platform/core/WinTypes.h"

class FolderTree {
 public:
  virtual ~FolderTree() = default;

  virtual HTREEITEM InsertItem(const std::u16string& text, HTREEITEM parent) = 0;
  virtual BOOL DeleteAllItems() = 0;
  // Checking an item checks its whole branch.
  virtual void SetCheck(HTREEITEM item, BOOL check) = 0;
  virtual BOOL GetCheck(HTREEITEM item) = 0;
  // The tree only points at the record; the workflow owns it.
  virtual void SetItemData(HTREEITEM item, MdbTreeItemData* record) = 0;
  virtual MdbTreeItemData* GetItemData(HTREEITEM item) = 0;
  virtual std::u16string GetItemText(HTREEITEM item) = 0;
  virtual HTREEITEM GetChildItem(HTREEITEM item) = 0;
  virtual HTREEITEM GetNextSiblingItem(HTREEITEM item) = 0;
  // Shows the item's children.
  virtual void Expand(HTREEITEM item) = 0;
  // Draws the whole tree anew.
  virtual void Invalidate() = 0;
};
