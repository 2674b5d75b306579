// Renaming a file without ever replacing one of the new name, on POSIX file
// systems that lack the atomic way (FAT and exFAT sticks, some SMB and NFS
// shares refuse renameat2's RENAME_NOREPLACE or hard links, or both).
#pragma once

#include <sys/stat.h>

// The system calls the rename tries, each answering as the system's own do
// (0, or -1 with errno set). Taken as parameters so that a test can stand in
// for a file system that refuses some of them.
struct RenameCalls {
    int (*renameNoReplace)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*lstat)(const char* path, struct stat* status);
    int (*rename)(const char* from, const char* to);
};

// Gives the entry `from` the name `to` unless something has that name
// already. Tries an atomic rename that refuses to replace, then a hard link
// and removal of the old name, then a check that `to` is free followed by a
// plain rename; the last two steps leave a moment in which another process
// could create `to`. Returns 0, or the errno of the failure (EEXIST when `to`
// exists).
int RenameWithoutReplacing(const char* from, const char* to, const RenameCalls& calls);
