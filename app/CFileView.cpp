#include "app/CFileView.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "app/CMainFrame.h"
#include "app/Resource.h"
#include "app/ResourceImages.h"

CFileView::CFileView(wxWindow* parent, CMainFrame* frame, UINT id)
    : wxPanel(parent, static_cast<int>(id), wxDefaultPosition, wxSize(200, 200), wxBORDER_NONE | wxWANTS_CHARS),
      m_pFrame(frame) {
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { AdjustLayout(); });
  Bind(wxEVT_PAINT, &CFileView::OnPaint, this);
  Bind(wxEVT_SET_FOCUS, &CFileView::OnSetFocus, this);
  Bind(wxEVT_LEFT_DOWN, &CFileView::OnMouseDown, this);
  Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
  OnCreate();
}

int CFileView::OnCreate() {
  m_pTreeWindow = new wxWindow(this, IDC_FOLDER_TREE, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  m_pTreeWindow->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

  // Four 16x16 images; every listed item shows image 0.
  wxBitmap images = LoadBitmapResource(IDB_TREE_IMAGES);
  if (images.IsOk()) m_imgTree.Add(images);

  m_pFrame->m_pFolderPane = this;
  AdjustLayout();
  return 0;
}

void CFileView::AdjustLayout() {
  if (!m_pTreeWindow) return;
  wxRect client(GetClientSize());
  m_pTreeWindow->SetSize(client.Deflate(1));
  Refresh();
}

void CFileView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (!m_pTreeWindow) return;
  wxRect around = m_pTreeWindow->GetRect().Inflate(1);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(around);
}

void CFileView::OnSetFocus(wxFocusEvent&) {
  if (m_pTreeWindow) m_pTreeWindow->SetFocus();
}

void CFileView::OnMouseDown(wxMouseEvent& event) {
  event.Skip();
  if (m_pTreeWindow) m_pTreeWindow->SetFocus();
}
