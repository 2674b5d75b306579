#include "ui/qt/TdlImportAccess.h"

#include "ui/qt/AppIcons.h"
#include "ui/qt/QtDesign.h"
#include "ui/qt/SongGrid.h"
#include "ui/qt/SongGridModel.h"
#include "ui/qt/QtTextComparer.h"
#include "ui/qt/SongSortProxy.h"
#include "app/WindowTexts.h"
#include "ui/qt/ACEdit.h"
#include "app/ExceptionHandler.h"
#include "app/ErrorBox.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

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

}  // namespace

TdlImportAccess::TdlImportAccess(TableComponent table, WindowDialogs dialogsToUse, QWidget* parent)
    : QMainWindow(parent), logic(*this, std::move(table)), Table1(logic.Table1()), dialogs(std::move(dialogsToUse))
{
    setWindowTitle(kWindowCaption);
    setWindowIcon(ProgramIcon());
    QFont font = this->font();
    font.setPixelSize(kFontPixels);
    setFont(font);

    BuildToolbar();
    BuildGrid();
    BuildPanel();
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SongsGrid, 1);
    column->addWidget(Panel1);
    setCentralWidget(client);

    QWidget::setTabOrder(GoBtn, ACEdit1);
    QWidget::setTabOrder(ACEdit1, btnBrowse);
    QWidget::setTabOrder(btnBrowse, SongsGrid);
    GoBtn->setFocus();

    move(ToQt(kFirstPosition));
    resize(ToQt(kClientSize));
    FormCreate();
}

TdlImportAccess::~TdlImportAccess()
{
    // The grid and its model read Table1, which as a member goes before the
    // window's children would: they go first, and an open cell editor still
    // commits into a live table.
    delete SongsGrid;
    delete DataSource1;
    delete SongsGridView;
}

void TdlImportAccess::BuildToolbar()
{
    CustomBar = new QToolBar(kToolbarCaption, this);
    CustomBar->setObjectName(QStringLiteral("Custom1"));
    CustomBar->setMovable(true);
    CustomBar->setFloatable(true);
    CustomBar->setIconSize(QSize(kGlyphSize, kGlyphSize));
    CustomBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The style would make the row a few pixels higher than designed (its
    // button margins and frame); in a row the bar keeps the designed height,
    // docked at a side it takes what it needs.
    FitToolbar(*CustomBar, CustomBar->orientation());
    connect(CustomBar, &QToolBar::orientationChanged, CustomBar,
            [bar = CustomBar](Qt::Orientation orientation) { FitToolbar(*bar, orientation); });
    dxBarButton1 = CustomBar->addAction(OpenDatabaseGlyph(), kOpenDatabaseCaption);
    // Qt drops a trailing "..." from the button's text unless told otherwise.
    dxBarButton1->setIconText(dxBarButton1->text());
    dxBarButton1->setToolTip(kOpenDatabaseHint);
    dxBarButton1->setStatusTip(kOpenDatabaseHint);
    connect(dxBarButton1, &QAction::triggered, this, [this] { dxBarButton1Click(); });

    // The command line's option for libraries in other scripts, in the
    // toolbar's row so that no control of the window moves.
    KeepLetters = CustomBar->addAction(QString::fromUtf8(kKeepLettersCaption));
    KeepLetters->setCheckable(true);
    KeepLetters->setToolTip(QString::fromUtf8(kKeepLettersHint));
    KeepLetters->setStatusTip(QString::fromUtf8(kKeepLettersHint));
    connect(KeepLetters, &QAction::toggled, this, [this](bool keep) {
        logic.SetLetters(keep ? FileNameLetters::AllOfCodePage : FileNameLetters::Basic);
    });

    // In the room the buttons leave in their row, so no control moves.
    RunSummary = new QLabel(CustomBar);
    RunSummary->setObjectName(QStringLiteral("RunSummary"));
    RunSummary->setTextFormat(Qt::RichText);
    RunSummary->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    RunSummary->setContentsMargins(kRunSummaryIndent, 0, 0, 0);
    RunSummary->setToolTip(kRunSummaryHint);
    connect(RunSummary, &QLabel::linkActivated, this, [this] { RunSummaryLinkClick(); });
    runSummaryAction_ = CustomBar->addWidget(RunSummary);
    runSummaryAction_->setVisible(false);
    addToolBar(Qt::TopToolBarArea, CustomBar);
}

void TdlImportAccess::BuildGrid()
{
    // The grid's errors go where every handler's go: the error box; its good
    // news to the information box.
    SongsGridView = new SongGridModel(
        Table1, [](const std::exception& error) { HandleApplicationException(error); },
        [this](const std::string& text) { ShowInformation(text); }, this);
    DataSource1 = new SongSortProxy(*SongsGridView, QtCaseFoldingComparer(), this);
    SongsGrid = new SongGrid(this);
    SongsGrid->setModel(DataSource1);
    for (int column = 0; column < SongGridModel::kColumnCount; ++column)
        SongsGrid->setColumnWidth(column, kColumnWidths[static_cast<size_t>(column)]);
    SongsGrid->OnDeleteKey = [this](int row) { SongsGridDeleteKey(row); };
}

void TdlImportAccess::BuildPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(kPanelHeight);

    Label11 = new QLabel(kOutputFolderLabel, Panel1);
    Label11->move(ToQt(kOutputFolderLabelPosition));
    Label11->adjustSize();

    ACEdit1 = new TACEdit(Panel1);
    ACEdit1->SetACSource(acsShell);
    ACEdit1->setGeometry(ToQt(kOutputFolderEditBox));
    connect(ACEdit1, &QLineEdit::textChanged, this, [this] { ACEdit1Change(); });

    btnBrowse = new QPushButton(kBrowseText, Panel1);
    btnBrowse->setGeometry(ToQt(kBrowseButtonBox));
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });

    GoBtn = new QPushButton(kGoText, Panel1);
    GoBtn->setGeometry(ToQt(kGoButtonBox));
    GoBtn->setDefault(false);
    connect(GoBtn, &QPushButton::clicked, this, [this] { GoBtnClick(); });

    Label17 = new QLabel(kOverwriteWarning, Panel1);
    QFont bold = Label17->font();
    bold.setBold(true);
    Label17->setFont(bold);
    QPalette red = Label17->palette();
    red.setColor(QPalette::WindowText, ToQt(kOverwriteWarningColour));
    Label17->setPalette(red);
    Label17->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label17->setGeometry(
        QRect(ToQt(kOverwriteWarningPosition), QSize(kOverwriteWarningWidth, Label17->sizeHint().height())));
}

void TdlImportAccess::FormCreate() { logic.FormCreate(); }

void TdlImportAccess::ACEdit1Change() { logic.ACEdit1Change(); }

void TdlImportAccess::btnBrowseClick() { logic.btnBrowseClick(); }

void TdlImportAccess::dxBarButton1Click() { logic.dxBarButton1Click(); }

void TdlImportAccess::GoBtnClick() { logic.GoBtnClick(); }

void TdlImportAccess::RunSummaryLinkClick() { logic.RunSummaryLinkClick(); }

void TdlImportAccess::SongsGridDeleteKey(int shownRow) { logic.SongsGridDeleteKey(shownRow); }

std::string TdlImportAccess::OutputFolderText() const { return ACEdit1->text().toStdString(); }

void TdlImportAccess::SetOutputFolderText(const std::string& folder)
{
    ACEdit1->setText(QString::fromStdString(folder));
}

void TdlImportAccess::SetGoEnabled(bool enabled) { GoBtn->setEnabled(enabled); }

std::string TdlImportAccess::PickFolder(const std::string& typed)
{
    return dialogs.pickFolder(this, QString::fromStdString(typed)).toStdString();
}

std::string TdlImportAccess::PickDatabase() { return dialogs.pickDatabase(this).toStdString(); }

bool TdlImportAccess::ConfirmDelete() { return dialogs.confirmDelete(this); }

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
    RunSummary->setText(QString::fromStdString(headline).toHtmlEscaped() +
                        QStringLiteral(" <a href=\"details\">%1</a>").arg(kRunSummaryLink));
    runSummaryAction_->setVisible(true);
}

void TdlImportAccess::ReloadGrid() { SongsGridView->Reload(); }

bool TdlImportAccess::PostPendingEdit()
{
    const unsigned refused = SongsGridView->RefusedEdits();
    SongsGrid->PostPendingEdit();
    return SongsGridView->RefusedEdits() == refused;
}

bool TdlImportAccess::DeleteShownRow(int shownRow)
{
    const QModelIndex record = DataSource1->mapToSource(DataSource1->index(shownRow, 0));
    return record.isValid() && SongsGridView->DeleteRecord(record.row());
}

int TdlImportAccess::ShownRowCount() const { return DataSource1->rowCount(); }

void TdlImportAccess::FocusShownRow(int shownRow) { SongsGrid->setCurrentIndex(DataSource1->index(shownRow, 0)); }

void TdlImportAccess::FocusRecord(size_t record)
{
    const QModelIndex shown = DataSource1->mapFromSource(SongsGridView->index(static_cast<int>(record), 0));
    SongsGrid->setCurrentIndex(shown);
    SongsGrid->scrollTo(shown);
}
