#pragma once
#include <set>
#include <string>

#include <wx/ribbon/bar.h>

#include "platform/core/WinTypes.h"

class wxRibbonButtonBar;
class wxRibbonPanel;
class wxStaticBitmap;

// The frame's ribbon. It shows no context menu, keeps the application button at
// the left of its tab row, and knows which of its buttons are enabled.
class CRibbonBarCls : public wxRibbonBar {
 public:
  CRibbonBarCls(wxWindow* parent, int id);

  // The application button: an image with a tooltip, at the start of the tab row.
  void SetApplicationButton(const wxBitmap& image, const std::u16string& toolTip);
  wxWindow* GetApplicationButton() const;

  // A button bar whose enable state this ribbon can tell.
  wxRibbonButtonBar* CreateButtonBar(wxRibbonPanel* panel);
  bool IsButtonEnabled(int id) const;

 private:
  class ButtonBar;
  friend class ButtonBar;

  std::set<int> m_disabledButtons;
  wxStaticBitmap* m_pApplicationButton = nullptr;
};
