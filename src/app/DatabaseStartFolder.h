// Where the open dialog for EasyWorship's song table starts, and which
// folders it offers: the libraries found on this computer first, so that a
// user who never moved them finds "Songs.DB" without searching.
#pragma once

#include "app/MainWindowLogic.h"
#include "library/LibraryFinder.h"

#include <string>
#include <vector>

class Env;

// The dialog starts in the folder of the newest library found (`found` is
// newest first); else in the first of <Program Files>\Softouch\EasyWorship\data
// that exists below `places`' Program Files folders and Wine's (not a mounted
// drive's, which may hang), where EasyWorship 2007 and earlier kept their
// data; else where the system
// chooses (empty). The places are the folders of every library found.
// Never throws.
DatabaseDialogPlaces DatabaseDialogPlacesOf(Env& env, const std::vector<FoundLibrary>& found,
                                            const SearchPlaces& places);
