// The real program's start, run as a separate process by the start-up tests.
// Its single-instance lock is named by TABREVIVE_PROBE_LOCK. Arguments:
//   close-after MS | close-when-file PATH    close the main window (answering Yes)
//   screenshot PATH                           save the screen once the window shows
//   screenshot-delay MS                       ... that long after (default 1500)
// Message boxes are answered Yes/OK and printed as "BOX <text>"; "STARTED" is
// printed once the main window shows. Without a close order the program runs
// until it is ended from outside.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/window.h>

#include "app/CHarlowinApp.h"
#include "app/CSingleInstanceGuard.h"
#include "platform/core/MessageBoxService.h"
#include "platform/core/WideText.h"
#include "platform/ui/WxDispatcher.h"

namespace {

std::u16string ProbeLockName() {
  const char* name = std::getenv("TABREVIVE_PROBE_LOCK");
  return text::FromUtf8(name && *name ? name : "tabrevive-probe");
}

class PrintingBoxes : public MessageBoxService {
 public:
  int Show(HWND, const std::u16string& text, const std::u16string&, UINT type) override {
    std::printf("BOX %s\n", text::ToUtf8(text).c_str());
    std::fflush(stdout);
    return (type & 0x0F) == MB_YESNO ? IDYES : IDOK;
  }
};

PrintingBoxes g_boxes;

struct Orders {
  int closeAfterMs = -1;
  std::string closeWhenFile;
  std::string screenshot;
  int screenshotDelayMs = 1500;  // the layout and the splash settle
};

void OnUi(const std::function<void()>& fn) {
  if (WxDispatcher* ui = WxDispatcher::Instance()) ui->Call(fn);
}

void SaveScreen(const std::string& path) {
  wxScreenDC screen;
  wxSize size = screen.GetSize();
  wxBitmap shot(size);
  wxMemoryDC memory(shot);
  memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
  memory.SelectObject(wxNullBitmap);
  shot.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

// Watches the program from outside its user-interface thread and acts on it there.
void Drive(Orders orders) {
  using namespace std::chrono_literals;
  bool shown = false;
  while (!shown) {
    std::this_thread::sleep_for(50ms);
    OnUi([&] { shown = theApp.m_pMainWnd && theApp.m_pMainWnd->IsShown(); });
  }
  std::printf("STARTED\n");
  std::fflush(stdout);
  if (!orders.screenshot.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(orders.screenshotDelayMs));
    OnUi([&] { SaveScreen(orders.screenshot); });
  }
  if (orders.closeAfterMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(orders.closeAfterMs));
  } else if (!orders.closeWhenFile.empty()) {
    while (!std::filesystem::exists(orders.closeWhenFile)) std::this_thread::sleep_for(50ms);
  } else {
    return;
  }
  OnUi([] { theApp.m_pMainWnd->Close(); });
}

}  // namespace

CSingleInstanceGuard g_InstanceGuard(ProbeLockName());
CHarlowinApp theApp(g_InstanceGuard);

int main(int argc, char** argv) {
  Orders orders;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string order = argv[i];
    if (order == "close-after") orders.closeAfterMs = std::atoi(argv[i + 1]);
    if (order == "close-when-file") orders.closeWhenFile = argv[i + 1];
    if (order == "screenshot") orders.screenshot = argv[i + 1];
    if (order == "screenshot-delay") orders.screenshotDelayMs = std::atoi(argv[i + 1]);
  }
  MessageBoxService::Install(&g_boxes);
  std::thread(Drive, orders).detach();
  char* toolkitArgs[] = {argv[0], nullptr};
  return theApp.Run(1, toolkitArgs);
}
