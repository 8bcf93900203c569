#pragma once
// The tree of the "Folder List" pane: a tree view with a record per item, smart
// check boxes drawn as state images (a parent follows its descendants; checking an
// item checks its whole branch), its own drawing of the item text, its own
// tooltips for texts cut off at the right edge, and the click messages the main
// frame acts on.
//
// The program calls it from worker threads too; every operation runs on the
// user-interface thread, which owns the window, so the records and their counts
// are only ever touched there.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/MdbHostTree.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/CTreeCtrl.h"
#include "treectrl/CHECKTREEDATA.h"
#include "treectrl/CHECKTREEMSGDATA.h"
#include "treectrl/CheckTreeMessages.h"

class CCheckTree : public CTreeCtrl, public MdbHostTree {
 public:
  CCheckTree();
  ~CCheckTree() override;

  // --- Options and items ---------------------------------------------------------
  CCheckTree& Initialize(BOOL bCheckBoxes, BOOL bToolTip);
  CCheckTree& SetSmartCheck(BOOL on);
  CCheckTree& SetReadOnly(BOOL on);
  CCheckTree& SetItemImages(BOOL on);

  HTREEITEM InsertItem(const std::u16string& text, int image, int selectedImage, HTREEITEM parent,
                       HTREEITEM insertAfter);
  BOOL DeleteAllItems();
  CCheckTree& SetCheck(HTREEITEM item, BOOL check);
  BOOL GetCheck(HTREEITEM item);
  BOOL Expand(HTREEITEM item, UINT code);
  BOOL SelectItem(HTREEITEM item);
  std::u16string GetItemText(HTREEITEM item, BOOL strip);
  std::u16string GetItemText(HTREEITEM item) override;
  // The platform's result: nonzero when the window was disabled before.
  BOOL EnableWindow(BOOL enable) override;
  CHECKTREEDATA* LookupItemData(HTREEITEM item);

  // --- Drawing ---------------------------------------------------------------------
  static COLORREF DarkenColor(COLORREF colour);
  void SetColors();
  BOOL CreateStateImages();
  // Fills rect, draws text at its top-left (textBackground CLR_NONE: on fill) and
  // returns the text's right edge, kept in the item's nTextRight; 0 when nothing was drawn.
  int DrawItemText(wxDC* dc, HTREEITEM item, const std::u16string& text, COLORREF textColour,
                   COLORREF textBackground, COLORREF fill, const RECT& rect);
  BOOL GetItemTextRect(HTREEITEM item, RECT* rect, BOOL labelOnly);

  // --- Notifications and tooltips ------------------------------------------------
  LRESULT NotifyParent(UINT message, HTREEITEM item, LPARAM value);
  void RebuildToolTips();
  int GetTipWidth();
  virtual BOOL GetToolTipText(BOOL display, std::u16string& text);

  std::unordered_map<HTREEITEM, std::unique_ptr<CHECKTREEDATA>> m_ItemMap;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bSmartCheck = FALSE;
  BOOL m_bCheckBoxes = FALSE;
  BOOL m_bSelectFollowsCheck = TRUE;
  BOOL m_bToolTip = FALSE;
  BOOL m_bItemImages = TRUE;
  BOOL m_bDestroying = FALSE;
  BOOL m_bRebuildTips = TRUE;
  HTREEITEM m_hHotItem = nullptr;
  HTREEITEM m_hLastSelItem = nullptr;
  int m_nImageSize = 16;
  int m_nToolCount = 0;
  CImageList m_StateImages;
  std::unique_ptr<CToolTipCtrl> m_pToolTip;
  COLORREF m_crWindow = 0;
  COLORREF m_crWindowText = 0;
  COLORREF m_crHighlight = 0;
  COLORREF m_crHighlightText = 0;
  HWND m_hNotifyWnd = nullptr;  // receives WM_TREEITEM_CLICKED

 protected:
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnRButtonDown(UINT flags, POINT point) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(wxDC* dc) override;
  void OnSysColorChange() override;

  void OnClick(NMHDR* header, LRESULT* result);
  void OnDblclk(NMHDR* header, LRESULT* result);
  BOOL OnSelchanged(NMHDR* header, LRESULT* result);
  BOOL OnSelchanging(NMHDR* header, LRESULT* result);
  void OnCustomDraw(NMHDR* header, LRESULT* result);
  BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);

  // The check arithmetic and the branch walks.
  UINT ComputeStateImage(HTREEITEM item);
  int UpdateAncestorCheck(HTREEITEM ancestor, int delta);
  int AddDescendantCount(HTREEITEM item, int n);
  void CheckSubtree(HTREEITEM item, BOOL check);
  void SetItemCheckState(HTREEITEM item, BOOL check);
  void CollapseAll();
  void CollapseBranch(HTREEITEM item);
  void ExpandBranch(HTREEITEM item);
  void DeleteMap();

 private:
  CHECKTREEDATA* Record(HTREEITEM item) const;
  void SetStateImage(HTREEITEM item, UINT index);
};
