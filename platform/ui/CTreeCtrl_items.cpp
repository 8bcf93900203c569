// The tree's items: insertion, deletion, fields, navigation, expansion and selection.
#include <algorithm>
#include <atomic>

#include <wx/window.h>

#include "platform/ui/CImageList.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/CTreeCtrlItem.h"

namespace {

// Handles are never reused, so a stale handle finds nothing.
std::atomic<uintptr_t> g_nextHandle{0x1000};

bool LessIgnoringCase(const std::u16string& a, const std::u16string& b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char16_t x, char16_t y) { return lower(x) < lower(y); });
}

}  // namespace

CTreeCtrl::Item* CTreeCtrl::Find(HTREEITEM handle) const {
  if (!handle) return nullptr;
  auto it = m_items.find(reinterpret_cast<uintptr_t>(handle));
  return it == m_items.end() ? nullptr : it->second.get();
}

HTREEITEM CTreeCtrl::HandleOf(const Item* item) { return item ? reinterpret_cast<HTREEITEM>(item->handle) : nullptr; }

CTreeCtrl::Item* CTreeCtrl::ParentFor(HTREEITEM parent) const {
  if (!parent || parent == TVI_ROOT) return m_root.get();
  return Find(parent);
}

bool CTreeCtrl::HasChildren(const Item* item) const {
  if (!item) return false;
  return item->childrenHintSet ? item->childrenHint != 0 : item->firstChild != nullptr;
}

bool CTreeCtrl::IsInSubtree(const Item* item, const Item* top) const {
  for (const Item* p = item; p; p = p->parent) {
    if (p == top) return true;
  }
  return false;
}

void CTreeCtrl::ApplyFields(Item& item, const TVITEMW& fields) {
  if (fields.mask & TVIF_TEXT) {
    item.text = fields.text;
    item.textWidth = -1;
    m_contentWidth = -1;
    ScheduleScrollBars();
  }
  if (fields.mask & TVIF_IMAGE) item.image = fields.iImage;
  if (fields.mask & TVIF_SELECTEDIMAGE) item.selectedImage = fields.iSelectedImage;
  if (fields.mask & TVIF_PARAM) item.data = fields.lParam;
  if (fields.mask & TVIF_CHILDREN) {
    item.childrenHintSet = true;
    item.childrenHint = fields.cChildren;
  }
  if (fields.mask & TVIF_STATE) {
    UINT old = item.state;
    item.state = (item.state & ~fields.stateMask) | (fields.state & fields.stateMask);
    if ((old ^ item.state) & TVIS_EXPANDED) MarkRowsDirty();
  }
}

void CTreeCtrl::FillItem(TVITEMW& out, const Item* item) const {
  out = TVITEMW{};
  if (!item) return;
  out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  out.hItem = HandleOf(item);
  out.state = item->state;
  out.stateMask = 0xFFFF;
  out.lParam = item->data;
}

// --- Insertion and deletion ----------------------------------------------------

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCTW& insert) {
  return OnUiThread([&] { return InsertItemNow(insert); });
}

HTREEITEM CTreeCtrl::InsertItem(const std::u16string& text, HTREEITEM parent, HTREEITEM insertAfter) {
  TVINSERTSTRUCTW insert{parent, insertAfter, {}};
  insert.item.mask = TVIF_TEXT;
  insert.item.text = text;
  return InsertItem(insert);
}

HTREEITEM CTreeCtrl::InsertItem(const std::u16string& text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM insertAfter) {
  TVINSERTSTRUCTW insert{parent, insertAfter, {}};
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.text = text;
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  return InsertItem(insert);
}

HTREEITEM CTreeCtrl::InsertItemNow(const TVINSERTSTRUCTW& insert) {
  Item* parent = ParentFor(insert.hParent);
  if (!parent) return nullptr;

  // Where it goes: after prev (null: in front of all siblings).
  Item* prev = nullptr;
  const HTREEITEM after = insert.hInsertAfter;
  if (after == TVI_FIRST) {
    prev = nullptr;
  } else if (after == TVI_SORT) {
    for (Item* c = parent->firstChild; c && !LessIgnoringCase(insert.item.text, c->text); c = c->next) prev = c;
  } else if (!after || after == TVI_LAST || after == TVI_ROOT) {
    prev = parent->lastChild;
  } else {
    prev = Find(after);
    if (!prev || prev->parent != parent) prev = parent->lastChild;
  }

  auto owned = std::make_unique<Item>();
  Item* item = owned.get();
  item->handle = g_nextHandle.fetch_add(1);
  TVITEMW fields = insert.item;
  fields.stateMask &= ~static_cast<UINT>(TVIS_SELECTED | TVIS_DROPHILITED);  // those follow the tree's choices
  ApplyFields(*item, fields);
  item->parent = parent;
  item->depth = parent->depth + 1;
  item->prev = prev;
  item->next = prev ? prev->next : parent->firstChild;
  if (item->next) {
    item->next->prev = item;
  } else {
    parent->lastChild = item;
  }
  if (prev) {
    prev->next = item;
  } else {
    parent->firstChild = item;
  }
  m_items.emplace(item->handle, std::move(owned));
  if (parent == m_root.get() || (parent->state & TVIS_EXPANDED)) MarkRowsDirty();
  if (m_pWnd) m_pWnd->Refresh(false);  // the parent may have gained its button
  return HandleOf(item);
}

void CTreeCtrl::Unlink(Item* item) {
  Item* parent = item->parent;
  if (item->prev) {
    item->prev->next = item->next;
  } else {
    parent->firstChild = item->next;
  }
  if (item->next) {
    item->next->prev = item->prev;
  } else {
    parent->lastChild = item->prev;
  }
  item->prev = item->next = nullptr;
}

// Drops the item and its subtree from the map; the caller has unlinked it.
void CTreeCtrl::Forget(Item* item) {
  std::vector<Item*> pending{item};
  while (!pending.empty()) {
    Item* it = pending.back();
    pending.pop_back();
    for (Item* c = it->firstChild; c; c = c->next) pending.push_back(c);
    if (m_caret == it->handle) m_caret = 0;
    if (m_dropTarget == it->handle) m_dropTarget = 0;
    if (m_topItem == it->handle) m_topItem = 0;
    m_items.erase(it->handle);  // frees it
  }
  // The rows may hold the freed items.
  m_rows.clear();
  MarkRowsDirty();
}

void CTreeCtrl::DeleteChildren(Item* item) {
  while (Item* child = item->firstChild) {
    Unlink(child);
    Forget(child);
  }
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM handle) {
  if (handle == TVI_ROOT) return DeleteAllItems();
  return OnUiThread([&] {
    Item* item = Find(handle);
    if (!item) return FALSE;
    Item* caret = Find(reinterpret_cast<HTREEITEM>(m_caret));
    // The selection moves off a deleted branch to a neighbour, as the user would expect.
    if (caret && IsInSubtree(caret, item)) {
      Item* heir = item->next ? item->next : item->prev ? item->prev : item->parent;
      if (heir == m_root.get()) heir = nullptr;
      SelectCaret(heir, TVC_UNKNOWN);
      item = Find(handle);
      if (!item) return TRUE;
    }
    Unlink(item);
    Forget(item);
    MarkRowsDirty();
    m_pWnd->Refresh(false);
    return TRUE;
  });
}

BOOL CTreeCtrl::DeleteAllItems() {
  return OnUiThread([&] {
    DeleteChildren(m_root.get());
    m_caret = m_dropTarget = m_topItem = 0;
    m_topRow = 0;
    m_xOffset = 0;
    MarkRowsDirty();
    m_pWnd->Refresh(false);
    return TRUE;
  });
}

UINT CTreeCtrl::GetCount() {
  return OnUiThread([&] { return static_cast<UINT>(m_items.size()); });
}

// --- Fields ------------------------------------------------------------------------

BOOL CTreeCtrl::GetItem(TVITEMW* out) {
  if (!out) return FALSE;
  return OnUiThread([&] {
    const Item* item = Find(out->hItem);
    if (!item) return FALSE;
    if (out->mask & TVIF_TEXT) out->text = item->text;
    if (out->mask & TVIF_IMAGE) out->iImage = item->image;
    if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = item->selectedImage;
    if (out->mask & TVIF_PARAM) out->lParam = item->data;
    if (out->mask & TVIF_STATE) out->state = item->state & out->stateMask;
    if (out->mask & TVIF_CHILDREN) out->cChildren = HasChildren(item) ? 1 : 0;
    return TRUE;
  });
}

BOOL CTreeCtrl::SetItem(const TVITEMW& fields) {
  return OnUiThread([&] {
    Item* item = Find(fields.hItem);
    if (!item) return FALSE;
    ApplyFields(*item, fields);
    m_pWnd->Refresh(false);
    return TRUE;
  });
}

std::u16string CTreeCtrl::GetItemText(HTREEITEM handle) {
  return OnUiThread([&] {
    const Item* item = Find(handle);
    return item ? item->text : std::u16string();
  });
}

BOOL CTreeCtrl::SetItemText(HTREEITEM handle, const std::u16string& text) {
  TVITEMW fields;
  fields.mask = TVIF_TEXT;
  fields.hItem = handle;
  fields.text = text;
  return SetItem(fields);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM handle) {
  return OnUiThread([&] {
    const Item* item = Find(handle);
    return item ? static_cast<DWORD_PTR>(item->data) : DWORD_PTR{0};
  });
}

BOOL CTreeCtrl::SetItemData(HTREEITEM handle, DWORD_PTR data) {
  TVITEMW fields;
  fields.mask = TVIF_PARAM;
  fields.hItem = handle;
  fields.lParam = static_cast<LPARAM>(data);
  return SetItem(fields);
}

UINT CTreeCtrl::GetItemState(HTREEITEM handle, UINT mask) {
  return OnUiThread([&] {
    const Item* item = Find(handle);
    return item ? item->state & mask : 0u;
  });
}

BOOL CTreeCtrl::SetItemState(HTREEITEM handle, UINT state, UINT mask) {
  TVITEMW fields;
  fields.mask = TVIF_STATE;
  fields.hItem = handle;
  fields.state = state;
  fields.stateMask = mask;
  return SetItem(fields);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM handle, int& image, int& selectedImage) {
  return OnUiThread([&] {
    const Item* item = Find(handle);
    if (!item) return FALSE;
    image = item->image;
    selectedImage = item->selectedImage;
    return TRUE;
  });
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM handle, int image, int selectedImage) {
  TVITEMW fields;
  fields.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  fields.hItem = handle;
  fields.iImage = image;
  fields.iSelectedImage = selectedImage;
  return SetItem(fields);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM handle) {
  return OnUiThread([&] { return HasChildren(Find(handle)) ? TRUE : FALSE; });
}

// --- Navigation ----------------------------------------------------------------------

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM handle, UINT code) {
  return OnUiThread([&]() -> HTREEITEM {
    const Item* item = Find(handle);
    switch (code) {
      case TVGN_ROOT: return HandleOf(m_root->firstChild);
      case TVGN_NEXT: return item ? HandleOf(item->next) : nullptr;
      case TVGN_PREVIOUS: return item ? HandleOf(item->prev) : nullptr;
      case TVGN_PARENT: return item && item->parent != m_root.get() ? HandleOf(item->parent) : nullptr;
      case TVGN_CHILD:
        if (!handle || handle == TVI_ROOT) return HandleOf(m_root->firstChild);
        return item ? HandleOf(item->firstChild) : nullptr;
      case TVGN_CARET: return HandleOf(Find(reinterpret_cast<HTREEITEM>(m_caret)));
      case TVGN_DROPHILITE: return HandleOf(Find(reinterpret_cast<HTREEITEM>(m_dropTarget)));
      default: break;
    }
    EnsureRows();
    switch (code) {
      case TVGN_FIRSTVISIBLE: return HandleOf(ItemAtRow(m_topRow));
      case TVGN_LASTVISIBLE: return HandleOf(ItemAtRow(RowCount() - 1));
      case TVGN_NEXTVISIBLE: return RowOf(item) >= 0 ? HandleOf(ItemAtRow(RowOf(item) + 1)) : nullptr;
      case TVGN_PREVIOUSVISIBLE: return RowOf(item) > 0 ? HandleOf(ItemAtRow(RowOf(item) - 1)) : nullptr;
      default: return nullptr;
    }
  });
}

UINT CTreeCtrl::GetVisibleCount() {
  return OnUiThread([&] { return static_cast<UINT>(FullRowsInView()); });
}

// --- Expansion ----------------------------------------------------------------------

BOOL CTreeCtrl::Expand(HTREEITEM handle, UINT code) {
  // Asked for by the program, so without the notifications a user's expansion sends.
  return OnUiThread([&] { return ExpandNow(Find(handle), code, false); });
}

BOOL CTreeCtrl::ExpandNow(Item* item, UINT code, bool notify) {
  const UINT action = code & TVE_TOGGLE;
  if (!item || action == 0 || !HasChildren(item)) return FALSE;
  const bool expanded = (item->state & TVIS_EXPANDED) != 0;
  const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !expanded);
  const bool reset = !expand && (code & TVE_COLLAPSERESET);
  if (expand == expanded && !reset) return TRUE;

  const HTREEITEM handle = HandleOf(item);
  const UINT direction = expand ? TVE_EXPAND : TVE_COLLAPSE;
  if (notify) {
    LRESULT veto = 0;
    SendItemNotify(TVN_ITEMEXPANDINGW, direction, nullptr, item, &veto);
    if (veto) return FALSE;
    item = Find(handle);
    if (!item) return FALSE;
  }
  if (!expand) {
    // A selection inside the closing branch moves up to the branch.
    Item* caret = Find(reinterpret_cast<HTREEITEM>(m_caret));
    if (caret && caret != item && IsInSubtree(caret, item)) {
      SelectCaret(item, TVC_UNKNOWN);
      item = Find(handle);
      if (!item) return FALSE;
    }
  }
  if (expand) {
    item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    item->state &= ~TVIS_EXPANDED;
    if (reset) {
      item->state &= ~TVIS_EXPANDEDONCE;
      DeleteChildren(item);
    }
  }
  MarkRowsDirty();
  if (m_pWnd) m_pWnd->Refresh(false);
  if (notify) {
    LRESULT ignored = 0;
    SendItemNotify(TVN_ITEMEXPANDEDW, direction, nullptr, item, &ignored);
  }
  return TRUE;
}

// --- Selection ------------------------------------------------------------------------

BOOL CTreeCtrl::Select(HTREEITEM handle, UINT code) {
  return OnUiThread([&] {
    Item* item = Find(handle);
    if (handle && !item) return FALSE;
    switch (code) {
      case TVGN_CARET: return SelectCaret(item, TVC_UNKNOWN);
      case TVGN_DROPHILITE:
        SetDropTarget(item);
        return TRUE;
      case TVGN_FIRSTVISIBLE:
        if (!item) return FALSE;
        EnsureVisibleNow(item);
        EnsureRows();
        SetTopRow(RowOf(item));
        return TRUE;
      default: return FALSE;
    }
  });
}

BOOL CTreeCtrl::SelectCaret(Item* item, UINT action) {
  Item* old = Find(reinterpret_cast<HTREEITEM>(m_caret));
  if (item == old) return TRUE;
  const HTREEITEM oldHandle = HandleOf(old);
  const HTREEITEM newHandle = HandleOf(item);

  LRESULT veto = 0;
  SendItemNotify(TVN_SELCHANGINGW, action, old, item, &veto);
  if (veto) return FALSE;
  // The handlers may have changed the tree.
  old = Find(oldHandle);
  item = Find(newHandle);
  if (newHandle && !item) return FALSE;

  if (old) old->state &= ~TVIS_SELECTED;
  m_caret = item ? item->handle : 0;
  if (item) {
    item->state |= TVIS_SELECTED;
    EnsureVisibleNow(item);
  }
  if (m_pWnd) m_pWnd->Refresh(false);
  LRESULT ignored = 0;
  SendItemNotify(TVN_SELCHANGEDW, action, Find(oldHandle), Find(newHandle), &ignored);
  return TRUE;
}

void CTreeCtrl::SetDropTarget(Item* item) {
  if (Item* old = Find(reinterpret_cast<HTREEITEM>(m_dropTarget))) old->state &= ~TVIS_DROPHILITED;
  m_dropTarget = item ? item->handle : 0;
  if (item) item->state |= TVIS_DROPHILITED;
  if (m_pWnd) m_pWnd->Refresh(false);
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM handle) {
  return OnUiThread([&] {
    Item* item = Find(handle);
    if (!item) return FALSE;
    EnsureVisibleNow(item);
    return TRUE;
  });
}

void CTreeCtrl::EnsureVisibleNow(Item* item) {
  bool opened = false;
  for (Item* p = item->parent; p && p != m_root.get(); p = p->parent) {
    if ((p->state & TVIS_EXPANDED) == 0) {
      p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
      opened = true;
    }
  }
  if (opened) MarkRowsDirty();
  EnsureRows();
  const int row = RowOf(item);
  if (row < 0) return;
  const int full = std::max(1, FullRowsInView());
  if (row < m_topRow) {
    SetTopRow(row);
  } else if (row >= m_topRow + full) {
    SetTopRow(row - full + 1);
  }
}

void CTreeCtrl::SendItemNotify(UINT code, UINT action, Item* oldItem, Item* newItem, LRESULT* result) {
  NMTREEVIEWW nm;
  FillHeader(nm.hdr, code);
  nm.action = action;
  FillItem(nm.itemOld, oldItem);
  FillItem(nm.itemNew, newItem);
  *result = SendNotify(&nm.hdr);
}

// --- Image lists and metrics ------------------------------------------------------------

CImageList* CTreeCtrl::SetImageList(CImageList* list, int which) {
  return OnUiThread([&]() -> CImageList* {
    CImageList** slot = which == TVSIL_STATE ? &m_pStateImages : which == TVSIL_NORMAL ? &m_pNormalImages : nullptr;
    if (!slot) return nullptr;
    CImageList* old = *slot;
    *slot = list;
    m_nItemHeight = 0;  // the rows may have to grow for the images
    m_contentWidth = -1;
    ClampScroll();
    UpdateScrollBars();
    m_pWnd->Refresh(false);
    return old;
  });
}

CImageList* CTreeCtrl::GetImageList(int which) {
  return OnUiThread([&]() -> CImageList* {
    return which == TVSIL_STATE ? m_pStateImages : which == TVSIL_NORMAL ? m_pNormalImages : nullptr;
  });
}

UINT CTreeCtrl::GetIndent() {
  return OnUiThread([&] { return static_cast<UINT>(m_nIndent); });
}

BOOL CTreeCtrl::SetIndent(UINT indent) {
  return OnUiThread([&] {
    m_nIndent = std::max(1, static_cast<int>(std::min(indent, 255u)));
    m_contentWidth = -1;
    m_pWnd->Refresh(false);
    return TRUE;
  });
}

int CTreeCtrl::GetItemHeight() {
  return OnUiThread([&] {
    return RowHeight();
  });
}
