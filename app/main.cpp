// The program's global objects, in the order they must come into being: the
// single-instance guard takes its mutex before anything else exists.
#include "app/CHarlowinApp.h"
#include "app/CSingleInstanceGuard.h"
#include "app/Resource.h"
#include "platform/ui/WxFileChooser.h"
#include "platform/ui/WxMessageBoxes.h"
#include "platform/ui/WxShell.h"

CSingleInstanceGuard g_InstanceGuard(kInstanceMutexName);
CHarlowinApp theApp(g_InstanceGuard);

int main(int argc, char** argv) {
  WxMessageBoxes messageBoxes;
  WxShell shell;
  WxFileChooser fileChooser;
  MessageBoxService::Install(&messageBoxes);
  ShellService::Install(&shell);
  FileChooserService::Install(&fileChooser);
  int exitCode = theApp.Run(argc, argv);
  MessageBoxService::Install(nullptr);
  ShellService::Install(nullptr);
  FileChooserService::Install(nullptr);
  return exitCode;
}
