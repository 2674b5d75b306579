// Where EasyWorship keeps its song libraries, as folder names, and how to
// walk them on a disk whose names may come in any letter case (a Windows
// drive mounted on Linux, a Wine prefix). Shared by finding libraries and by
// reading what the user picked.
#pragma once

#include "os/Env.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// EasyWorship 2007 and earlier, below Program Files (or a VirtualStore's
// copy of it).
inline constexpr std::string_view kClassicDataFolder[] = {"Softouch", "EasyWorship", "Data"};
// A user's VirtualStore, below the user's own folder.
inline constexpr std::string_view kVirtualStoreBelowUser[] = {"AppData", "Local", "VirtualStore"};
// A profile's data folder, below the profile (EasyWorship 2009) or below a
// version folder such as "v6.1" (EasyWorship 6 and 7).
inline constexpr std::string_view kDataBelowProfile[] = {"Databases", "Data"};
// The song table, "Songs.DB" in EasyWorship 2009, "Songs.db" in 6 and 7.
inline constexpr std::string_view kSongTableName = "Songs.db";

// The entries of `folder` named `name` whatever their letter case that are
// folders, sorted; a case-sensitive disk may hold "EasyWorship" and
// "Easyworship" side by side. Empty when `folder` cannot be listed.
std::vector<std::string> Children(Env& env, const std::string& folder, std::string_view name);
// The folders in `folder`, sorted by name; empty when it cannot be listed.
std::vector<std::string> Subfolders(Env& env, const std::string& folder);
// The folder reached from `folder` through `names`, each matched whatever its
// case and named as on the disk (the exact spelling first where a
// case-sensitive disk holds several); nothing when a step is missing.
std::optional<std::string> FolderBelow(Env& env, const std::string& folder, std::span<const std::string_view> names);
// The song table in `folder` whatever the case of its name; nothing when
// there is none or the folder cannot be listed.
std::optional<std::string> SongTableIn(Env& env, const std::string& folder);

// Whether `name` is an EasyWorship version folder ("v6.1", "v7").
bool IsVersionFolder(std::string_view name);
// The data folders of a profile that exist, the newest first: its version
// folders' (EasyWorship 6 and 7, the newest version first), then its own
// (EasyWorship 2009). On Windows one profile folder may hold both, since the
// two spellings of "EasyWorship" name the same folder there.
std::vector<std::string> LibraryFoldersOfProfile(Env& env, const std::string& profile);

// The Windows drives of a Linux computer: the C: drive of each Wine prefix
// ($WINEPREFIX, ~/.wine, ~/.local/share/wineprefixes/*) and each mounted
// drive (/mnt/* as on WSL, /media/<user>/*, /run/media/<user>/*). Only the
// folders that hold them are listed; the drives themselves are not touched.
std::vector<std::string> WindowsDrivesOnThisComputer(Env& env, const SystemFolders& system);
