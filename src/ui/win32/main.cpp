// The window program on Windows: COM in the apartment-threaded mode that the
// shell's auto-complete object needs, the common controls, the main window,
// and the message loop until the window closes. No command line handling,
// nothing is saved at exit.
#include "os/Env.h"
#include "ui/win32/TdlImportAccessWin32.h"

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <exception>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    // OleInitialize: COM apartment-threaded, plus what the shell's dialogs
    // and the edit's drag and drop need.
    if (FAILED(OleInitialize(nullptr))) return 1;
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_LINK_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    int exitCode = 0;
    try {
        TdlImportAccessWin32 window(DefaultEnv());
        window.QuitWhenClosed();
        ShowWindow(window.Handle(), showCommand);
        SetFocus(window.goButton);
        exitCode = RunMessageLoop(window);
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, error);
        exitCode = 1;
    }
    OleUninitialize();
    return exitCode;
}
