#pragma once
#include <string>
#include <vector>

#include <wx/popupwin.h>

// The small window a tooltip shows: the text on the desktop's tip colours,
// wrapped at word breaks to at most the given width (no limit when it is 0 or less).
class ToolTipPopup : public wxPopupWindow {
 public:
  ToolTipPopup(wxWindow* parent, const std::u16string& text, int maxWidth);

  const std::u16string& Text() const { return m_text; }

 private:
  void Layout(int maxWidth);
  void OnPaint(wxPaintEvent& event);

  std::u16string m_text;
  std::vector<wxString> m_lines;
  int m_lineHeight = 0;
};
