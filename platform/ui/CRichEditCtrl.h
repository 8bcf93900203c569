#pragma once
#include <string>

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "platform/core/WinTypes.h"

class wxTextCtrl;
class wxWindow;

// A read-only text box of several lines that wraps a long line at its right edge
// (between words where it can) and scrolls down. Its calls may come from any
// thread and run on the user-interface thread.
class CRichEditCtrl {
 public:
  // User-interface thread. False when the window cannot be made.
  bool Create(wxWindow* parent, UINT id);
  wxWindow* GetWindow() const;

  void SetWindowText(const std::u16string& text);
  std::u16string GetWindowText();
  void ShowWindow(int showCommand);
  bool IsWindowVisible();
  void SetFont(const wxFont& font);
  void MoveWindow(const wxRect& rect);

 private:
  wxTextCtrl* m_pText = nullptr;
};
