// tessaline: the window program. Its command line may name a library to
// open; nothing is saved at exit.
#include "app/Version.h"
#include "compat/ComRuntime.h"
#include "os/Env.h"
#include "ui/qt/ErrorBoxDialog.h"
#include "ui/qt/ShellClasses.h"
#include "ui/qt/TApplication.h"
#include "ui/qt/TdlImportAccess.h"
#include "ui/qt/WindowCommandLine.h"

#include <QTimer>

#include <iostream>

namespace {

// Answers --help and --version; false for a command line that starts the window.
bool Answered(const WindowCommandLine& line)
{
    switch (line.action) {
    case WindowCommandLine::Action::Help:
        std::cout << "Opens EasyWorship song tables (Songs.DB) and converts them into Lumacant song files.\n\n"
                  << kWindowUsage << "\n"
                  << "  SONGS_DB    the song table to open at start, or the folder that holds it\n";
        return true;
    case WindowCommandLine::Action::Version: std::cout << kVersionText << '\n'; return true;
    default: return false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The two questions are answered without a display, before Qt looks for one.
    if (Answered(ParseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc)))) return 0;
    TApplication application(argc, argv);
    // Qt has taken its own options out of argv; the file names left keep
    // their bytes, which QString would not for a name that is not UTF-8.
    const WindowCommandLine line = ParseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (Answered(line)) return 0;
    if (line.action == WindowCommandLine::Action::Usage) {
        std::cerr << "tessaline: " << line.error << '\n' << kWindowUsage;
        return 2;
    }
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
        // Opened from the event loop, once the window is up: an error box
        // then has the window behind it, as after the dialog.
        if (!line.library.empty())
            QTimer::singleShot(0, &window, [&window, &line] { window.OpenGivenLibrary(line.library); });
        result = application.exec();
    }
    CoUninitialize();
    return result;
}
