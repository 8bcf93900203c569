// Mouse, keys and the notifications that leave the tree.
#include "treectrl/CCheckTree.h"

namespace {

// Box clicks add this to a look index of 1 to 3, giving 9 to 11, the hot cells of the state
// images; for example a partly checked box (3) shows cell 11 after the click.
constexpr UINT kHotLook = 8;  // added to a state-image index after a box click
// A double click on any of these parts of an item toggles its recorded expanded flag.
constexpr UINT kDoubleClickParts = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMBUTTON | TVHT_ONITEMSTATEICON;

}  // namespace

// Tips come from the tree's own row tools, so the control's built-in tooltips are switched off
// before the window is created.
BOOL CCheckTree::PreCreateWindow(CREATESTRUCTW& cs) {
  cs.style |= TVS_NOTOOLTIPS;
  return CTreeCtrl::PreCreateWindow(cs);
}

void CCheckTree::PreSubclassWindow() {
  // The control's own check boxes, tooltips and dragging never run: the tree has its own.
  if (GetStyle() & TVS_CHECKBOXES) m_bCheckBoxes = TRUE;
  ModifyStyle(TVS_CHECKBOXES, TVS_NOTOOLTIPS | TVS_DISABLEDRAGDROP);
  // State images are built only when check boxes are wanted, whether the style asked for them or
  // m_bCheckBoxes was already set.
  if (m_bCheckBoxes) CreateStateImages();
  CTreeCtrl::PreSubclassWindow();
}

// Returns the parent's reply, or 0 when there is no parent window; data can live on the stack
// because SendMessageW returns only after the receiver has finished with it.
LRESULT CCheckTree::NotifyParent(UINT message, HTREEITEM item, LPARAM value) {
  const HWND target = GetParentHandle();
  if (!IsWindow(target)) return 0;
  CHECKTREEMSGDATA data{m_hWnd, static_cast<int32_t>(GetDlgCtrlID()), item};
  return SendMessageW(target, message, reinterpret_cast<WPARAM>(&data), value);
}

// --- Mouse ------------------------------------------------------------------------------

void CCheckTree::OnLButtonDown(UINT flags, POINT point) {
  UINT hitFlags = 0;
  const HTREEITEM hit = HitTest(point, &hitFlags);
  // The previously selected item loses its highlight before the default handling, so it does not
  // stay highlighted next to the new one.
  if (const HTREEITEM selected = GetSelectedItem()) SetItemState(selected, 0, TVIS_SELECTED);
  CTreeCtrl::OnLButtonDown(flags, point);
  SelectItem(hit);
  SelectDropTarget(hit);
  if (hit) SetItemState(hit, TVIS_SELECTED, TVIS_SELECTED);
  // Only a click on the label itself opens the item.
  if (hit && hitFlags == TVHT_ONITEMLABEL) {
    // Because the flags are compared with ==, a hit with any extra flag set sends nothing.
    SendMessageW(m_hNotifyWnd, WM_TREEITEM_CLICKED, hitFlags, reinterpret_cast<LPARAM>(hit));
  }
}

void CCheckTree::OnRButtonDown(UINT flags, POINT point) {
  const HTREEITEM root = GetRootItem();
  // On an empty tree nothing is selected and no message goes out.
  if (!root) return;
  if (GetItemState(root, TVIS_SELECTED) & TVIS_SELECTED) SetItemState(root, 0, TVIS_SELECTED);
  UINT hitFlags = 0;
  const HTREEITEM hit = HitTest(point, &hitFlags);
  CTreeCtrl::OnRButtonDown(flags, point);
  SelectItem(hit);
  SelectDropTarget(hit);
  if (hit) SetItemState(hit, TVIS_SELECTED, TVIS_SELECTED);
  // On a nonempty tree the main window hears of each press, with a null item when the press missed
  // all items.
  SendMessageW(GetMainWindowHandle(), WM_TREEITEM_RCLICKED, hitFlags, reinterpret_cast<LPARAM>(hit));
}

void CCheckTree::OnClick(NMHDR*, LRESULT* result) {
  // GetMessagePos gives the screen position of the message being handled; HitTest needs client
  // coordinates.
  POINT point = GetMessagePos();
  ScreenToClient(&point);
  UINT hitFlags = 0;
  const HTREEITEM hit = HitTest(point, &hitFlags);
  const CHECKTREEDATA* d = Record(hit);
  // Read-only trees ignore box clicks, and clicks on other parts of the item do nothing here.
  if (d && (hitFlags & TVHT_ONITEMSTATEICON) && !m_bReadOnly) {
    // From the item's own flag: a partly checked parent becomes checked with its branch.
    SetCheck(hit, d->bChecked ? FALSE : TRUE);
    if (m_bSelectFollowsCheck) SelectItem(hit);
    SetStateImage(hit, ComputeStateImage(hit) + kHotLook);
    // Remembers which item now shows the hot look.
    m_hHotItem = hit;
  }
  *result = 0;
}

void CCheckTree::OnDblclk(NMHDR*, LRESULT* result) {
  POINT point = GetMessagePos();
  ScreenToClient(&point);
  UINT hitFlags = 0;
  const HTREEITEM hit = HitTest(point, &hitFlags);
  CHECKTREEDATA* d = Record(hit);
  if (hit && (hitFlags & kDoubleClickParts) && d && ItemHasChildren(hit)) {
    // Only the recorded flag changes here; the control expands or collapses the item itself.
    d->bExpanded = d->bExpanded ? FALSE : TRUE;
    NotifyParent(WM_CHECKTREE_ITEM_EXPANDED, hit, d->bExpanded);
  }
  *result = 0;
}

BOOL CCheckTree::OnSelchanged(NMHDR* header, LRESULT* result) {
  const auto* nm = reinterpret_cast<NMTREEVIEWW*>(header);
  // A repeat notification for the item already recorded is reported handled with result 1; the
  // first one records the item and lets the notification through.
  if (nm->itemNew.hItem == m_hLastSelItem) {
    *result = 1;
    return TRUE;
  }
  m_hLastSelItem = nm->itemNew.hItem;
  *result = 0;
  return FALSE;
}

BOOL CCheckTree::OnSelchanging(NMHDR*, LRESULT* result) {
  *result = 0;
  // Selection changes are never vetoed.
  return FALSE;
}

BOOL CCheckTree::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    switch (header->code) {
      case NM_CLICK: OnClick(header, result); return TRUE;
      // Double clicks are not reported handled, unlike NM_CLICK and NM_CUSTOMDRAW.
      case NM_DBLCLK: OnDblclk(header, result); return FALSE;
      case TVN_SELCHANGEDW: return OnSelchanged(header, result);
      case TVN_SELCHANGINGW: return OnSelchanging(header, result);
      case NM_CUSTOMDRAW: OnCustomDraw(header, result); return TRUE;
      default: break;
    }
  }
  return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CCheckTree::OnSize(UINT type, int cx, int cy) {
  CTreeCtrl::OnSize(type, cx, cy);
  // The row tools depend on the client size, so they are marked to be rebuilt.
  m_bRebuildTips = TRUE;
}

void CCheckTree::OnDestroy() {
  // The records go before the window, so handlers that run during destruction find none.
  DeleteMap();
  CTreeCtrl::OnDestroy();
}

// --- Keys --------------------------------------------------------------------------------

BOOL CCheckTree::PreTranslateMessage(MSG* msg) {
  // The tooltip sees each message first so it can time its showing and hiding.
  if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->RelayEvent(msg);

  // Space toggles the selected item's box and is consumed even when that item has no record.
  if (msg->message == WM_CHAR && msg->wParam == VK_SPACE && m_bCheckBoxes && !m_bReadOnly) {
    const HTREEITEM selected = GetSelectedItem();
    if (const CHECKTREEDATA* d = Record(selected)) SetCheck(selected, d->bChecked ? FALSE : TRUE);
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN) {
    const HTREEITEM selected = GetSelectedItem();
    const CHECKTREEDATA* d = Record(selected);
    switch (msg->wParam) {
      case VK_RIGHT:
        // nDescendants is counted by InsertItem only with smart check on; when it is 0 the arrow
        // falls through to the control's default handling.
        if (d && d->nDescendants != 0 && !d->bExpanded) {
          Expand(selected, TVE_EXPAND);
          return TRUE;
        }
        break;
      case VK_LEFT:
        if (d && d->nDescendants != 0 && d->bExpanded) {
          Expand(selected, TVE_COLLAPSE);
          return TRUE;
        }
        break;
      case VK_DOWN:
      case VK_UP: {
        if (!selected) break;
        const HTREEITEM next = msg->wParam == VK_DOWN ? GetNextVisibleItem(selected) : GetPrevVisibleItem(selected);
        // Moving onto an item without a record is left to the control's own handling.
        if (next && Record(next)) {
          SelectItem(next);
          return TRUE;
        }
        break;
      }
      case VK_MULTIPLY:
        if (!selected) break;
        ExpandBranch(selected);
        EnsureVisible(selected);
        // After every level is expanded, the view scrolls fully left so the start of the branch is
        // in view.
        SendMessage(WM_HSCROLL, SB_LEFT, 0);
        return TRUE;
      case VK_ADD:
        if (!selected) break;
        Expand(selected, TVE_EXPAND);
        return TRUE;
      case VK_SUBTRACT:
        if (!selected) break;
        Expand(selected, TVE_COLLAPSE);
        return TRUE;
      default:
        break;
    }
  }
  return CTreeCtrl::PreTranslateMessage(msg);
}
