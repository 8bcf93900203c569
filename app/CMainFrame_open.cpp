// Open: the settings dialog (which chooses the engine), then the scan worker
// (RecoveryWorkflow's OpenFileThreadProc).
#include <cstdint>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/COmbrellFileSettingsDlg.h"
#include "app/COmbrellListCtrl.h"
#include "app/COmbrellStatic.h"
#include "app/CRibbonStatusBarCls.h"
#include "app/Resource.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/ShowCommands.h"

namespace {

constexpr char16_t kSelectCorruptFile[] = u"Please select corrupt file to continue repair process.";
constexpr char16_t kFileSelected[] = u" File is selected for recovery....";

}  // namespace

void CMainFrame::OnOpenFile() {
  // 1.
  if (RefuseWhileRunning()) return;

  // 2. Close may have been answered Yes while the dialog was up.
  const int answer = g_FileSettingsDlg.DoModal();
  if (m_bClosing) return;
  if (answer != IDOK) {
    MessageBoxW(m_hWnd, kSelectCorruptFile, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }

  // 3.
  const std::u16string path = theApp.m_strFilePath;
  m_bStop = 0;
  m_nSourceFormat = static_cast<uint8_t>(theApp.m_nFileVersion);
  m_bShowDeleted = theApp.m_bShowDeletedRecords;
  if (m_pLogList) m_pLogList->DeleteAllItems();
  theApp.SetRunning(1);
  SendCaptionText(path);
  SendLogLine(path + kFileSelected);
  CProgressCtrl* progress = m_wndStatus ? m_wndStatus->m_wndProgress : nullptr;
  if (progress) {
    progress->ShowWindow(SW_SHOW);
    progress->SetPos(0);
  }
  if (m_pPreview) {
    m_pPreview->m_wndRecordList.ShowWindow(SW_HIDE);
    m_pPreview->m_wndSqlView.ShowWindow(SW_SHOW);
  }
  // Nothing of the file shown before stays on the screen.
  EmptyPreview();
  m_hShownItem = nullptr;
  if (!BeginWorker([this] { OpenFileThreadProc(this); })) {
    theApp.SetRunning(0);
    if (progress) progress->ShowWindow(SW_HIDE);
  }
}
