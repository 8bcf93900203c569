#include "app/COmbrellAboutDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/Resource.h"
#include "app/ResourceImages.h"
#include "platform/core/ShellService.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kDialogWidthDu = 263;
constexpr int kDialogHeightDu = 173;
constexpr int kTitleFontHeight = 15;
constexpr int kSemiBold = 600;
constexpr int kSeparatorLength = 76;

}  // namespace

COmbrellAboutDlg::COmbrellAboutDlg()
    : CDialog({u"", kDialogWidthDu, kDialogHeightDu, 8}),
      m_fontTitle(wxFontInfo(wxSize(0, kTitleFontHeight)).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Weight(kSemiBold)) {}

BOOL COmbrellAboutDlg::OnInitDialog() {
  wxDialog* dialog = GetWindow();
  auto place = [&](wxWindow* control, int left, int top, int width, int height) {
    control->SetSize(MapDialogRect(left, top, width, height));
  };

  // The picture keeps its own size, the rest of its rectangle stays empty.
  auto* picture = new wxStaticBitmap(dialog, wxID_ANY, LoadBitmapResource(IDB_ABOUT), wxDefaultPosition, wxDefaultSize,
                                     wxBORDER_SIMPLE);
  picture->Move(MapDialogRect(0, 0, 265, 54).GetPosition());
  m_stcProductTitle = new wxStaticText(dialog, IDC_PRODUCT_TITLE, wxEmptyString);
  place(m_stcProductTitle, 55, 60, 194, 12);
  m_stcLegalNotice = new wxStaticText(dialog, IDC_LEGAL_NOTICE, wxEmptyString);
  place(m_stcLegalNotice, 44, 124, 205, 15);
  auto* separator = new wxStaticText(dialog, wxID_ANY, wxString(kSeparatorLength, '_'));
  place(separator, 12, 140, 242, 8);
  auto* ok = new wxButton(dialog, kOkId, ToWxString(u"OK"));
  place(ok, 112, 153, 50, 16);
  ok->SetDefault();

  // 2. to 4.
  m_btnWebLink = CreateLink(IDC_WEB_LINK, u"", kMakerWebAddress, u"Company website", 92, 78);
  m_btnSupportLink = CreateLink(IDC_SUPPORT_LINK, u"mailto:", kSupportEmail, u"Support email address", 92, 90);
  m_btnSalesLink = CreateLink(IDC_SALES_LINK, u"mailto:", kSalesEmail, u"Sales email address", 92, 103);

  // 5. to 7.
  m_stcLegalNotice->SetFont(m_fontTitle);
  m_stcLegalNotice->SetLabel(ToWxString(kLegalNotice));
  m_stcProductTitle->SetFont(m_fontTitle);
  m_stcProductTitle->SetLabel(ToWxString(kProductTitle));
  dialog->SetTitle(ToWxString(kProductTitle));
  // The texts are measured in their own font only once the dialog is on the screen.
  dialog->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) return;
    for (wxStaticText* text : {m_stcLegalNotice, m_stcProductTitle})
      if (text) WidenToItsText(*text);
  });

  // The background and everything on it that takes no clicks of its own drag the dialog.
  for (wxWindow* surface : {static_cast<wxWindow*>(dialog), static_cast<wxWindow*>(picture),
                            static_cast<wxWindow*>(m_stcProductTitle), static_cast<wxWindow*>(m_stcLegalNotice),
                            static_cast<wxWindow*>(separator)}) {
    surface->Bind(wxEVT_LEFT_DOWN, &COmbrellAboutDlg::OnBackgroundDown, this);
  }
  dialog->Bind(wxEVT_MOTION, &COmbrellAboutDlg::OnBackgroundMove, this);
  dialog->Bind(wxEVT_LEFT_UP, &COmbrellAboutDlg::OnBackgroundUp, this);
  dialog->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_bDragging = false; });

  // The dialog forgets its controls with its window.
  dialog->Bind(wxEVT_DESTROY, [this, dialog](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != dialog) return;
    m_btnWebLink = m_btnSupportLink = m_btnSalesLink = nullptr;
    m_stcLegalNotice = m_stcProductTitle = nullptr;
    m_bDragging = false;
  });
  return TRUE;
}

// The title font is wider here than where the rectangles were drawn: a text that
// would be cut off grows to the right, and moves left only as far as the dialog's
// edge makes it.
void COmbrellAboutDlg::WidenToItsText(wxStaticText& text) {
  const int needed = text.GetBestSize().x;
  wxRect rect = text.GetRect();
  if (needed <= rect.width) return;
  const int margin = MapDialogRect(0, 0, 7, 0).width;
  const int room = GetWindow()->GetClientSize().x;
  rect.width = std::min(needed, room - 2 * margin);
  rect.x = std::max(margin, std::min(rect.x, room - margin - rect.width));
  text.SetSize(rect);
}

wxHyperlinkCtrl* COmbrellAboutDlg::CreateLink(int id, const std::u16string& prefix, const std::u16string& address,
                                             const std::u16string& toolTip, int leftDu, int topDu) {
  // Sized to its text; a click opens the prefixed address with the desktop.
  auto* link = new wxHyperlinkCtrl(GetWindow(), id, ToWxString(address), ToWxString(prefix + address),
                                   MapDialogRect(leftDu, topDu, 0, 0).GetPosition(), wxDefaultSize,
                                   wxHL_ALIGN_LEFT | wxBORDER_NONE);
  link->SetToolTip(ToWxString(toolTip));
  link->Bind(wxEVT_HYPERLINK, [this, target = prefix + address](wxHyperlinkEvent&) {
    ShellExecuteW(m_hWnd, u"open", target);
  });
  return link;
}

void COmbrellAboutDlg::OnBackgroundDown(wxMouseEvent& event) {
  wxDialog* dialog = GetWindow();
  auto* surface = static_cast<wxWindow*>(event.GetEventObject());
  if (!dialog || !surface) return;
  m_dragOffset = surface->ClientToScreen(event.GetPosition()) - dialog->GetPosition();
  m_bDragging = true;
  if (!dialog->HasCapture()) dialog->CaptureMouse();
}

void COmbrellAboutDlg::OnBackgroundMove(wxMouseEvent& event) {
  wxDialog* dialog = GetWindow();
  if (!m_bDragging || !dialog || !event.LeftIsDown()) return;
  dialog->Move(dialog->ClientToScreen(event.GetPosition()) - m_dragOffset);
}

void COmbrellAboutDlg::OnBackgroundUp(wxMouseEvent&) {
  wxDialog* dialog = GetWindow();
  m_bDragging = false;
  if (dialog && dialog->HasCapture()) dialog->ReleaseMouse();
}
