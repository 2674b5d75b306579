// The window tests run inside one application object, as the program does:
// COM initialised on the main thread, the error box installed as the default
// handler, the system code page pinned to Windows-1252 (the sample library's).
#include <cstdlib>
#include "compat/ComRuntime.h"
#include "os/Env.h"
#include "ui/qt/ErrorBoxDialog.h"
#include "ui/qt/ShellClasses.h"
#include "ui/qt/TApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (Failed(InitComObj())) return 1;
    RegisterShellClasses(DefaultEnv());
    // The window reads its libraries in the system's page: a Western one,
    // whatever the machine running the tests says.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    InstallErrorBox();
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
