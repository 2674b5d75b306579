// Linked into every test program that changes a library: a change copies the
// library into the user's documents folder first (LibraryBackup.h), and tests
// must not fill the real one, nor a build machine's /root. The program's
// home is a fresh temporary folder, without desktop settings, removed at exit.
#include "TempFolder.h"

#include <cstdlib>

namespace {

struct IsolatedHome {
    IsolatedHome()
    {
        setenv("HOME", home.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    }
    TempFolder home;
};

const IsolatedHome isolatedHome;

}  // namespace
