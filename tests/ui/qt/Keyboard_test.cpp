// The window by keyboard and by eye: the tab order through every control,
// the keys that reach the dialog and the toolbar, what a screen reader
// names each control, how the options' buttons look on and off, and what a
// run shows while it runs.
#include "../../TempFolder.h"
#include "../../library/paradox/CyrillicTable.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <ostream>
#include <string>
#include <vector>

// Failures show the texts, not their bytes.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

QString Plain(const QString& html)
{
    QTextDocument text;
    text.setHtml(html);
    return text.toPlainText();
}

QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible == nullptr ? QStringLiteral("<none>") : accessible->text(QAccessible::Name);
}

// Paints of a label, with what it said at each.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(RunSummaryLabel& label) : label_(label) { label.installEventFilter(this); }
    ~PaintRecorder() override { label_.removeEventFilter(this); }

    struct Paint {
        QString headline;
        bool link;
    };
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &label_ && event->type() == QEvent::Paint)
            paints.push_back({label_.Headline(), label_.text().contains(QStringLiteral("<a "))});
        return false;
    }

private:
    RunSummaryLabel& label_;
};

class KeyboardTest : public WindowTest {
protected:
    void MakeActiveWindow()
    {
        MakeWindow();
        window->dialogs.pickDatabase = [this](QWidget*, const DatabaseDialogPlaces&) {
            ++databaseDialogs;
            return databaseAnswer;
        };
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QWidget* ToolButton(QAction* action) const { return window->toolbar->widgetForAction(action); }
    QWidget* Focused() const { return QApplication::focusWidget(); }

    // Presses `key` where the focus is.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Focused(), key, modifiers);
        QCoreApplication::processEvents();
    }

    // The controls Tab reaches from the Go button, until it is back there.
    std::vector<QWidget*> TabRound(Qt::KeyboardModifiers modifiers)
    {
        window->goButton->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> reached;
        for (int i = 0; i < 20; ++i) {
            Press(Qt::Key_Tab, modifiers);
            reached.push_back(Focused());
            if (Focused() == window->goButton) break;
        }
        return reached;
    }

    int databaseDialogs = 0;
};

}  // namespace

TEST_F(KeyboardTest, TabAndShiftTabReachEveryControlInOrder)
{
    TempFolder scratch;
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", ew2009::CyrillicTable());
    struct Case {
        const char* what;
        std::string library;
        bool run;
        bool details, offer;
    };
    const Case cases[] = {
        {"the sample after a run: the report's link", kSampleTable, true, true, false},
        {"a Russian library on a Western system: the offer of its page", scratch / "Songs.DB", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeActiveWindow();
        Open(c.library);
        if (c.run) {
            window->outputFolderEdit->setText(QString::fromStdString(scratch / "out"));
            window->logic.GoClick();
        }
        ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        ASSERT_EQ(window->runSummary->isVisible(), c.details);
        ASSERT_EQ(window->codePageOffer->isVisible(), c.offer);

        std::vector<QWidget*> expected = {window->outputFolderEdit,
                                          window->browseButton,
                                          window->songGrid,
                                          ToolButton(window->openDatabaseButton),
                                          ToolButton(window->keepLettersButton),
                                          ToolButton(window->keepCcliButton)};
        if (c.details) expected.push_back(window->runSummary);
        if (c.offer) expected.push_back(window->codePageOffer);
        expected.push_back(window->codePageChooser);
        expected.push_back(window->goButton);
        EXPECT_EQ(TabRound(Qt::NoModifier), expected);

        std::vector<QWidget*> backwards(expected.rbegin() + 1, expected.rend());
        backwards.push_back(window->goButton);
        EXPECT_EQ(TabRound(Qt::ShiftModifier), backwards);

        // Enter on the link Tab reached follows it.
        ToolButton(window->keepCcliButton)->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Tab);
        Press(Qt::Key_Return);
        if (c.details) {
            EXPECT_EQ(reportsShown.size(), 1u);
        } else {
            EXPECT_EQ(window->codePageChooser->currentData().toInt(), 1251);
        }
        window.reset();
    }
}

TEST_F(KeyboardTest, CtrlOOpensTheDialogFromEveryControl)
{
    MakeActiveWindow();
    Open(kSampleTable);
    databaseDialogs = 0;
    for (QWidget* control : std::vector<QWidget*>{window->goButton, window->outputFolderEdit, window->songGrid,
                                                  window->codePageChooser, ToolButton(window->keepLettersButton)}) {
        control->setFocus(Qt::TabFocusReason);
        const int before = databaseDialogs;
        Press(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(databaseDialogs, before + 1) << control->metaObject()->className();
    }
    // The dialog was cancelled each time: the library stays.
    EXPECT_EQ(ShownRows(), 13);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(KeyboardTest, F10AndAltAloneTakeTheKeyboardToTheToolbar)
{
    MakeActiveWindow();
    QWidget* open = ToolButton(window->openDatabaseButton);
    for (QWidget* control :
         std::vector<QWidget*>{window->outputFolderEdit, window->songGrid, window->codePageChooser, window->goButton}) {
        control->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_F10);
        EXPECT_EQ(Focused(), open) << control->metaObject()->className();

        control->setFocus(Qt::TabFocusReason);
        QTest::keyPress(Focused(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(Focused(), Qt::Key_Alt, Qt::NoModifier);
        EXPECT_EQ(Focused(), open) << control->metaObject()->className();
    }
    // Alt with another key is that key's, not the toolbar's.
    window->outputFolderEdit->setFocus(Qt::TabFocusReason);
    QTest::keyPress(Focused(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(Focused(), Qt::Key_Left, Qt::AltModifier);
    QTest::keyRelease(Focused(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(Focused(), window->outputFolderEdit);

    // In the toolbar, Tab goes on to the options, and Space presses one.
    window->outputFolderEdit->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_F10);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), ToolButton(window->keepLettersButton));
    Press(Qt::Key_Space);
    EXPECT_TRUE(window->keepLettersButton->isChecked());
    EXPECT_EQ(window->logic.Letters(), FileNameLetters::All);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(KeyboardTest, EachControlIsNamedAsItReads)
{
    TempFolder scratch;
    MakeActiveWindow();
    Open(kSampleTable);
    window->outputFolderEdit->setText(QString::fromStdString(scratch / "out"));
    window->logic.GoClick();
    ASSERT_TRUE(boxes.empty());
    const std::vector<std::pair<QWidget*, QString>> controls = {
        {window->goButton, "Create SNG Files!"},
        {window->browseButton, "..."},
        {window->outputFolderEdit, "Output Folder:"},
        {ToolButton(window->openDatabaseButton), "Open Database..."},
        {ToolButton(window->keepLettersButton), "Keep All Letters"},
        {ToolButton(window->keepCcliButton), "Keep CCLI Numbers"},
        {window->codePageChooser, "Windows-1252 (Western European)"},
        {window->runSummary, Plain(window->runSummary->text())},
    };
    for (const auto& [control, name] : controls) {
        EXPECT_EQ(AccessibleName(control), name) << control->metaObject()->className();
        EXPECT_FALSE(name.isEmpty());
    }
    // The chooser's label is named as its label, for a screen reader to say.
    EXPECT_EQ(window->codePageLabel->buddy(), window->codePageChooser);
    EXPECT_EQ(window->outputFolderLabel->buddy(), window->outputFolderEdit);
    // The texts themselves are as they were.
    EXPECT_EQ(qobject_cast<QToolButton*>(ToolButton(window->openDatabaseButton))->text(), "Open Database...");
    EXPECT_TRUE(Plain(window->runSummary->text()).endsWith("Details..."));
    EXPECT_EQ(window->outputFolderLabel->text(), "Output Folder:");
}

TEST_F(KeyboardTest, AnOptionThatIsOnLooksPressedAndOneThatIsOffKeepsItsFrame)
{
    MakeActiveWindow();
    for (QAction* option : {window->openDatabaseButton, window->keepLettersButton, window->keepCcliButton})
        EXPECT_FALSE(qobject_cast<QToolButton*>(ToolButton(option))->autoRaise()) << option->text().toStdString();

    for (QAction* option : {window->keepLettersButton, window->keepCcliButton}) {
        SCOPED_TRACE(option->text().toStdString());
        QWidget* button = ToolButton(option);
        // Not under the mouse, not focused: as a user sees it at a glance.
        window->goButton->setFocus();
        ASSERT_FALSE(option->isChecked());
        const QImage off = button->grab().toImage();
        // A frame: along the top, the button's edge differs from what lies
        // just inside it, where a frameless button shows one background.
        int framed = 0;
        for (int x = off.width() / 4; x < off.width() * 3 / 4; ++x) framed += off.pixel(x, 0) != off.pixel(x, 3);
        EXPECT_EQ(framed, off.width() * 3 / 4 - off.width() / 4);
        option->trigger();
        ASSERT_TRUE(option->isChecked());
        const QImage on = button->grab().toImage();
        EXPECT_NE(on, off) << "a pressed option looks as one that is off";
        // Its face sunk: the middle of the button, away from the text, is darker.
        const QRgb offFace = off.pixel(2, off.height() / 2);
        const QRgb onFace = on.pixel(2, on.height() / 2);
        EXPECT_LT(qGray(onFace), qGray(offFace));
        option->trigger();
        EXPECT_EQ(button->grab().toImage(), off);
    }
}

TEST_F(KeyboardTest, ARunSaysHowFarItIsAndPaintsAsItGoes)
{
    TempFolder scratch;
    MakeActiveWindow();
    Open(kSampleTable);
    window->outputFolderEdit->setText(QString::fromStdString(scratch / "out"));
    window->logic.SetProgressInterval(std::chrono::milliseconds(0));
    PaintRecorder recorder(*window->runSummary);
    QTest::mouseClick(window->goButton, Qt::LeftButton);
    ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();

    // Each record's progress painted while the run ran, without the last
    // run's link.
    std::vector<QString> progress;
    for (const PaintRecorder::Paint& paint : recorder.paints) {
        if (!paint.headline.startsWith("Writing")) continue;
        EXPECT_FALSE(paint.link) << paint.headline.toStdString();
        if (progress.empty() || progress.back() != paint.headline) progress.push_back(paint.headline);
    }
    std::vector<QString> expected;
    for (int done = 1; done <= 13; ++done)
        expected.push_back(QString::fromUtf8("Writing %1 of 13 songs\u2026").arg(done));
    EXPECT_EQ(progress, expected);

    // The run's end: the summary with its link, in the same place.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->runSummary->Headline().startsWith("12 songs written"));
    EXPECT_TRUE(Plain(window->runSummary->text()).endsWith("Details..."));
}
