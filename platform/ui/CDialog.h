#pragma once
#include <string>

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "platform/core/MessageBoxService.h"
#include "platform/core/MessageTarget.h"
#include "platform/core/WinTypes.h"

class wxDialog;
class wxKeyEvent;
class wxWindow;

// A modal dialog as the program's dialog templates describe one: the object lives
// on, its window is made afresh by every DoModal, sized and laid out in dialog
// units of the template's font. While shown it has a window handle of its own (the
// owner of its message boxes). Neither Enter nor Escape ends it: the user clicks.
class CDialog : public MessageTarget {
 public:
  struct Template {
    std::u16string caption;
    int widthDu = 0;
    int heightDu = 0;
    int fontPoints = 8;
  };

  // Without a parent the dialog is shown over the program's main window.
  explicit CDialog(Template dialogTemplate, wxWindow* parent = nullptr);
  ~CDialog() override;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // User-interface thread. IDOK or IDCANCEL as the dialog was ended, -1 when its
  // window could not be made.
  int DoModal();
  void EndDialog(int result);

  // While shown: the window, and the control with an id.
  wxDialog* GetWindow() const { return m_pWnd; }
  wxWindow* GetDlgItem(int id) const;
  // The dialog object shown in a window, or null.
  static CDialog* FromWindow(wxWindow* window);

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  HWND m_hWnd = nullptr;

  // Buttons with these ids end the dialog through OnOK and OnCancel.
  static constexpr int kOkId = 1;
  static constexpr int kCancelId = 2;

 protected:
  // The window exists: make the controls. The result only says where the focus goes.
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  // Also the close box and the system's close command.
  virtual void OnCancel() { EndDialog(IDCANCEL); }

  // The pixel rectangle of a rectangle in dialog units of the dialog's font.
  wxRect MapDialogRect(int left, int top, int width, int height) const;
  wxWindow* GetParent() const;
  const wxFont& GetDialogFont() const { return m_font; }

 private:
  class Window;
  void OnCharHook(wxKeyEvent& event);

  Template m_template;
  wxWindow* m_pParentWnd;
  wxDialog* m_pWnd = nullptr;
  wxFont m_font;
};
