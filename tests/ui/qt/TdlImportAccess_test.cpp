// The main window: its start-up state, its handlers, and what each failure
// shows.
#include "../../GoldenFiles.h"
#include "../../library/paradox/CyrillicTable.h"
#include "../../library/paradox/UnicodeTable.h"
#include "WindowFixture.h"
#include "app/ImportRun.h"
#include "app/ImportSummary.h"
#include "compat/System.h"
#include "library/SongLibrary.h"
#include "os/Env.h"
#include "text/CodePage.h"
#include "text/CodePageNames.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The title the platform forms from this test program's name.
const QString kTitle = QStringLiteral("window_tests");

}  // namespace

TEST_F(WindowTest, StartsClosedWithTheDefaultFolderAndTheDesignedLayout)
{
    MakeWindow();
    EXPECT_EQ(window->windowTitle(), "Tessaline 1.00");
    EXPECT_EQ(window->size(), QSize(775, 529));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->outputFolderEdit->text().toStdString(), DefaultOutputFolder());
    EXPECT_TRUE(window->goButton->isEnabled());
    EXPECT_EQ(window->outputFolderEdit->ACSource(), acsShell);

    // Toolbar, grid and panel from top to bottom, the grid taking the rest.
    EXPECT_EQ(window->toolbar->windowTitle(), "Custom 1");
    EXPECT_TRUE(window->toolbar->isMovable());
    EXPECT_TRUE(window->toolbar->isFloatable());
    // The button, the letters and the CCLI option; beside them the run
    // summary, hidden until a run.
    ASSERT_EQ(window->toolbar->actions().size(), 4);
    EXPECT_EQ(window->toolbar->actions()[0], window->openDatabaseButton);
    EXPECT_EQ(window->toolbar->actions()[1], window->keepLettersButton);
    EXPECT_EQ(window->toolbar->actions()[2], window->keepCcliButton);
    EXPECT_EQ(window->toolbar->widgetForAction(window->toolbar->actions()[3]), window->runSummary);
    EXPECT_FALSE(window->runSummary->isVisible());
    EXPECT_EQ(window->openDatabaseButton->text(), "Open Database...");
    EXPECT_EQ(window->openDatabaseButton->iconText(), "Open Database...");  // what the button shows
    EXPECT_EQ(window->openDatabaseButton->toolTip(), "Open Database");
    EXPECT_EQ(window->toolbar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The letters option starts off, as the command line's, and sets the run's letters.
    EXPECT_EQ(window->keepLettersButton->text(), "Keep All Letters");
    EXPECT_TRUE(window->keepLettersButton->isCheckable());
    EXPECT_FALSE(window->keepLettersButton->isChecked());
    EXPECT_EQ(window->logic.Letters(), FileNameLetters::Basic);
    window->keepLettersButton->trigger();
    EXPECT_EQ(window->logic.Letters(), FileNameLetters::All);
    window->keepLettersButton->trigger();
    EXPECT_EQ(window->logic.Letters(), FileNameLetters::Basic);
    // So does the CCLI option, for the run's "#CCLI" lines.
    EXPECT_EQ(window->keepCcliButton->text(), "Keep CCLI Numbers");
    EXPECT_EQ(window->keepCcliButton->toolTip(),
              "Songs keep the library's CCLI song number (#CCLI), for licence reports");
    EXPECT_TRUE(window->keepCcliButton->isCheckable());
    EXPECT_FALSE(window->keepCcliButton->isChecked());
    EXPECT_FALSE(window->logic.CcliNumbers());
    window->keepCcliButton->trigger();
    EXPECT_TRUE(window->logic.CcliNumbers());
    window->keepCcliButton->trigger();
    EXPECT_FALSE(window->logic.CcliNumbers());
    EXPECT_TRUE(window->openDatabaseButton->icon().availableSizes().contains(QSize(16, 16)));
    const QRect grid = window->songGrid->geometry();
    const QRect panel = window->panel->geometry();
    // The toolbar row is 26 pixels high, the code page row 24 below it, and
    // the grid starts right below that.
    EXPECT_EQ(window->toolbar->geometry(), QRect(0, 0, 775, 26));
    EXPECT_EQ(window->codePageRow->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 26));
    EXPECT_EQ(window->codePageRow->size(), QSize(775, 24));
    EXPECT_EQ(window->songGrid->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 50));
    EXPECT_EQ(grid.height(), 422);
    EXPECT_EQ(panel.height(), 57);
    EXPECT_EQ(panel.width(), 775);
    EXPECT_EQ(grid.bottom() + 1, panel.top());
    EXPECT_EQ(window->centralWidget()->geometry().bottom(), 528);
    EXPECT_EQ(window->songGrid->horizontalHeader()->count(), 3);
    EXPECT_EQ(ShownRows(), 0);

    const std::vector<std::pair<QString, int>> columns = {{"Title", 278}, {"Author", 224}, {"Copyright", 271}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(window->songGrid->model()->headerData(c, Qt::Horizontal).toString(), columns[c].first);
        EXPECT_EQ(window->songGrid->columnWidth(c), columns[c].second);
    }
    EXPECT_EQ(window->songGrid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(window->songGrid->palette().color(QPalette::Base), QColor(203, 226, 248));
    EXPECT_EQ(window->songGrid->palette().color(QPalette::AlternateBase), QColor(221, 237, 251));
    EXPECT_TRUE(window->songGrid->alternatingRowColors());

    // The panel's controls at their designed places, sizes and texts.
    EXPECT_EQ(window->outputFolderLabel->pos(), QPoint(8, 11));
    EXPECT_EQ(window->outputFolderLabel->text(), "Output Folder:");
    EXPECT_EQ(window->outputFolderEdit->geometry(), QRect(88, 8, 460, 21));
    EXPECT_EQ(window->browseButton->geometry(), QRect(554, 8, 41, 21));
    EXPECT_EQ(window->browseButton->text(), "...");
    EXPECT_EQ(window->goButton->geometry(), QRect(608, 6, 161, 25));
    EXPECT_EQ(window->goButton->text(), "Create SNG Files!");
    EXPECT_EQ(window->overwriteWarning->pos(), QPoint(8, 35));
    EXPECT_EQ(window->overwriteWarning->width(), 761);
    EXPECT_EQ(window->overwriteWarning->text(), "Careful: Existing songs in the output folder will be overwritten!");
    EXPECT_TRUE(window->overwriteWarning->font().bold());
    EXPECT_EQ(window->overwriteWarning->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(window->overwriteWarning->alignment() & Qt::AlignHCenter);
    // The code page chooser at the row's right end, showing the system's
    // page, every page --code-page takes in its list; no offer before a
    // library declares another page.
    const QRect chooser(window->codePageChooser->mapTo(window.get(), QPoint(0, 0)), window->codePageChooser->size());
    EXPECT_EQ(chooser.right(), 775 - 8 - 1);
    EXPECT_EQ(chooser.width(), 230);
    EXPECT_EQ(window->codePageChooser->currentText(), "Windows-1252 (Western European)");
    EXPECT_EQ(window->codePageChooser->count(), static_cast<int>(ChoosableCodePages().size()));
    EXPECT_EQ(window->codePageLabel->text(), "Code page:");
    EXPECT_EQ(window->codePageLabel->buddy(), window->codePageChooser);
    EXPECT_FALSE(window->codePageOffer->isVisible());
    // Tab order: Go, then the folder, its browse button, the grid (the whole
    // round is Keyboard_test.cpp's).
    EXPECT_EQ(window->goButton->nextInFocusChain(), window->outputFolderEdit);
    EXPECT_EQ(window->outputFolderEdit->nextInFocusChain(), window->browseButton);
    EXPECT_EQ(window->browseButton->nextInFocusChain(), window->songGrid);

    // The panel keeps its controls in place when the window grows.
    window->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->panel->height(), 57);
    EXPECT_EQ(window->panel->width(), 1000);
    EXPECT_EQ(window->toolbar->height(), 26);
    EXPECT_EQ(window->songGrid->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 50));
    EXPECT_EQ(window->goButton->geometry(), QRect(608, 6, 161, 25));
    EXPECT_GT(window->songGrid->height(), grid.height());

    // Docked at a side, the bar is as tall as it needs: the button shows whole.
    window->addToolBar(Qt::LeftToolBarArea, window->toolbar);
    QCoreApplication::processEvents();
    const QWidget* button = window->toolbar->widgetForAction(window->openDatabaseButton);
    EXPECT_EQ(window->toolbar->orientation(), Qt::Vertical);
    EXPECT_TRUE(button->isVisible());
    EXPECT_GE(button->height(), button->sizeHint().height());
    EXPECT_GT(window->toolbar->height(), 26);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, GoButtonIsEnabledExactlyWhenTheFolderTextIsNotEmpty)
{
    MakeWindow();
    const std::pair<QString, bool> cases[] = {{"", false}, {"x", true}, {"", false}, {" ", true}, {"/tmp/a", true}};
    for (const auto& [text, enabled] : cases) {
        window->outputFolderEdit->setText(text);
        EXPECT_EQ(window->goButton->isEnabled(), enabled) << text.toStdString();
    }
    // Typing goes through the same change handler.
    window->outputFolderEdit->clear();
    window->outputFolderEdit->setFocus();
    QTest::keyClick(window->outputFolderEdit, Qt::Key_A);
    EXPECT_EQ(window->outputFolderEdit->text(), "a");
    EXPECT_TRUE(window->goButton->isEnabled());
}

TEST_F(WindowTest, OpeningTheSampleLibraryShowsItsRowsInTableOrderDecodedFromAnsi)
{
    MakeWindow();
    Open(kSampleTable);
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    ASSERT_EQ(ShownRows(), 13);
    // Row for row the table's records, in table order, decoded from Windows-1252.
    QStringList titles;
    for (int row = 0; row < 13; ++row) {
        for (int c = 0; c < 3; ++c) {
            const int field = window->songs.FieldIndex(std::array{"Title", "Author", "Copyright"}[c]);
            EXPECT_EQ(Shown(row, c), QString::fromStdString(AnsiToUtf8(window->songs.RecordText(row, field), 1252)));
        }
        titles << Shown(row, 0);
    }
    EXPECT_TRUE(titles.contains(QString::fromUtf8("Gro\xC3\x9F"
                                                  "er Gott, wir loben dich")))
        << titles.join('|').toStdString();
    EXPECT_TRUE(titles.contains("Amazing Grace"));

    // Cancelling the dialog changes nothing.
    Open("");
    EXPECT_EQ(ShownRows(), 13);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, RunThroughTheWindowWritesTheFilesOfTheCommandLine)
{
    TempFolder scratch;
    MakeWindow();
    Open(kSampleTable);
    window->outputFolderEdit->setText(QString::fromStdString(scratch / "out"));
    // Every program start begins the untitled-song numbers at 0.
    RandSeed = 0;
    QTest::mouseClick(window->goButton, Qt::LeftButton);
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    ExpectSameFiles(scratch.Path() / "out", kGolden);
    // The grid stands on the table's current record, the last one.
    EXPECT_EQ(window->songGrid->currentIndex().row(), 12);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, KeepCcliNumbersWritesTheSongNumbersThatAreCcliNumbers)
{
    TempFolder scratch;
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", ew2009::UnicodeTable());
    MakeWindow();
    Open(scratch / "Songs.DB");
    const auto run = [&](const std::string& out) {
        window->outputFolderEdit->setText(QString::fromStdString(scratch / out));
        QTest::mouseClick(window->goButton, Qt::LeftButton);
        EXPECT_TRUE(boxes.empty());
        return ReadFileBytes(scratch / out + "/Amazing Grace.sng");
    };
    const std::string plain = run("plain");
    EXPECT_EQ(plain.find("#CCLI"), std::string::npos) << plain;
    QTest::mouseClick(window->toolbar->widgetForAction(window->keepCcliButton), Qt::LeftButton);
    ASSERT_TRUE(window->keepCcliButton->isChecked());
    EXPECT_NE(run("ccli").find("#(c)=Public Domain\r\n#CCLI=12345\r\n#Editor="), std::string::npos);
    EXPECT_EQ(ReadFileBytes(scratch / "ccli/Bg si rodzi.sng").find("#CCLI"), std::string::npos) << "Den Danske";
    // The report says it, as the command line does.
    EXPECT_NE(window->logic.LastRunReport().find("3 CCLI numbers written.\n"), std::string::npos)
        << window->logic.LastRunReport();
}

TEST_F(WindowTest, SortedViewLeavesTheRunInTableOrder)
{
    TempFolder scratch;
    MakeWindow();
    Open(kSampleTable);
    window->songGrid->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_NE(Shown(0, 0), "Amazing Grace");
    window->outputFolderEdit->setText(QString::fromStdString(scratch / "out"));
    RandSeed = 0;
    window->logic.GoClick();
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    ExpectSameFiles(scratch.Path() / "out", kGolden);
    // The current row is the table's last record, wherever the view shows it.
    const QModelIndex current = window->songGrid->currentIndex();
    EXPECT_EQ(window->sortProxy->mapToSource(current).row(), 12);
}

TEST_F(WindowTest, EachFailureShowsItsTextAndLeavesTheWindowUsable)
{
    TempFolder scratch;
    std::ofstream(scratch / "Songs.DB") << "not a Paradox table";
    fs::create_directories(scratch / "blocked/Amazing Grace.sng");
    const fs::path previous = fs::current_path();
    fs::current_path(scratch.Path());

    struct Case {
        const char* what;
        std::string table;      // opened first (empty: none)
        std::string openAfter;  // then opened (empty: none)
        std::string folder;     // then Go with this folder (empty: no run)
        QString text;           // the box's text; empty: starts with the path opened after
        int rowsAfter;
    };
    const Case cases[] = {
        {"not a table", "", scratch / "Songs.DB", "", "", 0},
        // Another library replaces the open one; one that cannot be read
        // leaves the open one in the grid.
        {"an unreadable table while another is open", kSampleTable, scratch / "Songs.DB", "", "", 13},
        {"run before any table", "", "", scratch / "made", "Table1: Field 'Words' not found.", 0},
        {"relative folder that cannot be made", kSampleTable, "", "abc/def", "Unable to create directory.", 13},
        {"song file that cannot be created", kSampleTable, "", scratch / "blocked",
         QString::fromStdString("Cannot create file \"" + scratch / "blocked/Amazing Grace.sng" +
                                "\". Is a directory."),
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        MakeWindow();
        if (!c.table.empty()) Open(c.table);
        ASSERT_TRUE(boxes.empty());
        if (!c.openAfter.empty()) Open(c.openAfter);
        if (!c.folder.empty()) {
            window->outputFolderEdit->setText(QString::fromStdString(c.folder));
            window->logic.GoClick();
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, kTitle);
        if (c.text.isEmpty())
            EXPECT_TRUE(boxes[0].text.startsWith(QString::fromStdString(c.openAfter))) << boxes[0].text.toStdString();
        else
            EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(ShownRows(), c.rowsAfter);
        ExpectUsable();
    }
    // A run before any table still made the absolute folder.
    EXPECT_TRUE(fs::is_directory(scratch / "made"));
    // The refused run stopped at the record it could not write, and the grid
    // stands there.
    EXPECT_EQ(Shown(window->songGrid->currentIndex().row(), 0), "Amazing Grace");

    // Usable: after the failures the same window opens the sample and runs.
    boxes.clear();
    MakeWindow();
    Open(scratch / "Songs.DB");
    ASSERT_EQ(boxes.size(), 1u);
    Open(kSampleTable);
    window->outputFolderEdit->setText(QString::fromStdString(scratch / "out"));
    RandSeed = 0;
    window->logic.GoClick();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ShownRows(), 13);
    ExpectSameFiles(scratch.Path() / "out", kGolden);
    fs::current_path(previous);
}

TEST_F(WindowTest, OpeningTheSameFileAgainChangesNothing)
{
    MakeWindow();
    Open(kSampleTable);
    window->songGrid->setCurrentIndex(window->songGrid->model()->index(5, 1));
    Open(kSampleTable);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ShownRows(), 13);
    EXPECT_EQ(window->songGrid->currentIndex().row(), 5);
}

namespace {

// Clicks the run summary's "Details..." link, which closes its text.
// The run summary as the user reads it, without its markup.
QString ShownSummary(const QLabel& summary)
{
    QTextDocument text;
    text.setHtml(summary.text());
    return text.toPlainText();
}

// Clicks the link where it stands: right after the headline, which the
// label may have shortened.
void ClickDetailsLink(QLabel& summary)
{
    const QString link = QStringLiteral("Details...");
    const QFontMetrics metrics = summary.fontMetrics();
    const int before = metrics.horizontalAdvance(ShownSummary(summary).chopped(link.size()));
    const int x = summary.contentsRect().left() + before + metrics.horizontalAdvance(link) / 2;
    QTest::mouseClick(&summary, Qt::LeftButton, {}, QPoint(x, summary.height() / 2));
}

}  // namespace

TEST_F(WindowTest, EveryRunEndsWithItsSummaryAndItsDetailsAreOneClickAway)
{
    TempFolder scratch;
    MakeWindow();
    const QRect toolbar = window->toolbar->geometry();
    const QRect grid = window->songGrid->geometry();
    Open(kSampleTable);
    window->outputFolderEdit->setText(QString::fromStdString(scratch / "out"));
    RandSeed = 0;
    QTest::mouseClick(window->goButton, Qt::LeftButton);
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    QCoreApplication::processEvents();

    // The same library through the run alone says what the window must say;
    // the tests' system page is the Western one (WindowTestMain.cpp).
    ImportSummary expected(false, {1252, CodePageReason::System});
    {
        RandSeed = 0;
        SongLibrary table("Table1", DefaultEnv());
        table.Open(kSampleTable);
        RichTextConverter richText;
        ImportSongs(DefaultEnv(), scratch / "again", table, richText, &expected);
    }
    const QString headline = QString::fromStdString(expected.Headline());
    EXPECT_TRUE(headline.startsWith("12 songs written")) << headline.toStdString();
    EXPECT_TRUE(headline.contains("1 record without lyrics skipped")) << headline.toStdString();
    EXPECT_TRUE(window->runSummary->isVisible());
    // Longer than the room the buttons leave: shortened, the link kept.
    EXPECT_EQ(window->runSummary->Headline(), headline);
    const QString shown = ShownSummary(*window->runSummary);
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8("\u2026 Details..."))) << shown.toStdString();
    EXPECT_TRUE(headline.startsWith(shown.chopped(QString::fromUtf8("\u2026 Details...").size())))
        << shown.toStdString();
    // Beside the button, in the row it leaves free: no control moved.
    EXPECT_EQ(window->toolbar->geometry(), toolbar);
    EXPECT_EQ(window->songGrid->geometry(), grid);
    EXPECT_EQ(window->goButton->geometry(), QRect(608, 6, 161, 25));
    const QRect button = window->toolbar->widgetForAction(window->openDatabaseButton)->geometry();
    EXPECT_GT(window->runSummary->geometry().left(), button.right());
    EXPECT_LE(window->runSummary->geometry().right(), toolbar.width());

    ClickDetailsLink(*window->runSummary);
    ASSERT_EQ(reportsShown.size(), 1u);
    EXPECT_EQ(reportsShown[0], "Output folder: " + window->outputFolderEdit->text() + "\n\n" +
                                   QString::fromStdString(expected.Report()));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, AFailedRunShowsItsErrorAndWhatWasWrittenBeforeIt)
{
    TempFolder scratch;
    fs::create_directories(scratch / "blocked/Amazing Grace.sng");
    MakeWindow();
    Open(kSampleTable);
    // What the summary said when the error box appeared.
    QString summaryAtTheBox;
    SetErrorBoxHook([&](const QString& title, const QString& text) {
        boxes.push_back({title, text});
        summaryAtTheBox = window->runSummary->Headline();
    });
    window->outputFolderEdit->setText(QString::fromStdString(scratch / "blocked"));
    window->logic.GoClick();
    QCoreApplication::processEvents();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("Cannot create file")) << boxes[0].text.toStdString();
    // The songs before the refused one are on disk, and the summary counts them.
    size_t written = 0;
    for (const auto& entry : fs::directory_iterator(scratch / "blocked")) written += entry.is_regular_file();
    ASSERT_GT(written, 0u);
    const QString said = QString("Stopped by an error. Before it: %1 songs written").arg(written);
    EXPECT_TRUE(window->runSummary->isVisible());
    EXPECT_TRUE(window->runSummary->Headline().startsWith(said)) << window->runSummary->Headline().toStdString();
    EXPECT_EQ(summaryAtTheBox, window->runSummary->Headline());
    ClickDetailsLink(*window->runSummary);
    ASSERT_EQ(reportsShown.size(), 1u);
    EXPECT_TRUE(reportsShown[0].contains("The run stopped at an error; this was written before it.\n"))
        << reportsShown[0].toStdString();
    EXPECT_TRUE(reportsShown[0].contains(QString("%1 songs written").arg(written))) << reportsShown[0].toStdString();
    ExpectUsable();

    // A run that fails before its first song says so too, and the next run
    // replaces the summary.
    boxes.clear();
    window->outputFolderEdit->setText("abc/def");
    window->logic.GoClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to create directory.");
    EXPECT_EQ(ShownSummary(*window->runSummary), "Stopped by an error. Before it: 0 songs written. Details...");
}

TEST_F(WindowTest, OffersThePageTheLibraryDeclaresAndReadsItInThePageChosen)
{
    TempFolder scratch;
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", ew2009::CyrillicTable());

    // On a Western PC the Russian table reads as nonsense until the user
    // takes the offer above the grid.
    MakeWindow();
    Open(scratch / "Songs.DB");
    ASSERT_EQ(ShownRows(), 2);
    EXPECT_EQ(Shown(1, 0), QString::fromUtf8("\u00D2\u00E5\u00E1\u00E5 \u00EF\u00EE\u00B8\u00EC"));
    EXPECT_TRUE(window->codePageOffer->isVisible());
    EXPECT_EQ(window->codePageOffer->text(),
              "This library was written in Windows-1251 (Cyrillic). <a href=\"read\">Read as Windows-1251</a>");
    EXPECT_EQ(window->codePageChooser->currentText(), "Windows-1252 (Western European)");

    emit window->codePageOffer->linkActivated(QStringLiteral("read"));
    EXPECT_EQ(Shown(1, 0), QString::fromUtf8("\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C"));
    EXPECT_EQ(Shown(1, 1), QString::fromUtf8("\u0411\u043E\u0440\u0442\u043D\u044F\u043D\u0441\u043A\u0438\u0439"));
    EXPECT_EQ(window->codePageChooser->currentText(), "Windows-1251 (Cyrillic)");
    EXPECT_FALSE(window->codePageOffer->isVisible());

    // The run follows the page: its songs are 1251 files, byte for byte.
    window->outputFolderEdit->setText(QString::fromStdString(scratch / "out"));
    window->logic.GoClick();
    EXPECT_TRUE(boxes.empty());
    const std::string song =
        ReadFileBytesAt(FsPath(scratch / "out") / FsPath("\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C.sng"));
    EXPECT_EQ(song,
              "#Title=\xD2\xE5\xE1\xE5 \xEF\xEE\xB8\xEC\r\n#Author=\xC1\xEE\xF0\xF2\xED\xFF\xED\xF1\xEA\xE8\xE9\r\n"
              "#Editor=Tessaline 1.0\r\n---\r\n\xD2\xE5\xE1\xE5 \xEF\xEE\xB8\xEC\r\n"
              "\xD2\xE5\xE1\xE5 \xE1\xEB\xE0\xE3\xEE\xF1\xEB\xEE\xE2\xE8\xEC\r\n");

    // Choosing a page in the chooser reads the grid in it; the offer is back.
    const int western = window->codePageChooser->findData(1252);
    window->codePageChooser->setCurrentIndex(western);
    emit window->codePageChooser->activated(western);
    EXPECT_EQ(Shown(1, 0), QString::fromUtf8("\u00D2\u00E5\u00E1\u00E5 \u00EF\u00EE\u00B8\u00EC"));
    EXPECT_TRUE(window->codePageOffer->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, WithoutAPageOfItsOwnTheSystemReadsALibraryInThePageItDeclares)
{
    TempFolder scratch;
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", ew2009::CyrillicTable());
    systemCodePage = 0;  // a Linux locale such as C.UTF-8; Windows with UTF-8 as its ANSI page
    MakeWindow();
    Open(scratch / "Songs.DB");
    ASSERT_EQ(ShownRows(), 2);
    EXPECT_EQ(Shown(1, 0), QString::fromUtf8("\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C"));
    EXPECT_EQ(window->codePageChooser->currentText(), "Windows-1251 (Cyrillic)");
    EXPECT_FALSE(window->codePageOffer->isVisible());
}
