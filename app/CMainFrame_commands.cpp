// The frame's commands, and the end of the program.
#include <cstdlib>

#include "app/CHarlowinApp.h"
#include "app/CMainFrame.h"
#include "app/Resource.h"
#include "engine/MdbParent.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/ShellService.h"
#include "platform/core/WindowHandles.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/WorkerThreads.h"

namespace {
constexpr int kExitCodeAfterClose = 16;
}

bool CMainFrame::IsJobActive() const { return theApp.IsRunning() || WorkerThreads::Running() > 0; }

bool CMainFrame::RefuseWhileRunning() {
  if (!IsJobActive()) return false;
  MessageBoxW(m_hWnd, kStopBeforeNextProcess, kProductTitle, MB_OK | MB_ICONINFORMATION);
  return true;
}

void CMainFrame::OnOpenFile() {
  if (RefuseWhileRunning()) return;
}

void CMainFrame::OnHelpGuide() {}

void CMainFrame::OnAbout() {}

void CMainFrame::OnStopProcess() {
  // Also reached by a command that did not come through the disabled button.
  if (theApp.IsRunning() != 1) return;
  if (MessageBoxW(m_hWnd, kConfirmStop, kProductTitle, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
  theApp.SetRunning(0);
  m_bStop = 1;
}

bool CMainFrame::OnUpdateStopProcess() const { return theApp.IsRunning() != 0; }

bool CMainFrame::OnClose() {
  if (theApp.IsRunning() == 1) {
    MessageBoxW(m_hWnd, kStopBeforeClosing, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (MessageBoxW(m_hWnd, kConfirmClose, kProductTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;

  m_bStop = 1;
  FreeTreeItemData();
  if (m_pTdefPages) {
    std::free(m_pTdefPages);
    m_pTdefPages = nullptr;
  }
  DeleteEngine();
  m_strLogLine = kApplicationClosed;
  ShellExecuteW(nullptr, u"open", kProductPageUrl);
  SendMessageW(m_hWnd, WM_APPEND_LOG_LINE, 0, 0);
  // The loop ends once a worker still finishing after Stop has ended.
  PostQuitMessage(kExitCodeAfterClose);
  return true;
}

void CMainFrame::DeleteEngine() {
  delete m_pEngine;
  m_pEngine = nullptr;
}

void CMainFrame::FreeTreeItemData() {}
