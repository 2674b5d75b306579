// tessaline: the window program. No command line, nothing saved at exit.
#include "compat/ComRuntime.h"
#include "os/Env.h"
#include "ui/qt/ErrorBoxDialog.h"
#include "ui/qt/ShellClasses.h"
#include "ui/qt/TApplication.h"
#include "ui/qt/TdlImportAccess.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    // Lets the desktop match the window to tessaline.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaline"));
    // The auto-complete edit chose its COM mode at program load.
    if (Failed(InitComObj())) return 1;
    Env& env = DefaultEnv();
    RegisterShellClasses(env);
    InstallErrorBox();
    int result = 0;
    {
        TdlImportAccess window(env);
        window.show();
        result = application.exec();
    }
    CoUninitialize();
    return result;
}
