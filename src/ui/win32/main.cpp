// The window program on Windows: COM in the apartment-threaded mode that the
// shell's auto-complete object needs, the common controls, the main window
// (with the library its command line names opened, as the open dialog opens
// one), and the message loop until the window closes. Nothing is saved at exit.
#include "os/Env.h"
#include "ui/win32/TdlImportAccessWin32.h"

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <exception>
#include <string>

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
        // Shown first, so that a library that cannot be opened has its error
        // box over the window.
        if (const std::string library = LibraryOnCommandLine(GetCommandLineW()); !library.empty())
            window.logic.OpenLibrary(library);
        exitCode = RunMessageLoop(window);
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, error);
        exitCode = 1;
    }
    OleUninitialize();
    return exitCode;
}
