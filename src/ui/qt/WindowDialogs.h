// The dialogs the window's handlers open, behind functions so that tests can
// answer them. Each returns the user's answer; an empty text is a cancel.
#pragma once

#include "app/MainWindowLogic.h"
#include "app/WindowTexts.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QFileDialog;
class QWidget;

class Env;

struct WindowDialogs {
    // The folder picker, starting at `typed` (the edit's text).
    std::function<QString(QWidget* owner, const QString& typed)> pickFolder;
    // The open dialog for EasyWorship's song table, in `places`.
    std::function<QString(QWidget* owner, const DatabaseDialogPlaces& places)> pickDatabase;
    // Asks whether the focused record may be deleted.
    std::function<bool(QWidget* owner)> confirmDelete;
    // Asks `question` with Yes and No, titled as the window is; true for Yes.
    std::function<bool(QWidget* owner, const QString& question)> confirmLeave;
    // Shows what the last run did, in full.
    std::function<void(QWidget* owner, const QString& report)> showReport;
    // Good news the user should read (where the copy of the library went):
    // the information icon, OK, titled as the window is.
    std::function<void(QWidget* owner, const QString& text)> showInformation;
};

// The real dialogs.
WindowDialogs QtWindowDialogs();

// The dialogs as the real ones are set up, for showing and for tests that
// check their settings. The folder picker: no title, folders only, no button
// for new folders, at `typed` when it is an existing folder, else at home.
std::unique_ptr<QFileDialog> MakeFolderPicker(QWidget* owner, const QString& typed);
// The open dialog: the one filter "Easyworship Database (Songs.DB)", in
// places.startFolder when there is one, else in the documents folder (at
// home when there is none), with every found library's folder among its
// places (the sidebar); a name typed without extension gets ".mdb".
std::unique_ptr<QFileDialog> MakeDatabaseDialog(QWidget* owner, const DatabaseDialogPlaces& places);

// The box with a run's full report: read-only text that scrolls, however
// many records it names, and an OK button.
std::unique_ptr<QDialog> MakeReportDialog(QWidget* owner, const QString& report);
