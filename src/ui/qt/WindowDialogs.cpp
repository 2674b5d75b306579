/*
 * Builds the window's real dialogs on Qt: a folder picker, an open dialog for the song table and a
 * scrolling report box, each made by a Make function that tests can inspect, plus question and
 * information boxes. QtWindowDialogs wraps each maker in a WindowDialogs function that runs the
 * dialog modally and turns the user's choice into a QString or a bool. Each dialog is owned by a
 * unique_ptr and destroyed once its function returns.
 */
#include "ui/qt/WindowDialogs.h"

#include "os/Env.h"
#include "util/DUtil.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Room for a report's first lines and the output folder's usual length.
constexpr QSize kReportDialogSize(600, 320);

// Where Windows' dialog would choose for itself: the documents, else home.
QString SystemStartFolder()
{
    // The documents path is checked with isDir, so a path that names no existing folder falls back
    // to home.
    const QString documents = QString::fromStdString(GetMyDocumentsPath());
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString Answer(QFileDialog& dialog)
{
    // A cancel, a closed dialog or an empty selection all give an empty QString, which callers
    // read as a cancel; only the first selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::unique_ptr<QFileDialog> MakeFolderPicker(QWidget* owner, const QString& typed)
{
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setWindowTitle(QString());
    dialog->setFileMode(QFileDialog::Directory);
    // ReadOnly is what takes the "new folder" button away (and renaming and
    // deleting with it, which a folder picker has no business doing either).
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
    // A typed path that is empty, is a file, or names a folder not yet created starts the picker
    // at home instead.
    dialog->setDirectory(QFileInfo(typed).isDir() && !typed.isEmpty() ? typed : QDir::homePath());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

std::unique_ptr<QFileDialog> MakeDatabaseDialog(QWidget* owner, const DatabaseDialogPlaces& places)
{
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Qt's filters match without regard to case, so SONGS.DB shows as well.
    dialog->setNameFilter(kDatabaseFilterName);
    dialog->setDefaultSuffix(kDatabaseDefaultExtension);
    // An empty startFolder means the caller has no remembered place, so the dialog starts where
    // the system's own dialog would.
    dialog->setDirectory(places.startFolder.empty() ? SystemStartFolder() : QString::fromStdString(places.startFolder));
    // Qt's own dialog has a sidebar of places; the system's may not.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The found library folders are appended after Qt's default sidebar entries, so those entries
    // stay in the sidebar.
    QList<QUrl> sidebar = dialog->sidebarUrls();
    for (const std::string& folder : places.libraryFolders)
        sidebar.append(QUrl::fromLocalFile(QString::fromStdString(folder)));
    dialog->setSidebarUrls(sidebar);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

std::unique_ptr<QDialog> MakeReportDialog(QWidget* owner, const QString& report)
{
    auto dialog = std::make_unique<QDialog>(owner);
    dialog->setWindowTitle(kReportTitle);
    // The text and the buttons are children of the dialog, so they are deleted with it; the
    // unique_ptr owns only the dialog.
    auto* text = new QPlainTextEdit(report, dialog.get());
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog.get());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    auto* column = new QVBoxLayout(dialog.get());
    column->addWidget(text);
    column->addWidget(buttons);
    dialog->resize(kReportDialogSize);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

WindowDialogs QtWindowDialogs()
{
    WindowDialogs dialogs;
    // Each call makes a fresh dialog; the temporary unique_ptr lives until Answer has read the
    // selection.
    dialogs.pickFolder = [](QWidget* owner, const QString& typed) { return Answer(*MakeFolderPicker(owner, typed)); };
    dialogs.pickDatabase = [](QWidget* owner, const DatabaseDialogPlaces& places) {
        return Answer(*MakeDatabaseDialog(owner, places));
    };
    dialogs.confirmDelete = [](QWidget* owner) {
        // Cancel is the default button, so pressing Enter alone never deletes a record.
        return QMessageBox::question(owner, kConfirmTitle, kDeleteRecordQuestion, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel) == QMessageBox::Ok;
    };
    dialogs.confirmLeave = [](QWidget* owner, const QString& question) {
        // The title is read from owner, so owner must not be null here.
        return QMessageBox::question(owner, owner->windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    dialogs.showReport = [](QWidget* owner, const QString& report) { MakeReportDialog(owner, report)->exec(); };
    dialogs.showInformation = [](QWidget* owner, const QString& text) {
        QMessageBox::information(owner, owner->windowTitle(), text);
    };
    return dialogs;
}
