#include "app/CRibbonStatusBarCls.h"

#include <algorithm>

#include "app/Resource.h"
#include "platform/ui/CProgressCtrl.h"

namespace {
// The progress bar's edges: from x = 270 to 250 pixels before the right end, from
// y = 3 to y = 20.
constexpr int kProgressLeft = 270;
constexpr int kProgressRightGap = 250;
constexpr int kProgressTop = 3;
constexpr int kProgressBottom = 20;
}  // namespace

CRibbonStatusBarCls::CRibbonStatusBarCls(wxWindow* parent, int id)
    : wxStatusBar(parent, id, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP) {
  m_wndProgress = new CProgressCtrl(this, IDC_PROGRESS);
  Bind(wxEVT_SIZE, &CRibbonStatusBarCls::OnSize, this);
  Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}

wxRect CRibbonStatusBarCls::ProgressRect(int statusBarWidth) {
  int right = statusBarWidth - kProgressRightGap;
  return wxRect(kProgressLeft, kProgressTop, std::max(0, right - kProgressLeft), kProgressBottom - kProgressTop);
}

void CRibbonStatusBarCls::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (m_wndProgress) m_wndProgress->SetSize(ProgressRect(GetSize().x));
}
