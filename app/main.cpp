// The program's global objects, in the order they must come into being: the
// single-instance guard takes its mutex before anything else exists.
#include "app/CHarlowinApp.h"
#include "app/CSingleInstanceGuard.h"
#include "app/Resource.h"

CSingleInstanceGuard g_InstanceGuard(kInstanceMutexName);
CHarlowinApp theApp(g_InstanceGuard);

int main(int argc, char** argv) { return theApp.Run(argc, argv); }
