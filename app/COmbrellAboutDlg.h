#pragma once
#include <wx/font.h>

#include "platform/ui/CDialog.h"

class wxHyperlinkCtrl;
class wxMouseEvent;
class wxStaticText;

// The About dialog: the product picture and title, the maker's web and e-mail
// links and its legal notice. It can be dragged by any point of its background.
class COmbrellAboutDlg : public CDialog {
 public:
  COmbrellAboutDlg();

  static constexpr int IDC_WEB_LINK = 1002;
  static constexpr int IDC_SUPPORT_LINK = 1003;
  static constexpr int IDC_SALES_LINK = 1010;
  static constexpr int IDC_LEGAL_NOTICE = 1026;
  static constexpr int IDC_PRODUCT_TITLE = 1027;

  wxFont m_fontTitle;
  // The controls of the showing, null between showings.
  wxHyperlinkCtrl* m_btnWebLink = nullptr;
  wxHyperlinkCtrl* m_btnSupportLink = nullptr;
  wxHyperlinkCtrl* m_btnSalesLink = nullptr;
  wxStaticText* m_stcLegalNotice = nullptr;
  wxStaticText* m_stcProductTitle = nullptr;

 protected:
  BOOL OnInitDialog() override;

 private:
  void WidenToItsText(wxStaticText& text);
  wxHyperlinkCtrl* CreateLink(int id, const std::u16string& prefix, const std::u16string& address,
                              const std::u16string& toolTip, int leftDu, int topDu);
  // Dragging by the background.
  void OnBackgroundDown(wxMouseEvent& event);
  void OnBackgroundMove(wxMouseEvent& event);
  void OnBackgroundUp(wxMouseEvent& event);

  wxPoint m_dragOffset;
  bool m_bDragging = false;
};
