#include <gtest/gtest.h>

#include "app/CRibbonStatusBarCls.h"
#include "platform/ui/CProgressCtrl.h"
#include "support/FrameFixture.h"

namespace {

TEST(ProgressPlace, SitsBetween270AndTheLast250Pixels) {
  struct Case {
    int width;
    wxRect rect;
  };
  for (Case c : {Case{1000, {270, 3, 480, 17}}, Case{1920, {270, 3, 1400, 17}}, Case{521, {270, 3, 1, 17}},
                 Case{520, {270, 3, 0, 17}}, Case{300, {270, 3, 0, 17}}}) {
    EXPECT_EQ(CRibbonStatusBarCls::ProgressRect(c.width), c.rect) << c.width;
  }
}

using StatusBarLayout = FrameTest;

TEST_F(StatusBarLayout, ProgressKeepsItsPlaceAsTheWindowIsResized) {
  CRibbonStatusBarCls* status = m_frame->m_wndStatus;
  m_frame->Restore();
  for (int width : {900, 1300, 700, 480}) {
    m_frame->SetSize(wxSize(width, 600));
    ASSERT_TRUE(PumpUntil([&] { return status->GetSize().x > 0 && m_frame->GetSize().x == width; }));
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(status->m_wndProgress->GetRect(), CRibbonStatusBarCls::ProgressRect(status->GetSize().x)) << width;
  }
}

}  // namespace
