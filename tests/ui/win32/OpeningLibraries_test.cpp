// How the Windows window comes to a library besides its open dialog: the
// drop-down of "Open Database..." with the libraries found on this computer
// (the Wine prefix's own folders), a file or folder dropped onto the window,
// and what each kind of pick means. Driven as a user would: a click on the
// button's arrow, the menu answered by the keyboard (PopupMenus), a drop as
// Explorer sends it.
#include "../../FileTimeWindows.h"
#include "../../SampleLibrary.h"
#include "../../TempFolder.h"
#include "../../library/sqlite/EasyWorship6Library.h"
#include "../../os/EnvWrapper.h"
#include "MainWindowFixture.h"
#include "PopupMenus.h"
#include "WindowBoxes.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The sample library holds 13 songs, the EasyWorship 6/7 sample 4.
constexpr int kSampleSongs = 13;
constexpr int kEw6SampleSongs = 4;
// Where EasyWorship keeps its profiles, below the public documents.
constexpr const char* kEasyWorship = "Softouch/EasyWorship";

// A drop of `paths` as Explorer sends it: DROPFILES, then the paths in
// UTF-16, each ended by a NUL, and one NUL more. The window frees it.
HDROP DropOf(const std::vector<std::string>& paths)
{
    std::wstring list;
    for (const std::string& path : paths) list += Wide(path) + L'\0';
    list += L'\0';
    const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// A menu entry as the menu holds it: "&" doubled, or it would underline.
std::wstring AsMenuText(const std::wstring& text)
{
    std::wstring entry;
    for (const wchar_t c : text) entry += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
    return entry;
}

// An Env whose look into one folder does not answer until released, as a
// hung network drive's. It must live as long as the program: the finder's
// thread is left waiting in it when the time limit ends.
class HangingEnv final : public EnvWrapper {
public:
    void HangAt(const std::string& folder)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hung_ = folder;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            hung_.clear();
        }
        released_.notify_all();
    }
    std::vector<std::string> ListFolder(const std::string& folder) override
    {
        Wait(folder);
        return EnvWrapper::ListFolder(folder);
    }
    bool Exists(const std::string& path) override
    {
        Wait(path);
        return EnvWrapper::Exists(path);
    }
    bool FolderExists(const std::string& path) override
    {
        Wait(path);
        return EnvWrapper::FolderExists(path);
    }

private:
    void Wait(const std::string& path)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [&] { return hung_.empty() || path.rfind(hung_, 0) != 0; });
    }

    std::mutex mutex_;
    std::condition_variable released_;
    std::string hung_;
};

HangingEnv& TheHangingEnv()
{
    static HangingEnv env;
    return env;
}

// Lets the hung look go on when the test ends, however it ends.
struct ReleasedAtEnd {
    HangingEnv& env;
    ~ReleasedAtEnd() { env.Release(); }
};

class OpeningLibraries : public MainWindow {
protected:
    void TearDown() override
    {
        // The window lets go of the libraries' files before they go.
        window.reset();
        MainWindow::TearDown();
    }

    enum class Part { Button, Arrow };
    // A click on "Open Database..." at its button part or its arrow.
    void Click(Part part)
    {
        const auto index = SendMessageW(window->toolbar, TB_COMMANDTOINDEX, Window::kOpenDatabaseCommand, 0);
        RECT button{};
        ASSERT_TRUE(SendMessageW(window->toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(&button)));
        const int x = part == Part::Button ? button.left + 4 : button.right - 3;
        const LPARAM at = MAKELPARAM(x, (button.top + button.bottom) / 2);
        SendMessageW(window->toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window->toolbar, WM_LBUTTONUP, 0, at);
        Pump();
    }
    void Drop(const std::vector<std::string>& paths)
    {
        SendMessageW(window->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(paths)), 0);
        Pump();
    }
    std::wstring FirstTitle() const { return Rows() > 0 ? window->songGrid->ShownText(0, 0) : std::wstring(); }

    // Folders made in the prefix's own places; they go after the window.
    RemovedAtEnd machineFolders;
};

// An EasyWorship 6/7 library of one song titled `title`, in `folder`.
void WriteOneSongLibrary(const std::string& folder, const std::string& title)
{
    ew6::WriteLibrary(folder, {{1, title, "", "", ew6::Ew6RichText({{"Verse 1", {"One line"}}})}});
}

TEST_F(OpeningLibraries, TheArrowListsThisComputersLibrariesNewestFirstLookingAnewAndOpensTheOneChosen)
{
    const SystemFolders system = DefaultEnv().Folders();
    ASSERT_FALSE(system.publicDocuments.empty());
    const std::string youth =
        machineFolders.Make(system.publicDocuments, kEasyWorship, "Tessaline Youth & Kids/Databases/Data");
    const std::string main =
        machineFolders.Make(system.publicDocuments, kEasyWorship, "Tessaline Main/v6.1/Databases/Data");
    const std::string youthTable = CopySampleLibrary(kSampleFolder, FsPath(youth));
    ew6::WriteLibrary(main, ew6::SampleLibrary());
    ASSERT_TRUE(SetLastChangeOfFilesIn(FsPath(youth), LocalMoment(2024, 3, 1, 12, 0)));
    ASSERT_TRUE(SetLastChangeOfFilesIn(FsPath(main), LocalMoment(2024, 3, 2, 9, 30)));
    const std::wstring youthEntry =
        L"EasyWorship 2009 or earlier \u00B7 Tessaline Youth && Kids \u00B7 13 songs \u00B7 "
        L"2024-03-01 12:00 \u00B7 " +
        AsMenuText(Wide(youthTable));
    const std::wstring mainEntry =
        L"EasyWorship 6/7 \u00B7 Tessaline Main \u00B7 4 songs \u00B7 2024-03-02 09:30 \u00B7 " +
        Wide(main + "\\Songs.db");

    PopupMenus menus(1);
    Click(Part::Arrow);
    ASSERT_EQ(menus.Seen().size(), 1u);
    EXPECT_EQ(menus.Seen()[0], (std::vector<SeenMenuEntry>{{mainEntry, false}, {youthEntry, false}}));
    EXPECT_EQ(Rows(), kSampleSongs) << "the second entry, EasyWorship 2009's library";
    EXPECT_TRUE(dialogPlaces.empty()) << "the arrow opens no dialog";

    // A library that appeared since is in the next drop-down, first.
    const std::string newest =
        machineFolders.Make(system.publicDocuments, kEasyWorship, "Tessaline Newest/v7/Databases/Data");
    WriteOneSongLibrary(newest, "Newest Song");
    ASSERT_TRUE(SetLastChangeOfFilesIn(FsPath(newest), LocalMoment(2024, 3, 3, 8, 0)));
    menus.Choose(0);
    Click(Part::Arrow);
    ASSERT_EQ(menus.Seen().size(), 2u);
    ASSERT_EQ(menus.Seen()[1].size(), 3u);
    EXPECT_EQ(menus.Seen()[1][0].text,
              L"EasyWorship 6/7 \u00B7 Tessaline Newest \u00B7 1 song \u00B7 2024-03-03 08:00 \u00B7 " +
                  Wide(newest + "\\Songs.db"));
    EXPECT_EQ(menus.Seen()[1][1].text, mainEntry);
    EXPECT_EQ(Rows(), 1) << "the newest replaced the open library";
    EXPECT_EQ(FirstTitle(), L"Newest Song");
    EXPECT_TRUE(boxesOwner->Seen().empty());
}

TEST_F(OpeningLibraries, TheButtonPartAsksTheDialogStartingInTheNewestLibrarysFolder)
{
    const std::string data = scratch / Native("Softouch/EasyWorship/Default/Databases/Data");
    CopySampleLibrary(kSampleFolder, FsPath(data));
    SearchPlaces places;
    places.publicDocuments = {Utf8Text(scratch.Path())};
    window->logic.SetSearchPlaces(places);

    PopupMenus menus;
    databaseAnswer = scratch / Native("Softouch/EasyWorship/Default/Databases/Data/Songs.DB");
    Click(Part::Button);
    ASSERT_EQ(dialogPlaces.size(), 1u);
    EXPECT_EQ(dialogPlaces[0].startFolder, data);
    EXPECT_EQ(DatabaseDialogSetupFor(dialogPlaces[0]).startFolder, Wide(data)) << "where the system's dialog starts";
    EXPECT_TRUE(menus.Seen().empty()) << "the button part shows no menu";
    EXPECT_EQ(Rows(), kSampleSongs);
}

// What the drop-down shows when there is nothing to choose: never an empty
// menu, and a place that did not answer (a hung network drive) is named but
// cannot be chosen.
TEST_F(OpeningLibraries, EntriesThatCannotBeChosenAreGrayed)
{
    HangingEnv& env = TheHangingEnv();
    const std::string nothing = scratch / "nothing";
    const std::string hung = scratch / "hung";
    env.HangAt(hung);
    const ReleasedAtEnd release{env};
    struct Case {
        const char* what;
        std::string place;
        std::vector<SeenMenuEntry> menu;
    };
    const Case cases[] = {
        {"nothing found", nothing, {{L"No EasyWorship library found on this computer", true}}},
        {"a place not answering", hung, {{AsMenuText(Wide(hung)) + L" \u2014 not answering", true}}},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(FsPath(c.place));
        MakeWindow(kWesternPage, env);
        SearchPlaces places;
        places.publicDocuments = {c.place};
        window->logic.SetSearchPlaces(places);
        PopupMenus menus;
        Click(Part::Arrow);
        ASSERT_EQ(menus.Seen().size(), 1u) << c.what;
        EXPECT_EQ(menus.Seen()[0], c.menu) << c.what;
        EXPECT_EQ(Rows(), 0) << c.what;
        EXPECT_TRUE(boxesOwner->Seen().empty()) << c.what;
    }
}

TEST_F(OpeningLibraries, ADroppedLibraryOpensAndASecondReplacesItAfterThePendingEditIsPosted)
{
    const std::string first = scratch / Native("First/Databases/Data");
    const std::string firstTable = CopySampleLibrary(kSampleFolder, FsPath(first));
    const std::string second = scratch / Native("Second/v6.1/Databases/Data");
    std::filesystem::create_directories(FsPath(second));
    ew6::WriteLibrary(second, ew6::SampleLibrary());

    Drop({first});
    ASSERT_EQ(Rows(), kSampleSongs);
    const int amazing = RowOf(L"Amazing Grace");
    ASSERT_GE(amazing, 0);
    // An edit typed and not yet ended by Enter belongs to the first library.
    window->songGrid->EditCell(amazing, 0);
    HWND editor = FindWindowExW(window->songGrid->Handle(), nullptr, L"Edit", nullptr);
    ASSERT_NE(editor, nullptr);
    SetWindowTextW(editor, L"Amazing Grace (dropped)");

    // Of several dropped, the first opens.
    Drop({scratch / "Second", first});
    EXPECT_EQ(Rows(), kEw6SampleSongs);
    EXPECT_EQ(RowOf(L"Amazing Grace"), -1);
    const std::vector<std::string> titles = TitlesIn(firstTable);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Amazing Grace (dropped)"), titles.end());
    const auto seen = boxesOwner->Seen();
    ASSERT_EQ(seen.size(), 1u) << "the note on the first library's copy";
    EXPECT_EQ(seen[0].icon, L"information");
}

// Whatever the user picks, in the dialog or by dropping it: a library's
// folders mean the library in them, its other files the song table beside
// them. A folder can only be dropped (the dialog picks files).
TEST_F(OpeningLibraries, EveryPickOpensTheLibraryItMeansOrSaysWhereItsSongsAre)
{
    const std::string classic = scratch / Native("Classic/Databases/Data");
    CopySampleLibrary(kSampleFolder, FsPath(classic));
    const std::string older = scratch / Native("Both/v6.1/Databases/Data");
    const std::string newer = scratch / Native("Both/v7/Databases/Data");
    for (const std::string& folder : {older, newer}) std::filesystem::create_directories(FsPath(folder));
    WriteOneSongLibrary(older, "From v6.1");
    ew6::WriteLibrary(newer, ew6::SampleLibrary());
    const std::string empty = scratch / "Empty";
    std::filesystem::create_directories(FsPath(empty));

    struct Case {
        const char* what;
        std::string picked;
        bool folder;
        int rows;
        std::wstring title;     // the grid's first title
        std::wstring boxStart;  // the box's text starts so; empty: no box
        const wchar_t* boxIcon;
        bool wholeText = false;  // boxStart is the box's whole text
    };
    const std::wstring sampleFirst = L"";  // the sample's first song has no title
    const std::wstring ew6First = L"Gro\u00DFer Gott, wir loben dich";
    const Case cases[] = {
        {"the Data folder", classic, true, kSampleSongs, sampleFirst, L"", L""},
        {"the Databases folder", scratch / Native("Classic/Databases"), true, kSampleSongs, sampleFirst, L"", L""},
        {"a profile folder", scratch / "Classic", true, kSampleSongs, sampleFirst, L"", L""},
        {"a profile with v6.1 and v7", scratch / "Both", true, kEw6SampleSongs, ew6First,
         L"\"" + Wide(scratch / "Both") + L"\" holds the libraries of several EasyWorship versions", L"information"},
        {"SongWords.db", older + "\\SongWords.db", false, 1, L"From v6.1", L"", L""},
        {"Songs.MB", classic + "\\Songs.MB", false, kSampleSongs, sampleFirst, L"", L""},
        {"Songs.PX", classic + "\\Songs.PX", false, 0, L"",
         L"\"Songs.PX\" is not EasyWorship's song table; its songs are in \"Songs.DB\" in the same folder.", L"error",
         true},
        {"a folder without a library", empty, true, 0, L"",
         L"No EasyWorship song library in \"" + Wide(empty) + L"\". ", L"error"},
    };
    for (const bool byDrop : {true, false}) {
        for (const Case& c : cases) {
            if (c.folder && !byDrop) continue;
            const std::string what = std::string(c.what) + (byDrop ? ", dropped" : ", in the dialog");
            MakeWindow(kWesternPage);
            boxesOwner->Clear();
            if (byDrop)
                Drop({c.picked});
            else
                Open(c.picked);
            EXPECT_EQ(Rows(), c.rows) << what;
            if (c.rows > 0) {
                EXPECT_EQ(FirstTitle(), c.title) << what;
            }
            const auto seen = boxesOwner->Seen();
            if (c.boxStart.empty()) {
                EXPECT_TRUE(seen.empty()) << what << ": " << Utf8(seen.empty() ? L"" : seen[0].text);
                continue;
            }
            ASSERT_EQ(seen.size(), 1u) << what;
            EXPECT_EQ(seen[0].text.rfind(c.boxStart, 0), 0u) << what << ": " << Utf8(seen[0].text);
            if (c.wholeText) {
                EXPECT_EQ(seen[0].text, c.boxStart) << what;
            }
            EXPECT_EQ(seen[0].icon, c.boxIcon) << what;
        }
    }
    // The information box names the library it did not open.
    MakeWindow(kWesternPage);
    boxesOwner->Clear();
    Drop({scratch / "Both"});
    const auto seen = boxesOwner->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].text.find(L"The others: \"" + Wide(older + "\\Songs.db") + L"\""), std::wstring::npos)
        << Utf8(seen[0].text);
}

}  // namespace
