#include "app/FolderTreeControl.h"

#include "treectrl/CCheckTree.h"

HTREEITEM FolderTreeControl::InsertItem(const std::u16string& text, HTREEITEM parent) {
  return m_tree.InsertItem(text, 0, 0, parent ? parent : TVI_ROOT, TVI_FIRST);
}

BOOL FolderTreeControl::DeleteAllItems() { return m_tree.DeleteAllItems(); }

void FolderTreeControl::SetCheck(HTREEITEM item, BOOL check) { m_tree.SetCheck(item, check); }

BOOL FolderTreeControl::GetCheck(HTREEITEM item) { return m_tree.GetCheck(item); }

void FolderTreeControl::SetItemData(HTREEITEM item, MdbTreeItemData* record) {
  m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(record));
}

MdbTreeItemData* FolderTreeControl::GetItemData(HTREEITEM item) {
  return reinterpret_cast<MdbTreeItemData*>(m_tree.GetItemData(item));
}

std::u16string FolderTreeControl::GetItemText(HTREEITEM item) { return m_tree.GetItemText(item); }

HTREEITEM FolderTreeControl::GetChildItem(HTREEITEM item) { return m_tree.GetChildItem(item); }

HTREEITEM FolderTreeControl::GetNextSiblingItem(HTREEITEM item) { return m_tree.GetNextSiblingItem(item); }

void FolderTreeControl::Expand(HTREEITEM item) { m_tree.Expand(item, TVE_EXPAND); }

void FolderTreeControl::Invalidate() { m_tree.Invalidate(TRUE); }
