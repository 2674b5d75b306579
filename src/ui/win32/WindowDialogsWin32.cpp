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

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = Utf8(path);
    CoTaskMemFree(path);
    return folder;
}

// Whether Windows is 64-bit, where Program Files has a twin for 32-bit
// programs. A 64-bit program runs only there; a 32-bit one asks whether it
// runs under WOW64, which IsWow64Process (XP SP2 on) answers false for a
// 64-bit process.
bool IsOn64BitWindows()
{
#ifdef _WIN64
    return true;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

// Program Files of 64-bit programs, seen from a 32-bit or a 64-bit one: the
// shell does not name it to 32-bit programs (FOLDERID_ProgramFilesX64 is
// refused to them), the system's environment does, from Windows 7 on.
std::string NativeProgramFiles()
{
    std::vector<wchar_t> folder(MAX_PATH + 1, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"ProgramW6432", folder.data(), static_cast<DWORD>(folder.size()));
    if (length == 0 || length >= folder.size()) return {};
    return Utf8(std::wstring_view(folder.data(), length));
}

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
    std::vector<wchar_t> path(MAX_PATH + 1, L'\0');
    const bool isPath = SHGetPathFromIDListW(picked, path.data());
    CoTaskMemFree(picked);
    return isPath ? Utf8(path.data()) : std::string();
}

EasyWorshipRoots EasyWorshipRootsOfThisMachine()
{
    EasyWorshipRoots roots;
    // On 64-bit Windows EasyWorship may be in either Program Files (a 32-bit
    // program is told "Program Files (x86)" when it asks for Program Files;
    // the native folder has a name of its own).
    if (IsOn64BitWindows()) {
        roots.programFiles = NativeProgramFiles();
        roots.programFilesX86 = KnownFolder(FOLDERID_ProgramFilesX86);
    } else {
        roots.programFiles = KnownFolder(FOLDERID_ProgramFiles);
    }
    roots.publicDocuments = KnownFolder(FOLDERID_PublicDocuments);
    return roots;
}

DatabaseDialogSetup DatabaseDialogForThisMachine(Env& env)
{
    DatabaseDialogSetup setup;
    setup.filter = Wide(kDatabaseFilterName) + L'\0' + Wide(kDatabaseFilterPattern) + L'\0';
    setup.defaultExtension = Wide(kDatabaseDefaultExtension);
    setup.startFolder = Wide(DatabaseStartFolder(env, EasyWorshipRootsOfThisMachine()));
    // The table must exist (a typed name of a missing file is refused by the
    // dialog itself); the read-only box would promise what opening cannot.
    setup.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
    return setup;
}

std::string PickDatabaseWithSystemDialog(Env& env, HWND owner)
{
    const DatabaseDialogSetup setup = DatabaseDialogForThisMachine(env);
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
            [&env](HWND owner) { return PickDatabaseWithSystemDialog(env, owner); }};
}
