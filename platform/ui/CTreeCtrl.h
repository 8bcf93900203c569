#pragma once
// The tree view: items addressed by handle, drawn by us on one toolkit window
// (no window per item, so thousands of items stay quick). Its behaviour follows
// the desktop tree view the program was written against: insertion places, state
// bits with the state-image index in bits 12 to 15, expansion, selection and drop
// highlight with their notifications, visible navigation, hit-test flags, image
// lists, custom-draw stages, its own mouse and key handling.
//
// Every public operation may be called from any thread: it runs on the
// user-interface thread, which owns the window, and the caller waits for it.
// Notifications go first to the tree's own class (OnChildNotify, as reflected
// notifications do) and, unless that handles them, to the parent window's handle.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/MessageTarget.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/TreeViewTypes.h"

class CImageList;
class TreeViewWindow;
class wxDC;
class wxWindow;

class CTreeCtrl : public MessageTarget {
 public:
  CTreeCtrl();
  ~CTreeCtrl() override;
  CTreeCtrl(const CTreeCtrl&) = delete;
  CTreeCtrl& operator=(const CTreeCtrl&) = delete;

  // --- The window -------------------------------------------------------------
  BOOL Create(DWORD style, const RECT& rect, wxWindow* parent, UINT id);
  BOOL DestroyWindow();
  HWND GetSafeHwnd() const { return m_hWnd; }
  wxWindow* GetWxWindow() const;
  UINT GetDlgCtrlID() const { return m_nID; }
  DWORD GetStyle() const { return m_dwStyle; }
  BOOL ModifyStyle(DWORD remove, DWORD add);
  // Nonzero when the window was disabled before.
  BOOL EnableWindow(BOOL enable);
  BOOL IsWindowEnabled();
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  void SetFocus();
  void GetClientRect(RECT* rect);
  void GetWindowRect(RECT* rect);  // in screen coordinates
  void ScreenToClient(POINT* pt);
  void ClientToScreen(POINT* pt);
  // The parent window's handle; null when the parent was given none (WxWindowMap).
  HWND GetParentHandle();
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Draws the client area into dc as a paint would.
  void PrintClient(wxDC& dc);

  // --- Items --------------------------------------------------------------------
  HTREEITEM InsertItem(const TVINSERTSTRUCTW& insert);
  HTREEITEM InsertItem(const std::u16string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM insertAfter = TVI_LAST);
  HTREEITEM InsertItem(const std::u16string& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM insertAfter = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  UINT GetCount();
  BOOL GetItem(TVITEMW* item);
  BOOL SetItem(const TVITEMW& item);
  std::u16string GetItemText(HTREEITEM item);
  BOOL SetItemText(HTREEITEM item, const std::u16string& text);
  DWORD_PTR GetItemData(HTREEITEM item);
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  UINT GetItemState(HTREEITEM item, UINT mask);
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage);
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  BOOL ItemHasChildren(HTREEITEM item);

  HTREEITEM GetNextItem(HTREEITEM item, UINT code);
  HTREEITEM GetRootItem() { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetFirstVisibleItem() { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
  HTREEITEM GetLastVisibleItem() { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
  HTREEITEM GetSelectedItem() { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetDropHilightItem() { return GetNextItem(nullptr, TVGN_DROPHILITE); }
  // Rows that fit completely in the client area, items or not.
  UINT GetVisibleCount();

  BOOL Expand(HTREEITEM item, UINT code);
  BOOL Select(HTREEITEM item, UINT code);
  BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
  BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
  BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }
  BOOL EnsureVisible(HTREEITEM item);

  // The full row, or with textOnly the label; FALSE when the item is not in an expanded branch.
  BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly);
  HTREEITEM HitTest(POINT pt, UINT* flags = nullptr);
  HTREEITEM HitTest(TVHITTESTINFO* info);

  // The tree does not own the lists; the previous one is returned.
  CImageList* SetImageList(CImageList* list, int which);
  CImageList* GetImageList(int which);
  UINT GetIndent();
  BOOL SetIndent(UINT indent);
  int GetItemHeight();

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // --- Hooks of the window class ------------------------------------------------
  virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
  virtual void PreSubclassWindow();
  // Input messages pass here first; TRUE consumes them.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The tree's own notifications, before the parent sees them; TRUE keeps them from the parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Notifications sent to the tree (its tooltip's requests); TRUE when handled.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);

  // --- Message handlers; the base versions are the control's own behaviour -----
  virtual void OnLButtonDown(UINT flags, POINT point);
  virtual void OnLButtonDblClk(UINT flags, POINT point);
  virtual void OnRButtonDown(UINT flags, POINT point);
  virtual void OnMouseMove(UINT flags, POINT point);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnDestroy();
  virtual BOOL OnEraseBkgnd(wxDC* dc);
  virtual void OnSysColorChange();

  // Sends a notification as the control does: to the tree's class, then the parent.
  LRESULT SendNotify(NMHDR* header);
  void FillHeader(NMHDR& header, UINT code);
  // Screen position of the last mouse message the window received.
  POINT GetMessagePos() const { return m_lastMessagePos; }
  // The program's main window.
  static HWND GetMainWindowHandle();

  // Runs fn on the user-interface thread and waits; fn's result, or a
  // default value when the window is gone.
  template <class F>
  auto OnUiThread(F&& fn) -> decltype(fn()) {
    using R = decltype(fn());
    if constexpr (std::is_void_v<R>) {
      CallOnWindowThread(m_hWnd, fn);
    } else {
      R result{};
      CallOnWindowThread(m_hWnd, [&] { result = fn(); });
      return result;
    }
  }

  HWND m_hWnd = nullptr;

 private:
  friend class TreeViewWindow;
  struct Item;
  struct Geometry;

  // items
  Item* Find(HTREEITEM handle) const;
  static HTREEITEM HandleOf(const Item* item);
  Item* ParentFor(HTREEITEM parent) const;
  HTREEITEM InsertItemNow(const TVINSERTSTRUCTW& insert);
  void Unlink(Item* item);
  void Forget(Item* item);
  void DeleteChildren(Item* item);
  bool HasChildren(const Item* item) const;
  bool IsInSubtree(const Item* item, const Item* top) const;
  void ApplyFields(Item& item, const TVITEMW& fields);

  // expansion and selection
  BOOL ExpandNow(Item* item, UINT code, bool notify);
  BOOL SelectCaret(Item* item, UINT action);
  void SetDropTarget(Item* item);
  void EnsureVisibleNow(Item* item);
  void SendItemNotify(UINT code, UINT action, Item* oldItem, Item* newItem, LRESULT* result);
  void FillItem(TVITEMW& out, const Item* item) const;

  // layout
  void MarkRowsDirty();
  void ScheduleScrollBars();
  void EnsureRows();
  int RowOf(const Item* item) const;
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  Item* ItemAtRow(int row) const;
  int RowHeight();
  int ClientWidth() const;
  int ClientHeight() const;
  int FullRowsInView();
  Geometry Measure(const Item* item, int row);
  int TextWidth(const Item* item);
  int ContentWidth();
  UINT HitTestNow(POINT pt, Item** hit);
  void ClampScroll();
  void UpdateScrollBars();
  void ScrollVertically(UINT code, int thumb);
  void ScrollHorizontally(UINT code, int thumb);
  void SetTopRow(int row);
  void SetXOffset(int offset);

  // painting
  void Paint(wxDC& dc);
  void DrawItemDefault(wxDC& dc, const Item* item, int row, COLORREF text, COLORREF background);
  void DrawLines(wxDC& dc, const Item* item, const Geometry& g);

  // input from the window
  void Input(UINT message, WPARAM wParam, LPARAM lParam, POINT screenPoint);
  void OnWindowGone();
  void HandleKeyNow(UINT key);

  TreeViewWindow* m_pWnd = nullptr;
  UINT m_nID = 0;
  DWORD m_dwStyle = 0;

  std::unique_ptr<Item> m_root;  // the invisible parent of the top-level items
  std::unordered_map<uintptr_t, std::unique_ptr<Item>> m_items;
  uintptr_t m_caret = 0;       // handles, so a deleted item is simply not found
  uintptr_t m_dropTarget = 0;
  uintptr_t m_topItem = 0;

  std::vector<Item*> m_rows;  // items in expanded branches, top to bottom
  bool m_rowsDirty = true;
  unsigned m_rowGeneration = 1;  // an item's row is valid when it was set in this generation
  int m_contentWidth = -1;
  int m_topRow = 0;
  int m_xOffset = 0;
  bool m_scrollBarsPending = false;

  CImageList* m_pNormalImages = nullptr;
  CImageList* m_pStateImages = nullptr;
  int m_nIndent = 19;
  int m_nItemHeight = 0;
  POINT m_lastMessagePos;
};
