// What the recovery workflow asks of the window, done with the frame's controls.
// Workers call these: the texts travel in m_strCaption and m_strLogLine with the
// frame's synchronous messages, and each control runs its calls on the
// user-interface thread.
#include "app/CMainFrame.h"
#include "app/COmbrellStatic.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/ShowCommands.h"

namespace {

CProgressCtrl* ProgressOf(const CMainFrame& frame) { return frame.m_wndStatus ? frame.m_wndStatus->m_wndProgress : nullptr; }

}  // namespace

void CMainFrame::SendLogLine(const std::u16string& line) {
  m_strLogLine = line;
  SendMessageW(m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
}

void CMainFrame::SendCaptionText(const std::u16string& text) {
  m_strCaption = text;
  SendMessageW(m_hWnd, WM_SET_CAPTION_TEXT, 0, 0);
}

void CMainFrame::ShowMessage(const std::u16string& text) {
  MessageBoxW(m_hWnd, text, kProductTitle, MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::ShowQuerySql(const std::u16string& sql) {
  if (!m_pPreview) return;
  m_pPreview->m_wndRecordList.ShowWindow(SW_HIDE);
  m_pPreview->m_wndSqlView.ShowWindow(SW_SHOW);
  m_pPreview->m_wndSqlView.SetWindowText(sql);
}

void CMainFrame::ShowProgress(bool show) {
  if (CProgressCtrl* progress = ProgressOf(*this)) progress->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMainFrame::SetProgressRange(int upper) {
  if (CProgressCtrl* progress = ProgressOf(*this)) progress->SetRange32(0, upper);
}

void CMainFrame::SetProgressPos(int pos) {
  if (CProgressCtrl* progress = ProgressOf(*this)) progress->SetPos(pos);
}
