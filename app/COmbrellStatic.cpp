#include "app/COmbrellStatic.h"

#include "app/Resource.h"
#include "platform/ui/ShowCommands.h"

namespace {

constexpr int kFirstColumnWidth = 1500;

// Arial with a cell height of 16 pixels.
wxFont ArialFont(wxFontWeight weight) {
  return wxFont(wxFontInfo(wxSize(0, 16)).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Weight(weight));
}

}  // namespace

COmbrellStatic::COmbrellStatic() : m_fontText(ArialFont(wxFONTWEIGHT_NORMAL)), m_fontHeader(ArialFont(wxFONTWEIGHT_BOLD)) {}

bool COmbrellStatic::Create(wxWindow* parent, UINT id) {
  if (!wxWindow::Create(parent, static_cast<int>(id), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE)) return false;
  Bind(wxEVT_SIZE, &COmbrellStatic::OnSize, this);
  return OnCreate() == 0;
}

int COmbrellStatic::OnCreate() {
  if (!m_wndRecordList.Create(this, IDC_RECORD_LIST, CListCtrl::Border | CListCtrl::GridLines)) return -1;
  m_wndRecordList.InsertColumn(0, u"", LVCFMT_LEFT, kFirstColumnWidth);
  m_wndRecordList.SetHeaderFont(m_fontHeader);

  m_wndSqlView.Create(this, IDC_SQL_VIEW);
  m_wndSqlView.ShowWindow(SW_SHOW);
  m_wndSqlView.SetFont(m_fontText);

  m_wndRecordList.ShowWindow(SW_HIDE);
  return 0;
}

void COmbrellStatic::OnSize(wxSizeEvent&) {
  wxRect client(GetClientSize());
  m_wndRecordList.MoveWindow(client);
  m_wndSqlView.MoveWindow(client);
}
