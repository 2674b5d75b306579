// Where the open dialog for EasyWorship's song table starts: in the first of
// EasyWorship's data folders that exists on this machine, so that a user who
// never moved them finds "Songs.DB" without searching.
#pragma once

#include <string>

class Env;

// The system folders EasyWorship installs below, as the system names them
// (native paths; an empty one is skipped).
struct EasyWorshipRoots {
    std::string programFiles;     // EasyWorship 2009 and older
    std::string programFilesX86;  // the same on 64-bit Windows
    std::string publicDocuments;  // EasyWorship 6 and 7, one folder per profile
};

// The first folder that exists of: <programFiles>\Softouch\EasyWorship\data,
// the same below programFilesX86, then the profiles' data folders
// <publicDocuments>\Softouch\Easyworship\<profile>\v6.1\Databases\Data, the
// profile "Default" first and then the others in the order of their names.
// Empty when none exists (the dialog then starts where the system chooses).
// Never throws.
std::string DatabaseStartFolder(Env& env, const EasyWorshipRoots& roots);
