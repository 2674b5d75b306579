#include "ui/win32/WindowDialogsWin32.h"

#include "app/WindowTexts.h"
#include "os/Env.h"
#include "os/WideText.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

namespace {

// The longest path the open dialog hands back; the system's own limit for
// names that do not start with "\\?\".
constexpr DWORD kPathCapacity = 32768;

// Selects the starting folder once the browser is up.
int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM, LPARAM start)
{
    if (message == BFFM_INITIALIZED && start != 0) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, start);
    return 0;
}

}  // namespace

std::string PickFolderWithShell(Env& env, HWND owner, const std::string& typed)
{
    const std::wstring start = Wide(typed);
    const bool startExists = !typed.empty() && env.FolderExists(typed);
    BROWSEINFOW browse = {};
    browse.hwndOwner = owner;
    browse.pidlRoot = nullptr;  // the desktop
    browse.lpszTitle = nullptr;
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    browse.lpfn = BrowseCallback;
    browse.lParam = startExists ? reinterpret_cast<LPARAM>(start.c_str()) : 0;

    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    PIDLIST_ABSOLUTE picked = SHBrowseForFolderW(&browse);
    SetErrorMode(oldMode);
    if (picked == nullptr) return {};
    std::string path = PathOfPickedFolder(picked);
    CoTaskMemFree(picked);
    return path;
}

std::string PathOfPickedFolder(PCIDLIST_ABSOLUTE picked)
{
    // The shell hands the name in memory of its own, as long as it is: a
    // fixed buffer would cut a folder deeper than 260 characters.
    PWSTR name = nullptr;
    if (FAILED(SHGetNameFromIDList(picked, SIGDN_FILESYSPATH, &name)) || name == nullptr) return {};
    std::string path = Utf8(name);
    CoTaskMemFree(name);
    return path;
}

DatabaseDialogSetup DatabaseDialogSetupFor(const DatabaseDialogPlaces& places)
{
    DatabaseDialogSetup setup;
    setup.filter = Wide(kDatabaseFilterName) + L'\0' + Wide(kDatabaseFilterPattern) + L'\0';
    setup.defaultExtension = Wide(kDatabaseDefaultExtension);
    setup.startFolder = Wide(places.startFolder);
    // The table must exist (a typed name of a missing file is refused by the
    // dialog itself); the read-only box would promise what opening cannot.
    setup.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
    return setup;
}

std::string PickDatabaseWithSystemDialog(HWND owner, const DatabaseDialogPlaces& places)
{
    const DatabaseDialogSetup setup = DatabaseDialogSetupFor(places);
    std::vector<wchar_t> path(kPathCapacity, L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    // The string ends in its own terminator and the one c_str adds.
    dialog.lpstrFilter = setup.filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathCapacity;
    dialog.lpstrInitialDir = setup.startFolder.empty() ? nullptr : setup.startFolder.c_str();
    dialog.lpstrDefExt = setup.defaultExtension.c_str();
    dialog.Flags = setup.flags;
    if (!GetOpenFileNameW(&dialog)) return {};
    return Utf8(path.data());
}

WindowDialogsWin32 SystemWindowDialogs(Env& env)
{
    return {[&env](HWND owner, const std::string& typed) { return PickFolderWithShell(env, owner, typed); },
            [](HWND owner, const DatabaseDialogPlaces& places) { return PickDatabaseWithSystemDialog(owner, places); }};
}
