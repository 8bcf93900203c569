#pragma once
// A tooltip for the tools (rectangles) of one owner window. The owner relays its
// mouse messages; when the mouse rests on a tool, the tip asks the owner for the
// tool's text (TTN_NEEDTEXTW to the owner's handle, for text given by callback)
// and shows it near the cursor, wrapped to the maximum width.
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "platform/core/MessageTarget.h"
#include "platform/ui/TreeViewTypes.h"

class ToolTipPopup;
class wxWindow;

class CToolTipCtrl : public MessageTarget {
 public:
  CToolTipCtrl() = default;
  ~CToolTipCtrl() override;
  CToolTipCtrl(const CToolTipCtrl&) = delete;
  CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

  // The owner's handle receives the text requests; its window places the tip.
  BOOL Create(HWND owner, wxWindow* ownerWindow, DWORD style = 0);
  BOOL DestroyWindow();
  HWND GetSafeHwnd() const { return m_hWnd; }

  // text is the tool's own text or LPSTR_TEXTCALLBACKW; rect is in the owner's client coordinates.
  BOOL AddTool(HWND owner, const char16_t* text, const RECT& rect, UINT id);
  void DelTool(HWND owner, UINT id);
  int GetToolCount() const { return static_cast<int>(m_tools.size()); }
  BOOL GetToolRect(UINT id, RECT* rect) const;

  int SetMaxTipWidth(int width);
  int GetMaxTipWidth() const { return m_maxTipWidth; }

  void RelayEvent(const MSG* msg);
  void Popup();  // shows the tip of the tool under the last relayed position now
  void Pop();    // hides the tip

  bool IsTipShown() const;
  std::u16string GetTipText() const;  // the text being shown, empty when none

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Tool {
    UINT id;
    RECT rect;
    bool callback;
    std::u16string text;
  };

  const Tool* ToolAt(POINT pt) const;
  std::u16string AskText(const Tool& tool);
  void ShowTip();

  HWND m_hWnd = nullptr;
  HWND m_hOwner = nullptr;
  wxWeakRef<wxWindow> m_ownerWindow;
  std::vector<Tool> m_tools;
  int m_maxTipWidth = -1;
  POINT m_lastPoint;
  bool m_hasPoint = false;
  UINT m_hoverId = 0;
  bool m_hovering = false;
  wxEvtHandler m_events;
  std::unique_ptr<wxTimer> m_showTimer;
  std::unique_ptr<wxTimer> m_hideTimer;
  wxWeakRef<ToolTipPopup> m_popup;
};
