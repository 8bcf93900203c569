#pragma once
// The workflow's folder tree on the check-box tree of the "Folder List" pane: items
// with image 0, each as its parent's first child; records as the items' data.
#include "recovery/FolderTree.h"

class CCheckTree;

class FolderTreeControl : public FolderTree {
 public:
  explicit FolderTreeControl(CCheckTree& tree) : m_tree(tree) {}

  HTREEITEM InsertItem(const std::u16string& text, HTREEITEM parent) override;
  BOOL DeleteAllItems() override;
  void SetCheck(HTREEITEM item, BOOL check) override;
  BOOL GetCheck(HTREEITEM item) override;
  void SetItemData(HTREEITEM item, MdbTreeItemData* record) override;
  MdbTreeItemData* GetItemData(HTREEITEM item) override;
  std::u16string GetItemText(HTREEITEM item) override;
  HTREEITEM GetChildItem(HTREEITEM item) override;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) override;
  void Expand(HTREEITEM item) override;
  void Invalidate() override;

 private:
  CCheckTree& m_tree;
};
