// tessaline-convert on Windows writes the very files the Linux build writes,
// whatever form of Windows path names the output folder: a drive with "\",
// "/" inside, letters beyond the ANSI code page, and the long "\\?\" form.
#include "../ChildProcess.h"
#include "../GoldenFiles.h"
#include "../library/sqlite/EasyWorship6Library.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path PathFromUtf8(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string WithBackslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The libraries the Linux build is checked against, and where they lie as a
// drive path with "\" (on Wine's drive Z:).
struct Library {
    std::string name, table;
    fs::path golden;
};

std::vector<Library> Libraries(const TempFolder& scratch)
{
    fs::create_directory(scratch.Path() / "Data");
    ew6::WriteLibrary(scratch / "Data", ew6::SampleLibrary());
    return {
        {"sample", WithBackslashes(TESSALINE_SOURCE "/samples/Songs.DB"), TESSALINE_SOURCE "/tests/golden/sample"},
        {"EasyWorship 6", WithBackslashes(Utf8(scratch.Path() / "Data/Songs.db")),
         TESSALINE_SOURCE "/tests/golden/ew6"},
    };
}

std::wstring Wide(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())).wstring(); }

std::string FromWide(const std::wstring& wide)
{
    const std::u8string text = fs::path(wide).u8string();
    return std::string(text.begin(), text.end());
}

// The song files of `folder` read through Win32 itself: the C++ library reads
// "\\?\C:\..." as a server's name and would list some other folder.
std::map<std::string, std::string> FilesIn(const std::string& folder)
{
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAW found;
    const std::wstring base = Wide(folder.back() == '\\' ? folder : folder + "\\");
    HANDLE search = ::FindFirstFileW((base + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot list " << folder;
        return files;
    }
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        HANDLE file = ::CreateFileW((base + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        std::string bytes(found.nFileSizeLow, '\0');
        DWORD read = 0;
        const bool ok = file != INVALID_HANDLE_VALUE &&
                        ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                        read == bytes.size();
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
        EXPECT_TRUE(ok) << "cannot read " << FromWide(found.cFileName);
        files[FromWide(found.cFileName)] = bytes;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return files;
}

// Removes `folder` and all in it through Win32, which takes the "\\?\" form
// (the C++ library fails on paths longer than MAX_PATH).
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                EXPECT_TRUE(::DeleteFileW(path.c_str())) << FromWide(path);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    EXPECT_TRUE(::RemoveDirectoryW(folder.c_str())) << FromWide(folder);
}

std::map<std::string, std::string> GoldenFiles(const fs::path& golden)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : SortedFileNames(golden))
        files[name] = ReadFileBytesAt(golden / fs::path(std::u8string(name.begin(), name.end())));
    return files;
}

// Converts `library` into `folder` (UTF-8, as typed) and compares with its golden files.
void ExpectGoldenFilesIn(const Library& library, const std::string& folder)
{
    SCOPED_TRACE(library.name + " into " + folder);
    // The code page the golden files were made with, whatever the system's.
    const ChildOutcome r = ChildProcess::Run({TESSALINE_CONVERT, "--code-page", "1252", library.table, folder});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string lastLine = "Output folder: " + folder + "\n";
    EXPECT_TRUE(r.out.size() >= lastLine.size() &&
                r.out.compare(r.out.size() - lastLine.size(), lastLine.size(), lastLine) == 0)
        << r.out;
    EXPECT_EQ(FilesIn(folder), GoldenFiles(library.golden));
}

}  // namespace

TEST(WindowsFolders, EveryFormOfDrivePathGetsTheGoldenFiles)
{
    TempFolder scratch;
    const std::string base = WithBackslashes(Utf8(fs::absolute(scratch.Path())));
    ASSERT_EQ(base.substr(1, 2), ":\\") << base;  // a drive path
    std::string forward = base;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    const std::string folders[] = {
        base + "\\out",
        forward + "/slashes",
        // Every missing folder is made at "/" as at "\".
        forward + "/new/songs/here",
        // Made folder by folder, in letters that no one ANSI code page holds together.
        base + "\\Lieder für Gottesdienste\\Слава Großer Chor",
        // A blank and a closing "\", which the command line must quote and keep.
        base + "\\mit Leerzeichen\\",
    };
    for (const Library& library : Libraries(scratch)) {
        for (const std::string& folder : folders) {
            ExpectGoldenFilesIn(library, folder);
            fs::remove_all(PathFromUtf8(folder));
        }
    }
}

TEST(WindowsFolders, LongPathFormGetsTheGoldenFiles)
{
    TempFolder scratch;
    const std::string base = WithBackslashes(Utf8(fs::absolute(scratch.Path())));
    // Longer than MAX_PATH (260) with the song's name: only the "\\?\" form reaches it.
    const std::string longName(120, 'L');
    const std::string folder = "\\\\?\\" + base + "\\" + longName + "\\" + longName + "\\out";
    for (const Library& library : Libraries(scratch)) {
        ExpectGoldenFilesIn(library, folder);
        RemoveTree(Wide("\\\\?\\" + base + "\\" + longName));
    }
}
