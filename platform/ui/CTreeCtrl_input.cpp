// The control's own handling of the mouse and the keyboard.
#include <algorithm>
#include <vector>

#include <wx/window.h>

#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/CTreeCtrlItem.h"

void CTreeCtrl::OnLButtonDown(UINT, POINT point) {
  if (!m_pWnd) return;
  m_pWnd->SetFocus();
  Item* hit = nullptr;
  const UINT flags = HitTestNow(point, &hit);
  if (hit && (flags & TVHT_ONITEMBUTTON)) {
    ExpandNow(hit, TVE_TOGGLE, true);
    return;
  }
  const HTREEITEM handle = HandleOf(hit);
  NMHDR click;
  FillHeader(click, NM_CLICK);
  if (SendNotify(&click)) return;

  hit = Find(handle);
  const bool fullRow = (m_dwStyle & TVS_FULLROWSELECT) && !(m_dwStyle & TVS_HASLINES);
  if (hit && ((flags & TVHT_ONITEM) || (fullRow && (flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT))))) {
    SelectCaret(hit, TVC_BYMOUSE);
  }
}

void CTreeCtrl::OnLButtonDblClk(UINT, POINT point) {
  Item* hit = nullptr;
  const UINT flags = HitTestNow(point, &hit);
  const HTREEITEM handle = HandleOf(hit);
  NMHDR dblclk;
  FillHeader(dblclk, NM_DBLCLK);
  if (SendNotify(&dblclk)) return;
  hit = Find(handle);
  if (hit && (flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON))) ExpandNow(hit, TVE_TOGGLE, true);
}

void CTreeCtrl::OnRButtonDown(UINT, POINT) {
  if (!m_pWnd) return;
  m_pWnd->SetFocus();
  NMHDR rclick;
  FillHeader(rclick, NM_RCLICK);
  SendNotify(&rclick);
}

void CTreeCtrl::OnMouseMove(UINT, POINT) {}

void CTreeCtrl::OnKeyDown(UINT key, UINT, UINT) { HandleKeyNow(key); }

void CTreeCtrl::HandleKeyNow(UINT key) {
  EnsureRows();
  Item* caret = Find(reinterpret_cast<HTREEITEM>(m_caret));
  const int row = RowOf(caret);
  const int page = std::max(1, FullRowsInView() - 1);
  Item* target = nullptr;
  switch (key) {
    case VK_UP: target = caret ? ItemAtRow(std::max(0, row - 1)) : ItemAtRow(m_topRow); break;
    case VK_DOWN: target = caret ? ItemAtRow(std::min(RowCount() - 1, row + 1)) : ItemAtRow(m_topRow); break;
    case VK_HOME: target = ItemAtRow(0); break;
    case VK_END: target = ItemAtRow(RowCount() - 1); break;
    case VK_PRIOR: target = ItemAtRow(std::max(0, row - page)); break;
    case VK_NEXT: target = ItemAtRow(std::min(RowCount() - 1, row + page)); break;
    case VK_BACK:
      if (caret && caret->parent != m_root.get()) target = caret->parent;
      break;
    case VK_LEFT:
      if (!caret) break;
      if ((caret->state & TVIS_EXPANDED) && HasChildren(caret)) {
        ExpandNow(caret, TVE_COLLAPSE, true);
      } else if (caret->parent != m_root.get()) {
        target = caret->parent;
      }
      break;
    case VK_RIGHT:
      if (!caret || !HasChildren(caret)) break;
      if ((caret->state & TVIS_EXPANDED) == 0) {
        ExpandNow(caret, TVE_EXPAND, true);
      } else {
        target = caret->firstChild;
      }
      break;
    case VK_ADD:
      if (caret) ExpandNow(caret, TVE_EXPAND, true);
      break;
    case VK_SUBTRACT:
      if (caret) ExpandNow(caret, TVE_COLLAPSE, true);
      break;
    case VK_MULTIPLY: {
      if (!caret) break;
      // The whole branch; by handle, since the notifications' handlers may change the tree.
      std::vector<HTREEITEM> pending{HandleOf(caret)};
      while (!pending.empty()) {
        const HTREEITEM handle = pending.back();
        pending.pop_back();
        Item* it = Find(handle);
        if (!it || !HasChildren(it)) continue;
        ExpandNow(it, TVE_EXPAND, true);
        if (!(it = Find(handle))) continue;
        for (Item* c = it->firstChild; c; c = c->next) pending.push_back(HandleOf(c));
      }
      break;
    }
    default: break;
  }
  if (target && target != caret) SelectCaret(target, TVC_BYKEYBOARD);
}
