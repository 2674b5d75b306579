// The dialogs of the Windows main window that wait for the user, behind
// functions so that tests can answer them. Paths are UTF-8; an empty answer
// is a cancel. The delete confirmation and the error box are the system's
// message box, which tests answer as a user would.
#pragma once

#include "app/MainWindowLogic.h"

#include <windows.h>

#include <shtypes.h>

#include <functional>
#include <string>

class Env;

struct WindowDialogsWin32 {
    // The shell's folder browser, starting at `typed` (the edit's text).
    std::function<std::string(HWND owner, const std::string& typed)> pickFolder;
    // The open dialog for EasyWorship's song table, in `places`.
    std::function<std::string(HWND owner, const DatabaseDialogPlaces& places)> pickDatabase;
};

// The real dialogs: PickFolderWithShell and PickDatabaseWithSystemDialog.
WindowDialogsWin32 SystemWindowDialogs(Env& env);

// The shell's folder browser: no title, the desktop as root, file-system
// folders only, resizable, no button for new folders; `typed` selected when
// it is an existing folder. Critical-error pop-ups of the system (a drive
// without a disk) are suppressed while it is open.
std::string PickFolderWithShell(Env& env, HWND owner, const std::string& typed);
// The file-system path of the folder the browser handed back, of any length
// (a drive's root keeps its "\"); empty for an item that is no folder on disk.
std::string PathOfPickedFolder(PCIDLIST_ABSOLUTE picked);

// How the open dialog is set up; its strings live as long as this object.
struct DatabaseDialogSetup {
    // "<text>\0<pattern>\0\0": the one filter entry.
    std::wstring filter;
    std::wstring defaultExtension;
    // Empty when no EasyWorship data folder exists: the system chooses.
    std::wstring startFolder;
    DWORD flags = 0;
};
// The open dialog's setup: EasyWorship's filter and default extension,
// starting in places.startFolder. The system's dialog keeps its own places;
// the open button's drop-down offers the found libraries instead.
DatabaseDialogSetup DatabaseDialogSetupFor(const DatabaseDialogPlaces& places);

// The system's open dialog with DatabaseDialogSetupFor.
std::string PickDatabaseWithSystemDialog(HWND owner, const DatabaseDialogPlaces& places);
