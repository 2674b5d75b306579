// The dialogs as the handlers set them up, and what the handlers do with the
// answers.
#include "../../TempFolder.h"
#include "WindowFixture.h"
#include "WinePrefixLibraries.h"
#include "os/Env.h"
#include "util/DUtil.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

TEST(WindowDialogs, TheOpenDialogFiltersForSongsDbStartsInTheNewestLibraryAndOffersEveryFoundOne)
{
    TempFolder scratch;
    const std::string data = scratch / "Default/Databases/Data";
    const std::string older = scratch / "Old/Databases/Data";

    // With no libraries found, the dialog must still filter for the song table, ask for an
    // existing file, and start in the documents folder, or in home when that folder does not
    // exist.
    auto nothingFound = MakeDatabaseDialog(nullptr, {});
    EXPECT_EQ(nothingFound->nameFilters(), QStringList{"Easyworship Database (Songs.DB)"});
    EXPECT_EQ(nothingFound->defaultSuffix(), "mdb");
    EXPECT_EQ(nothingFound->fileMode(), QFileDialog::ExistingFile);
    const QString documents = QString::fromStdString(GetMyDocumentsPath());
    EXPECT_EQ(QDir(nothingFound->directory()).absolutePath(),
              QDir(QDir(documents).exists() ? documents : QDir::homePath()).absolutePath());

    // The folders are made before the dialog is built so that the folders it starts in and lists
    // exist on disk.
    fs::create_directories(data);
    fs::create_directories(older);
    // The first value is the folder to start in and the second the list of every found folder,
    // each of which must appear in the sidebar.
    auto found = MakeDatabaseDialog(nullptr, {data, {data, older}});
    EXPECT_EQ(found->directory().absolutePath(), QString::fromStdString(data));
    const QList<QUrl> sidebar = found->sidebarUrls();
    EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(QString::fromStdString(data))));
    EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(QString::fromStdString(older))));
}

// What the dialog lists, not what its filter says: Qt matches the filter
// without regard to case, as Windows' dialog does, so a song table named in
// any case shows.
TEST(WindowDialogs, TheOpenDialogListsTheSongTableWhateverTheCaseOfItsNameAndNothingElse)
{
    TempFolder scratch;
    // Two names that differ only in case, plus one unrelated file that must not be listed.
    for (const char* name : {"Songs.db", "SONGS.DB", "other.txt"}) WriteFileBytes(scratch / name, "a file");
    const QString folder = QString::fromStdString(scratch.Path().string());
    // The dialog starts in the scratch folder with no found libraries to add.
    auto dialog = MakeDatabaseDialog(nullptr, {folder.toStdString(), {}});
    // The model and the list view are looked up among the dialog's children because only its own
    // widgets show what it really lists.
    auto* files = dialog->findChild<QFileSystemModel*>();
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(files, nullptr);
    ASSERT_NE(view, nullptr);
    // The folder is read on the model's own thread. The wait's bound only
    // keeps a broken model from hanging the tests.
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    dialog->show();
    // Waits for the load signal for this exact folder, since the model may report other folders
    // first.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(loaded.begin(), loaded.end(),
                               [&](const QList<QVariant>& signal) { return signal.at(0).toString() == folder; });
        },
        60000));
    // Lets queued updates from the load reach the view before it is read.
    QCoreApplication::processEvents();

    // Rows are read through the view's own model and root, which is what the user sees, not
    // straight from the file model.
    const QAbstractItemModel* listed = view->model();
    ASSERT_EQ(view->rootIndex().data(QFileSystemModel::FilePathRole).toString(), folder);
    QStringList names;
    for (int row = 0; row < listed->rowCount(view->rootIndex()); ++row)
        names << listed->index(row, 0, view->rootIndex()).data().toString();
    // Sorted so the check does not depend on the order the model lists files.
    names.sort();
    EXPECT_EQ(names, (QStringList{"SONGS.DB", "Songs.db"}));
}

TEST(WindowDialogs, TheFolderPickerShowsFoldersOnlyWithoutNewFolderButtonAtTheTypedFolderOrHome)
{
    TempFolder scratch;
    const QString existing = QString::fromStdString(scratch.Path().string());
    struct Case {
        QString typed, startsIn;
    };
    // An existing typed folder is where the picker starts; a missing folder, or no text at all,
    // falls back to home.
    const Case cases[] = {{existing, existing}, {existing + "/missing", QDir::homePath()}, {"", QDir::homePath()}};
    for (const Case& c : cases) {
        auto picker = MakeFolderPicker(nullptr, c.typed);
        EXPECT_EQ(picker->directory().absolutePath(), QDir(c.startsIn).absolutePath()) << c.typed.toStdString();
        EXPECT_EQ(picker->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(picker->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_TRUE(picker->testOption(QFileDialog::ReadOnly));  // no "new folder" button
        EXPECT_EQ(picker->windowTitle(), "");
    }
}

namespace {

// Once the dialog that `pick` opens is up, `choose` answers it and it is
// accepted; a dialog that will not accept is cancelled, so nothing hangs.
template <class Pick>
QString AnswerFileDialog(Pick pick, std::function<void(QFileDialog&)> choose)
{
    // The zero-delay timer fires once the event loop runs, which happens inside the modal dialog
    // that pick() opens, so it is queued before pick() is called.
    QTimer::singleShot(0, [choose] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        choose(*dialog);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as the Open button does
        // If accepting left the dialog open, for example with no valid selection, it is rejected
        // so pick() returns.
        if (dialog->isVisible()) dialog->reject();
    });
    // Blocks until the dialog closes, then gives back whatever the dialog handler returned.
    return pick();
}

// Every file below `folder`, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    // A missing folder gives an empty list instead of an iterator error.
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
    return files;
}

}  // namespace

TEST(WindowDialogs, UsingBothFileDialogsLeavesNoSettingsFile)
{
    // The tests' home and configuration folder are fresh temporary folders
    // (IsolatedHome.cpp); Qt's dialogs would keep their history there.
    const fs::path home = std::getenv("HOME");
    const fs::path config = std::getenv("XDG_CONFIG_HOME");
    // Guards against running in the real home, where the check below would find unrelated files.
    ASSERT_TRUE(home.string().find("tessaline-test-") != std::string::npos) << home;
    TempFolder scratch;
    const QString folder = QString::fromStdString(scratch.Path().string());
    const QString table = QString::fromStdString(scratch / "Songs.DB");
    std::ofstream(table.toStdString()) << "a table";

    const WindowDialogs dialogs = QtWindowDialogs();
    // Accepting the folder picker untouched must return the folder it started in.
    EXPECT_EQ(AnswerFileDialog([&] { return dialogs.pickFolder(nullptr, folder); }, [](QFileDialog&) {}), folder);
    // The open dialog starts from no found libraries, so the answer steers it to the scratch
    // folder and selects the table there.
    EXPECT_EQ(AnswerFileDialog([&] { return dialogs.pickDatabase(nullptr, {}); },
                               [&](QFileDialog& dialog) {
                                   dialog.setDirectory(folder);
                                   dialog.selectFile(table);
                               }),
              table);
    QCoreApplication::processEvents();

    EXPECT_EQ(FilesBelow(config), std::vector<std::string>{});
    const auto homeFiles = FilesBelow(home);
    // Qt keeps its dialog history under a QtProject name, so no such file may appear anywhere
    // below home.
    EXPECT_EQ(std::count_if(homeFiles.begin(), homeFiles.end(),
                            [](const std::string& file) { return file.find("QtProject") != std::string::npos; }),
              0);
}

TEST(WindowDialogs, TheReportBoxShowsTheReportAsWrittenAndReadOnly)
{
    // File names are shown as they are, never read as markup.
    const QString report = "Output folder: /out\n\n2 songs written.\n  <b>Bold</b> & Co.sng\n";
    const auto dialog = MakeReportDialog(nullptr, report);
    EXPECT_EQ(dialog->windowTitle(), "Import report");
    const auto* text = dialog->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), report);
    EXPECT_TRUE(text->isReadOnly());
}

TEST_F(WindowTest, BrowsingReplacesTheFolderTextUnlessCancelled)
{
    MakeWindow();
    window->outputFolderEdit->setText("/typed/folder");
    // An empty answer stands for a cancelled picker, which must leave the typed text as it is.
    folderAnswer = "";
    window->logic.BrowseClick();
    EXPECT_EQ(window->outputFolderEdit->text(), "/typed/folder");
    folderAnswer = "/picked";
    window->logic.BrowseClick();
    EXPECT_EQ(window->outputFolderEdit->text(), "/picked");
    // Both calls start from the typed folder, because the cancelled first call left the text
    // unchanged.
    EXPECT_EQ(folderPickerStarts, (std::vector<QString>{"/typed/folder", "/typed/folder"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, TheOpenDialogStartsInTheNewestLibraryFoundWithEveryFoundOneInItsSidebar)
{
    const WinePrefixLibraries wine;
    // Built with the real dialogs, not the fixture's recording ones, so an actual file dialog is
    // opened and answered.
    window = std::make_unique<TdlImportAccess>(DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()),
                                               QtWindowDialogs());
    window->logic.SetSearchPlaces(wine.Places());
    window->show();
    QString startedIn;
    QList<QUrl> sidebar;
    // The click returns nothing, so pick() returns an empty string; the outcome is checked through
    // the window.
    AnswerFileDialog(
        [&] {
            window->logic.OpenDatabaseClick();
            return QString();
        },
        [&](QFileDialog& dialog) {
            startedIn = dialog.directory().absolutePath();
            sidebar = dialog.sidebarUrls();
            dialog.setDirectory(QString::fromStdString(wine.defaultData));
            dialog.selectFile(QString::fromStdString(wine.defaultTable));
        });
    // The dialog must have started in the folder of the newest library the search places hold.
    EXPECT_EQ(startedIn, QString::fromStdString(wine.v61Data));
    for (const std::string& folder : {wine.v61Data, wine.defaultData, wine.v7Data})
        EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(QString::fromStdString(folder)))) << folder;
    // The dialog's answer opened.
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    // The table picked in the dialog is expected to show its 13 rows.
    EXPECT_EQ(ShownRows(), 13);
}
