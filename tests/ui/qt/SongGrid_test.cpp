// Editing and deleting in the grid, through the song table's write support.
// Most run over a MemoryTableSource, which can be made to refuse or fail; the
// last ones run over the program's own table on a copy of the sample library.
// Qt's model tester watches the model's contract through moves, deletions and
// failed changes.
#include "../../SampleLibrary.h"
#include "../../TempFolder.h"
#include "../../library/sqlite/EasyWorship6Library.h"
#include "WindowFixture.h"
#include "compat/System.h"
#include "library/SongLibrary.h"
#include "os/Env.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QTest>

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace {

const QString kKeyViolation = QStringLiteral("Key violation.");

// Watches `models` with Qt's model tester for as long as it lives; what the
// tester finds wrong is collected instead of printed. One at a time.
class ContractWatch {
public:
    explicit ContractWatch(std::initializer_list<QAbstractItemModel*> models)
    {
        breaches_.clear();
        previous_ = qInstallMessageHandler(Collect);
        for (QAbstractItemModel* model : models)
            testers_.push_back(
                std::make_unique<QAbstractItemModelTester>(model,
                                                           QAbstractItemModelTester::FailureReportingMode::Warning));
    }
    ~ContractWatch()
    {
        testers_.clear();
        qInstallMessageHandler(previous_);
    }
    ContractWatch(const ContractWatch&) = delete;
    ContractWatch& operator=(const ContractWatch&) = delete;

    static const std::vector<std::string>& Breaches() { return breaches_; }

private:
    static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (context.category != nullptr && std::string_view(context.category) == "qt.modeltest")
            breaches_.push_back(text.toStdString());
        else if (previous_ != nullptr)
            previous_(type, context, text);
    }

    static inline std::vector<std::string> breaches_;
    static inline QtMessageHandler previous_ = nullptr;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers_;
};

}  // namespace

// The model alone over a keyed table: an edit of the key moves the record,
// and rows the user holds (current cell, selection) follow their records.
TEST(SongGridModelContract, EditsThatMoveRecordsDeletionsAndFailuresKeepTheContract)
{
    auto source = std::make_unique<MemoryTableSource>(MemoryTableSource::SongFields(),
                                                      std::vector<MemoryTableSource::Record>{{"Alpha", "a", "", ""},
                                                                                             {"Bravo", "b", "", ""},
                                                                                             {"Charlie", "c", "", ""},
                                                                                             {"Delta", "d", "", ""}});
    source->keyField = 0;
    MemoryTableSource& memory = *source;
    SongTable table("Table1", std::move(source));
    std::vector<std::string> errors;
    KeptChanges kept;
    SongGridModel model(
        table, kept, [&](const std::exception& e) { errors.push_back(e.what()); },
        [&](const std::string& text) { errors.push_back("information " + text); });
    ContractWatch watch({&model});
    const auto titles = [&] {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row) shown << model.index(row, 0).data().toString();
        return shown.join(',');
    };
    const QPersistentModelIndex delta = model.index(3, 1);

    EXPECT_TRUE(model.setData(model.index(0, 0), "Echo"));  // moves down
    EXPECT_EQ(titles(), "Bravo,Charlie,Delta,Echo");
    EXPECT_EQ(delta.row(), 2);
    EXPECT_EQ(delta.data().toString(), "d");
    EXPECT_TRUE(model.setData(model.index(3, 0), "Aaron"));  // moves up
    EXPECT_EQ(titles(), "Aaron,Bravo,Charlie,Delta");
    EXPECT_EQ(delta.row(), 3);
    EXPECT_TRUE(model.setData(model.index(1, 1), "B"));  // not the key: stays
    EXPECT_EQ(model.index(1, 1).data().toString(), "B");

    EXPECT_TRUE(model.DeleteRecord(0));
    EXPECT_EQ(titles(), "Bravo,Charlie,Delta");
    EXPECT_TRUE(errors.empty());

    // Failed after the announcement: finished, reported, the table as it is.
    memory.changeFailure = "Key violation";
    EXPECT_FALSE(model.setData(model.index(0, 0), "Zulu"));
    EXPECT_FALSE(model.DeleteRecord(1));
    EXPECT_EQ(errors, (std::vector<std::string>{"Key violation", "Key violation"}));
    EXPECT_EQ(titles(), "Bravo,Charlie,Delta");
    EXPECT_EQ(model.RefusedEdits(), 1u);

    // A table that takes no change at all: changes are kept for the song
    // files. A kept edit shows in place (no key order to follow), a kept
    // deletion hides its row, and the table stays as it is.
    memory.changeFailure.clear();
    memory.writable = false;
    EXPECT_TRUE(model.setData(model.index(0, 0), "Zulu"));
    EXPECT_TRUE(model.DeleteRecord(1));
    EXPECT_EQ(titles(), "Zulu,Delta");
    EXPECT_EQ(memory.records.size(), 3u);
    EXPECT_EQ(memory.records[0][0], "Bravo");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors.back().rfind("information EasyWorship's library stays as it is.", 0), 0u) << errors.back();

    // Refused before anything is announced: more than the field holds.
    EXPECT_FALSE(model.setData(model.index(0, 0), QString(51, 'z')));
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors.back(),
              "Table1: field 'Title' holds at most 50 characters; the value has 51. Shorten it and try again");
    EXPECT_EQ(titles(), "Zulu,Delta");
    EXPECT_EQ(model.RefusedEdits(), 2u);

    EXPECT_TRUE(ContractWatch::Breaches().empty()) << ContractWatch::Breaches().front();
}

class GridTest : public WindowTest {
protected:
    void OpenMemorySample()
    {
        MakeWindow(true);
        Open(kSampleTable);
        ASSERT_EQ(ShownRows(), 13);
    }
    // Starts editing the shown cell and types `text` into its editor, which
    // stays open.
    QLineEdit* Type(int row, int column, const QString& text)
    {
        const QModelIndex index = window->songGrid->model()->index(row, column);
        window->songGrid->setCurrentIndex(index);
        window->songGrid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(window->songGrid->indexWidget(index));
        if (editor != nullptr) editor->setText(text);
        return editor;
    }
    void PressCtrlDelete(int row)
    {
        window->songGrid->setFocus();
        window->songGrid->setCurrentIndex(window->songGrid->model()->index(row, 0));
        QTest::keyClick(window->songGrid, Qt::Key_Delete, Qt::ControlModifier);
    }
};

TEST_F(GridTest, AnEditInProgressIsPostedBeforeTheRunAndUsedByIt)
{
    TempFolder scratch;
    OpenMemorySample();
    const auto amazing = std::find_if(memory->records.begin(), memory->records.end(),
                                      [](const auto& r) { return r[0] == "Amazing Grace"; });
    ASSERT_NE(amazing, memory->records.end());
    const int row = static_cast<int>(amazing - memory->records.begin());
    QLineEdit* editor = Type(row, 0,
                             QString::fromUtf8("Amazing Grace (\xC3\xBC"
                                               "berarbeitet)"));
    ASSERT_NE(editor, nullptr);
    window->outputFolderEdit->setText(QString::fromStdString(scratch.Path().string()));
    RandSeed = 0;
    window->logic.GoClick();  // the editor is still open
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    EXPECT_EQ(memory->records[row][0], "Amazing Grace (\xFC"
                                       "berarbeitet)");                                           // ANSI in the table
    EXPECT_EQ(window->songGrid->indexWidget(window->songGrid->model()->index(row, 0)), nullptr);  // editor closed
    EXPECT_FALSE(fs::exists(scratch.Path() / "Amazing Grace.sng"));
    // ü is kept in the name, which is UTF-8 on disk.
    const std::string written = ReadFileBytes(scratch / "Amazing Grace \xC3\xBC"
                                                        "berarbeitet.sng");
    EXPECT_EQ(written.rfind("#Title=Amazing Grace (\xFC"
                            "berarbeitet)\r\n",
                            0),
              0u)
        << written;
    EXPECT_EQ(Shown(row, 0), QString::fromUtf8("Amazing Grace (\xC3\xBC"
                                               "berarbeitet)"));
}

TEST_F(GridTest, LeavingACellUnchangedWritesNothingAndTheEditorTakesNoMoreThanTheFieldHolds)
{
    OpenMemorySample();
    memory->writable = false;  // any write would show an error
    QLineEdit* title = Type(2, 0, Shown(2, 0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->maxLength(), 50);
    window->songGrid->PostPendingEdit();
    EXPECT_TRUE(boxes.empty());
    QLineEdit* copyright = Type(2, 2, QString(120, 'c'));
    ASSERT_NE(copyright, nullptr);
    EXPECT_EQ(copyright->maxLength(), 100);
    EXPECT_EQ(copyright->text().size(), 100);
}

TEST_F(GridTest, DeletingAsksAndRemovesTheFocusedRecordFromTheTable)
{
    OpenMemorySample();
    const std::string third = memory->records[2][0];
    deleteAnswer = false;
    PressCtrlDelete(2);
    EXPECT_EQ(deleteQuestions, 1);
    EXPECT_EQ(memory->records.size(), 13u);
    EXPECT_EQ(ShownRows(), 13);

    deleteAnswer = true;
    PressCtrlDelete(2);
    EXPECT_EQ(deleteQuestions, 2);
    ASSERT_EQ(memory->records.size(), 12u);
    EXPECT_NE(memory->records[2][0], third);
    EXPECT_EQ(ShownRows(), 12);
    EXPECT_EQ(Shown(2, 0), QString::fromStdString(memory->records[2][0]));
    EXPECT_EQ(window->songGrid->currentIndex().row(), 2);  // on the record that took its place
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GridTest, InASortedViewTheShownRowIsTheOneEditedAndDeleted)
{
    OpenMemorySample();
    // Titles that sort before every other title of the sample.
    memory->records[3][0] = "0 apple";
    memory->records[4][0] = "0 Banana";
    memory->records[5][0] = "0 cherry";
    window->songModel->Reload();
    window->songGrid->sortByColumn(0, Qt::AscendingOrder);
    // Without regard to case: "Banana" between "apple" and "cherry".
    QStringList shown;
    for (int r = 0; r < ShownRows(); ++r) shown << Shown(r, 0);
    const int first = static_cast<int>(shown.indexOf("0 apple"));
    EXPECT_EQ(shown.mid(first, 3), (QStringList{"0 apple", "0 Banana", "0 cherry"}));

    Type(first, 0, "0 apricot");
    window->songGrid->PostPendingEdit();
    EXPECT_EQ(memory->records[3][0], "0 apricot");

    const int banana = first + 1;
    deleteAnswer = true;
    PressCtrlDelete(banana);
    ASSERT_EQ(memory->records.size(), 12u);
    for (const auto& record : memory->records) EXPECT_NE(record[0], "0 Banana");
    EXPECT_EQ(memory->records[3][0], "0 apricot");
    EXPECT_EQ(memory->records[4][0], "0 cherry");
    EXPECT_EQ(shown.size() - 1, ShownRows());
}

TEST_F(GridTest, TenThousandSongsSortByTitleInOneReadPassEachWay)
{
    // A read pass takes the table's lock and checks its files: a sort that
    // began one per comparison would do so some 300,000 times here.
    constexpr int kSongs = 10'000;
    OpenMemorySample();
    memory->records.clear();
    for (int record = 0; record < kSongs; ++record) {
        // The numbers scrambled (7919 is prime, so no two records share one).
        const std::string number = std::to_string(record * 7919 % kSongs);
        memory->records.push_back({"Song " + std::string(5 - number.size(), '0') + number, "", "", ""});
    }
    window->songModel->Reload();
    QCoreApplication::processEvents();
    ASSERT_EQ(ShownRows(), kSongs);

    struct Case {
        Qt::SortOrder order;
        QString first, second, last;
    };
    const Case cases[] = {
        {Qt::AscendingOrder, "Song 00000", "Song 00001", "Song 09999"},
        {Qt::DescendingOrder, "Song 09999", "Song 09998", "Song 00000"},
    };
    for (const Case& c : cases) {
        memory->readPassesBegun = 0;
        window->songGrid->sortByColumn(0, c.order);
        EXPECT_EQ(memory->readPassesBegun, 1u) << "order " << c.order;
        EXPECT_EQ(Shown(0, 0), c.first);
        EXPECT_EQ(Shown(1, 0), c.second);
        EXPECT_EQ(Shown(kSongs - 1, 0), c.last);
    }
    EXPECT_TRUE(boxes.empty());
}

// A change the table refuses for its record alone (a library that takes no
// change at all keeps them instead).
TEST_F(GridTest, RefusedEditsAndDeletesShowTheTablesErrorAndChangeNothing)
{
    TempFolder scratch;
    OpenMemorySample();
    memory->changeFailure = "Key violation";
    const QString before = Shown(0, 0);

    // An edit committed by leaving the cell.
    Type(0, 0, "Changed");
    window->songGrid->PostPendingEdit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kKeyViolation);
    EXPECT_EQ(Shown(0, 0), before);

    // An edit pending when Go is pressed: the run does not start.
    Type(0, 0, "Changed");
    window->outputFolderEdit->setText(QString::fromStdString(scratch / "out"));
    window->logic.GoClick();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, kKeyViolation);
    EXPECT_FALSE(fs::exists(scratch / "out"));

    deleteAnswer = true;
    PressCtrlDelete(1);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, kKeyViolation);
    EXPECT_EQ(ShownRows(), 13);
    EXPECT_EQ(memory->records.size(), 13u);
    EXPECT_FALSE(window->logic.Kept().Keeping());
    EXPECT_TRUE(informationShown.empty());
    ExpectUsable();

    // Usable: once the table takes it, the same edit goes through.
    memory->changeFailure.clear();
    Type(0, 0, "Changed");
    window->songGrid->PostPendingEdit();
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(memory->records[0][0], "Changed");
}

TEST_F(GridTest, AnUnreadableRecordIsReportedOnceAndTheOthersShow)
{
    OpenMemorySample();
    memory->unreadableRecord = 1;
    window->songModel->Reload();
    for (int paint = 0; paint < 3; ++paint) {
        window->songGrid->viewport()->grab();
        QCoreApplication::processEvents();
    }
    // One box per unreadable cell, whatever the number of repaints.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Table1: Record 7 of Songs.DB is damaged.");
    EXPECT_EQ(Shown(1, 0), "");
    EXPECT_EQ(Shown(0, 0), QString::fromStdString(memory->records[0][0]));
    EXPECT_EQ(Shown(2, 0), QString::fromStdString(memory->records[2][0]));
    ExpectUsable();
}

// The same through the program's own table, on a copy of the sample library:
// the changes reach EasyWorship's files and the next run uses them.
TEST_F(GridTest, EditsAndDeletionsReachTheSongTableItself)
{
    TempFolder library, out;
    const std::string table = CopySampleLibrary(TESSALINE_SOURCE "/samples", library.Path());
    MakeWindow();
    Open(table);
    ASSERT_EQ(ShownRows(), 13);
    const auto rowOf = [this](const QString& title) {
        for (int row = 0; row < ShownRows(); ++row)
            if (Shown(row, 0) == title) return row;
        return -1;
    };

    const int amazing = rowOf(QStringLiteral("Amazing Grace"));
    ASSERT_GE(amazing, 0);
    ASSERT_NE(Type(amazing, 0, QString::fromUtf8("Amazing Grace \xC3\xBC")), nullptr);
    deleteAnswer = true;
    window->outputFolderEdit->setText(QString::fromStdString(out.Path().string()));
    RandSeed = 0;
    window->logic.GoClick();  // posts the open edit first
    // The first change of the run tells where the copy of the library went:
    // good news, in an information box titled as the window is.
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    ASSERT_EQ(informationShown.size(), 1u);
    EXPECT_EQ(informationShown[0].title, window->windowTitle());
    EXPECT_TRUE(informationShown[0].text.startsWith("A copy of the library from before your first change is in"))
        << informationShown[0].text.toStdString();
    EXPECT_TRUE(fs::exists(out / "Amazing Grace \xC3\xBC.sng"));
    EXPECT_FALSE(fs::exists(out / "Amazing Grace.sng"));

    const int stille = rowOf(QStringLiteral("Stille Nacht"));
    ASSERT_GE(stille, 0);
    PressCtrlDelete(stille);
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    EXPECT_EQ(ShownRows(), 12);

    // A fresh reader of the files sees both changes.
    SongLibrary reread("Table1", DefaultEnv());
    reread.Open(table);
    EXPECT_EQ(reread.RecordCount(), 12u);
    const int title = reread.FieldIndex("Title");
    std::vector<std::string> titles;
    for (size_t row = 0; row < reread.RecordCount(); ++row) titles.push_back(reread.RecordText(row, title));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Amazing Grace \xFC"), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "Stille Nacht"), titles.end());
}

// A change after which the table cannot be read again closes songs: the grid
// shows no rows and nothing stale, repaints without error, and reports the
// change's own error once; through the sorted view as well.
TEST_F(GridTest, ATableThatClosesItselfAfterAFailedChangeLeavesAnEmptyGrid)
{
    struct Case {
        const char* name;
        bool edit;
        std::string failure;  // the change's own error, empty when it is made
        QString box;
    };
    const Case cases[] = {
        {"edit failed", true, "Songs.DB: disk full", "Songs.DB: disk full."},
        {"delete failed", false, "Songs.DB: disk full", "Songs.DB: disk full."},
        {"edit made", true, "", QString(MemoryTableSource::kFilesGone) + "."},
        {"delete made", false, "", QString(MemoryTableSource::kFilesGone) + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        OpenMemorySample();
        window->songGrid->sortByColumn(0, Qt::AscendingOrder);
        ContractWatch watch({window->songModel, window->sortProxy});
        memory->changeFailure = c.failure;
        memory->loseFilesOnChange = true;
        if (c.edit) {
            ASSERT_NE(Type(4, 0, "Changed"), nullptr);
            window->songGrid->PostPendingEdit();
        } else {
            deleteAnswer = true;
            PressCtrlDelete(4);
        }
        memory = nullptr;  // gone with the closed table
        EXPECT_FALSE(window->songs.Active());
        EXPECT_EQ(window->songModel->rowCount(), 0);
        EXPECT_EQ(ShownRows(), 0);
        for (int paint = 0; paint < 2; ++paint) {
            window->songGrid->viewport()->grab();
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        ExpectUsable();
        EXPECT_TRUE(ContractWatch::Breaches().empty()) << ContractWatch::Breaches().front();
        window.reset();
    }
}

// The program's own table, when its file vanished under a delete: the grid
// empties, and opening the file again once it is back shows it again.
TEST_F(GridTest, AClosedTableShowsAgainWhenItsFileIsOpenedAgain)
{
    TempFolder library;
    const std::string table = CopySampleLibrary(TESSALINE_SOURCE "/samples", library.Path());
    MakeWindow();
    Open(table);
    ASSERT_EQ(ShownRows(), 13);
    fs::rename(table, library / "Away.DB");
    deleteAnswer = true;
    PressCtrlDelete(0);
    ASSERT_EQ(boxes.size(), 1u);
    // The record is read first (a deletion may be kept for the song files),
    // which finds the file gone.
    EXPECT_TRUE(boxes[0].text.startsWith(QString::fromStdString(table + ": "))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith("No such file or directory.")) << boxes[0].text.toStdString();
    EXPECT_FALSE(window->songs.Active());
    EXPECT_EQ(ShownRows(), 0);

    fs::rename(library / "Away.DB", table);
    Open(table);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ShownRows(), 13);
}

namespace {

// Every file in a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const TempFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : folder.Names()) files[name] = ReadFileBytes(folder / name);
    return files;
}

}  // namespace

// An EasyWorship 6/7 library holds Unicode: the grid shows its own letters,
// not their look-alikes in the code page (1252 here), sorts by them, and an
// edit of them is kept for the song files, letter for letter, as the library
// takes no change.
TEST_F(GridTest, AnEasyWorship6LibraryShowsItsOwnLetters)
{
    TempFolder library;
    ew6::WriteLibrary(library.Path().string(), ew6::SampleLibrary());
    MakeWindow();
    Open(library / "Songs.db");
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    ASSERT_EQ(ShownRows(), 4);
    const QString cyrillic = QString::fromUtf8("\xD0\xA2\xD0\xB5\xD0\xB1\xD0\xB5 \xD0\xBF\xD0\xBE\xD1\x91\xD0\xBC");
    const QString polish = QString::fromUtf8("B\xC3\xB3g si\xC4\x99 rodzi");
    EXPECT_EQ(Shown(2, 0), cyrillic);
    EXPECT_EQ(Shown(1, 0), polish);
    EXPECT_EQ(Shown(1, 1), QString::fromUtf8("Franciszek Karpi\xC5\x84ski"));
    EXPECT_EQ(Shown(1, 2), QString::fromUtf8("Kol\xC4\x99"
                                             "da, \xC5\x81\xC3\xB3"
                                             "d\xC5\xBA"));

    window->songGrid->sortByColumn(0, Qt::AscendingOrder);
    QStringList titles;
    for (int row = 0; row < ShownRows(); ++row) titles << Shown(row, 0);
    EXPECT_EQ(titles.mid(0, 3), (QStringList{polish,
                                             QString::fromUtf8("Gro\xC3\x9F"
                                                               "er Gott, wir loben dich"),
                                             QStringLiteral("Without lyrics")}));
    const int cyrillicRow = static_cast<int>(titles.indexOf(cyrillic));
    ASSERT_GE(cyrillicRow, 0) << titles.join(", ").toStdString();

    // Leaving the cell unchanged is no edit; changing it is kept, and the
    // box says why in the library's own words.
    ASSERT_NE(Type(cyrillicRow, 0, cyrillic), nullptr);
    window->songGrid->PostPendingEdit();
    EXPECT_TRUE(informationShown.empty());
    ASSERT_NE(Type(cyrillicRow, 0, cyrillic + "!"), nullptr);
    window->songGrid->PostPendingEdit();
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    ASSERT_EQ(informationShown.size(), 1u);
    EXPECT_TRUE(informationShown[0].text.contains("Cannot change an EasyWorship 6 or 7 library"))
        << informationShown[0].text.toStdString();
    EXPECT_EQ(Shown(cyrillicRow, 0), cyrillic + "!");
}

// An edit of an EasyWorship 2009 table holding a character its code page
// cannot store is refused: the box names it, the cell and the files stay.
TEST_F(GridTest, AnEditTheCodePageCannotHoldIsRefusedAndChangesNothing)
{
    TempFolder library;
    const std::string table = CopySampleLibrary(TESSALINE_SOURCE "/samples", library.Path());
    MakeWindow();
    Open(table);
    ASSERT_EQ(ShownRows(), 13);
    const auto before = FolderBytes(library);
    const QString shown = Shown(4, 0);

    ASSERT_NE(Type(4, 0,
                   QString::fromUtf8("Kol\xC4\x99"
                                     "da")),
              nullptr);
    window->songGrid->PostPendingEdit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("Table1: The character \"\xC4\x99\" (U+0119) cannot be stored in this "
                                               "table: its code page, Windows-1252, does not have it. The song was "
                                               "not changed."));
    EXPECT_EQ(Shown(4, 0), shown);
    EXPECT_TRUE(informationShown.empty()) << "no copy of the library for a change not made";
    EXPECT_EQ(FolderBytes(library), before);
    ExpectUsable();
}
