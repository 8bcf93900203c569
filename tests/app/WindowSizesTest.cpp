// Nothing of the main window is cut off on a small screen or a large one: every
// shown control lies inside its parent, and the panes keep room to work in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/ribbon/buttonbar.h>
#include <wx/window.h>

#include "app/CFileView.h"
#include "app/CMainFrame.h"
#include "app/COmbrellStatic.h"
#include "app/COutputWnd.h"
#include "app/CRibbonBarCls.h"
#include "app/Resource.h"
#include "support/FrameFixture.h"
#include "treectrl/CCheckTree.h"

namespace {

struct ScreenSize {
  const char* name;
  int width;
  int height;
};

void PrintTo(const ScreenSize& screen, std::ostream* out) { *out << screen.width << "x" << screen.height; }

class WindowSizes : public FrameTest, public testing::WithParamInterface<ScreenSize> {};

std::string Describe(const wxWindow* window) {
  return wxString(window->GetClassInfo()->GetClassName()).utf8_string() + " \"" + window->GetName().utf8_string() + "\"";
}

// Calls check on every shown window below root, with its rectangle in root's client coordinates.
void ForEachShownWindow(wxWindow* root, const std::function<void(wxWindow*, wxRect)>& check) {
  for (wxWindow* child : root->GetChildren()) {
    if (!child->IsShown() || child->IsTopLevel()) continue;
    check(child, child->GetRect());
    ForEachShownWindow(child, check);
  }
}

const wxRibbonButtonBar* FindButtonBar(wxWindow* root) {
  for (wxWindow* child : root->GetChildren()) {
    if (auto* bar = dynamic_cast<wxRibbonButtonBar*>(child)) return bar;
    if (const wxRibbonButtonBar* bar = FindButtonBar(child)) return bar;
  }
  return nullptr;
}

TEST_P(WindowSizes, EveryShownControlLiesInsideItsParent) {
  const ScreenSize screen = GetParam();
  m_frame->SetSize(0, 0, screen.width, screen.height);
  Settle();

  int checked = 0;
  ForEachShownWindow(m_frame, [&](wxWindow* window, wxRect rect) {
    ++checked;
    // A frame's status bar sits below its client area, inside the frame.
    const wxWindow* parent = window->GetParent();
    const wxSize room = parent->IsTopLevel() ? parent->GetSize() : parent->GetClientSize();
    // Scrolled contents may run past their parent by design; only fixed layout counts.
    if (room.x <= 0 || room.y <= 0) return;
    EXPECT_GE(rect.x, 0) << Describe(window);
    EXPECT_GE(rect.y, 0) << Describe(window);
    EXPECT_LE(rect.GetRight(), room.x - 1) << Describe(window) << " in a parent " << room.x << " wide";
    EXPECT_LE(rect.GetBottom(), room.y - 1) << Describe(window) << " in a parent " << room.y << " high";
  });
  EXPECT_GE(checked, 10);  // the ribbon, the panes, the views and their controls
}

TEST_P(WindowSizes, PanesAndRibbonButtonsKeepRoomToWork) {
  const ScreenSize screen = GetParam();
  m_frame->SetSize(0, 0, screen.width, screen.height);
  Settle();

  const wxSize tree = m_frame->m_pTree->GetWxWindow()->GetClientSize();
  EXPECT_GE(tree.x, 150);
  EXPECT_GE(tree.y, 200);
  const wxSize log = m_frame->m_wndLogPane->GetClientSize();
  EXPECT_GE(log.x, screen.width / 2);
  EXPECT_GE(log.y, 60);
  const wxSize preview = m_frame->m_pPreview->GetClientSize();
  EXPECT_GE(preview.x, screen.width / 2);
  EXPECT_GE(preview.y, 200);

  // The six buttons stand side by side inside the ribbon.
  const wxRibbonButtonBar* buttons = FindButtonBar(m_frame->m_wndRibbon);
  ASSERT_NE(buttons, nullptr);
  const wxRect ribbon = m_frame->m_wndRibbon->GetScreenRect();
  int right = 0;
  for (UINT id : {ID_OPEN_FILE, ID_STOP_PROCESS, ID_SAVE_RECOVERED, ID_SAVE_LOG, ID_HELP_GUIDE, ID_ABOUT}) {
    wxRect button = buttons->GetItemRect(static_cast<int>(id));
    ASSERT_FALSE(button.IsEmpty()) << id;
    EXPECT_GE(button.x, right) << id;
    right = button.GetRight();
    button.SetPosition(buttons->ClientToScreen(button.GetPosition()));
    EXPECT_TRUE(ribbon.Contains(button)) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowSizes,
                         testing::Values(ScreenSize{"Small", 1024, 768}, ScreenSize{"FullHd", 1920, 1080}),
                         [](const testing::TestParamInfo<ScreenSize>& info) { return std::string(info.param.name); });

}  // namespace
