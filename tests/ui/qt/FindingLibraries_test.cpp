// Opening a library without knowing where it lies: the open button's
// drop-down of the libraries found on this computer, a file or folder
// dropped onto the window, and what each pick (in the dialog or dropped)
// opens. The libraries lie in a Wine prefix made for each test.
#include "WindowFixture.h"
#include "WinePrefixLibraries.h"
#include "library/SongLibrary.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct MenuEntry {
    QString text;  // as the menu shows it
    bool enabled;
};

class FindingLibrariesTest : public WindowTest {
protected:
    // The song table the window has open; empty when none.
    std::string OpenTable() const
    {
        return window->songs.Active() ? static_cast<SongLibrary&>(window->songs).TableName() : std::string();
    }

    QToolButton* OpenButton() const
    {
        return qobject_cast<QToolButton*>(window->toolbar->widgetForAction(window->openDatabaseButton));
    }

    // Clicks the open button at `at` (its arrow, when not given), and
    // returns the entries of the drop-down that showed, if one did. Entry
    // `choose`, if any, is then clicked; else the drop-down is closed.
    std::vector<MenuEntry> ClickOpenButton(std::optional<QPoint> at = std::nullopt,
                                           std::optional<int> choose = std::nullopt)
    {
        std::vector<MenuEntry> shown;
        QToolButton* button = OpenButton();
        if (button == nullptr) return shown;
        QMenu* menu = window->foundLibrariesMenu;
        // Runs in the drop-down's own event loop, once it is up; so a
        // drop-down never waits for a user, and none showing waits for nothing.
        const QMetaObject::Connection up = QObject::connect(
            menu, &QMenu::aboutToShow, menu,
            [&] {
                for (QAction* entry : menu->actions())
                    shown.push_back({entry->iconText(), entry->isEnabled()});  // without the shortcut marks
                if (choose && *choose < menu->actions().size()) {
                    QAction* entry = menu->actions()[*choose];
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
                }
                if (menu->isVisible()) menu->close();
            },
            Qt::QueuedConnection);
        const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
        QTest::mouseClick(button, Qt::LeftButton, {},
                          at.value_or(QPoint(button->width() - arrow / 2, button->height() / 2)));
        QObject::disconnect(up);
        return shown;
    }

    // Drags `urls` over the grid and drops them there, as from a file
    // manager. Returns whether the window took the drag; the drop's pick is
    // opened before this returns.
    bool DropOnGrid(const QList<QUrl>& urls, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
    {
        QMimeData data;
        data.setUrls(urls);
        data.setText(QStringLiteral("dragged text"));
        QWidget* grid = window->songGrid->viewport();
        const QPointF at = grid->rect().center();
        QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &drop);
        EXPECT_NE(drop.dropAction(), Qt::MoveAction);  // the source keeps its files
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    static QUrl Local(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

    QString FirstTitle() const { return ShownRows() > 0 ? Shown(0, 0) : QString(); }
};

}  // namespace

TEST_F(FindingLibrariesTest, TheOpenButtonsArrowListsTheLibrariesFoundNewestFirstAndOpensTheOneChosen)
{
    MakeWindow();
    QToolButton* button = OpenButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(button->text(), "Open Database...");

    window->logic.SetSearchPlaces({});
    const std::vector<MenuEntry> nothing = ClickOpenButton();
    ASSERT_EQ(nothing.size(), 1u);
    EXPECT_EQ(nothing[0].text, "No EasyWorship library found on this computer");
    EXPECT_FALSE(nothing[0].enabled);

    // Looked for anew each time the drop-down opens.
    const WinePrefixLibraries wine;
    window->logic.SetSearchPlaces(wine.Places());
    const std::vector<MenuEntry> found = ClickOpenButton(std::nullopt, 1);
    const QString dot = QString::fromUtf8(" \u00B7 ");
    const struct {
        QString starts, table;
    } expected[] = {
        {"EasyWorship 6/7" + dot + "Praise & Worship" + dot + "1 song" + dot, QString::fromStdString(wine.v61Table)},
        {"EasyWorship 2009 or earlier" + dot + "Default" + dot + "13 songs" + dot,
         QString::fromStdString(wine.defaultTable)},
        {"EasyWorship 6/7" + dot + "Praise & Worship" + dot + "1 song" + dot, QString::fromStdString(wine.v7Table)},
    };
    ASSERT_EQ(found.size(), std::size(expected));
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_TRUE(found[i].text.startsWith(expected[i].starts)) << found[i].text.toStdString();
        EXPECT_TRUE(found[i].text.endsWith(dot + expected[i].table)) << found[i].text.toStdString();
        EXPECT_TRUE(found[i].enabled);
    }
    // The entry chosen, the second, opened its library.
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    EXPECT_EQ(OpenTable(), wine.defaultTable);
    EXPECT_EQ(ShownRows(), 13);

    // The button itself still opens the dialog, not the drop-down.
    databaseAnswer = QString::fromStdString(wine.v7Data);
    EXPECT_TRUE(ClickOpenButton(QPoint(button->height() / 2, button->height() / 2)).empty());
    EXPECT_EQ(OpenTable(), wine.v7Table);
    EXPECT_EQ(FirstTitle(), "Version 7 song");
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
}

TEST_F(FindingLibrariesTest, OnlyADragThatCarriesALocalFileIsTakenAndItsLibraryOpens)
{
    const WinePrefixLibraries wine;
    const QUrl web(QStringLiteral("https://example.org/Songs.DB"));
    const struct {
        const char* what;
        QList<QUrl> urls;
        Qt::DropActions offered;
        bool taken;
    } cases[] = {
        {"a local folder", {Local(wine.defaultData)}, Qt::CopyAction | Qt::MoveAction, true},
        {"a web link before a local file", {web, Local(wine.defaultTable)}, Qt::CopyAction, true},
        {"a link is enough", {Local(wine.defaultData)}, Qt::LinkAction, true},
        {"a web link only", {web}, Qt::CopyAction, false},
        {"text only", {}, Qt::CopyAction, false},
        {"a move only", {Local(wine.defaultData)}, Qt::MoveAction, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        MakeWindow();
        EXPECT_EQ(DropOnGrid(c.urls, c.offered), c.taken);
        EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        EXPECT_EQ(OpenTable(), c.taken ? wine.defaultTable : "");
        EXPECT_EQ(ShownRows(), c.taken ? 13 : 0);
        ExpectUsable();
    }
}

TEST_F(FindingLibrariesTest, ASecondLibraryReplacesTheFirstAfterTheEditInProgressIsPostedToTheFirst)
{
    const WinePrefixLibraries wine;
    MakeWindow();
    window->logic.SetSearchPlaces(wine.Places());
    Open(wine.defaultData);
    ASSERT_EQ(OpenTable(), wine.defaultTable);
    int amazing = -1;
    for (int row = 0; row < ShownRows(); ++row)
        if (Shown(row, 0) == "Amazing Grace") amazing = row;
    ASSERT_GE(amazing, 0);
    const QModelIndex cell = window->songGrid->model()->index(amazing, 0);
    window->songGrid->setCurrentIndex(cell);
    window->songGrid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(window->songGrid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Amazing Grace (edited)"));

    // Dropped while the editor is open.
    ASSERT_TRUE(DropOnGrid({Local(wine.v7Data)}));
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    EXPECT_EQ(OpenTable(), wine.v7Table);
    EXPECT_EQ(ShownRows(), 1);
    EXPECT_EQ(FirstTitle(), "Version 7 song");
    // The edit was the first library's first change: its copy was made.
    ASSERT_EQ(informationShown.size(), 1u);
    EXPECT_TRUE(informationShown[0].text.startsWith("A copy of the library from before your first change is in"))
        << informationShown[0].text.toStdString();

    // The first library, opened again, kept the edit.
    Open(wine.defaultTable);
    EXPECT_EQ(OpenTable(), wine.defaultTable);
    ASSERT_EQ(ShownRows(), 13);
    EXPECT_EQ(Shown(amazing, 0), "Amazing Grace (edited)");
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
}

TEST_F(FindingLibrariesTest, EveryPickInTheDialogOrDroppedOpensTheLibraryTheUserMeant)
{
    const WinePrefixLibraries wine;
    const std::string empty = wine.root / "empty";
    std::filesystem::create_directories(FsPath(empty));
    const struct {
        const char* what;
        std::string picked;
        std::string opens;      // empty: none
        std::string noteNames;  // the information box names it; empty: no box
        QString error;          // the error box's text; empty: no box
        bool errorIsStart = false;
    } cases[] = {
        {"the Data folder", wine.defaultData, wine.defaultTable, "", ""},
        {"the Databases folder", wine.defaultProfile + "/Databases", wine.defaultTable, "", ""},
        {"a profile", wine.defaultProfile, wine.defaultTable, "", ""},
        {"a profile with v6.1 and v7", wine.twoVersionsProfile, wine.v7Table, wine.v61Table, ""},
        {"EasyWorship 6's lyrics", wine.v61Data + "/SongWords.db", wine.v61Table, "", ""},
        {"EasyWorship 2009's memo file", wine.defaultData + "/Songs.MB", wine.defaultTable, "", ""},
        {"another file beside a song table", wine.defaultData + "/Songs.PX", "", "",
         "\"Songs.PX\" is not EasyWorship's song table; its songs are in \"Songs.DB\" in the same folder."},
        {"a folder without a library", empty, "", "",
         QString::fromStdString("No EasyWorship song library in \"" + empty + '"'), true},
    };
    const std::pair<const char*, std::function<void(const std::string&)>> routes[] = {
        {"dialog", [this](const std::string& picked) { Open(picked); }},
        {"drop", [this](const std::string& picked) { EXPECT_TRUE(DropOnGrid({Local(picked)})); }},
    };
    for (const auto& [route, pick] : routes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(route) + ": " + c.what);
            boxes.clear();
            informationShown.clear();
            MakeWindow();
            pick(c.picked);
            EXPECT_EQ(OpenTable(), c.opens);
            EXPECT_EQ(ShownRows() > 0, !c.opens.empty());
            if (c.noteNames.empty()) {
                EXPECT_TRUE(informationShown.empty()) << informationShown[0].text.toStdString();
            } else {
                ASSERT_EQ(informationShown.size(), 1u);
                EXPECT_TRUE(informationShown[0].text.contains(QString::fromStdString('"' + c.noteNames + '"')))
                    << informationShown[0].text.toStdString();
            }
            if (c.error.isEmpty()) {
                EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                if (c.errorIsStart)
                    EXPECT_TRUE(boxes[0].text.startsWith(c.error)) << boxes[0].text.toStdString();
                else
                    EXPECT_EQ(boxes[0].text, c.error);
                ExpectUsable();
            }
        }
    }
}
