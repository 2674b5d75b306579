// A Wine prefix below a temporary folder, holding EasyWorship libraries
// where EasyWorship keeps them in the public documents:
//
//   Softouch/EasyWorship/Default/Databases/Data                EasyWorship 2009: the sample library
//   Softouch/EasyWorship/Praise & Worship/v6.1/Databases/Data  EasyWorship 6.1: one song, "Version 6.1 song"
//   Softouch/EasyWorship/Praise & Worship/v7/Databases/Data    EasyWorship 7: one song, "Version 7 song"
//
// Their files' times order them neither as the folders are walked nor by
// name: v6.1 changed last, then Default, then v7.
#pragma once

#include "../../SampleLibrary.h"
#include "../../TempFolder.h"
#include "../../library/sqlite/EasyWorship6Library.h"
#include "library/LibraryFinder.h"

#include <chrono>
#include <filesystem>
#include <string>

class WinePrefixLibraries {
public:
    WinePrefixLibraries()
    {
        namespace fs = std::filesystem;
        fs::create_directories(FsPath(defaultData));
        CopySampleLibrary(TESSALINE_SOURCE "/samples", FsPath(defaultData));
        for (const auto& [data, title] :
             {std::pair{v61Data, "Version 6.1 song"}, std::pair{v7Data, "Version 7 song"}}) {
            fs::create_directories(FsPath(data));
            ew6::WriteLibrary(data, {{1, title, "", "", ew6::Ew6RichText({{"Verse 1", {title}}})}});
        }
        const auto now = fs::file_time_type::clock::now();
        Age(v61Data, now - std::chrono::hours(1));
        Age(defaultData, now - std::chrono::hours(2));
        Age(v7Data, now - std::chrono::hours(3));
    }

    // Where the finder looks: the prefix's C: drive, as on a Linux desktop.
    SearchPlaces Places() const
    {
        SearchPlaces places;
        places.windowsDrives = {drive};
        return places;
    }

    TempFolder root;
    const std::string drive = root / "wine/drive_c";
    const std::string easyWorship = drive + "/users/Public/Documents/Softouch/EasyWorship";
    const std::string defaultProfile = easyWorship + "/Default";
    const std::string defaultData = defaultProfile + "/Databases/Data";
    const std::string defaultTable = defaultData + "/Songs.DB";
    const std::string twoVersionsProfile = easyWorship + "/Praise & Worship";
    const std::string v61Data = twoVersionsProfile + "/v6.1/Databases/Data";
    const std::string v61Table = v61Data + "/Songs.db";
    const std::string v7Data = twoVersionsProfile + "/v7/Databases/Data";
    const std::string v7Table = v7Data + "/Songs.db";

private:
    static void Age(const std::string& folder, std::filesystem::file_time_type time)
    {
        for (const auto& file : std::filesystem::directory_iterator(FsPath(folder)))
            std::filesystem::last_write_time(file.path(), time);
    }
};
