// The 17 check-box cells behind the state-image indices.
#include <wx/dcmemory.h>

#include "platform/ui/SystemColors.h"
#include "platform/ui/VisualStyles.h"
#include "tests/treectrl/TreeHarness.h"
#include "treectrl/CheckBoxImages.h"

using wxtest::PixelAt;

namespace {

constexpr COLORREF kBackground = RGB(250, 240, 230);

class CheckBoxImages : public WxTest {
 protected:
  void Build() {
    wxBitmap screen(1, 1, 24);
    wxMemoryDC dc(screen);
    ASSERT_TRUE(BuildCheckBoxImageList(&dc, list, 16, kBackground));
    ASSERT_EQ(list.GetImageCount(), 17);
    for (int i = 0; i < 17; ++i) cells[i] = list.GetImage(i).ConvertToImage();
  }
  bool Blank(int cell) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (PixelAt(cells[cell], x, y) != kBackground) return false;
      }
    }
    return true;
  }
  // The box stays inside (1, 1)-(15, 15) and draws something there.
  void ExpectBoxInItsRectangle(int cell) {
    int inside = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool ring = x == 0 || y == 0 || x == 15 || y == 15;
        const bool painted = PixelAt(cells[cell], x, y) != kBackground;
        if (ring) {
          EXPECT_FALSE(painted) << "cell " << cell << " at " << x << "," << y;
        }
        if (painted) ++inside;
      }
    }
    EXPECT_GT(inside, 40) << "cell " << cell;
  }
  bool Same(int a, int b) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (PixelAt(cells[a], x, y) != PixelAt(cells[b], x, y)) return false;
      }
    }
    return true;
  }

  CImageList list;
  wxImage cells[17];
};

TEST_F(CheckBoxImages, SeventeenCellsWithBoxesAtTheirPlaces) {
  Build();
  int cx = 0, cy = 0;
  ASSERT_TRUE(list.GetIconSize(cx, cy));
  EXPECT_EQ(cx * list.GetImageCount(), 272);
  EXPECT_EQ(cy, 16);
  for (int cell : {0, 4, 8, 12, 16}) EXPECT_TRUE(Blank(cell)) << cell;
  for (int cell : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}) ExpectBoxInItsRectangle(cell);
  // Unchecked, checked and partly checked look different; the disabled cells repeat.
  EXPECT_FALSE(Same(1, 2));
  EXPECT_FALSE(Same(2, 3));
  EXPECT_FALSE(Same(1, 5));
  EXPECT_TRUE(Same(5, 13));
  EXPECT_TRUE(Same(7, 15));
}

TEST_F(CheckBoxImages, ThemedCellsShowTheHotLookAfterABoxClick) {
  Build();
  EXPECT_FALSE(Same(1, 9));
  EXPECT_FALSE(Same(2, 10));
  EXPECT_FALSE(Same(3, 11));
}

TEST_F(CheckBoxImages, WithoutThemesTheBoxesAreClassicAndFlat) {
  VisualStyles::SetThemesEnabled(false);
  Build();
  VisualStyles::SetThemesEnabled(true);
  const COLORREF edge = GetSysColor(COLOR_BTNSHADOW);
  for (int cell : {1, 2, 3}) {
    EXPECT_EQ(PixelAt(cells[cell], 1, 1), edge) << cell;
    EXPECT_EQ(PixelAt(cells[cell], 14, 14), edge) << cell;
  }
  EXPECT_EQ(PixelAt(cells[1], 8, 8), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelAt(cells[2], 8, 8), GetSysColor(COLOR_WINDOWTEXT));  // the check mark
  EXPECT_EQ(PixelAt(cells[2], 3, 3), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelAt(cells[3], 8, 8), GetSysColor(COLOR_GRAYTEXT));    // a gray mark
  EXPECT_EQ(PixelAt(cells[3], 3, 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_TRUE(Same(1, 9));  // no hot look without themes
}

TEST_F(CheckBoxImages, NothingIsBuiltWithoutADeviceContextOrSize) {
  wxBitmap screen(1, 1, 24);
  wxMemoryDC dc(screen);
  EXPECT_FALSE(BuildCheckBoxImageList(nullptr, list, 16, kBackground));
  EXPECT_FALSE(BuildCheckBoxImageList(&dc, list, 0, kBackground));
  EXPECT_EQ(list.GetSafeHandle(), nullptr);
}

}  // namespace
