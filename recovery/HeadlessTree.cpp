#include "recovery/HeadlessTree.h"

#include <cstdint>

struct HeadlessTree::Item {
  std::u16string text;
  BOOL checked = FALSE;
  MdbTreeItemData* record = nullptr;
  Item* firstChild = nullptr;
  Item* nextSibling = nullptr;
  size_t children = 0;
  size_t handle = 0;  // 0 for the invisible root
};

HeadlessTree::HeadlessTree() : m_root(std::make_unique<Item>()) {}

HeadlessTree::~HeadlessTree() = default;

HeadlessTree::Item* HeadlessTree::Find(HTREEITEM item) {
  if (!item) return m_root.get();
  const auto handle = static_cast<size_t>(reinterpret_cast<uintptr_t>(item));
  return handle >= 1 && handle <= m_items.size() ? m_items[handle - 1].get() : nullptr;
}

HTREEITEM HeadlessTree::HandleOf(const Item* item) const {
  return item ? reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(item->handle)) : nullptr;
}

HTREEITEM HeadlessTree::InsertItem(const std::u16string& text, HTREEITEM parent) {
  Item* into = Find(parent);
  if (!into) return nullptr;
  m_items.push_back(std::make_unique<Item>());
  Item& item = *m_items.back();
  item.text = text;
  item.handle = m_items.size();
  item.nextSibling = into->firstChild;
  into->firstChild = &item;
  ++into->children;
  return HandleOf(&item);
}

BOOL HeadlessTree::DeleteAllItems() {
  for (auto& item : m_items) item.reset();
  m_root->firstChild = nullptr;
  m_root->children = 0;
  return TRUE;
}

void HeadlessTree::SetCheck(HTREEITEM item, BOOL check) {
  Item* found = item ? Find(item) : nullptr;
  if (!found) return;
  found->checked = check;
  std::vector<Item*> below;
  if (found->firstChild) below.push_back(found->firstChild);
  while (!below.empty()) {
    Item* next = below.back();
    below.pop_back();
    next->checked = check;
    if (next->nextSibling) below.push_back(next->nextSibling);
    if (next->firstChild) below.push_back(next->firstChild);
  }
}

BOOL HeadlessTree::GetCheck(HTREEITEM item) {
  const Item* found = item ? Find(item) : nullptr;
  return found ? found->checked : FALSE;
}

void HeadlessTree::SetItemData(HTREEITEM item, MdbTreeItemData* record) {
  if (Item* found = item ? Find(item) : nullptr) found->record = record;
}

MdbTreeItemData* HeadlessTree::GetItemData(HTREEITEM item) {
  const Item* found = item ? Find(item) : nullptr;
  return found ? found->record : nullptr;
}

std::u16string HeadlessTree::GetItemText(HTREEITEM item) {
  const Item* found = item ? Find(item) : nullptr;
  return found ? found->text : u"";
}

HTREEITEM HeadlessTree::GetChildItem(HTREEITEM item) {
  const Item* found = Find(item);
  return found ? HandleOf(found->firstChild) : nullptr;
}

HTREEITEM HeadlessTree::GetNextSiblingItem(HTREEITEM item) {
  const Item* found = item ? Find(item) : nullptr;
  return found ? HandleOf(found->nextSibling) : nullptr;
}

HTREEITEM HeadlessTree::GetRootItem() { return GetChildItem(nullptr); }

size_t HeadlessTree::ChildCount(HTREEITEM item) {
  const Item* found = item ? Find(item) : nullptr;
  return found ? found->children : 0;
}
