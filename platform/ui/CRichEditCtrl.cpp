#include "platform/ui/CRichEditCtrl.h"

#include <wx/textctrl.h>

#include "platform/core/WideText.h"
#include "platform/ui/ShowCommands.h"
#include "platform/ui/UiThread.h"

bool CRichEditCtrl::Create(wxWindow* parent, UINT id) {
  m_pText = new wxTextCtrl(parent, static_cast<int>(id), wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP | wxVSCROLL | wxBORDER_NONE);
  return m_pText->GetHandle() != nullptr;
}

wxWindow* CRichEditCtrl::GetWindow() const { return m_pText; }

void CRichEditCtrl::SetWindowText(const std::u16string& text) {
  RunOnUiThread([&] {
    if (m_pText) m_pText->ChangeValue(wxString::FromUTF8(text::ToUtf8(text)));
  });
}

std::u16string CRichEditCtrl::GetWindowText() {
  std::u16string value;
  RunOnUiThread([&] {
    if (m_pText) value = text::FromUtf8(m_pText->GetValue().utf8_string());
  });
  return value;
}

void CRichEditCtrl::ShowWindow(int showCommand) {
  RunOnUiThread([&] {
    if (m_pText) m_pText->Show(showCommand != SW_HIDE);
  });
}

bool CRichEditCtrl::IsWindowVisible() {
  bool visible = false;
  RunOnUiThread([&] { visible = m_pText && m_pText->IsShown(); });
  return visible;
}

void CRichEditCtrl::SetFont(const wxFont& font) {
  RunOnUiThread([&] {
    if (m_pText) m_pText->SetFont(font);
  });
}

void CRichEditCtrl::MoveWindow(const wxRect& rect) {
  RunOnUiThread([&] {
    if (m_pText) m_pText->SetSize(rect);
  });
}
