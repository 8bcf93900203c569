// The dialogs show every control whole: inside the dialog, and with room for its
// text in the fonts this desktop has, which are wider than the ones the layout
// was first drawn for.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include "app/Resource.h"
#include "support/OpenFixture.h"

namespace {

class DialogFit : public OpenTest, public testing::WithParamInterface<UINT> {};

std::string Describe(const wxWindow* control) {
  return wxString(control->GetClassInfo()->GetClassName()).utf8_string() + " \"" + control->GetLabel().utf8_string() +
         "\"";
}

bool ShowsText(const wxWindow* control) {
  return dynamic_cast<const wxStaticText*>(control) || dynamic_cast<const wxCheckBox*>(control) ||
         dynamic_cast<const wxButton*>(control);
}

TEST_P(DialogFit, EveryControlLiesInsideTheDialogAndShowsItsWholeText) {
  int checked = 0;
  m_dialogs.Then([&](CDialog& dialog) {
    PumpFor(std::chrono::milliseconds(100));  // on the screen, texts measured in their fonts
    const wxSize room = dialog.GetWindow()->GetClientSize();
    for (wxWindow* control : dialog.GetWindow()->GetChildren()) {
      if (!control->IsShown()) continue;
      ++checked;
      const wxRect rect = control->GetRect();
      EXPECT_GE(rect.x, 0) << Describe(control);
      EXPECT_GE(rect.y, 0) << Describe(control);
      EXPECT_LE(rect.GetRight(), room.x - 1) << Describe(control);
      EXPECT_LE(rect.GetBottom(), room.y - 1) << Describe(control);
      if (ShowsText(control) && !control->GetLabel().empty()) {
        EXPECT_GE(rect.width, control->GetBestSize().x) << Describe(control);
      }
    }
    dialog.EndDialog(CDialog::kCancelId);
  });
  m_frame->OnCommand(GetParam());
  EXPECT_GE(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogFit, testing::Values(ID_OPEN_FILE, ID_ABOUT),
                         [](const testing::TestParamInfo<UINT>& info) {
                           return std::string(info.param == ID_ABOUT ? "About" : "FileSettings");
                         });

}  // namespace
