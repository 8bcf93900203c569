/*
 * Draws every check-box cell into one wide bitmap and adds that bitmap to an image list as a strip
 * of equal square images. Cells are drawn with the button theme when themes are active for the
 * application, and as classic frame controls otherwise. Cells marked unused keep only the
 * background. The bitmap is deselected from the memory context before the image list takes it.
 */
#include "treectrl/CheckBoxImages.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "platform/ui/FrameControls.h"
#include "platform/ui/SystemColors.h"
#include "treectrl/CThemeLibrary.h"

namespace {

constexpr int kCellCount = 17;
// Pixels of this colour become transparent when the strip is added.
constexpr COLORREF kMaskColour = RGB(255, 0, 255);

struct Cell {
  bool used;
  int themeState;
  UINT frameState;
};

// By state-image index; the hot cells (9 to 11) look normal when drawn classically.
constexpr Cell kCells[16] = {
    {false, 0, 0},        {true, 1, 0x4000},  {true, 5, 0x4400},  {true, 9, 0x4408},
    {false, 0, 0},        {true, 4, 0x4100},  {true, 8, 0x4500},  {true, 12, 0x4508},
    {false, 0, 0},        {true, 2, 0x4000},  {true, 6, 0x4400},  {true, 10, 0x4408},
    {false, 0, 0},        {true, 4, 0x4100},  {true, 8, 0x4500},  {true, 12, 0x4508},
};

}  // namespace

BOOL BuildCheckBoxImageList(wxDC* dc, CImageList& list, int size, COLORREF background) {
  if (!dc || size <= 0) return FALSE;
  list.DeleteImageList();

  wxBitmap strip(size * kCellCount, size, 24);
  if (!strip.IsOk() || !list.Create(size, size, ILC_COLOR32 | ILC_MASK, kCellCount, 1)) return FALSE;
  wxMemoryDC memory(dc);
  memory.SelectObject(strip);
  if (!memory.IsOk()) return FALSE;

  HTHEME theme = nullptr;
  // A theme is used only when both the system and the application are themed.
  if (g_ThemeLibrary.IsThemeActive() && g_ThemeLibrary.IsAppThemed()) {
    theme = g_ThemeLibrary.OpenThemeData(nullptr, u"BUTTON");
  }

  memory.SetPen(*wxTRANSPARENT_PEN);
  memory.SetBrush(wxBrush(ToWxColour(background)));
  // The fill covers every cell, the blank ones included.
  memory.DrawRectangle(0, 0, strip.GetWidth(), strip.GetHeight());

  // The box leaves a margin of one pixel around it in its cell.
  const int inner = size - 2;
  // For size 16, inner is 14 and offset 1, so the first box is {1, 1, 15, 15}; each cell then
  // moves the box right by size.
  const int offset = (size - inner) / 2;
  RECT box{offset, offset, offset + inner, offset + inner};
  for (const Cell& cell : kCells) {
    if (cell.used) {
      if (theme) {
        g_ThemeLibrary.DrawThemeBackground(theme, &memory, BP_CHECKBOX, cell.themeState, &box, nullptr);
        g_ThemeLibrary.DrawThemeEdge(theme, &memory, BP_CHECKBOX, cell.themeState, &box, 0, 0, nullptr);
      } else {
        DrawFrameControl(memory, box, DFC_BUTTON, cell.frameState);
      }
    }
    box.left += size;
    box.right += size;
  }

  if (theme) g_ThemeLibrary.CloseThemeData(theme);
  memory.SelectObject(wxNullBitmap);
  list.Add(strip, kMaskColour);
  return TRUE;
}
