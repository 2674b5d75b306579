#include "ui/qt/TApplication.h"

#include "app/ExceptionHandler.h"

#include <QSettings>

namespace {

// A folder that can never be made: below a device, not a folder. Settings
// files placed in it can neither be read nor written.
constexpr const char* kNowhere = "/dev/null";

// Qt's own widgets (the file dialog saves its state when it is destroyed,
// whether or not it was used) keep their settings in the user's native
// settings file of the organisation "QtProject"; no option turns that off.
// Every user-scope settings file of this process goes where none can be made.
void KeepNoSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kNowhere));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kNowhere));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { KeepNoSettings(); }

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Our handlers catch at their own boundary (Guarded); this only catches
    // what a Qt virtual we override might still let out.
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
