// Tooltips for item texts cut off at the right edge. The tools are row slots at
// fixed positions; the item under the cursor decides the text when a tip is due.
#include <wx/window.h>

#include "platform/core/WideText.h"
#include "treectrl/CCheckTree.h"

namespace {

// Tool ids are this plus the row number, so row 0 uses 10000.
constexpr UINT kFirstToolId = 10000;
constexpr int kDefaultTipWidth = 200;
constexpr size_t kTipLength = 78;          // characters of the text a tip shows
constexpr size_t kTipBuffer = 80;          // the notification's buffer, terminator included
constexpr int kRightEdgeAllowance = 3;     // a text ending this close to the edge counts as visible

// The first bytes of UTF-8 text that fit in limit, not cutting a character.
std::string CutUtf8(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

int CCheckTree::GetTipWidth() {
  wxWindow* window = GetWxWindow();
  wxWindow* parent = window ? window->GetParent() : nullptr;
  if (!parent) return kDefaultTipWidth;
  RECT tree;
  GetWindowRect(&tree);
  // A tree 400 wide gives 300; a tree 240 wide gives 180, which is below 200, so half the parent's
  // width is used.
  const int threeQuarters = tree.Width() * 3 / 4;
  return threeQuarters >= kDefaultTipWidth ? threeQuarters : parent->GetSize().x / 2;
}

void CCheckTree::RebuildToolTips() {
  if (!m_pToolTip || !m_pToolTip->GetSafeHwnd()) return;
  m_pToolTip->SetMaxTipWidth(GetTipWidth());
  // The old tools are removed using the ids from the last build.
  for (int i = 0; i < m_nToolCount; ++i) m_pToolTip->DelTool(m_hWnd, kFirstToolId + static_cast<UINT>(i));
  m_nToolCount = 0;

  RECT first{};
  const HTREEITEM top = GetFirstVisibleItem();
  // The row height is taken from the first visible item and is 0 when no item is visible.
  const int height = top && CTreeCtrl::GetItemRect(top, &first, FALSE) ? first.Height() : 0;
  const int rows = static_cast<int>(GetVisibleCount());
  RECT client;
  GetClientRect(&client);
  for (int r = 0; r < rows; ++r) {
    const RECT slot{client.left, r * height, client.right, r * height + height - 1};
    // The text is a callback, so it is chosen only when a tip is due, from the item under the
    // cursor.
    m_pToolTip->AddTool(m_hWnd, LPSTR_TEXTCALLBACKW, slot, kFirstToolId + static_cast<UINT>(r));
  }
  m_nToolCount = rows;
  NotifyParent(WM_CHECKTREE_INIT_TOOLTIP, nullptr, reinterpret_cast<LPARAM>(m_pToolTip.get()));
}

BOOL CCheckTree::GetToolTipText(BOOL, std::u16string& text) {
  text.clear();
  POINT point = GetMessagePos();
  ScreenToClient(&point);
  UINT hitFlags = 0;
  const HTREEITEM hit = HitTest(point, &hitFlags);
  if (!hit || (hitFlags & TVHT_ONITEM) == 0) return FALSE;
  const CHECKTREEDATA* d = Record(hit);
  if (!d) return FALSE;
  RECT client;
  GetClientRect(&client);
  // With a client right edge of 300, a text ending at 297 counts as fully shown and gets no tip;
  // one ending at 298 does.
  if (d->nTextRight <= client.right - kRightEdgeAllowance) return FALSE;
  if (m_pToolTip &&
      NotifyParent(WM_CHECKTREE_DISPLAY_TOOLTIP, hit, reinterpret_cast<LPARAM>(m_pToolTip.get())) != 0) {
    return FALSE;
  }
  text = GetItemText(hit);
  if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->SetMaxTipWidth(GetTipWidth());
  return TRUE;
}

BOOL CCheckTree::OnToolTipText(UINT, NMHDR* header, LRESULT* result) {
  // Requests with id 0 are left alone.
  if (header->idFrom == 0) return FALSE;
  *result = 0;
  std::u16string text;
  if (GetToolTipText(TRUE, text)) {
    // The text is cut to 78 characters, so it always fits the buffer of 80 units.
    text = text.substr(0, kTipLength);
    if (header->code == TTN_NEEDTEXTW) {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
      text.copy(info->szText, kTipBuffer - 1);
      info->szText[std::min(text.size(), kTipBuffer - 1)] = 0;
    } else {
      auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
      // The narrow form is UTF-8, cut at 79 bytes without splitting a character.
      const std::string narrow = CutUtf8(text::ToUtf8(text), kTipBuffer - 1);
      narrow.copy(info->szText, kTipBuffer - 1);
      info->szText[narrow.size()] = 0;
    }
  }
  // Always FALSE, so the notification is never marked as handled here.
  return FALSE;
}

BOOL CCheckTree::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && (header->code == TTN_NEEDTEXTW || header->code == TTN_NEEDTEXTA)) {
    return OnToolTipText(static_cast<UINT>(header->idFrom), header, result);
  }
  return CTreeCtrl::OnNotify(wParam, lParam, result);
}
