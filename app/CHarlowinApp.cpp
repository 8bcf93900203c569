#include "app/CHarlowinApp.h"

#include <wx/app.h>

#include "app/CMainFrame.h"
#include "app/CSingleInstanceGuard.h"
#include "app/Resource.h"
#include "platform/core/MessageBoxService.h"

namespace {
// The class library's message box shows this icon when none is asked for.
constexpr UINT kExclamationIcon = 0x30;
}

CHarlowinApp::CHarlowinApp(CSingleInstanceGuard& instanceGuard) : m_instanceGuard(instanceGuard) {}

CHarlowinApp::~CHarlowinApp() = default;

BOOL CHarlowinApp::InitOle() { return TRUE; }

BOOL CHarlowinApp::InitInstance() {
  // 1.-3. The rich edit library and the common controls need no loading here.

  // 4. The look: one look on this platform, which the frame's look step keeps.

  // 5.
  if (!InitOle()) {
    MessageBoxW(nullptr, kOleInitFailed, kProductTitle, MB_OK | kExclamationIcon);
    return FALSE;
  }

  // 6. Nothing to enable for control containers.

  // 7.
  SetRegistryKey(kRegistryKey);

  // 8. The running copy is not activated or told anything.
  if (m_instanceGuard.IsAlreadyRunning()) {
    MessageBoxW(nullptr, kAnotherInstanceRunning, kProductTitle, MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }

  // 9. and 10. No recent-file list, and the toolkit's own menus, keys and tooltips.

  // 11. The document: it keeps no data.
  m_pDocument = std::make_unique<CHarlowinDoc>();
  if (!m_pDocument->OnNewDocument()) return FALSE;

  // 12. The command line has no options of its own, and a file named there opens
  // nothing, as the document keeps no data: the new document opens the frame and
  // its view.
  auto* frame = new CMainFrame;
  m_pMainWnd = frame;
  if (wxTheApp) wxTheApp->SetTopWindow(frame);
  if (!frame->LoadFrame()) {
    frame->Destroy();
    m_pMainWnd = nullptr;
    return FALSE;
  }

  // 13. Docked panes take their real sizes only after the maximised frame's layout.
  frame->Show();
  frame->Update();
  frame->Maximize();
  frame->RecalcLayout();
  return TRUE;
}
