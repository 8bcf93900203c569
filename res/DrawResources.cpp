// Draws the program's pictures and icons and writes them as PNG data into a C++
// source file that the program embeds. Run at build time:
//   tr_draw_resources OUTPUT_DIR
// writes OUTPUT_DIR/ResourceData.cpp and, to look at, OUTPUT_DIR/png/*.png.
// Everything is drawn in vector form on a 16-unit grid (icons) or in pixels
// (splash, About picture), so each size is drawn sharp rather than scaled.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/brush.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/pen.h>

#include "app/Resource.h"

namespace {

// The palette of the whole program.
const wxColour kNavy(22, 49, 92);
const wxColour kBlue(40, 104, 176);
const wxColour kSky(112, 168, 224);
const wxColour kGreen(38, 154, 102);
const wxColour kAmber(236, 172, 62);
const wxColour kRed(208, 64, 52);
const wxColour kPaper(252, 252, 250);
const wxColour kInk(96, 108, 124);
const wxColour kGold(222, 170, 40);
const wxColour kShapeKey(255, 0, 255);  // the splash's cut-away colour

using Painter = std::function<void(wxGraphicsContext&)>;

wxImage Paint(int width, int height, double scale, const Painter& paint) {
  wxImage image(width, height);
  image.InitAlpha();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.SetAlpha(x, y, 0);
  }
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromImage(image));
  gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
  gc->Scale(scale, scale);
  paint(*gc);
  gc.reset();  // writes the drawing back into the image
  return image;
}

// An icon drawn on the 16-unit grid at size x size pixels.
wxImage Icon(int size, const Painter& paint) { return Paint(size, size, size / 16.0, paint); }

// Cells side by side, as an image strip.
wxImage Strip(int cell, const std::vector<Painter>& painters) {
  wxImage strip = Paint(cell * static_cast<int>(painters.size()), cell, 1, [](wxGraphicsContext&) {});
  for (size_t i = 0; i < painters.size(); ++i) {
    wxImage one = Icon(cell, painters[i]);
    strip.Paste(one, static_cast<int>(i) * cell, 0, wxIMAGE_ALPHA_BLEND_COMPOSE);
  }
  return strip;
}

void SetStroke(wxGraphicsContext& gc, const wxColour& colour, double width) {
  gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour, width).Join(wxJOIN_ROUND).Cap(wxCAP_ROUND)));
}

void VerticalFill(wxGraphicsContext& gc, double y0, double y1, const wxColour& top, const wxColour& bottom) {
  gc.SetBrush(gc.CreateLinearGradientBrush(0, y0, 0, y1, top, bottom));
}

void AddHalfEllipse(wxGraphicsPath& path, double cx, double cy, double rx, double ry, bool lower) {
  const double k = 0.5523;  // cubic approximation of a quarter circle
  double s = lower ? 1 : -1;
  path.MoveToPoint(cx - rx, cy);
  path.AddCurveToPoint(cx - rx, cy + s * k * ry, cx - k * rx, cy + s * ry, cx, cy + s * ry);
  path.AddCurveToPoint(cx + k * rx, cy + s * ry, cx + rx, cy + s * k * ry, cx + rx, cy);
}

// A database drum: the symbol of the program.
void Cylinder(wxGraphicsContext& gc, double x, double y, double w, double h, const wxColour& fill, double line) {
  double rx = w / 2, ry = h * 0.17, cx = x + rx;
  wxColour edge = fill.ChangeLightness(62);

  wxGraphicsPath body = gc.CreatePath();
  body.MoveToPoint(x, y + ry);
  body.AddLineToPoint(x, y + h - ry);
  body.AddCurveToPoint(x, y + h - ry + 0.5523 * ry, cx - 0.5523 * rx, y + h, cx, y + h);
  body.AddCurveToPoint(cx + 0.5523 * rx, y + h, x + w, y + h - ry + 0.5523 * ry, x + w, y + h - ry);
  body.AddLineToPoint(x + w, y + ry);
  body.CloseSubpath();
  gc.SetBrush(gc.CreateLinearGradientBrush(x, 0, x + w, 0, fill.ChangeLightness(88), fill.ChangeLightness(118)));
  SetStroke(gc, edge, line);
  gc.DrawPath(body);

  // The rims of the stacked disks.
  for (double band : {h / 3, 2 * h / 3}) {
    wxGraphicsPath rim = gc.CreatePath();
    AddHalfEllipse(rim, cx, y + ry + band - ry * 0.5, rx, ry, true);
    SetStroke(gc, fill.ChangeLightness(145), line * 0.8);
    gc.StrokePath(rim);
  }

  gc.SetBrush(gc.CreateLinearGradientBrush(x, y, x + w, y + 2 * ry, fill.ChangeLightness(150), fill.ChangeLightness(120)));
  SetStroke(gc, edge, line);
  gc.DrawEllipse(x, y, w, 2 * ry);
}

// The circular arrow that stands for bringing data back.
void ReviveArrow(wxGraphicsContext& gc, double cx, double cy, double r, double width, const wxColour& colour) {
  const double start = M_PI * 0.95, end = M_PI * 2.35;
  wxGraphicsPath arc = gc.CreatePath();
  arc.AddArc(cx, cy, r, start, end, true);
  SetStroke(gc, colour, width);
  gc.StrokePath(arc);
  // Arrow head at the end of the arc, pointing along it.
  double ex = cx + r * std::cos(end), ey = cy + r * std::sin(end);
  double tx = -std::sin(end), ty = std::cos(end);  // direction of travel
  double nx = std::cos(end), ny = std::sin(end);   // outward
  double len = width * 2.1, half = width * 1.5;
  wxGraphicsPath head = gc.CreatePath();
  head.MoveToPoint(ex + tx * len, ey + ty * len);
  head.AddLineToPoint(ex + nx * half, ey + ny * half);
  head.AddLineToPoint(ex - nx * half, ey - ny * half);
  head.CloseSubpath();
  gc.SetPen(*wxTRANSPARENT_PEN);
  gc.SetBrush(wxBrush(colour));
  gc.FillPath(head);
}

void Emblem(wxGraphicsContext& gc) {
  Cylinder(gc, 2.2, 1.5, 9.2, 12.4, kBlue, 0.8);
  ReviveArrow(gc, 11.4, 11.2, 3.1, 1.35, kGreen);
}

void Folder(wxGraphicsContext& gc) {
  wxColour edge = kAmber.ChangeLightness(60);
  wxGraphicsPath back = gc.CreatePath();
  back.MoveToPoint(1.5, 3.5);
  back.AddLineToPoint(6, 3.5);
  back.AddLineToPoint(7.5, 5);
  back.AddLineToPoint(14.5, 5);
  back.AddLineToPoint(14.5, 13.5);
  back.AddLineToPoint(1.5, 13.5);
  back.CloseSubpath();
  VerticalFill(gc, 3.5, 13.5, kAmber.ChangeLightness(95), kAmber.ChangeLightness(80));
  SetStroke(gc, edge, 1);
  gc.DrawPath(back);
  wxGraphicsPath front = gc.CreatePath();
  front.MoveToPoint(1.5, 13.5);
  front.AddLineToPoint(3.5, 7.5);
  front.AddLineToPoint(15.5, 7.5);
  front.AddLineToPoint(13.5, 13.5);
  front.CloseSubpath();
  VerticalFill(gc, 7.5, 13.5, kAmber.ChangeLightness(135), kAmber);
  gc.DrawPath(front);
}

void StopSign(wxGraphicsContext& gc) {
  wxGraphicsPath octagon = gc.CreatePath();
  for (int i = 0; i < 8; ++i) {
    double a = M_PI / 8 + i * M_PI / 4;
    double px = 8 + 6.9 * std::cos(a), py = 8 + 6.9 * std::sin(a);
    if (i == 0) octagon.MoveToPoint(px, py);
    else octagon.AddLineToPoint(px, py);
  }
  octagon.CloseSubpath();
  VerticalFill(gc, 1, 15, kRed.ChangeLightness(130), kRed.ChangeLightness(90));
  SetStroke(gc, kRed.ChangeLightness(55), 1);
  gc.DrawPath(octagon);
  gc.SetPen(*wxTRANSPARENT_PEN);
  gc.SetBrush(wxBrush(*wxWHITE));
  gc.DrawRoundedRectangle(5, 5, 6, 6, 1);
}

void SaveDrum(wxGraphicsContext& gc) {
  Cylinder(gc, 1.5, 4.5, 9, 10.5, kBlue, 0.9);
  // Arrow down into the drum.
  SetStroke(gc, kGreen.ChangeLightness(70), 0.8);
  gc.SetBrush(gc.CreateLinearGradientBrush(0, 0.5, 0, 9.5, kGreen.ChangeLightness(130), kGreen));
  wxGraphicsPath arrow = gc.CreatePath();
  arrow.MoveToPoint(10.5, 0.7);
  arrow.AddLineToPoint(13.5, 0.7);
  arrow.AddLineToPoint(13.5, 5);
  arrow.AddLineToPoint(15.5, 5);
  arrow.AddLineToPoint(12, 9.3);
  arrow.AddLineToPoint(8.5, 5);
  arrow.AddLineToPoint(10.5, 5);
  arrow.CloseSubpath();
  gc.DrawPath(arrow);
}

void Page(wxGraphicsContext& gc, bool shaded) {
  wxGraphicsPath page = gc.CreatePath();
  page.MoveToPoint(2.5, 0.5);
  page.AddLineToPoint(10, 0.5);
  page.AddLineToPoint(13.5, 4);
  page.AddLineToPoint(13.5, 15.5);
  page.AddLineToPoint(2.5, 15.5);
  page.CloseSubpath();
  if (shaded) VerticalFill(gc, 0.5, 15.5, kPaper, wxColour(226, 232, 240));
  else gc.SetBrush(wxBrush(kPaper));
  SetStroke(gc, kInk, 1);
  gc.DrawPath(page);
  wxGraphicsPath fold = gc.CreatePath();
  fold.MoveToPoint(10, 0.5);
  fold.AddLineToPoint(10, 4);
  fold.AddLineToPoint(13.5, 4);
  gc.StrokePath(fold);
  SetStroke(gc, shaded ? kBlue : kInk, 1);
  for (double y : {6.5, 9.0, 11.5}) gc.StrokeLine(4.5, y, 11.5, y);
  gc.StrokeLine(4.5, 14, 8.5, 14);
}

void RoundBadge(wxGraphicsContext& gc) {
  gc.SetBrush(gc.CreateRadialGradientBrush(6.5, 5, 6.5, 5, 9, kSky, kBlue.ChangeLightness(85)));
  SetStroke(gc, kNavy, 1);
  gc.DrawEllipse(1, 1, 14, 14);
}

void HelpBadge(wxGraphicsContext& gc) {
  RoundBadge(gc);
  SetStroke(gc, *wxWHITE, 2);
  wxGraphicsPath hook = gc.CreatePath();
  hook.MoveToPoint(5.6, 6.2);
  hook.AddCurveToPoint(5.6, 3.6, 10.6, 3.4, 10.6, 6.1);
  hook.AddCurveToPoint(10.6, 8, 8, 7.8, 8, 9.9);
  gc.StrokePath(hook);
  gc.SetPen(*wxTRANSPARENT_PEN);
  gc.SetBrush(wxBrush(*wxWHITE));
  gc.DrawEllipse(6.8, 11, 2.4, 2.4);
}

void AboutBadge(wxGraphicsContext& gc) {
  RoundBadge(gc);
  gc.SetPen(*wxTRANSPARENT_PEN);
  gc.SetBrush(wxBrush(*wxWHITE));
  gc.DrawEllipse(6.8, 3.2, 2.4, 2.4);
  gc.DrawRoundedRectangle(6.9, 6.6, 2.2, 6.4, 1);
}

void TableGrid(wxGraphicsContext& gc) {
  gc.SetBrush(wxBrush(kPaper));
  SetStroke(gc, kNavy, 1);
  gc.DrawRectangle(1.5, 2.5, 13, 11);
  gc.SetPen(*wxTRANSPARENT_PEN);
  VerticalFill(gc, 3, 6, kSky, kBlue);
  gc.DrawRectangle(2, 3, 12, 3);
  SetStroke(gc, kInk, 0.8);
  gc.StrokeLine(2, 8.5, 14, 8.5);
  gc.StrokeLine(2, 11, 14, 11);
  gc.StrokeLine(6, 6, 6, 13.5);
  gc.StrokeLine(10, 6, 10, 13.5);
}

void QueryGlass(wxGraphicsContext& gc) {
  TableGrid(gc);
  gc.SetBrush(wxBrush(wxColour(255, 255, 255, 200)));
  SetStroke(gc, kGreen.ChangeLightness(70), 1.4);
  gc.DrawEllipse(7.2, 6.8, 5.2, 5.2);
  SetStroke(gc, kGreen.ChangeLightness(70), 2);
  gc.StrokeLine(12, 11.6, 14.6, 14.2);
}

void Relationship(wxGraphicsContext& gc) {
  SetStroke(gc, kInk, 1.2);
  gc.StrokeLine(5, 5, 11, 11);
  for (auto [x, y] : {std::pair{0.5, 0.5}, std::pair{8.5, 8.5}}) {
    gc.SetBrush(wxBrush(kPaper));
    SetStroke(gc, kNavy, 1);
    gc.DrawRectangle(x + 0.5, y + 0.5, 6, 6);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(kBlue));
    gc.DrawRectangle(x + 1, y + 1, 5, 2);
  }
}

void IndexKey(wxGraphicsContext& gc) {
  SetStroke(gc, kGold.ChangeLightness(55), 1);
  gc.SetBrush(gc.CreateLinearGradientBrush(0, 2, 0, 10, kGold.ChangeLightness(140), kGold));
  gc.DrawEllipse(1, 2.5, 7, 7);
  wxGraphicsPath shaft = gc.CreatePath();
  shaft.MoveToPoint(7.4, 5);
  shaft.AddLineToPoint(15, 5);
  shaft.AddLineToPoint(15, 9);
  shaft.AddLineToPoint(13.5, 9);
  shaft.AddLineToPoint(13.5, 7.5);
  shaft.AddLineToPoint(12, 7.5);
  shaft.AddLineToPoint(12, 9.5);
  shaft.AddLineToPoint(10.5, 9.5);
  shaft.AddLineToPoint(10.5, 7.5);
  shaft.AddLineToPoint(7.4, 7.5);
  shaft.CloseSubpath();
  gc.DrawPath(shaft);
  gc.SetBrush(wxBrush(kPaper));
  gc.DrawEllipse(2.8, 4.8, 2.4, 2.4);
}

// Asked for in points: a pixel size would make the toolkit ask the desktop for its
// default font, and there is no desktop at build time. Drawn at 96 dots per inch.
wxFont TextFont(double pixels, bool bold) {
  wxFontInfo info(pixels * 0.75);
  info.FaceName("DejaVu Sans").Family(wxFONTFAMILY_SWISS);
  if (bold) info.Bold();
  return wxFont(info);
}

// Faint rows and columns that recall the records the program brings back.
void Rows(wxGraphicsContext& gc, double x0, double x1, double y0, double y1, double pitch) {
  SetStroke(gc, wxColour(255, 255, 255, 26), 1);
  for (double y = y0; y <= y1; y += pitch) gc.StrokeLine(x0, y, x1, y);
  for (double x = x0; x <= x1; x += pitch * 3.2) gc.StrokeLine(x, y0, x, y1);
}

void Text(wxGraphicsContext& gc, const char* utf8, double x, double y, double pixels, bool bold, const wxColour& colour) {
  gc.SetFont(TextFont(pixels, bold), colour);
  gc.DrawText(wxString::FromUTF8(utf8), x, y);
}

wxImage Splash() {
  const int width = 550, height = 330;
  wxImage picture = Paint(width, height, 1, [](wxGraphicsContext& gc) {
    const double cardX = 8, cardY = 40, cardW = 534, cardH = 282;
    wxGraphicsPath card = gc.CreatePath();
    card.AddRoundedRectangle(cardX, cardY, cardW, cardH, 22);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(gc.CreateLinearGradientBrush(cardX, cardY, cardX + cardW, cardY + cardH, kNavy, kBlue));
    gc.FillPath(card);

    gc.PushState();
    gc.Clip(cardX + 200, cardY + 170, cardW - 210, cardH - 180);
    Rows(gc, cardX + 200, cardX + cardW, cardY + 170, cardY + cardH, 18);
    gc.PopState();

    // The emblem's disc stands out of the card at the top left.
    gc.SetBrush(gc.CreateRadialGradientBrush(110, 96, 110, 96, 92, kPaper, wxColour(214, 226, 242)));
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kSky, 6)));
    gc.DrawEllipse(30, 8, 168, 168);
    gc.PushState();
    gc.Translate(54, 28);
    gc.Scale(7.6, 7.6);
    Emblem(gc);
    gc.PopState();

    Text(gc, "Ombrell", 218, 60, 28, false, kSky);
    Text(gc, "Tabrevive", 216, 88, 52, true, *wxWHITE);
    Text(gc, "(Demo) v22.0", 220, 150, 19, false, kSky);
    Text(gc, "Gets tables, queries and relationships", 40, 214, 16, false, *wxWHITE);
    Text(gc, "back out of damaged Access databases.", 40, 236, 16, false, *wxWHITE);
    SetStroke(gc, kGreen, 3);
    gc.StrokeLine(40, 274, 160, 274);
    Text(gc, ".mdb  \u00b7  .accdb", 40, 284, 14, false, kSky);
  });
  // The window is cut to the picture's shape: every pixel is either fully part of
  // it or the cut-away colour, so no soft edge blends into that colour.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (picture.GetAlpha(x, y) < 128) picture.SetRGB(x, y, kShapeKey.Red(), kShapeKey.Green(), kShapeKey.Blue());
    }
  }
  picture.ClearAlpha();
  return picture;
}

wxImage AboutPicture() {
  return Paint(395, 85, 1, [](wxGraphicsContext& gc) {
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 395, 85, kNavy, kBlue));
    gc.DrawRectangle(0, 0, 395, 85);
    Rows(gc, 220, 395, 8, 85, 14);
    gc.SetBrush(gc.CreateRadialGradientBrush(42, 40, 42, 40, 38, kPaper, wxColour(214, 226, 242)));
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kSky, 3)));
    gc.DrawEllipse(10, 9, 67, 67);
    gc.PushState();
    gc.Translate(20, 17);
    gc.Scale(3.1, 3.1);
    Emblem(gc);
    gc.PopState();
    Text(gc, "Ombrell Tabrevive", 92, 16, 28, true, *wxWHITE);
    Text(gc, "(Demo) v22.0", 94, 52, 15, false, kSky);
  });
}

struct Entry {
  UINT id;
  std::string name;
  wxImage image;
};

std::string PngBytes(const wxImage& image) {
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

bool WriteSource(const std::string& path, const std::vector<Entry>& entries) {
  std::ofstream out(path, std::ios::binary);
  out << "// Made by res/DrawResources.cpp at build time.\n#include \"app/ResourceData.h\"\n\nnamespace {\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string bytes = PngBytes(entries[i].image);
    out << "const unsigned char k" << i << "[] = {";
    for (size_t b = 0; b < bytes.size(); ++b) {
      if (b % 20 == 0) out << "\n";
      out << static_cast<int>(static_cast<unsigned char>(bytes[b])) << ",";
    }
    out << "};\n";
  }
  out << "}  // namespace\n\nconst EmbeddedImage kEmbeddedImages[] = {\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    out << "    {" << entries[i].id << ", " << entries[i].image.GetWidth() << ", " << entries[i].image.GetHeight()
        << ", k" << i << ", sizeof(k" << i << ")},\n";
  }
  out << "};\nconst size_t kEmbeddedImageCount = " << entries.size() << ";\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  wxInitializer init(argc, argv);
  if (!init.IsOk()) return 1;
  wxInitAllImageHandlers();

  std::vector<Painter> buttons = {Folder, StopSign, SaveDrum, [](wxGraphicsContext& gc) { Page(gc, true); },
                                  HelpBadge, AboutBadge};
  std::vector<Entry> entries = {
      {IDB_RIBBON_SMALL, "ribbon-16", Strip(16, buttons)},
      {IDB_RIBBON_LARGE, "ribbon-32", Strip(32, buttons)},
      {IDB_PANEL_ICONS, "panel-icons", Strip(16, {TableGrid, Emblem})},
      {IDB_TREE_IMAGES, "tree", Strip(16, {TableGrid, QueryGlass, Relationship, IndexKey})},
      {IDB_HELP_BUTTON, "help-button", Icon(16, HelpBadge)},
      {IDB_APPLICATION_BUTTON, "application-button", Icon(22, Emblem)},
      {IDI_LOG_PANE, "log-pane", Icon(16, [](wxGraphicsContext& gc) { Page(gc, false); })},
      {IDI_LOG_PANE_HC, "log-pane-hc", Icon(16, [](wxGraphicsContext& gc) { Page(gc, true); })},
      {IDB_SPLASH, "splash", Splash()},
      {IDB_ABOUT, "about", AboutPicture()},
  };
  for (int size : {16, 24, 32, 48, 64, 128, 256}) entries.push_back({IDR_MAINFRAME, "icon-" + std::to_string(size), Icon(size, Emblem)});

  std::string dir = argv[1];
  wxFileName::Mkdir(dir + "/png", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  for (const Entry& e : entries) e.image.SaveFile(dir + "/png/" + std::to_string(e.id) + "-" + e.name + ".png", wxBITMAP_TYPE_PNG);
  if (!WriteSource(dir + "/ResourceData.cpp.new", entries)) return 1;
  // Replace only when complete, so an interrupted run leaves no half file.
  return std::rename((dir + "/ResourceData.cpp.new").c_str(), (dir + "/ResourceData.cpp").c_str()) == 0 ? 0 : 1;
}
