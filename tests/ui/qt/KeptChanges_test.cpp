// Libraries that cannot be changed safely, opened in the window as a user
// opens them: the grid's edits and deletions reach the song files of the
// window's runs and never EasyWorship's files, the grid marks what it keeps,
// and closing asks before changes in no song file are forgotten.
#include "app/KeptChanges.h"
#include "../../UnchangeableLibraries.h"
#include "WindowFixture.h"
#include "os/Env.h"

#include <QFont>

#include <set>

namespace fs = std::filesystem;

namespace {

const QString kEdited = QStringLiteral("O Sacred Head Now Wounded");

}  // namespace

class KeptChangesTest : public WindowTest {
protected:
    // The shown row whose title is `title`, -1 when none shows it.
    int ShownRowOf(const QString& title) const
    {
        for (int row = 0; row < ShownRows(); ++row)
            if (Shown(row, 0) == title) return row;
        return -1;
    }
    QVariant Mark(int row, int column, int role) const
    {
        const QAbstractItemModel* model = window->songGrid->model();
        return model->data(model->index(row, column), role);
    }
    void PressCtrlDelete(int row)
    {
        window->songGrid->setFocus();
        window->songGrid->setCurrentIndex(window->songGrid->model()->index(row, 0));
        QTest::keyClick(window->songGrid, Qt::Key_Delete, Qt::ControlModifier);
    }
    void Run(const std::string& folder)
    {
        window->outputFolderEdit->setText(QString::fromStdString(folder));
        QTest::mouseClick(window->goButton, Qt::LeftButton);
    }
};

TEST_F(KeptChangesTest, GridChangesGoIntoTheSongFilesOnlyAndClosingAsksUntilARunHasThem)
{
    for (const UnchangeableLibrary& library : kUnchangeableLibraries) {
        SCOPED_TRACE(library.name);
        boxes.clear();
        informationShown.clear();
        leaveQuestions.clear();
        deleteQuestions = 0;
        TempFolder scratch;
        const fs::path libraryFolder = UniqueLibraryFolder(scratch);
        const std::string table = MakeUnchangeableLibrary(library.kind, libraryFolder);
        const auto libraryBefore = FolderBytes(libraryFolder);
        const auto backupsBefore = BackupsOf(libraryFolder);
        MakeWindow();
        Open(table);
        ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        ASSERT_EQ(ShownRows(), 4);
        ASSERT_TRUE(window->logic.Kept().Keeping());
        // Sorted, so that a shown row, a grid row and a table record differ.
        window->songGrid->sortByColumn(0, Qt::DescendingOrder);
        ASSERT_EQ(Shown(0, 0), "O Sacred Head");

        // An edit of a title, as the grid's editor commits it.
        QAbstractItemModel* grid = window->songGrid->model();
        ASSERT_TRUE(grid->setData(grid->index(ShownRowOf("O Sacred Head"), 0), kEdited));
        const int edited = ShownRowOf(kEdited);
        ASSERT_GE(edited, 0);
        EXPECT_TRUE(Mark(edited, 0, Qt::FontRole).value<QFont>().italic());
        EXPECT_EQ(Mark(edited, 0, Qt::ToolTipRole).toString(),
                  "Changed for the song files only; EasyWorship keeps: O Sacred Head");
        // Only the kept value is marked: not its row's other cells, nor the
        // same column of another song.
        const int other = ShownRowOf("Amazing Grace");
        for (const auto& [row, column] : {std::pair{edited, 1}, std::pair{other, 0}}) {
            EXPECT_FALSE(Mark(row, column, Qt::FontRole).isValid()) << row << ',' << column;
            EXPECT_FALSE(Mark(row, column, Qt::ToolTipRole).isValid()) << row << ',' << column;
        }

        // A deletion, as Ctrl+Del asks for it.
        deleteAnswer = true;
        PressCtrlDelete(other);
        EXPECT_EQ(deleteQuestions, 1);
        ASSERT_EQ(ShownRows(), 3);
        EXPECT_EQ(ShownRowOf("Amazing Grace"), -1);
        EXPECT_GE(ShownRowOf(kEdited), 0) << "the edit stays on its song";
        EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();

        // Two kept changes, one box that says why the library stays as it is.
        ASSERT_EQ(informationShown.size(), 1u);
        EXPECT_EQ(informationShown[0].text.toStdString(), KeptChangesNotice(window->logic.Kept().Reason()));

        // Closing now would forget both: the user is asked, and No keeps the window.
        leaveAnswer = false;
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(leaveQuestions, (std::vector<QString>{"2 changes are not in any song files yet. Close anyway?"}));

        // A run that stops at the song after the deleted one leaves the grid
        // on that song's row, which the deletion moved up.
        fs::create_directories(scratch.Path() / "blocked" / "Be Thou My Vision.sng");
        Run(scratch / "blocked");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith("Cannot create file")) << boxes[0].text.toStdString();
        EXPECT_EQ(window->songGrid->currentIndex().data().toString(), "Be Thou My Vision");
        boxes.clear();

        Run(scratch / "out");
        ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        const fs::path out = scratch.Path() / "out";
        const std::string song = ReadFileBytes(scratch / "out/O Sacred Head Now Wounded.sng");
        EXPECT_EQ(song.rfind("#Title=O Sacred Head Now Wounded\r\n", 0), 0u) << song;
        EXPECT_FALSE(fs::exists(out / "O Sacred Head.sng"));
        EXPECT_FALSE(fs::exists(out / "Amazing Grace.sng"));
        EXPECT_TRUE(fs::exists(out / "Be Thou My Vision.sng"));
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
        const std::string& report = window->logic.LastRunReport();
        EXPECT_NE(report.find("1 song deleted in the grid left out:\n  record 1: Amazing Grace\n"), std::string::npos)
            << report;
        EXPECT_EQ(informationShown.size(), 1u);

        // The run has both changes: the window closes without a question.
        EXPECT_TRUE(window->close());
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(leaveQuestions.size(), 1u);
        window.reset();

        EXPECT_EQ(FolderBytes(libraryFolder), libraryBefore);
        EXPECT_EQ(BackupsOf(libraryFolder), backupsBefore);
    }
}
