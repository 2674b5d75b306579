// The window's command line: what it means, and a library given on it opening
// as the open dialog opens it.
#include "ui/qt/WindowCommandLine.h"
#include "../../TempFolder.h"
#include "WindowFixture.h"

#include <fstream>

namespace fs = std::filesystem;

// Each row is an argument list and what parsing it must give: a "--" makes every later argument a
// path even if it starts with a dash, a lone "-" is a path, a help request wins even after a path,
// and an unknown option, a second path or an empty path each give Usage with its own error text.
TEST(WindowCommandLine, NamesOneLibraryOrAnswersAQuestion)
{
    using Action = WindowCommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string library;
        std::string error;
    };
    const Case cases[] = {
        {{}, Action::Start, "", ""},
        {{"/media/stick/Songs.DB"}, Action::Start, "/media/stick/Songs.DB", ""},
        {{"-"}, Action::Start, "-", ""},
        {{"--", "-old/Songs.DB"}, Action::Start, "-old/Songs.DB", ""},
        {{"--", "--help"}, Action::Start, "--help", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"Songs.DB", "-h"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"-V"}, Action::Version, "", ""},
        {{"--list", "Songs.DB"}, Action::Usage, "", "unknown option '--list'"},
        {{"a/Songs.DB", "b/Songs.DB"}, Action::Usage, "", "one song table at a time"},
        {{""}, Action::Usage, "", "empty song table path"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the row's arguments, so the failing case can be told apart.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const WindowCommandLine line = ParseWindowCommandLine(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.library, c.library);
        EXPECT_EQ(line.error, c.error);
    }
}

TEST_F(WindowTest, ALibraryGivenOnTheCommandLineOpensAsIfPickedInTheDialog)
{
    // The working folder is moved to the source tree so the relative cases resolve against it, and
    // it is put back after the loop.
    const fs::path previous = fs::current_path();
    fs::current_path(TESSALINE_SOURCE);
    struct Case {
        const char* what;
        std::string given;
    };
    // The last case names only the folder and is still expected to open the song table inside it.
    const Case cases[] = {
        {"absolute", kSampleTable},
        {"relative to the folder the program started in", "samples/Songs.DB"},
        {"its folder", "samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture collects every message box shown, so it is emptied for each case to keep one
        // case's box from counting in the next.
        boxes.clear();
        MakeWindow();
        window->OpenGivenLibrary(c.given);
        // The streamed text is only built when the assertion fails, that is when a box exists, so
        // boxes[0] is then valid.
        ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        EXPECT_EQ(ShownRows(), 13);
        // The same library the dialog opens: picking it there again changes
        // nothing, as picking the open file again does.
        Open(kSampleTable);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(ShownRows(), 13);
    }
    fs::current_path(previous);
}

TEST_F(WindowTest, ALibraryGivenOnTheCommandLineThatCannotBeOpenedShowsTheDialogsErrorBox)
{
    TempFolder scratch;
    // A file with the right name but contents that are not a table, so opening it fails.
    std::ofstream(scratch / "Songs.DB") << "not a Paradox table";
    const fs::path previous = fs::current_path();
    fs::current_path(scratch.Path());
    struct Case {
        const char* what;
        std::string given;     // on the command line, from the scratch folder
        std::string absolute;  // the same picked in the dialog
    };
    const Case cases[] = {
        {"not a table", "Songs.DB", scratch / "Songs.DB"},
        {"missing", "gone/Songs.DB", scratch / "gone/Songs.DB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        MakeWindow();
        // The dialog's error box for the absolute path is taken first as the reference the command
        // line must match.
        Open(c.absolute);
        ASSERT_EQ(boxes.size(), 1u);
        const ShownBox fromDialog = boxes[0];

        boxes.clear();
        MakeWindow();
        window->OpenGivenLibrary(c.given);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, fromDialog.title);
        EXPECT_EQ(boxes[0].text, fromDialog.text);
        // The text begins with the absolute path even when a relative one was given, so the given
        // path is resolved against the current folder before it is reported.
        EXPECT_TRUE(boxes[0].text.startsWith(QString::fromStdString(c.absolute))) << boxes[0].text.toStdString();
        EXPECT_EQ(ShownRows(), 0);
        // After the failure no rows are shown and the window must still respond, as the fixture's
        // ExpectUsable checks.
        ExpectUsable();
    }
    fs::current_path(previous);
}
