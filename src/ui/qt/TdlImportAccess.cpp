#include "ui/qt/TdlImportAccess.h"

#include "app/ErrorBox.h"
#include "app/ExceptionHandler.h"
#include "app/FoundLibraryText.h"
#include "app/WindowTexts.h"
#include "os/Path.h"
#include "text/CodePageNames.h"
#include "ui/qt/ACEdit.h"
#include "ui/qt/AppIcons.h"
#include "ui/qt/LinkLabel.h"
#include "ui/qt/QtDesign.h"
#include "ui/qt/QtTextComparer.h"
#include "ui/qt/SongGrid.h"
#include "ui/qt/SongGridModel.h"
#include "ui/qt/SongSortProxy.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace {

void FitToolbar(QToolBar& bar, Qt::Orientation orientation)
{
    if (orientation == Qt::Horizontal) {
        bar.setFixedHeight(kToolbarRowHeight);
    } else {
        bar.setMinimumHeight(0);
        bar.setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

// The first file or folder of this computer that a drag carries; empty when
// it carries none (a web link, text).
QString FirstLocalFile(const QMimeData* data)
{
    if (data == nullptr) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    return {};
}

// Takes a drag that carries a local file, as a copy (or else a link): the
// library is only read, and a move would have the drag's source delete it.
bool AcceptLocalFile(QDropEvent& event)
{
    if (FirstLocalFile(event.mimeData()).isEmpty()) {
        event.ignore();
        return false;
    }
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event.possibleActions() & action) {
            event.setDropAction(action);
            event.accept();
            return true;
        }
    }
    event.ignore();
    return false;
}

}  // namespace

TdlImportAccess::TdlImportAccess(Env& env, QWidget* parent)
    : TdlImportAccess(env, std::make_unique<SongLibrary>("Table1", env), QtWindowDialogs(), parent)
{
}

TdlImportAccess::TdlImportAccess(Env& env, std::unique_ptr<SongLibrary> songsToShow, WindowDialogs dialogsToUse,
                                 QWidget* parent, int systemCodePage)
    : QMainWindow(parent),
      logic(*this, env, std::move(songsToShow), systemCodePage),
      songs(logic.Songs()),
      dialogs(std::move(dialogsToUse)),
      env_(env)
{
    setWindowTitle(kWindowCaption);
    setWindowIcon(ProgramIcon());
    QFont font = this->font();
    font.setPixelSize(kFontPixels);
    setFont(font);

    setAcceptDrops(true);
    BuildToolbar();
    BuildCodePageRow();
    BuildGrid();
    BuildPanel();
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(codePageRow);
    column->addWidget(songGrid, 1);
    column->addWidget(panel);
    setCentralWidget(client);

    SetUpKeyboard();
    goButton->setFocus();
    ShowCodePage(logic.CodePage());

    move(ToQt(kFirstPosition));
    resize(ToQt(kClientSize));
    logic.WindowCreated();
}

TdlImportAccess::~TdlImportAccess()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // The grid and its model read the song table, which as a member goes
    // before the window's children would: they go first, and an open cell
    // editor still commits into a live table.
    delete songGrid;
    delete sortProxy;
    delete songModel;
}

void TdlImportAccess::BuildToolbar()
{
    toolbar = new QToolBar(kToolbarCaption, this);
    toolbar->setObjectName(QStringLiteral("Custom1"));
    toolbar->setMovable(true);
    toolbar->setFloatable(true);
    toolbar->setIconSize(QSize(kGlyphSize, kGlyphSize));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The style would make the row a few pixels higher than designed (its
    // button margins and frame); in a row the bar keeps the designed height,
    // docked at a side it takes what it needs.
    FitToolbar(*toolbar, toolbar->orientation());
    connect(toolbar, &QToolBar::orientationChanged, toolbar,
            [bar = toolbar](Qt::Orientation orientation) { FitToolbar(*bar, orientation); });
    openDatabaseButton = toolbar->addAction(OpenDatabaseGlyph(), kOpenDatabaseCaption);
    // Qt drops a trailing "..." from the button's text unless told otherwise.
    openDatabaseButton->setIconText(openDatabaseButton->text());
    openDatabaseButton->setToolTip(kOpenDatabaseHint);
    openDatabaseButton->setStatusTip(kOpenDatabaseHint);
    connect(openDatabaseButton, &QAction::triggered, this, [this] { logic.OpenDatabaseClick(); });
    // The libraries are looked for when the drop-down opens, not before: a
    // library made or a drive mounted since shows, and a hung drive delays
    // only the one who asked.
    foundLibrariesMenu = new QMenu(this);
    connect(foundLibrariesMenu, &QMenu::aboutToShow, this, [this] { ListFoundLibraries(); });
    openDatabaseButton->setMenu(foundLibrariesMenu);
    // A click on the button itself still opens the dialog; only its arrow
    // opens the drop-down.
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(openDatabaseButton)))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    // The command line's options for libraries in other scripts and for
    // CCLI numbers, in the toolbar's row so that no control of the window moves.
    keepLettersButton = toolbar->addAction(QString::fromUtf8(kKeepLettersCaption));
    keepLettersButton->setCheckable(true);
    keepLettersButton->setToolTip(QString::fromUtf8(kKeepLettersHint));
    keepLettersButton->setStatusTip(QString::fromUtf8(kKeepLettersHint));
    connect(keepLettersButton, &QAction::toggled, this,
            [this](bool keep) { logic.SetLetters(keep ? FileNameLetters::All : FileNameLetters::Basic); });
    keepCcliButton = toolbar->addAction(QString::fromUtf8(kKeepCcliCaption));
    keepCcliButton->setCheckable(true);
    keepCcliButton->setToolTip(QString::fromUtf8(kKeepCcliHint));
    keepCcliButton->setStatusTip(QString::fromUtf8(kKeepCcliHint));
    connect(keepCcliButton, &QAction::toggled, this, [this](bool keep) { logic.SetCcliNumbers(keep); });

    // In the room the buttons leave in their row, so no control moves.
    runSummary = new RunSummaryLabel(kRunSummaryLink, toolbar);
    runSummary->setObjectName(QStringLiteral("RunSummary"));
    runSummary->setToolTip(kRunSummaryHint);
    runSummary->setContentsMargins(kRunSummaryIndent, 0, 0, 0);
    connect(runSummary, &QLabel::linkActivated, this, [this] { logic.RunSummaryLinkClick(); });
    runSummaryAction_ = toolbar->addWidget(runSummary);
    runSummaryAction_->setVisible(false);
    addToolBar(Qt::TopToolBarArea, toolbar);
}

void TdlImportAccess::SetUpKeyboard()
{
    // The toolbar's buttons take the focus from the keyboard, as every other
    // control does (a toolbar's buttons take none of their own), and draw
    // their frame whether the mouse is over them or not, so that an option
    // that is on looks pressed beside one that is off.
    std::vector<QWidget*> toolButtons;
    for (QAction* action : {openDatabaseButton, keepLettersButton, keepCcliButton}) {
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(action->iconText());
        toolButtons.push_back(button);
    }
    songGrid->setTabKeyNavigation(false);

    // The panel's order as designed (Go, the folder, "..."), then the grid,
    // the toolbar's buttons and the report's link, then the row of the code
    // page above the grid.
    const std::vector<QWidget*> order = {goButton,       outputFolderEdit, browseButton,   songGrid,
                                         toolButtons[0], toolButtons[1],   toolButtons[2], runSummary,
                                         codePageOffer,  codePageChooser};
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

    // What a screen reader says of each control is what the eye reads on it
    // or, for the fields, on the label before them.
    goButton->setAccessibleName(goButton->text());
    browseButton->setAccessibleName(browseButton->text());
    outputFolderEdit->setAccessibleName(outputFolderLabel->text());
    outputFolderLabel->setBuddy(outputFolderEdit);

    openDatabaseButton->setShortcut(QKeySequence::Open);
    // Also while the toolbar floats in a window of its own.
    addAction(openDatabaseButton);
    auto* toToolbar = new QAction(this);
    toToolbar->setShortcut(Qt::Key_F10);
    connect(toToolbar, &QAction::triggered, this, [this] { FocusToolbar(); });
    addAction(toToolbar);
    QCoreApplication::instance()->installEventFilter(this);
}

void TdlImportAccess::FocusToolbar()
{
    toolbar->widgetForAction(openDatabaseButton)->setFocus(Qt::ShortcutFocusReason);
}

bool TdlImportAccess::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::MouseButtonPress) {
        altAlone_ = false;
    } else {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->key() == Qt::Key_Alt;
        if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
            altAlone_ = alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        } else if (type == QEvent::KeyRelease && alt && !key->isAutoRepeat()) {
            const bool alone = altAlone_;
            altAlone_ = false;
            if (alone) {
                FocusToolbar();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TdlImportAccess::ListFoundLibraries()
{
    foundLibrariesMenu->clear();
    const std::vector<FoundLibraryMenuEntry> entries = FoundLibraryMenu(env_, logic.FindLibraries());
    for (size_t i = 0; i < entries.size(); ++i) {
        // A menu reads "&" as the mark of a shortcut letter: a path's own is
        // doubled to show as itself.
        QAction* entry = foundLibrariesMenu->addAction(QString::fromStdString(entries[i].text).replace('&', "&&"));
        entry->setEnabled(entries[i].enabled);
        connect(entry, &QAction::triggered, this, [this, i] { logic.OpenFoundLibraryClick(i); });
    }
}

void TdlImportAccess::closeEvent(QCloseEvent* event)
{
    // Kept changes live only as long as the window: the user may still want
    // them in song files, the one in the cell editor too. A refused edit
    // keeps the window open with its message. A run is let finish first.
    if (logic.Running()) {
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    if (PostPendingEdit() && logic.CloseQuery())
        event->accept();
    else
        event->ignore();
}

void TdlImportAccess::OpenGivenLibrary(const std::string& path)
{
    logic.OpenLibrary(AbsolutePath(path, env_.CurrentFolder()));
}

void TdlImportAccess::dragEnterEvent(QDragEnterEvent* event) { AcceptLocalFile(*event); }

void TdlImportAccess::dragMoveEvent(QDragMoveEvent* event) { AcceptLocalFile(*event); }

void TdlImportAccess::dropEvent(QDropEvent* event)
{
    if (!AcceptLocalFile(*event)) return;
    const std::string path = FirstLocalFile(event->mimeData()).toStdString();
    // Opened once the drop has returned: a box the opening shows must not
    // keep the program the file came from waiting for its drag to end.
    QMetaObject::invokeMethod(
        this, [this, path] { logic.DropOnWindow(path); }, Qt::QueuedConnection);
}

void TdlImportAccess::BuildCodePageRow()
{
    codePageRow = new QWidget(this);
    codePageRow->setObjectName(QStringLiteral("CodePageRow"));
    codePageRow->setFixedHeight(kCodePageRowHeight);
    auto* row = new QHBoxLayout(codePageRow);
    row->setContentsMargins(kCodePageRowIndent, 0, kCodePageRowIndent, 0);
    row->setSpacing(kCodePageLabelGap);

    codePageOffer = new LinkLabel(codePageRow);
    codePageOffer->setVisible(false);
    connect(codePageOffer, &QLabel::linkActivated, this, [this] { logic.AcceptCodePageOffer(); });
    row->addWidget(codePageOffer);
    row->addStretch(1);

    codePageLabel = new QLabel(QString::fromUtf8(kCodePageLabel), codePageRow);
    codePageChooser = new QComboBox(codePageRow);
    codePageChooser->setObjectName(QStringLiteral("CodePageChooser"));
    codePageChooser->setFixedWidth(kCodePageChooserWidth);
    codePageChooser->setToolTip(QString::fromUtf8(kCodePageHint));
    for (const int page : ChoosableCodePages())
        codePageChooser->addItem(QString::fromStdString(CodePageName(page)), page);
    codePageLabel->setBuddy(codePageChooser);
    connect(codePageChooser, &QComboBox::activated, this,
            [this](int index) { logic.ChooseCodePage(codePageChooser->itemData(index).toInt()); });
    row->addWidget(codePageLabel);
    row->addWidget(codePageChooser);
}

void TdlImportAccess::BuildGrid()
{
    // The grid's errors go where every handler's go: the error box; its good
    // news to the information box.
    songModel = new SongGridModel(
        songs, logic.Kept(), [](const std::exception& error) { HandleApplicationException(error); },
        [this](const std::string& text) { ShowInformation(text); }, this);
    sortProxy = new SongSortProxy(*songModel, QtCaseFoldingComparer(), this);
    songGrid = new SongGrid(this);
    songGrid->setModel(sortProxy);
    for (int column = 0; column < SongGridModel::kColumnCount; ++column)
        songGrid->setColumnWidth(column, kColumnWidths[static_cast<size_t>(column)]);
    songGrid->OnDeleteKey = [this](int row) { logic.GridDeleteKey(row); };
}

void TdlImportAccess::BuildPanel()
{
    panel = new QWidget(this);
    panel->setFixedHeight(kPanelHeight);

    outputFolderLabel = new QLabel(kOutputFolderLabel, panel);
    outputFolderLabel->move(ToQt(kOutputFolderLabelPosition));
    outputFolderLabel->adjustSize();

    outputFolderEdit = new TACEdit(panel);
    outputFolderEdit->SetACSource(acsShell);
    outputFolderEdit->setGeometry(ToQt(kOutputFolderEditBox));
    connect(outputFolderEdit, &QLineEdit::textChanged, this, [this] { logic.OutputFolderChange(); });

    browseButton = new QPushButton(kBrowseText, panel);
    browseButton->setGeometry(ToQt(kBrowseButtonBox));
    connect(browseButton, &QPushButton::clicked, this, [this] { logic.BrowseClick(); });

    goButton = new QPushButton(kGoText, panel);
    goButton->setGeometry(ToQt(kGoButtonBox));
    goButton->setDefault(false);
    connect(goButton, &QPushButton::clicked, this, [this] {
        logic.GoClick();
        // A close the window refused while the run held the library.
        if (closeAfterRun_) {
            closeAfterRun_ = false;
            close();
        }
    });

    overwriteWarning = new QLabel(kOverwriteWarning, panel);
    QFont bold = overwriteWarning->font();
    bold.setBold(true);
    overwriteWarning->setFont(bold);
    QPalette red = overwriteWarning->palette();
    red.setColor(QPalette::WindowText, ToQt(kOverwriteWarningColour));
    overwriteWarning->setPalette(red);
    overwriteWarning->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    overwriteWarning->setGeometry(
        QRect(ToQt(kOverwriteWarningPosition), QSize(kOverwriteWarningWidth, overwriteWarning->sizeHint().height())));
}

std::string TdlImportAccess::OutputFolderText() const { return outputFolderEdit->text().toStdString(); }

void TdlImportAccess::SetOutputFolderText(const std::string& folder)
{
    outputFolderEdit->setText(QString::fromStdString(folder));
}

void TdlImportAccess::SetGoEnabled(bool enabled) { goButton->setEnabled(enabled); }

std::string TdlImportAccess::PickFolder(const std::string& typed)
{
    return dialogs.pickFolder(this, QString::fromStdString(typed)).toStdString();
}

std::string TdlImportAccess::PickDatabase(const DatabaseDialogPlaces& places)
{
    return dialogs.pickDatabase(this, places).toStdString();
}

bool TdlImportAccess::ConfirmDelete() { return dialogs.confirmDelete(this); }

bool TdlImportAccess::ConfirmLeave(const std::string& question)
{
    return dialogs.confirmLeave(this, QString::fromStdString(question));
}

void TdlImportAccess::ShowError(const std::exception& error) { HandleApplicationException(error); }

void TdlImportAccess::ShowInformation(const std::string& text)
{
    dialogs.showInformation(this, QString::fromStdString(ErrorBoxMessage(text)));
}

void TdlImportAccess::ShowReport(const std::string& report)
{
    dialogs.showReport(this, QString::fromStdString(report));
}

void TdlImportAccess::SetBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TdlImportAccess::ShowRunSummary(const std::string& headline)
{
    runSummary->SetHeadline(QString::fromStdString(headline));
    runSummaryAction_->setVisible(true);
}

void TdlImportAccess::ShowRunProgress(const std::string& text)
{
    runSummary->SetProgress(QString::fromStdString(text));
    runSummaryAction_->setVisible(true);
    // The window system's events but its input: paints, and the desktop's
    // "are you there?", which a window that does not answer is marked hung
    // for. Keys and clicks wait for the run's end, as before.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    runSummary->repaint();
}

void TdlImportAccess::ReloadGrid() { songModel->Reload(); }

bool TdlImportAccess::PostPendingEdit()
{
    const unsigned refused = songModel->RefusedEdits();
    songGrid->PostPendingEdit();
    return songModel->RefusedEdits() == refused;
}

bool TdlImportAccess::DeleteShownRow(int shownRow)
{
    const QModelIndex gridRow = sortProxy->mapToSource(sortProxy->index(shownRow, 0));
    return gridRow.isValid() && songModel->DeleteRecord(gridRow.row());
}

int TdlImportAccess::ShownRowCount() const { return sortProxy->rowCount(); }

void TdlImportAccess::FocusShownRow(int shownRow) { songGrid->setCurrentIndex(sortProxy->index(shownRow, 0)); }

void TdlImportAccess::FocusRecord(size_t record)
{
    // The model's rows leave out the songs deleted for the song files, so a
    // table record is not a grid row; a record the grid hides takes no row.
    const int gridRow = songModel->RowOf(record);
    const QModelIndex shown = gridRow < 0 ? QModelIndex() : sortProxy->mapFromSource(songModel->index(gridRow, 0));
    songGrid->setCurrentIndex(shown);
    if (shown.isValid()) songGrid->scrollTo(shown);
}

void TdlImportAccess::ShowCodePage(const CodePageState& state)
{
    {
        // What the logic put in force is shown, not chosen again.
        const QSignalBlocker quiet(codePageChooser);
        codePageChooser->setCurrentIndex(codePageChooser->findData(state.page));
    }
    if (state.offer.empty()) {
        codePageOffer->setVisible(false);
        return;
    }
    // The offer's last sentence is its link.
    const std::string sentence = state.offer.substr(0, state.offer.size() - state.offerLink.size());
    codePageOffer->setText(QString::fromStdString(sentence).toHtmlEscaped() + QStringLiteral("<a href=\"read\">") +
                           QString::fromStdString(state.offerLink).toHtmlEscaped() + QStringLiteral("</a>"));
    codePageOffer->setVisible(true);
}
