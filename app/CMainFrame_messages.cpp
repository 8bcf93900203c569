// Handlers of the messages the jobs send to the frame.
#include "app/CMainFrame.h"
#include "app/COmbrellListCtrl.h"
#include "app/CRibbonStatusBarCls.h"
#include "platform/ui/CCaptionBar.h"
#include "platform/ui/CProgressCtrl.h"

// Any thread. Positions of 0 and below leave the bar as it is.
LRESULT CMainFrame::OnProgressPos(WPARAM wParam, LPARAM) {
  int pos = static_cast<int>(wParam);
  if (pos > 0 && m_wndStatus) m_wndStatus->m_wndProgress->SetPos(pos);
  return 1;
}

// Any thread. A new range always starts from the left.
LRESULT CMainFrame::OnProgressRange(WPARAM wParam, LPARAM lParam) {
  if (!m_wndStatus) return 1;
  m_wndStatus->m_wndProgress->SetPos(0);
  m_wndStatus->m_wndProgress->SetRange32(static_cast<int>(wParam), static_cast<int>(lParam));
  return 1;
}

// Any thread: the sender has put the text into m_strCaption; the bar gets a copy.
LRESULT CMainFrame::OnSetCaptionText(WPARAM, LPARAM) {
  if (m_wndCaption) m_wndCaption->SetText(m_strCaption, CCaptionBar::AlignLeft);
  return 1;
}

// User-interface thread.
LRESULT CMainFrame::OnAppendLogLine(WPARAM, LPARAM) {
  if (m_pLogList) m_pLogList->InsertItem(m_pLogList->GetItemCount(), m_strLogLine);
  return 1;
}
