// The Windows programs as Windows starts them: the window with a library
// named on its command line, and paths longer than the old limit of 260
// characters, which Windows 10 allows to programs whose manifest says so.
#include "../../TempFolder.h"
#include "MainWindowFixture.h"

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSampleSongs = 13;

std::wstring CurrentFolder()
{
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return folder;
}

// A folder inside `base` whose path is longer than `length` characters, made
// one part at a time (each part stays below the 255 a name may have).
std::wstring MakeDeepFolder(const std::filesystem::path& base, size_t length)
{
    std::wstring path = base.wstring();
    while (path.size() <= length) {
        path += L"\\Lieder der Gemeinde zum Sonntag, Band " + std::to_wstring(path.size());
        if (!CreateDirectoryW(path.c_str(), nullptr)) {
            ADD_FAILURE() << "cannot make a folder " << path.size() << " characters long (error " << GetLastError()
                          << ")";
            return {};
        }
    }
    return path;
}

// The files directly in `folder`, by name, with their bytes, read through
// the system's own calls: the C runtime's folder listing stops at 260
// characters.
std::map<std::string, std::string> FilesIn(const std::wstring& folder)
{
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        HANDLE file = CreateFileW((folder + L"\\" + entry.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        std::string bytes;
        char block[4096];
        DWORD read = 0;
        while (file != INVALID_HANDLE_VALUE && ReadFile(file, block, sizeof(block), &read, nullptr) && read > 0)
            bytes.append(block, read);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        files[Utf8(entry.cFileName)] = bytes;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return files;
}

// Removes a folder and all in it, however deep (the C runtime's removal
// stops at 260 characters too).
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(folder + L"\\" + name);
            else
                DeleteFileW((folder + L"\\" + name).c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// TempFolder's own removal cannot reach so deep.
struct TreeRemovedAtEnd {
    std::wstring folder;
    ~TreeRemovedAtEnd() { RemoveTree(folder); }
};

struct WindowSearch {
    DWORD id;
    HWND found;
};

// Windows' calling convention for callbacks, which a lambda lacks on 32-bit Windows.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM data)
{
    auto& s = *reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (owner == s.id && std::wstring(name) == kMainWindowClass) s.found = window;
    return s.found == nullptr;
}

// The main window that process `id` shows, once it shows one.
HWND MainWindowOfProcess(DWORD id)
{
    WindowSearch search{id, nullptr};
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

TEST(CommandLine, NamesTheLibraryOfItsFirstArgumentAsAFullPath)
{
    const std::wstring deep = L"C:\\" + std::wstring(300, L'x') + L"\\Songs.DB";
    struct Case {
        std::wstring commandLine;
        std::wstring library;
    };
    const std::vector<Case> cases = {
        {L"", L""},
        {L"tessaline.exe", L""},
        {L"\"C:\\Program Files\\Tessaline\\tessaline.exe\"", L""},
        {L"\"C:\\Program Files\\Tessaline\\tessaline.exe\" \"D:\\Gottesdienst Lieder\\Songs.DB\"",
         L"D:\\Gottesdienst Lieder\\Songs.DB"},
        {L"tessaline.exe C:\\EasyWorship\\Data\\Songs.DB C:\\other\\Songs.DB", L"C:\\EasyWorship\\Data\\Songs.DB"},
        {L"tessaline.exe C:/EasyWorship/Data/", L"C:\\EasyWorship\\Data\\"},
        {L"tessaline.exe \"\"", L""},
        {L"tessaline.exe Songs.DB", CurrentFolder() + L"\\Songs.DB"},
        {L"tessaline.exe " + deep, deep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibraryOnCommandLine(c.commandLine.c_str()), Utf8(c.library)) << Utf8(c.commandLine);
}

TEST(CommandLine, TheWindowStartedWithALibraryShowsItsSongs)
{
    // As Explorer starts it: the program's path, then the library's.
    std::wstring commandLine = L"\"" + Wide(TESSALINE_WINDOW) + L"\" \"" + Wide(kSampleTable) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(Wide(TESSALINE_WINDOW).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &started))
        << GetLastError();
    CloseHandle(started.hThread);
    // Waited for by the events a user would see, for at most a minute.
    HWND window = nullptr, grid = nullptr;
    LRESULT rows = 0;
    for (int tries = 0; tries < 600 && rows != kSampleSongs; ++tries) {
        if (WaitForSingleObject(started.hProcess, 100) == WAIT_OBJECT_0) break;
        if (!window) window = MainWindowOfProcess(started.dwProcessId);
        if (window && !grid) grid = GetDlgItem(window, TdlImportAccessWin32::kGridId);
        if (grid) rows = SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0);
    }
    EXPECT_NE(window, nullptr) << "the window did not open";
    EXPECT_EQ(rows, kSampleSongs);

    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(started.hProcess, 60 * 1000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the window did not close";
        TerminateProcess(started.hProcess, 1);
        WaitForSingleObject(started.hProcess, INFINITE);
    }
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    EXPECT_EQ(status, 0u);
    CloseHandle(started.hProcess);
}

TEST(LongPaths, TheWindowsManifestDeclaresThem)
{
    HMODULE program = LoadLibraryExW(Wide(TESSALINE_WINDOW).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr) << GetLastError();
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, found)));
    const std::string manifest(bytes, SizeofResource(program, found));
    FreeLibrary(program);
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                            "true</longPathAware>"),
              std::string::npos)
        << manifest;
    // Inside the application's windowsSettings, where Windows looks for it.
    const size_t settings = manifest.find("<windowsSettings>");
    EXPECT_LT(settings, manifest.find("<longPathAware"));
    EXPECT_GT(manifest.find("</windowsSettings>"), manifest.find("</longPathAware>"));
}

// The browser's answer as a path. Wine's shell (8.0) cuts every item's path
// at 260 characters (it parses no longer one, and names a longer one cut),
// so the deepest folder it holds whole stands in here for a longer one.
TEST(LongPaths, TheFolderPickersAnswerIsThePathWholeOrNothing)
{
    TempFolder scratch;
    const std::wstring deep = MakeDeepFolder(scratch.Path(), 200);
    ASSERT_FALSE(deep.empty());
    PIDLIST_ABSOLUTE computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    struct Case {
        std::wstring parsed;  // empty: "Computer", no folder on disk
        std::string path;
    };
    for (const Case& c : {Case{deep, Utf8(deep)}, Case{L"C:\\", "C:\\"}, Case{L"", ""}}) {
        PIDLIST_ABSOLUTE item = computer;
        if (!c.parsed.empty()) {
            ASSERT_EQ(SHParseDisplayName(c.parsed.c_str(), nullptr, &item, 0, nullptr), S_OK);
        }
        EXPECT_EQ(PathOfPickedFolder(item), c.path) << Utf8(c.parsed);
        if (item != computer) ILFree(item);
    }
    ILFree(computer);
}

TEST(LongPaths, TheConverterWritesIntoAFolderOfThreeHundredCharacters)
{
    TempFolder scratch;
    const std::wstring deep = MakeDeepFolder(scratch.Path(), 300);
    ASSERT_FALSE(deep.empty());
    const TreeRemovedAtEnd removed{scratch.Path().wstring()};
    // Its own songs' folder, made by the converter as it makes any.
    const std::wstring out = deep + L"\\Songs";
    std::wstring commandLine =
        L"tessaline-convert.exe --code-page 1252 \"" + Wide(kSampleTable) + L"\" \"" + out + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(Wide(TESSALINE_CONVERT).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                               CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started))
        << GetLastError();
    CloseHandle(started.hThread);
    ASSERT_EQ(WaitForSingleObject(started.hProcess, 60 * 1000), WAIT_OBJECT_0);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    EXPECT_EQ(status, 0u);
    const auto golden = FilesIn(Wide(TESSALINE_SOURCE "\\tests\\golden\\sample"));
    EXPECT_EQ(golden.size(), 12u);
    EXPECT_EQ(FilesIn(out), golden);
}
