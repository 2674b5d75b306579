// Renaming without replacing on file systems that refuse the atomic ways:
// system calls that fail as those of a FAT stick or a network share do, in
// front of real files.
#include "os/RenameWithoutReplacing.h"

#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {

template <int kError>
int Refuse(const char*, const char*)
{
    errno = kError;
    return -1;
}

using TwoPathCall = int (*)(const char*, const char*);

TEST(RenameWithoutReplacing, FallsBackWhereTheFileSystemLacksTheAtomicWays)
{
    const struct {
        const char* fileSystem;
        TwoPathCall renameNoReplace, link;
    } cases[] = {
        {"FAT: no RENAME_NOREPLACE, no hard links", Refuse<EINVAL>, Refuse<EPERM>},
        {"a share without either", Refuse<EOPNOTSUPP>, Refuse<EOPNOTSUPP>},
        {"a kernel without renameat2", Refuse<ENOSYS>, ::link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileSystem);
        const RenameCalls calls = {c.renameNoReplace, c.link, ::unlink, ::lstat, ::rename};
        TempFolder folder;
        const std::string journal = folder / "Songs.DB-journal", table = folder / "Songs.DB";
        WriteFileBytes(journal, "foreign journal");
        WriteFileBytes(table, "table");
        ASSERT_EQ(::symlink("missing", (folder / "Songs.PX").c_str()), 0);

        // Neither a file nor a dangling link is replaced.
        for (const std::string& taken : {table, folder / "Songs.PX"})
            EXPECT_EQ(RenameWithoutReplacing(journal.c_str(), taken.c_str(), calls), EEXIST) << taken;
        EXPECT_EQ(ReadFileBytes(table), "table");
        EXPECT_EQ(ReadFileBytes(journal), "foreign journal");

        EXPECT_EQ(RenameWithoutReplacing(journal.c_str(), (folder / "aside").c_str(), calls), 0);
        EXPECT_EQ(ReadFileBytes(folder / "aside"), "foreign journal");
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Songs.DB", "Songs.PX", "aside"}));
    }
}

// A refusal about the file itself is the answer, not a reason to try
// another way.
TEST(RenameWithoutReplacing, RealFailuresAreNotWorkedAround)
{
    const struct {
        const char* refusal;
        TwoPathCall renameNoReplace, link;
    } cases[] = {
        {"rename refused", Refuse<EACCES>, ::link},
        {"link refused", Refuse<EINVAL>, Refuse<EACCES>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        const RenameCalls calls = {c.renameNoReplace, c.link, ::unlink, ::lstat, ::rename};
        TempFolder folder;
        WriteFileBytes(folder / "Songs.DB-journal", "foreign journal");
        EXPECT_EQ(RenameWithoutReplacing((folder / "Songs.DB-journal").c_str(), (folder / "aside").c_str(), calls),
                  EACCES);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"Songs.DB-journal"});
    }
}

}  // namespace
