#include "platform/ui/CListCtrl.h"

#include <algorithm>

#include <wx/listctrl.h>

#include "platform/core/WideText.h"
#include "platform/ui/ShowCommands.h"
#include "platform/ui/UiThread.h"

namespace {

// Often enough to look live, seldom enough that a worker adding rows as fast as it
// can is not slowed by repainting.
constexpr int kRefreshIntervalMs = 40;
constexpr int kFewestDrawnUnits = 16;

wxString ToWx(std::u16string_view s) { return wxString::FromUTF8(text::ToUtf8(s)); }
std::u16string FromWx(const wxString& s) { return text::FromUtf8(s.utf8_string()); }

}  // namespace

// The toolkit's list in virtual mode: it asks for the texts of the rows it draws.
class CListCtrl::View : public wxListCtrl {
 public:
  View(CListCtrl& owner, wxWindow* parent, UINT id, long style)
      : wxListCtrl(parent, static_cast<int>(id), wxDefaultPosition, wxDefaultSize, style), m_owner(&owner) {
    GetTargetWindow()->PushEventHandler(&m_paintWatch);
  }
  // The window and its owner may go in either order (the owner lives in a window
  // of its own, or beside the window): the one left behind forgets the other.
  ~View() override {
    GetTargetWindow()->PopEventHandler();
    if (m_owner) m_owner->m_pView = nullptr;
  }
  void ForgetOwner() { m_owner = nullptr; }

  // The toolkit has no call for the header's font alone.
  void SetHeaderFont(const wxFont& font) {
    if (wxWindow* header = Header()) header->SetFont(font);
  }

  // Every change of the scroll position passes here. The toolkit's list repaints
  // its header when a scroll begins, before the position moves, so the header
  // would keep the columns where they were while the rows move on: it is painted
  // again once the position has moved.
  void SetScrollPos(int orient, int pos, bool refresh = true) override {
    wxListCtrl::SetScrollPos(orient, pos, refresh);
    if (orient != wxHORIZONTAL) return;
    if (wxWindow* header = Header()) header->Refresh(false);
  }

 protected:
  wxString OnGetItemText(long item, long column) const override {
    if (!m_owner) return {};
    if (m_paintWatch.painting) m_owner->CountDrawnRow(item, m_paintWatch.paints);
    // The toolkit measures the whole text to fit it to the column: it gets no more
    // than the column can show, at two pixels a character at the least.
    const std::u16string cell = m_owner->CellText(item, column);
    const size_t fits = static_cast<size_t>(std::max(kFewestDrawnUnits, GetColumnWidth(static_cast<int>(column)) / 2));
    return ToWx(text::CutToWholeCharacters(cell, fits));
  }

 private:
  // Sees each paint of the rows' window through, so that the texts asked for
  // meanwhile are known to be drawn.
  class PaintWatch : public wxEvtHandler {
   public:
    bool ProcessEvent(wxEvent& event) override {
      if (event.GetEventType() != wxEVT_PAINT) return wxEvtHandler::ProcessEvent(event);
      painting = true;
      ++paints;
      const bool handled = wxEvtHandler::ProcessEvent(event);
      painting = false;
      return handled;
    }
    bool painting = false;
    int paints = 0;
  };

  // The child window beside the one the rows are drawn in.
  wxWindow* Header() {
    for (wxWindow* child : GetChildren()) {
      if (child != GetTargetWindow()) return child;
    }
    return nullptr;
  }

  CListCtrl* m_owner;
  PaintWatch m_paintWatch;
};

CListCtrl::CListCtrl() = default;

CListCtrl::~CListCtrl() {
  m_refresh.reset();
  if (m_pView) m_pView->ForgetOwner();
}

bool CListCtrl::Create(wxWindow* parent, UINT id, unsigned style) {
  long wxStyle = wxLC_REPORT | wxLC_VIRTUAL;
  if (style & NoColumnHeader) wxStyle |= wxLC_NO_HEADER;
  if (style & SingleSelection) wxStyle |= wxLC_SINGLE_SEL;
  if (style & GridLines) wxStyle |= wxLC_HRULES | wxLC_VRULES;
  wxStyle |= (style & Border) ? wxBORDER_THEME : wxBORDER_NONE;
  m_pView = new View(*this, parent, id, wxStyle);
  m_refresh = std::make_unique<CoalescedRefresh>(kRefreshIntervalMs, [this] { Flush(); });
  return m_pView->GetHandle() != nullptr;
}

wxWindow* CListCtrl::GetWindow() const { return m_pView; }

int CListCtrl::InsertColumn(int column, const std::u16string& heading, int format, int width) {
  if (column < 0) return -1;
  int result = -1;
  RunOnUiThread([&] {
    if (!m_pView) return;
    // The lock is not held across the toolkit's calls: they may ask for cell texts.
    column = std::min(column, GetColumnCount());
    wxListColumnFormat align = format == LVCFMT_LEFT ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT;
    result = static_cast<int>(m_pView->InsertColumn(column, ToWx(heading), align, width));
    if (result < 0) return;
    std::lock_guard lock(m_mutex);
    ++m_nColumns;
    m_rows.InsertCell(static_cast<size_t>(result));
  });
  return result;
}

BOOL CListCtrl::DeleteColumn(int column) {
  BOOL ok = FALSE;
  RunOnUiThread([&] {
    if (!m_pView || column < 0 || column >= GetColumnCount() || !m_pView->DeleteColumn(column)) return;
    std::lock_guard lock(m_mutex);
    --m_nColumns;
    m_rows.EraseCell(static_cast<size_t>(column));
    ok = TRUE;
  });
  if (ok) m_refresh->Request();
  return ok;
}

int CListCtrl::GetColumnCount() {
  std::lock_guard lock(m_mutex);
  return m_nColumns;
}

std::u16string CListCtrl::GetColumnHeading(int column) {
  std::u16string heading;
  RunOnUiThread([&] {
    wxListItem info;
    info.SetMask(wxLIST_MASK_TEXT);
    if (m_pView && column >= 0 && column < m_pView->GetColumnCount() && m_pView->GetColumn(column, info)) {
      heading = FromWx(info.GetText());
    }
  });
  return heading;
}

int CListCtrl::GetColumnWidth(int column) {
  int width = 0;
  RunOnUiThread([&] {
    if (m_pView && column >= 0 && column < m_pView->GetColumnCount()) width = m_pView->GetColumnWidth(column);
  });
  return width;
}

int CListCtrl::GetItemCount() {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_rows.size());
}

void CListCtrl::SetCellTextLimit(size_t units) {
  std::lock_guard lock(m_mutex);
  m_nCellTextLimit = units;
}

std::u16string_view CListCtrl::Kept(std::u16string_view text) const {
  return m_nCellTextLimit ? text::CutToWholeCharacters(text, m_nCellTextLimit) : text;
}

int CListCtrl::InsertItem(int item, const std::u16string& text) {
  if (item < 0) return -1;
  {
    std::lock_guard lock(m_mutex);
    item = std::min(item, static_cast<int>(m_rows.size()));
    m_rows.Insert(static_cast<size_t>(item), Kept(text));
  }
  m_refresh->Request();
  return item;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const std::u16string& text) {
  {
    std::lock_guard lock(m_mutex);
    if (item < 0 || item >= static_cast<int>(m_rows.size())) return FALSE;
    if (subItem < 0 || (subItem > 0 && subItem >= m_nColumns)) return FALSE;
    m_rows.Set(static_cast<size_t>(item), static_cast<size_t>(subItem), Kept(text));
  }
  m_refresh->Request();
  return TRUE;
}

std::u16string CListCtrl::GetItemText(int item, int subItem) { return CellText(item, subItem); }

std::u16string CListCtrl::CellText(long item, long column) {
  std::lock_guard lock(m_mutex);
  if (item < 0 || column < 0) return {};
  return m_rows.Get(static_cast<size_t>(item), static_cast<size_t>(column));
}

void CListCtrl::CountDrawnRow(long item, int paint) {
  if (paint != m_nLastCountedPaint) {
    m_nLastCountedPaint = paint;
    ++m_nRowPaints;
  }
  m_nLastDrawnRow = std::max(m_nLastDrawnRow, static_cast<int>(item));
}

BOOL CListCtrl::DeleteItem(int item) {
  {
    std::lock_guard lock(m_mutex);
    if (item < 0 || item >= static_cast<int>(m_rows.size())) return FALSE;
    m_rows.Erase(static_cast<size_t>(item));
  }
  m_refresh->Request();
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  {
    std::lock_guard lock(m_mutex);
    m_rows.Clear();
  }
  m_refresh->Request();
  return TRUE;
}

void CListCtrl::ShowWindow(int showCommand) {
  RunOnUiThread([&] {
    if (m_pView) m_pView->Show(showCommand != SW_HIDE);
  });
}

bool CListCtrl::IsWindowVisible() {
  bool visible = false;
  RunOnUiThread([&] { visible = m_pView && m_pView->IsShown(); });
  return visible;
}

void CListCtrl::SetFont(const wxFont& font) {
  RunOnUiThread([&] {
    if (m_pView) m_pView->SetFont(font);
  });
}

void CListCtrl::SetHeaderFont(const wxFont& font) {
  RunOnUiThread([&] {
    if (m_pView) m_pView->SetHeaderFont(font);
  });
}

void CListCtrl::MoveWindow(const wxRect& rect) {
  RunOnUiThread([&] {
    if (m_pView) m_pView->SetSize(rect);
  });
}

void CListCtrl::FlushView() {
  if (m_refresh) m_refresh->FlushNow();
}

int CListCtrl::GetViewItemCount() const { return m_pView ? m_pView->GetItemCount() : 0; }

int CListCtrl::GetTopIndex() const {
  return m_pView && m_pView->GetItemCount() > 0 ? static_cast<int>(m_pView->GetTopItem()) : 0;
}

int CListCtrl::GetCountPerPage() const { return m_pView ? m_pView->GetCountPerPage() : 0; }

void CListCtrl::EnsureVisible(int item) {
  if (m_pView && item >= 0 && item < m_pView->GetItemCount()) m_pView->EnsureVisible(item);
}

void CListCtrl::Flush() {
  if (!m_pView) return;
  long count;
  {
    std::lock_guard lock(m_mutex);
    count = static_cast<long>(m_rows.size());
  }
  if (m_pView->GetItemCount() != count) m_pView->SetItemCount(count);
  m_pView->Refresh();
  // After a change of its row count the toolkit's list lays its rows out again
  // only when the event loop is idle, and a paint that comes first draws no rows
  // at all: while a worker keeps the loop busy the body flickers blank or stays
  // blank. Update lays the rows out and paints them now.
  m_pView->Update();
}
