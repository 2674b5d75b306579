// Renders the main window to PNG files for the README and for review:
// window_screenshot TABLE FOLDER writes FOLDER/window-empty.png (as it starts),
// FOLDER/window-sample.png (with TABLE opened through the open handler),
// FOLDER/window-run.png (after "Create SNG Files!" into the default folder,
// with "Keep CCLI Numbers" on and "Keep All Letters" off)
// and FOLDER/window-report.png (the run's report, from the summary's link).
// Run it on Qt's offscreen platform with a throw-away home, since the run
// writes there (scripts/screenshot does).
#include "compat/ComRuntime.h"
#include "os/Env.h"
#include "ui/qt/ErrorBoxDialog.h"
#include "ui/qt/ShellClasses.h"
#include "ui/qt/TApplication.h"
#include "ui/qt/TdlImportAccess.h"

#include <QAction>
#include <QDialog>
#include <QPixmap>

#include <cstdio>

namespace {

bool Save(QWidget& window, const QString& path)
{
    QCoreApplication::processEvents();
    if (window.grab().save(path)) return true;
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TABLE FOLDER\n", argv[0]);
        return 2;
    }
    if (Failed(InitComObj())) return 1;
    RegisterShellClasses(DefaultEnv());
    bool failed = false;
    SetErrorBoxHook([&failed](const QString& title, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        failed = true;
    });
    InstallErrorBox();

    const QString table = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    WindowDialogs dialogs = QtWindowDialogs();
    dialogs.pickDatabase = [&table](QWidget*, const DatabaseDialogPlaces&) { return table; };
    bool reportSaved = false;
    dialogs.showReport = [&](QWidget* owner, const QString& report) {
        const auto dialog = MakeReportDialog(owner, report);
        dialog->show();
        reportSaved = Save(*dialog, folder + "/window-report.png");
    };
    int result = 0;
    {
        TdlImportAccess window(DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()), dialogs);
        window.show();
        if (!Save(window, folder + "/window-empty.png")) result = 1;
        window.logic.OpenDatabaseClick();
        if (failed || !Save(window, folder + "/window-sample.png")) result = 1;
        // One option on and one off, so the picture after the run shows both.
        window.keepCcliButton->trigger();
        window.logic.GoClick();
        if (failed || !Save(window, folder + "/window-run.png")) result = 1;
        window.logic.RunSummaryLinkClick();
        if (!reportSaved) result = 1;
    }
    CoUninitialize();
    return result;
}
