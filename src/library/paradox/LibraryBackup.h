// A copy of a library before this run first changes it. EasyWorship's files
// are often a church's only copy of its songs; whatever a change does (a
// wrong row deleted, a fault of ours), the library as it was before the
// program's first change stays in the user's documents folder:
//
//   <documents>/Tessaline/Backups/<YYYY-MM-DD HH.MM.SS> <library folder name>/
//
// holding the table's files under their own names. The name has no ":", so
// it is a valid Windows name too; when the folder exists already, " (2)",
// " (3)", ... is added. The copy is built in the same folder under a
// temporary name (".tessaline-<process id>-<n>.tmp", as TemporaryFiles.h
// names a run's temporary song files) and renamed only once it is whole and
// flushed, so a folder under a backup's name always holds a whole copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Env;
struct LocalTime;

namespace paradox {

// One file of the library as a change read it: its name in the table's
// folder and its bytes.
struct LibraryFile {
    std::string name;
    std::string_view bytes;
};

// The folder that holds every backup, "<documents>/Tessaline/Backups";
// empty when the documents folder is not known.
std::string BackupsFolder(Env& env);

// Called by a change with the files it is about to change, before it changes
// any. The first call for a table (by its absolute path) in this process
// writes `files` into a new backup folder, flushed to the disk, and returns
// that folder's path; later calls write nothing and return "". Each copy
// first removes the temporary copies that processes which no longer run
// left behind (by either program). When the copy cannot be made (no
// documents folder, a folder that cannot be made, a full disk), throws
// EDatabaseError naming the table, saying that the table was not changed
// because its backup could not be made, and why; a partial copy is removed,
// and the next call tries again.
std::string BackUpBeforeFirstChange(const std::string& tablePath, const std::vector<LibraryFile>& files, Env& env);

// The backup folder's name for the table at `tablePath` (absolute), made at
// `time`: "2024-03-09 14.05.07 Church Library". The library's folder name is
// cut to a length that leaves room within the systems' name limits; a table
// in the root folder uses the table's own name without extension.
std::string BackupFolderName(const LocalTime& time, const std::string& tablePath);

// The moment that begins every backup folder's name: "2024-03-09 14.05.07".
std::string BackupTimeStamp(const LocalTime& time);

// The highest n of the " (n)" that tells apart backups of the same second
// and name.
inline constexpr int kMaxBackupNumber = 999;

}  // namespace paradox
