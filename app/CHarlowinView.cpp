#include "app/CHarlowinView.h"

#include "app/CMainFrame.h"
#include "app/Resource.h"

CHarlowinView::CHarlowinView(wxWindow* parent, CMainFrame* frame)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
  // A preview host that cannot be made leaves the view empty; the program still
  // starts.
  auto* host = new COmbrellStatic;
  if (host->Create(this, IDC_PREVIEW_HOST)) {
    m_wndPreviewHost = host;
  } else if (host->GetHandle()) {
    host->Destroy();
  } else {
    delete host;
  }
  frame->m_pView = this;
  Bind(wxEVT_SIZE, &CHarlowinView::OnSize, this);
}

void CHarlowinView::OnSize(wxSizeEvent&) {
  if (m_wndPreviewHost) m_wndPreviewHost->SetSize(GetClientSize());
}
