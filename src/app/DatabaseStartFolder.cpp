#include "app/DatabaseStartFolder.h"

#include "library/EasyWorshipFolders.h"
#include "os/Env.h"
#include "os/Path.h"

#include <algorithm>

namespace {

// Wine keeps each prefix's C: drive in "drive_c".
constexpr std::string_view kWineDriveC = "drive_c";

// EasyWorship 2007 and earlier: the folder the dialog started in before
// libraries were looked for, still the best guess when none was found. Only
// Windows' own Program Files and Wine's are looked at here, on the window's
// thread: a mounted drive may hang, and the finding has looked there already.
std::string ClassicDataFolder(Env& env, const SearchPlaces& places)
{
    std::vector<std::string> programFiles = places.programFiles;
    for (const std::string& drive : places.windowsDrives)
        if (FileNameOfPath(drive) == kWineDriveC)
            for (const std::string& folder : Children(env, drive, "Program Files")) programFiles.push_back(folder);
    for (const std::string& folder : programFiles)
        if (const auto data = FolderBelow(env, folder, kClassicDataFolder)) return *data;
    return {};
}

}  // namespace

DatabaseDialogPlaces DatabaseDialogPlacesOf(Env& env, const std::vector<FoundLibrary>& found,
                                            const SearchPlaces& places)
{
    DatabaseDialogPlaces dialog;
    try {
        for (const FoundLibrary& library : found) {
            if (library.notAnswering) continue;
            const std::string folder = FolderOfPath(library.path);
            if (std::find(dialog.libraryFolders.begin(), dialog.libraryFolders.end(), folder) ==
                dialog.libraryFolders.end())
                dialog.libraryFolders.push_back(folder);
        }
        dialog.startFolder =
            dialog.libraryFolders.empty() ? ClassicDataFolder(env, places) : dialog.libraryFolders.front();
    } catch (const std::exception&) {
        // A folder that cannot be listed only costs the user a few clicks.
    }
    return dialog;
}
