#pragma once
// The folder tree without a window: items in plain containers, with their texts,
// check marks and records. It is also the engines' tree, which reads a
// relationship's text from its item while it saves.
#include <memory>
#include <string>
#include <vector>

#include "engine/MdbHostTree.h"
#include "recovery/FolderTree.h"

class HeadlessTree : public FolderTree, public MdbHostTree {
 public:
  HeadlessTree();
  ~HeadlessTree() override;

  HTREEITEM InsertItem(const std::u16string& text, HTREEITEM parent) override;
  BOOL DeleteAllItems() override;
  // Checks the item's whole branch, as the window's smart check does.
  void SetCheck(HTREEITEM item, BOOL check) override;
  BOOL GetCheck(HTREEITEM item) override;
  void SetItemData(HTREEITEM item, MdbTreeItemData* record) override;
  MdbTreeItemData* GetItemData(HTREEITEM item) override;
  std::u16string GetItemText(HTREEITEM item) override;
  HTREEITEM GetChildItem(HTREEITEM item) override;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) override;
  void Expand(HTREEITEM) override {}
  void Invalidate() override {}
  BOOL EnableWindow(BOOL) override { return TRUE; }

  // The first root: the last one inserted.
  HTREEITEM GetRootItem();
  // How many children the item has; 0 for a null item.
  size_t ChildCount(HTREEITEM item);

 private:
  struct Item;
  // The item a handle names, or the invisible root for a null handle; null for a
  // handle this tree never gave out.
  Item* Find(HTREEITEM item);
  HTREEITEM HandleOf(const Item* item) const;

  std::unique_ptr<Item> m_root;
  // Every item by handle - 1. Deleted items leave their slot empty, so that no
  // handle ever names another item.
  std::vector<std::unique_ptr<Item>> m_items;
};
