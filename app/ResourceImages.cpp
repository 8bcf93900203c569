#include "app/ResourceImages.h"

#include <cstdlib>

#include <wx/icon.h>
#include <wx/mstream.h>

#include "app/ResourceData.h"

namespace {

wxImage Decode(const EmbeddedImage& entry) {
  wxMemoryInputStream in(entry.png, entry.size);
  wxImage image;
  image.LoadFile(in, wxBITMAP_TYPE_PNG);
  return image;
}

}  // namespace

wxImage LoadImageResource(UINT id) {
  for (size_t i = 0; i < kEmbeddedImageCount; ++i) {
    if (kEmbeddedImages[i].id == id) return Decode(kEmbeddedImages[i]);
  }
  return wxImage();
}

wxBitmap LoadBitmapResource(UINT id) {
  wxImage image = LoadImageResource(id);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxBitmap LoadBitmapCell(UINT id, int index, int cellSize) {
  wxImage strip = LoadImageResource(id);
  wxRect cell(index * cellSize, 0, cellSize, cellSize);
  if (!strip.IsOk() || index < 0 || cell.GetRight() >= strip.GetWidth() || cellSize > strip.GetHeight()) return wxBitmap();
  return wxBitmap(strip.GetSubImage(cell));
}

wxIconBundle LoadIconBundle(UINT id) {
  wxIconBundle bundle;
  for (size_t i = 0; i < kEmbeddedImageCount; ++i) {
    if (kEmbeddedImages[i].id != id) continue;
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(Decode(kEmbeddedImages[i])));
    bundle.AddIcon(icon);
  }
  return bundle;
}

wxBitmap LoadIconBitmap(UINT id, int size) {
  const EmbeddedImage* best = nullptr;
  for (size_t i = 0; i < kEmbeddedImageCount; ++i) {
    const EmbeddedImage& entry = kEmbeddedImages[i];
    if (entry.id == id && (!best || std::abs(entry.width - size) < std::abs(best->width - size))) best = &entry;
  }
  if (!best) return wxBitmap();
  wxImage image = Decode(*best);
  if (image.GetWidth() != size) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(image);
}
