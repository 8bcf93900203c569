// Items, records, options and the arithmetic of the smart check boxes.
#include "treectrl/CCheckTree.h"

#include "platform/ui/SystemColors.h"

namespace {

constexpr int kNoImage = 65534;  // an index past any image list: no image shows
// State-image indexes into the list that BuildCheckBoxImageList builds: 1 unchecked, 2 checked, 3
// partly checked.
constexpr UINT kUnchecked = 1;
constexpr UINT kChecked = 2;
constexpr UINT kPartlyChecked = 3;

// Truth test for BOOL: any nonzero value counts as set.
bool IsSet(BOOL flag) { return flag != FALSE; }

}  // namespace

// Colours are set up before any window exists.
CCheckTree::CCheckTree() { SetColors(); }

CCheckTree::~CCheckTree() {
  // The records go with the window, while the whole object still stands.
  DestroyWindow();
  DeleteMap();
  m_pToolTip.reset();
  m_StateImages.DeleteImageList();
}

CCheckTree& CCheckTree::Initialize(BOOL bCheckBoxes, BOOL bToolTip) {
  auto initialize = [&] {
    // While this is TRUE Record returns null, so nothing reads records while the items and tooltip
    // are torn down.
    m_bDestroying = TRUE;
    DeleteAllItems();
    m_pToolTip.reset();
    if (m_StateImages.GetSafeHandle()) {
      // The state list is detached from the control before it is destroyed.
      CTreeCtrl::SetImageList(nullptr, TVSIL_STATE);
      m_StateImages.DeleteImageList();
    }
    m_bCheckBoxes = bCheckBoxes;
    m_bToolTip = bToolTip;
    m_bSmartCheck = FALSE;
    m_bSelectFollowsCheck = TRUE;
    m_nImageSize = 16;
    m_bRebuildTips = TRUE;
    m_hHotItem = nullptr;
    m_nToolCount = 0;
    SetColors();
    if (bToolTip) {
      auto tip = std::make_unique<CToolTipCtrl>();
      // A tooltip that fails to create leaves m_pToolTip empty, and the tree then runs without
      // tips.
      if (tip->Create(m_hWnd, GetWxWindow(), 0)) m_pToolTip = std::move(tip);
    }
    if (bCheckBoxes) CreateStateImages();
    m_bDestroying = FALSE;
  };
  // Before the window exists there is no control to touch.
  if (m_hWnd) {
    // With a window the reset runs through OnUiThread.
    OnUiThread(initialize);
  } else {
    initialize();
  }
  return *this;
}

CCheckTree& CCheckTree::SetSmartCheck(BOOL on) {
  m_bSmartCheck = on;
  return *this;
}

CCheckTree& CCheckTree::SetReadOnly(BOOL on) {
  m_bReadOnly = on;
  return *this;
}

CCheckTree& CCheckTree::SetItemImages(BOOL on) {
  m_bItemImages = on;
  return *this;
}

CHECKTREEDATA* CCheckTree::Record(HTREEITEM item) const {
  // Returns null for a null item, for an unknown item, or while the map is being torn down.
  if (!item || m_bDestroying) return nullptr;
  auto it = m_ItemMap.find(item);
  return it == m_ItemMap.end() ? nullptr : it->second.get();
}

CHECKTREEDATA* CCheckTree::LookupItemData(HTREEITEM item) {
  // The pointer belongs to the map and lives until that record is removed or the map is cleared.
  return OnUiThread([&] { return Record(item); });
}

void CCheckTree::SetStateImage(HTREEITEM item, UINT index) {
  // INDEXTOSTATEIMAGEMASK shifts the index into the four state-image bits, so indexes run from 0
  // to 15.
  CTreeCtrl::SetItemState(item, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
}

// --- Insertion and deletion --------------------------------------------------------

HTREEITEM CCheckTree::InsertItem(const std::u16string& text, int image, int selectedImage, HTREEITEM parent,
                                 HTREEITEM insertAfter) {
  return OnUiThread([&]() -> HTREEITEM {
    auto record = std::make_unique<CHECKTREEDATA>();
    TVINSERTSTRUCTW insert;
    insert.hParent = parent;
    insert.hInsertAfter = insertAfter;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    insert.item.text = text;
    // Without item images both indexes point past the list, so no icon shows.
    insert.item.iImage = m_bItemImages ? image : kNoImage;
    insert.item.iSelectedImage = m_bItemImages ? selectedImage : kNoImage;
    // A fresh record starts with bChecked FALSE, so a new item starts at index 1, unchecked.
    insert.item.state = INDEXTOSTATEIMAGEMASK(IsSet(record->bChecked) && m_bCheckBoxes ? kChecked : kUnchecked);
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    HTREEITEM item = CTreeCtrl::InsertItem(insert);
    // On failure the record is freed by its unique_ptr and the map is left untouched.
    if (!item) return nullptr;
    const bool checked = IsSet(record->bChecked);
    m_ItemMap[item] = std::move(record);

    // Each ancestor gains one descendant, which can lower its state: a parent with one checked
    // child (1 of 1, checked) that gets a new unchecked child has 1 of 2, so bChecked turns FALSE
    // and delta becomes -1 for the levels above.
    if (m_bSmartCheck) {
      int delta = checked ? 1 : 0;
      for (HTREEITEM a = GetParentItem(item); a; a = GetParentItem(a)) {
        AddDescendantCount(a, 1);
        delta = UpdateAncestorCheck(a, delta);
      }
    }
    return item;
  });
}

BOOL CCheckTree::DeleteAllItems() {
  return OnUiThread([&] {
    SelectItem(nullptr);
    // Collapsing goes through Expand, so the parent hears WM_CHECKTREE_ITEM_EXPANDED for branches
    // recorded as open before they are deleted.
    CollapseAll();
    const BOOL destroying = m_bDestroying;
    // The flag is saved and restored so that a call nested inside a larger teardown leaves it TRUE
    // for the caller.
    m_bDestroying = TRUE;
    const BOOL result = CTreeCtrl::DeleteAllItems();
    DeleteMap();
    m_bDestroying = destroying;
    return result;
  });
}

void CCheckTree::DeleteMap() {
  const BOOL destroying = m_bDestroying;
  m_bDestroying = TRUE;
  m_ItemMap.clear();
  m_bDestroying = destroying;
}

// --- Check boxes ---------------------------------------------------------------------

UINT CCheckTree::ComputeStateImage(HTREEITEM item) {
  const CHECKTREEDATA* d = Record(item);
  if (!d) return 0;
  // In smart mode a parent's look follows its counts; for example 2 of 4 descendants checked gives
  // 3, partly checked. Leaves, and every item in plain mode, use their own flag.
  if (m_bSmartCheck && d->nDescendants != 0) {
    if (d->nCheckedDescendants == 0) return kUnchecked;
    return d->nCheckedDescendants == d->nDescendants ? kChecked : kPartlyChecked;
  }
  return IsSet(d->bChecked) ? kChecked : kUnchecked;
}

CCheckTree& CCheckTree::SetCheck(HTREEITEM item, BOOL check) {
  OnUiThread([&] {
    CHECKTREEDATA* d = Record(item);
    // Without check boxes or a record this does nothing and sends no message.
    if (!item || !m_bCheckBoxes || !d) return;
    const BOOL old = d->bChecked;
    d->bChecked = check;
    SetStateImage(item, ComputeStateImage(item));
    // Compared as truth values: a check value other than TRUE must not count the item twice.
    if (m_bSmartCheck && IsSet(check) != IsSet(old)) {
      // delta is how many own flags change in this branch: checking an item with 3 descendants, 1
      // already checked, turns on 2 of them plus the item itself, giving 3; unchecking an item
      // with 1 checked below gives -2.
      int delta = IsSet(check) ? d->nDescendants - d->nCheckedDescendants + 1 : -(d->nCheckedDescendants + 1);
      CheckSubtree(item, check);
      for (HTREEITEM a = GetParentItem(item); a; a = GetParentItem(a)) delta = UpdateAncestorCheck(a, delta);
    }
    // The parent is told even when the value did not change.
    NotifyParent(WM_CHECKTREE_CHECKBOX_CLICKED, item, check);
  });
  return *this;
}

void CCheckTree::CheckSubtree(HTREEITEM item, BOOL check) {
  // Every item of the branch ends with the same flag and with its count full or zero, so the
  // ancestors inside the branch need no further updating.
  SetItemCheckState(item, check);
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
    if (ItemHasChildren(child)) CheckSubtree(child, check);
    SetItemCheckState(child, check);
  }
}

void CCheckTree::SetItemCheckState(HTREEITEM item, BOOL check) {
  CHECKTREEDATA* d = Record(item);
  if (!d) return;
  d->bChecked = check;
  d->nCheckedDescendants = IsSet(check) ? d->nDescendants : 0;
  // It never shows the partly checked look, since everything below now matches.
  SetStateImage(item, IsSet(check) ? kChecked : kUnchecked);
}

int CCheckTree::UpdateAncestorCheck(HTREEITEM ancestor, int delta) {
  CHECKTREEDATA* d = Record(ancestor);
  if (!d) return delta;
  d->nCheckedDescendants += delta;
  // The count is clamped so that it never goes below zero.
  if (d->nCheckedDescendants < 0) d->nCheckedDescendants = 0;
  const BOOL old = d->bChecked;
  // Example: a parent with children A and B. Checking A gives 1 of 2, so the parent stays
  // unchecked and passes delta 1 on. Checking B then gives 2 of 2, so the parent turns on and
  // passes delta 2 upwards, counting B and itself.
  d->bChecked = d->nCheckedDescendants == d->nDescendants ? TRUE : FALSE;
  // The ancestor itself turning on or off counts for the levels above.
  if (IsSet(d->bChecked) != IsSet(old)) delta += IsSet(d->bChecked) ? 1 : -1;
  SetStateImage(ancestor, ComputeStateImage(ancestor));
  return delta;
}

int CCheckTree::AddDescendantCount(HTREEITEM item, int n) {
  CHECKTREEDATA* d = Record(item);
  // Returns 0 for an item without a record, otherwise the new count, clamped at zero.
  if (!d) return 0;
  d->nDescendants += n;
  if (d->nDescendants < 0) d->nDescendants = 0;
  return d->nDescendants;
}

BOOL CCheckTree::GetCheck(HTREEITEM item) {
  return OnUiThread([&]() -> BOOL {
    const CHECKTREEDATA* d = Record(item);
    if (!m_bCheckBoxes || !d) return FALSE;
    if (m_bSmartCheck && d->nDescendants != 0) {
      // A parent with descendants counts as checked only when every one of them is checked.
      return d->nCheckedDescendants != 0 && d->nCheckedDescendants == d->nDescendants ? TRUE : FALSE;
    }
    // In plain mode the stored value is returned as it was stored.
    return d->bChecked;
  });
}

// --- Expansion and selection ---------------------------------------------------------

BOOL CCheckTree::Expand(HTREEITEM item, UINT code) {
  return OnUiThread([&] {
    CHECKTREEDATA* d = Record(item);
    // Only items with a record and children have their flag tracked; the control's Expand runs in
    // every case.
    if (item && d && ItemHasChildren(item)) {
      const BOOL old = d->bExpanded;
      if (code == TVE_COLLAPSE || code == TVE_COLLAPSERESET) {
        d->bExpanded = FALSE;
      } else if (code == TVE_EXPAND) {
        d->bExpanded = TRUE;
      } else if (code == TVE_TOGGLE) {
        d->bExpanded = IsSet(old) ? FALSE : TRUE;
      }
      // TVE_EXPAND on an item already open, or any code not listed, changes nothing and sends
      // nothing.
      if (d->bExpanded != old) NotifyParent(WM_CHECKTREE_ITEM_EXPANDED, item, d->bExpanded);
    }
    return CTreeCtrl::Expand(item, code);
  });
}

BOOL CCheckTree::SelectItem(HTREEITEM item) {
  return OnUiThread([&] {
    const HTREEITEM current = GetSelectedItem();
    // Selecting the current item again sends nothing.
    if (item == current) return TRUE;
    if (item && Record(item)) {
      // The parent hears of the new selection before the control changes it.
      NMTREEVIEWW changed;
      FillHeader(changed.hdr, TVN_SELCHANGEDW);
      changed.itemNew.hItem = item;
      SendNotify(&changed.hdr);
      return CTreeCtrl::SelectItem(item);
    }
    // A null item or one without a record keeps the current selection by selecting it again.
    if (!current) return TRUE;
    return CTreeCtrl::SelectItem(current);
  });
}

void CCheckTree::CollapseAll() {
  HTREEITEM root = GetRootItem();
  if (!root) return;
  // Each top-level item and its branch is collapsed; then the root is selected, the view scrolls
  // fully left and it is repainted.
  for (HTREEITEM r = root; r; r = GetNextSiblingItem(r)) CollapseBranch(r);
  SelectItem(root);
  SendMessage(WM_HSCROLL, SB_LEFT, 0);
  Invalidate();
  UpdateWindow();
}

void CCheckTree::CollapseBranch(HTREEITEM item) {
  if (!ItemHasChildren(item)) return;
  Expand(item, TVE_COLLAPSE);
  if (!ItemHasChildren(GetChildItem(item))) return;
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) CollapseBranch(child);
}

void CCheckTree::ExpandBranch(HTREEITEM item) {
  if (!ItemHasChildren(item)) return;
  Expand(item, TVE_EXPAND);
  // Depth first: every level under item ends expanded.
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) ExpandBranch(child);
}

// --- Text and enabling -----------------------------------------------------------------

std::u16string CCheckTree::GetItemText(HTREEITEM item, BOOL) {
  // The BOOL argument is not used; a null item gives empty text.
  if (!item) return {};
  return CTreeCtrl::GetItemText(item);
}

std::u16string CCheckTree::GetItemText(HTREEITEM item) { return GetItemText(item, FALSE); }

BOOL CCheckTree::EnableWindow(BOOL enable) {
  return OnUiThread([&] {
    const BOOL result = CTreeCtrl::EnableWindow(enable);
    // A disabled tree gets a darker window colour and grey text.
    if (enable) {
      m_crWindow = GetSysColor(COLOR_WINDOW);
      m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
    } else {
      m_crWindow = DarkenColor(GetSysColor(COLOR_WINDOW));
      m_crWindowText = GetSysColor(COLOR_GRAYTEXT);
    }
    return result;
  });
}

COLORREF CCheckTree::DarkenColor(COLORREF colour) {
  // Each channel drops by 10 unless that would take it below zero: RGB(255, 255, 255) becomes
  // RGB(245, 245, 245), and a channel of 5 stays 5.
  auto darken = [](uint8_t channel) { return static_cast<uint8_t>(channel >= 10 ? channel - 10 : channel); };
  return RGB(darken(GetRValue(colour)), darken(GetGValue(colour)), darken(GetBValue(colour)));
}
