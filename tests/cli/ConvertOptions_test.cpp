/*
 * Tests ParseConvertOptions, which turns an argument vector and a current folder into
 * ConvertOptions: the action, the table, the output folder made absolute against the current
 * folder, the code page, the quiet and keep-letters flags, and the report file. Input it cannot
 * understand throws UsageError. Path cases differ per platform because Windows joins relative,
 * drive-less, UNC and "\\?\" paths differently from POSIX.
 */
#include "cli/ConvertOptions.h"

#include "app/ImportRun.h"
#include "util/DUtil.h"

#include <gtest/gtest.h>

using Action = ConvertOptions::Action;

TEST(ConvertOptions, ParsesTheCommandLine)
{
    // The folder field is compared only for convert cases; codePage 0 is expected when no code
    // page is given.
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string table, folder;
        int codePage;
        bool quiet, keepAllLetters;
    };
#ifdef _WIN32
    // "out" and non-ASCII relative paths are joined under "C:\work"; "\out" takes only the drive,
    // giving "C:\out"; absolute, UNC and "\\?\" paths are kept as written, trailing separator and
    // forward slashes included.
    const std::string current = "C:\\work";
    const Case cases[] = {
        {{"Songs.DB", "out"}, Action::Convert, "Songs.DB", "C:\\work\\out", 0, false, false},
        {{"Songs.DB", "D:\\abs\\out\\"}, Action::Convert, "Songs.DB", "D:\\abs\\out\\", 0, false, false},
        {{"Songs.DB", "D:/abs/out"}, Action::Convert, "Songs.DB", "D:/abs/out", 0, false, false},
        {{"Songs.DB", "\\out"}, Action::Convert, "Songs.DB", "C:\\out", 0, false, false},
        {{"Songs.DB", "\\\\?\\D:\\out"}, Action::Convert, "Songs.DB", "\\\\?\\D:\\out", 0, false, false},
        {{"Songs.DB", "\\\\server\\share\\out"},
         Action::Convert,
         "Songs.DB",
         "\\\\server\\share\\out",
         0,
         false,
         false},
        {{"Songs.DB", "Lieder Grüße\\Псалмы"},
         Action::Convert,
         "Songs.DB",
         "C:\\work\\Lieder Grüße\\Псалмы",
         0,
         false,
         false},
        {{"--quiet", "--code-page", "1250", "a.db", "o"}, Action::Convert, "a.db", "C:\\work\\o", 1250, true, false},
        {{"--code-page=1251", "--keep-letters", "a.db", "o"},
         Action::Convert,
         "a.db",
         "C:\\work\\o",
         1251,
         false,
         true},
        {{"--code-page=1251", "--list", "a.db"}, Action::List, "a.db", "", 1251, false, false},
        {{"--code-page=949", "--list", "a.db"}, Action::List, "a.db", "", 949, false, false},  // read, never written
        {{"--", "--odd-name.db", "x"}, Action::Convert, "--odd-name.db", "C:\\work\\x", 0, false, false},
        {{"--version", "ignored"}, Action::Version, "", "", 0, false, false},
        {{"a.db", "--help"}, Action::Help, "", "", 0, false, false},
    };
#else
    // "--" ends options, so "--odd-name.db" is the table; "--version" and "--help" win over any
    // other argument, wherever they stand, and "-V" is a short form of "--version".
    const std::string current = "/work";
    const Case cases[] = {
        {{"Songs.DB", "out"}, Action::Convert, "Songs.DB", "/work/out", 0, false, false},
        {{"Songs.DB", "/abs/out/"}, Action::Convert, "Songs.DB", "/abs/out/", 0, false, false},
        {{"--quiet", "--code-page", "1250", "a.db", "o"}, Action::Convert, "a.db", "/work/o", 1250, true, false},
        {{"--code-page=1251", "--keep-letters", "a.db", "o"}, Action::Convert, "a.db", "/work/o", 1251, false, true},
        {{"--code-page=1251", "--list", "a.db"}, Action::List, "a.db", "", 1251, false, false},
        {{"--code-page=949", "--list", "a.db"}, Action::List, "a.db", "", 949, false, false},  // read, never written
        {{"--", "--odd-name.db", "x"}, Action::Convert, "--odd-name.db", "/work/x", 0, false, false},
        {{"--version", "ignored"}, Action::Version, "", "", 0, false, false},
        {{"-V"}, Action::Version, "", "", 0, false, false},
        {{"a.db", "--help"}, Action::Help, "", "", 0, false, false},
    };
#endif
    for (const Case& c : cases) {
        const ConvertOptions o = ParseConvertOptions(c.args, current);
        EXPECT_EQ(o.action, c.action) << c.args[0];
        EXPECT_EQ(o.table, c.table) << c.args[0];
        // List, version and help runs carry no output folder worth checking, so only convert cases
        // compare it.
        if (c.action == Action::Convert) {
            EXPECT_EQ(o.outputFolder, c.folder) << c.args[0];
        }
        EXPECT_EQ(o.codePage, c.codePage) << c.args[0];
        EXPECT_EQ(o.quiet, c.quiet) << c.args[0];
        EXPECT_EQ(o.keepAllLetters, c.keepAllLetters) << c.args[0];
    }
}

#ifdef _WIN32
TEST(ConvertOptions, WithoutAFolderUsesTheDefaultInTheDocumentsFolderWithWindowsSeparators)
{
    // With no folder argument the default ignores the current folder "C:\cwd" entirely.
    const ConvertOptions o = ParseConvertOptions({"Songs.DB"}, "C:\\cwd");
    const std::string documents = GetMyDocumentsPath();
    ASSERT_FALSE(documents.empty());
    // The expectation concatenates directly, so it relies on GetMyDocumentsPath ending in a
    // separator.
    EXPECT_EQ(o.outputFolder, documents + "Lumacant\\Songs\\Easyworship");
    EXPECT_EQ(o.outputFolder.find('/'), std::string::npos) << o.outputFolder;
    // Checks the drive-letter form "X:\..." rather than a relative or forward-slash path.
    EXPECT_TRUE(o.outputFolder.size() > 3 && o.outputFolder[1] == ':' && o.outputFolder[2] == '\\') << o.outputFolder;
}
#else
TEST(ConvertOptions, WithoutAFolderUsesTheDefaultMadeAbsolute)
{
    const ConvertOptions o = ParseConvertOptions({"Songs.DB"}, "/cwd");
    const std::string folder = DefaultOutputFolder();
    // The default is kept when it already starts with '/', otherwise joined under the current
    // folder with '/'.
    EXPECT_EQ(o.outputFolder, folder.front() == '/' ? folder : "/cwd/" + folder);
}
#endif

TEST(ConvertOptions, RefusesWhatItCannotUnderstand)
{
    // Covers no arguments, "--list" without a table, too many positionals, "--list" with an output
    // folder, refused code pages 437 and 1361, a non-numeric or missing code page, an unknown
    // option, an empty table or folder, a missing or empty report name in both forms, and
    // "--report" with "--list".
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--list"},
        {"a.db", "b", "c"},
        {"--list", "a.db", "b"},
        {"--code-page", "437", "a.db"},
        {"--code-page", "1361", "a.db"},
        {"--code-page", "12x", "a.db"},
        {"--code-page"},
        {"--frobnicate", "a.db"},
        {"", "out"},
        {"a.db", ""},
        {"--report"},
        {"--report", "", "a.db"},
        {"--report=", "a.db"},
        {"--report", "r.txt", "--list", "a.db"},
    };
    // PrintToString shows the whole failing vector, since a case may be empty.
    for (const auto& args : cases)
        EXPECT_THROW(ParseConvertOptions(args, "/work"), UsageError) << ::testing::PrintToString(args);
}

// The report file is made absolute as the output folder is, in either form.
TEST(ConvertOptions, TheReportFileIsTakenFromTheCurrentFolder)
{
#ifdef _WIN32
    const std::string current = "C:\\work", inCurrent = "C:\\work\\r.txt", absolute = "D:\\logs\\r.txt";
#else
    const std::string current = "/work", inCurrent = "/work/r.txt", absolute = "/logs/r.txt";
#endif
    // The "--report NAME" form before the positionals resolves like the output folder.
    EXPECT_EQ(ParseConvertOptions({"--report", "r.txt", "a.db", "o"}, current).reportFile, inCurrent);
    // The "--report=NAME" form may follow the table, and an absolute name is kept as it is.
    EXPECT_EQ(ParseConvertOptions({"a.db", "--report=" + absolute}, current).reportFile, absolute);
    // Without "--report" the report file stays empty.
    EXPECT_EQ(ParseConvertOptions({"a.db"}, current).reportFile, "");
}
