// "tessaline-convert --find" on Windows, in the system's own folders (under
// Wine, the prefix's), where EasyWorship keeps its libraries. Its output is
// one line per library, newest first; into a pipe its columns are separated
// by tabs: kind, songs, last change (ISO 8601, the user's clock), profile,
// path, remark.
#include "../ChildProcess.h"
#include "../FileTimeWindows.h"
#include "../SampleLibrary.h"
#include "../TempFolder.h"
#include "../library/sqlite/EasyWorship6Library.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kSamples = TESSALINE_SOURCE "/samples";

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = Utf8Text(std::filesystem::path(path));
    CoTaskMemFree(path);
    return folder;
}

std::vector<std::string> Columns(const std::string& line)
{
    std::vector<std::string> columns;
    std::istringstream in(line);
    for (std::string column; std::getline(in, column, '\t');) columns.push_back(column);
    return columns;
}

// The lines of `out` whose path column lies in one of `folders`: other tests
// may keep libraries in the same system folders meanwhile.
std::vector<std::vector<std::string>> LinesIn(const std::string& out, const std::vector<std::string>& folders)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> columns = Columns(line);
        if (columns.size() < 5) continue;
        for (const std::string& folder : folders)
            if (columns[4].rfind(folder + "\\", 0) == 0) lines.push_back(columns);
    }
    return lines;
}

TEST(FindOnWindows, ListsEachVersionsLibraryOfTheSystemsFoldersNewestFirst)
{
    const std::string publicDocuments = KnownFolder(FOLDERID_PublicDocuments);
    const std::string programFiles = KnownFolder(FOLDERID_ProgramFiles);
    ASSERT_FALSE(publicDocuments.empty());
    ASSERT_FALSE(programFiles.empty());
    // EasyWorship 6 and 7 spell their folder "Easyworship"; on Windows that
    // is the same folder as 2009's, and the paths listed are as on the disk.
    RemovedAtEnd made;
    const std::string profile2009 = made.Make(publicDocuments, "Softouch/EasyWorship", "Tessaline Find 2009");
    const std::string profile7 = made.Make(publicDocuments, "Softouch/EasyWorship", "Tessaline Find 7");
    const std::string table2009 = CopySampleLibrary(kSamples, FsPath(made.Make(profile2009, "", "Databases/Data")));
    const std::string data7 = made.Make(profile7, "", "v6.1/Databases/Data");
    ew6::WriteLibrary(data7, ew6::SampleLibrary());
    ASSERT_TRUE(SetLastChangeOfFilesIn(FsPath(data7), LocalMoment(2024, 6, 3, 10, 15)));
    ASSERT_TRUE(SetLastChangeOfFilesIn(FsPath(profile2009 + "\\Databases\\Data"), LocalMoment(2024, 6, 2, 21, 30)));
    std::vector<std::string> mine = {profile2009, profile7};
    std::vector<std::vector<std::string>> expected = {
        {"EasyWorship 6/7", "4", "2024-06-03T10:15:00", "Tessaline Find 7", data7 + "\\Songs.db"},
        {"EasyWorship 2009 or earlier", "13", "2024-06-02T21:30:00", "Tessaline Find 2009", table2009},
    };
    // EasyWorship 2007 and earlier in Program Files, where a test may write
    // (under Wine, and on Windows as an administrator).
    try {
        const std::string classic = made.Make(programFiles, "Softouch/EasyWorship", "Data");
        const std::string table = CopySampleLibrary(kSamples, FsPath(classic));
        ASSERT_TRUE(SetLastChangeOfFilesIn(FsPath(classic), LocalMoment(2023, 12, 24, 16, 0)));
        mine.push_back(classic);
        expected.push_back({"EasyWorship 2009 or earlier", "13", "2023-12-24T16:00:00", "-", table});
    } catch (const std::filesystem::filesystem_error& error) {
        std::printf("Program Files is not writable here, its library is left out: %s\n", error.what());
    }

    const ChildOutcome r = ChildProcess::Run({TESSALINE_CONVERT, "--find"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<std::string>> lines = LinesIn(r.out, mine);
    ASSERT_EQ(lines.size(), expected.size()) << r.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(std::vector<std::string>(lines[i].begin(), lines[i].begin() + 5), expected[i]) << r.out;
        EXPECT_TRUE(lines[i].size() == 5 || (lines[i].size() == 6 && lines[i][5].empty()))
            << "no remark on a library in order: " << r.out;
    }
}

}  // namespace
