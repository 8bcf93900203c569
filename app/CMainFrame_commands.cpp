// The frame's commands Stop, Help and About, and the end of the program.
#include <cstdlib>
#include <utility>

#include <wx/timer.h>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/COmbrellAboutDlg.h"
#include "app/Resource.h"
#include "engine/MdbParent.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/ShellService.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/WorkerThreads.h"

namespace {
constexpr int kExitCodeAfterClose = 16;
constexpr int kWorkerPollMs = 50;
}  // namespace

bool CMainFrame::IsJobActive() const { return theApp.IsRunning() || WorkerThreads::Running() > 0; }

bool CMainFrame::BeginWorker(std::function<void()> job) {
  if (m_bClosing) return false;
  return WorkerThreads::Begin(std::move(job));
}

bool CMainFrame::RefuseWhileRunning() {
  if (m_bClosing) return true;
  if (!IsJobActive()) return false;
  MessageBoxW(m_hWnd, kStopBeforeNextProcess, kProductTitle, MB_OK | MB_ICONINFORMATION);
  return true;
}

void CMainFrame::OnHelpGuide() { ShellExecuteW(m_hWnd, u"open", kHelpGuideUrl); }

void CMainFrame::OnAbout() {
  COmbrellAboutDlg about;
  about.DoModal();
}

void CMainFrame::OnStopProcess() {
  // Also reached by a command that did not come through the disabled button.
  if (m_bClosing || theApp.IsRunning() != 1) return;
  if (MessageBoxW(m_hWnd, kConfirmStop, kProductTitle, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
  theApp.SetRunning(0);
  m_bStop = 1;
}

bool CMainFrame::OnUpdateStopProcess() const { return theApp.IsRunning() != 0; }

bool CMainFrame::OnClose() {
  // Already ending: the close waits for the last worker.
  if (m_bClosing) return true;
  if (theApp.IsRunning() == 1) {
    MessageBoxW(m_hWnd, kStopBeforeClosing, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (MessageBoxW(m_hWnd, kConfirmClose, kProductTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;

  m_bStop = 1;
  m_bClosing = true;
  // A worker stopped a moment ago may still be using the engine, the tree records
  // and the page list: they go once it has ended, without the window waiting.
  if (WorkerThreads::Running() == 0) {
    FinishClose();
    return true;
  }
  m_pCloseTimer = std::make_unique<wxTimer>(this);
  Bind(
      wxEVT_TIMER,
      [this](wxTimerEvent&) {
        if (WorkerThreads::Running() > 0) return;
        m_pCloseTimer->Stop();
        FinishClose();
      },
      m_pCloseTimer->GetId());
  m_pCloseTimer->Start(kWorkerPollMs);
  return true;
}

void CMainFrame::FinishClose() {
  FreeTreeItemData();
  if (m_pTdefPages) {
    std::free(m_pTdefPages);
    m_pTdefPages = nullptr;
    if (m_pEngine) m_pEngine->m_pTdefList = nullptr;
  }
  DeleteEngine();
  m_strLogLine = kApplicationClosed;
  ShellExecuteW(nullptr, u"open", kProductPageUrl);
  SendMessageW(m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
  PostQuitMessage(kExitCodeAfterClose);
}
