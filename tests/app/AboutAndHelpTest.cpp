// About and Help: the About dialog's texts, links, fonts, dragging and keys, and the
// online guide; both also while a job runs.
#include <gtest/gtest.h>

#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include "app/COmbrellAboutDlg.h"
#include "support/OpenFixture.h"

namespace {

using About = COmbrellAboutDlg;

// The fixture adds nothing of its own; m_dialogs, m_shell, m_boxes and m_frame all come from
// OpenTest.
class AboutAndHelp : public OpenTest {};

TEST_F(AboutAndHelp, AboutShowsTheTitleLinksAndNoticeInTheTitleFont) {
  bool seen = false;
  // The callback runs against the dialog that the next command shows, and seen proves it was
  // reached, since checks inside a callback that never runs would pass silently.
  m_dialogs.Then([&](CDialog& dialog) {
    seen = true;
    auto& about = static_cast<About&>(dialog);
    wxDialog* window = dialog.GetWindow();
    EXPECT_EQ(FromWxString(window->GetTitle()), kProductTitle);
    // The size is given in dialog units and converted to pixels, so the check holds at any font or
    // screen scale.
    EXPECT_EQ(window->GetClientSize(), window->ConvertDialogToPixels(wxSize(263, 173)));

    auto* title = static_cast<wxStaticText*>(dialog.GetDlgItem(About::IDC_PRODUCT_TITLE));
    auto* notice = static_cast<wxStaticText*>(dialog.GetDlgItem(About::IDC_LEGAL_NOTICE));
    // An ASSERT leaves only this callback, so the label and font checks below are skipped when
    // either control is missing.
    ASSERT_TRUE(title && notice);
    EXPECT_EQ(FromWxString(title->GetLabel()), kProductTitle);
    EXPECT_EQ(FromWxString(notice->GetLabel()), kLegalNotice);
    for (wxStaticText* text : {title, notice}) {
      EXPECT_EQ(text->GetFont(), about.m_fontTitle);
      // On the numeric weight scale 400 is normal and 700 bold, so 600 is semi-bold.
      EXPECT_EQ(text->GetFont().GetNumericWeight(), 600);
    }
    EXPECT_EQ(about.m_fontTitle.GetFaceName(), "Arial");
    // Height 15 pixels, as near as the toolkit's point sizes come.
    EXPECT_NEAR(about.m_fontTitle.GetPixelSize().GetHeight(), 15, 1);

    struct Link {
      int id;
      std::u16string url, label, tip;
    };
    // Each row holds the control id, its target, the visible label and the tooltip; the mail links
    // show the bare address while their URL carries the mailto: prefix.
    for (const Link& l : {Link{About::IDC_WEB_LINK, kMakerWebAddress, kMakerWebAddress, u"Company website"},
                          Link{About::IDC_SUPPORT_LINK, std::u16string(u"mailto:") + kSupportEmail, kSupportEmail,
                               u"Support email address"},
                          Link{About::IDC_SALES_LINK, std::u16string(u"mailto:") + kSalesEmail, kSalesEmail,
                               u"Sales email address"}}) {
      // SCOPED_TRACE adds the id to any failure, so a mismatch names the link that broke.
      SCOPED_TRACE(l.id);
      auto* link = dynamic_cast<wxHyperlinkCtrl*>(dialog.GetDlgItem(l.id));
      ASSERT_NE(link, nullptr);
      EXPECT_EQ(FromWxString(link->GetURL()), l.url);
      EXPECT_EQ(FromWxString(link->GetLabel()), l.label);
      ASSERT_NE(link->GetToolTip(), nullptr);
      EXPECT_EQ(FromWxString(link->GetToolTip()->GetTip()), l.tip);
      // All three links sit at x 92, at y 78, 90 or 103 dialog units, chosen by id.
      EXPECT_EQ(link->GetPosition(), window->ConvertDialogToPixels(
                                         wxPoint(92, l.id == About::IDC_WEB_LINK ? 78 : l.id == About::IDC_SUPPORT_LINK ? 90 : 103)));
      // A click opens the address with the desktop.
      wxHyperlinkEvent click(link, l.id, link->GetURL());
      // The event goes straight to the link's handler as a click would, and the order of these
      // clicks is the order m_shell records for the check after the command.
      link->GetEventHandler()->ProcessEvent(click);
    }
    // The separator: 76 underscores.
    bool separator = false;
    // wxString(76, '_') builds the run of underscores, and any child whose label equals it counts.
    for (wxWindow* child : window->GetChildren()) separator = separator || child->GetLabel() == wxString(76, '_');
    EXPECT_TRUE(separator);
    // Closing with OK lets OnCommand return, so the checks after it can run.
    user::Click(dialog, CDialog::kOkId);
    EXPECT_FALSE(user::IsOpen(dialog));
  });
  m_frame->OnCommand(ID_ABOUT);
  EXPECT_TRUE(seen);
  EXPECT_EQ(m_shell.Opened(), (std::vector<std::u16string>{kMakerWebAddress, std::u16string(u"mailto:") + kSupportEmail,
                                                          std::u16string(u"mailto:") + kSalesEmail}));
  // The one About shown and no box about it.
  EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(AboutAndHelp, AboutIgnoresEnterAndEscapeAndIsDraggedByItsBackground) {
  bool open = false;
  wxPoint moved;
  wxPoint start;
  m_dialogs.Then([&](CDialog& dialog) {
    wxDialog* window = dialog.GetWindow();
    // Each key goes through wxEVT_CHAR_HOOK, where a dialog would usually turn Enter into OK and
    // Escape into Cancel; the dialog must still be open afterwards.
    for (int key : {WXK_RETURN, WXK_NUMPAD_ENTER, WXK_ESCAPE}) {
      wxKeyEvent press(wxEVT_CHAR_HOOK);
      press.m_keyCode = key;
      press.SetEventObject(window);
      window->ProcessWindowEvent(press);
    }
    open = user::IsOpen(dialog);

    // Press on the background below the picture, move, release.
    start = window->GetPosition();
    const wxPoint at = window->ConvertDialogToPixels(wxPoint(5, 120));
    auto mouse = [&](wxEventType type, wxPoint p, bool down) {
      wxMouseEvent event(type);
      event.SetPosition(p);
      event.m_leftDown = down;
      event.SetEventObject(window);
      window->ProcessWindowEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, at, true);
    // The move of 30, 20 pixels with the button held must move the window by exactly that much.
    mouse(wxEVT_MOTION, at + wxPoint(30, 20), true);
    mouse(wxEVT_LEFT_UP, at + wxPoint(30, 20), false);
    moved = window->GetPosition();
  });
  m_frame->OnCommand(ID_ABOUT);
  EXPECT_TRUE(open);
  EXPECT_EQ(moved - start, wxPoint(30, 20));
}

TEST_F(AboutAndHelp, HelpAndAboutWorkWhileAJobRuns) {
  // The running flag is set around both commands to show it does not hold them back, and it is
  // cleared before the checks.
  theApp.SetRunning(1);
  m_frame->OnCommand(ID_HELP_GUIDE);
  m_frame->OnCommand(ID_ABOUT);
  theApp.SetRunning(0);
  EXPECT_EQ(m_shell.Opened(), std::vector<std::u16string>{kHelpGuideUrl});
  // The guide opens through the shell with kHelpGuideUrl, About is shown once, and no message box
  // appears.
  EXPECT_EQ(m_dialogs.Shown(), 1);
  EXPECT_TRUE(m_boxes.Boxes().empty());
}

}  // namespace
