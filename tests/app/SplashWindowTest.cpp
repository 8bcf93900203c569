#include <gtest/gtest.h>

#include <wx/frame.h>

#include "app/CSplashWindow.h"
#include "app/Resource.h"
#include "app/ResourceImages.h"
#include "support/WxTestEnvironment.h"

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);

// A picture drawn from rows of characters: '#' a shape pixel, '.' the key colour.
wxImage Picture(const std::vector<std::string>& rows) {
  wxImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      if (rows[y][x] == '#') image.SetRGB(x, y, 20, 60, 120);
      else image.SetRGB(x, y, 255, 0, 255);
    }
  }
  return image;
}

struct RegionCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<wxRect> runs;  // in the order they are found: bottom row first
};

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

class SplashRegion : public testing::TestWithParam<RegionCase> {};

TEST_P(SplashRegion, EveryRunOfShapePixelsIsOneRowHighRectangle) {
  SKIP_WITHOUT_DISPLAY();
  const RegionCase& c = GetParam();
  EXPECT_EQ(CSplashWindow::BuildRegionRects(Picture(c.rows), kKey), c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplashRegion,
    testing::Values(
        RegionCase{"RunsTouchingBothEdges", {"##..##", "#....#"}, {{0, 1, 1, 1}, {5, 1, 1, 1}, {0, 0, 2, 1}, {4, 0, 2, 1}}},
        RegionCase{"RunInTheMiddle", {"..##..", "......"}, {{2, 0, 2, 1}}},
        RegionCase{"WholeRowsWithoutTheKeyColour", {"####", "####"}, {{0, 1, 4, 1}, {0, 0, 4, 1}}},
        RegionCase{"RowsThatAreAllKeyColour", {"....", "...."}, {}},
        RegionCase{"SinglePixelsAtTheCorners", {"#..#", "....", "#..#"},
                   {{0, 2, 1, 1}, {3, 2, 1, 1}, {0, 0, 1, 1}, {3, 0, 1, 1}}}),
    [](const testing::TestParamInfo<RegionCase>& info) { return info.param.name; });

TEST(SplashRegionShape, PictureWithoutTheKeyColourGivesItsRectangle) {
  SKIP_WITHOUT_DISPLAY();
  wxImage plain(40, 30);
  plain.SetRGB(wxRect(0, 0, 40, 30), 10, 10, 10);
  wxRegion region = CSplashWindow::BuildRegionFromBitmap(plain, kKey);
  EXPECT_TRUE(region.IsEqual(wxRegion(0, 0, 40, 30)));
}

TEST(SplashRegionShape, ProductPictureIsCutAtItsCornersOnly) {
  SKIP_WITHOUT_DISPLAY();
  wxImage picture = LoadImageResource(IDB_SPLASH);
  ASSERT_TRUE(picture.IsOk());
  EXPECT_EQ(picture.GetSize(), wxSize(550, 330));
  wxRegion region = CSplashWindow::BuildRegionFromBitmap(picture, kKey);
  EXPECT_EQ(region.Contains(0, 0), wxOutRegion);
  EXPECT_EQ(region.Contains(549, 329), wxOutRegion);
  EXPECT_EQ(region.Contains(275, 200), wxInRegion);
  EXPECT_EQ(region.GetBox().GetRight(), 549 - 8);
}

TEST(SplashWindowLife, ShowsCentredOnTopAndGoesAwayByItself) {
  SKIP_WITHOUT_DISPLAY();
  auto* splash = new CSplashWindow;
  ASSERT_TRUE(splash->Create(nullptr, u"", 300,
                             CSplashWindow::SPLASH_FADE_IN | CSplashWindow::SPLASH_FADE_OUT |
                                 CSplashWindow::SPLASH_CENTER_SCREEN));
  ASSERT_TRUE(splash->SetBitmap(IDB_SPLASH, 255, 0, 255));
  wxFrame* window = splash->GetWindow();
  bool destroyed = false;
  window->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent&) { destroyed = true; });
  splash->Show();

  wxSize screen = wxGetDisplaySize();
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->GetRect(), wxRect((screen.x - 550) / 2, (screen.y - 330) / 2, 550, 330));
  EXPECT_TRUE(window->HasFlag(wxSTAY_ON_TOP));
  EXPECT_TRUE(window->HasFlag(wxFRAME_NO_TASKBAR));
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }, std::chrono::seconds(5)));
}

TEST(SplashWindowLife, PictureThatCannotBeLoadedFailsAndStillGoes) {
  SKIP_WITHOUT_DISPLAY();
  auto* splash = new CSplashWindow;
  ASSERT_TRUE(splash->Create(nullptr, u"", 100, CSplashWindow::SPLASH_CENTER_SCREEN));
  EXPECT_FALSE(splash->SetBitmap(9999, 255, 0, 255));
  bool destroyed = false;
  splash->GetWindow()->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent&) { destroyed = true; });
  splash->Show();
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }, std::chrono::seconds(5)));
}

}  // namespace
