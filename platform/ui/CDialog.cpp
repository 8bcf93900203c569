#include "platform/ui/CDialog.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include "platform/core/WindowHandles.h"
#include "platform/ui/WxText.h"
#include "platform/ui/WxWindowMap.h"

// The toolkit's window of a showing; it knows the dialog object it shows.
class CDialog::Window : public wxDialog {
 public:
  Window(CDialog* dialog, wxWindow* parent, const wxString& caption)
      : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
        m_pDialog(dialog) {}

  CDialog* m_pDialog;
};

CDialog::CDialog(Template dialogTemplate, wxWindow* parent)
    : m_template(std::move(dialogTemplate)), m_pParentWnd(parent) {}

CDialog::~CDialog() { EndDialog(IDCANCEL); }

wxWindow* CDialog::GetParent() const {
  if (m_pParentWnd) return m_pParentWnd;
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

int CDialog::DoModal() {
  if (m_pWnd || !wxTheApp) return -1;
  m_font = wxFont(wxFontInfo(m_template.fontPoints).Family(wxFONTFAMILY_SWISS));
  auto* window = new Window(this, GetParent(), ToWxString(m_template.caption));
  m_pWnd = window;
  window->SetFont(m_font);
  window->SetClientSize(window->ConvertDialogToPixels(wxSize(m_template.widthDu, m_template.heightDu)));
  // The toolkit's own Enter and Escape handling is switched off with ours.
  window->SetEscapeId(wxID_NONE);
  window->SetAffirmativeId(wxID_NONE);
  window->Bind(wxEVT_CHAR_HOOK, &CDialog::OnCharHook, this);
  window->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    if (event.GetId() == kOkId) {
      OnOK();
    } else if (event.GetId() == kCancelId) {
      OnCancel();
    } else {
      event.Skip();
    }
  });
  window->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });

  m_hWnd = CreateWindowHandle(this, nullptr);
  WxWindowMap::Attach(m_hWnd, window);

  // As with the class library, the result only says where the focus goes.
  OnInitDialog();
  window->CentreOnParent();
  const int result = window->ShowModal();

  WxWindowMap::Detach(m_hWnd);
  DestroyWindowHandle(m_hWnd);
  m_hWnd = nullptr;
  m_pWnd = nullptr;
  // At once, not at the next idle time as Destroy() would: the handlers of the
  // window's controls belong to this object, which may live on the caller's stack
  // and end as soon as DoModal returns.
  delete window;
  return result == IDOK ? IDOK : IDCANCEL;
}

void CDialog::EndDialog(int result) {
  if (m_pWnd && m_pWnd->IsModal()) m_pWnd->EndModal(result);
}

wxWindow* CDialog::GetDlgItem(int id) const { return m_pWnd ? m_pWnd->FindWindow(id) : nullptr; }

CDialog* CDialog::FromWindow(wxWindow* window) {
  auto* shown = dynamic_cast<Window*>(window);
  return shown ? shown->m_pDialog : nullptr;
}

LRESULT CDialog::OnMessage(UINT, WPARAM, LPARAM) { return 0; }

wxRect CDialog::MapDialogRect(int left, int top, int width, int height) const {
  if (!m_pWnd) return {};
  return {m_pWnd->ConvertDialogToPixels(wxPoint(left, top)), m_pWnd->ConvertDialogToPixels(wxSize(width, height))};
}

void CDialog::OnCharHook(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
      return;  // swallowed: neither key presses a button
    default:
      event.Skip();
  }
}
