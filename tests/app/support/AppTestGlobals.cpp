// The program's global objects for the test program. The single-instance lock has
// a name of this process's own, so test programs never refuse each other.
#include <unistd.h>

#include <string>

#include "app/CHarlowinApp.h"
#include "app/CSingleInstanceGuard.h"
#include "platform/core/WideText.h"
#include "platform/ui/NamedMutex.h"

CSingleInstanceGuard g_InstanceGuard(u"Local\\tabrevive-app-tests-" + text::Number(getpid()));
CHarlowinApp theApp(g_InstanceGuard);

namespace {
// Takes this process's lock file away again at the end.
struct LockFileRemover {
  ~LockFileRemover() { unlink(NamedMutex::LockFilePath(u"Local\\tabrevive-app-tests-" + text::Number(getpid())).c_str()); }
} g_lockFileRemover;
}  // namespace
