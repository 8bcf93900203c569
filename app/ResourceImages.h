#pragma once
#include <wx/bitmap.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

#include "platform/core/WinTypes.h"

// The pictures drawn at build time, by resource id. A missing id gives an invalid
// image or bitmap.
wxImage LoadImageResource(UINT id);
wxBitmap LoadBitmapResource(UINT id);
// Cell `index` of a strip of square cells `cellSize` pixels wide.
wxBitmap LoadBitmapCell(UINT id, int index, int cellSize);
// Every size drawn of an icon, and the one closest to `size` pixels.
wxIconBundle LoadIconBundle(UINT id);
wxBitmap LoadIconBitmap(UINT id, int size);
