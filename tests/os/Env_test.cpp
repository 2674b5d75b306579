/*
 * Checks DefaultEnv's file operations on the real disk, each in a fresh TempFolder: replacing and
 * creating files, renaming, opening for reading, locking, finding a companion file whatever its
 * letter case, splitting paths, and refusing to go through links. Each test lays out files with
 * WriteFileBytes, calls the Env, then reads the files and lists the folder back, which proves both
 * the result and that nothing else was left or touched. Errors are checked by exception type and,
 * where the text is fixed, by the whole message "Cannot <verb> \"<path>\". <system reason>". Where
 * symbolic links cannot be made, a test runs its other checks and then ends skipped.
 */
#include "os/Env.h"

#include "../SymbolicLinks.h"
#include "../SystemErrorTexts.h"
#include "../TempFolder.h"
#include "compat/SysUtils.h"
#include "os/Path.h"
#include "text/CodePage.h"

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(ReplaceFileContents, ReplacesInOneStepWithPlainPermissions)
{
    TempFolder folder;
    const std::string path = folder / "song.sng";
    DefaultEnv().ReplaceFileContents(path, "first");
    // A file made the ordinary way shows which permissions a new file gets here. The replaced file
    // must carry the same ones.
    WriteFileBytes(folder / "plain", "x");
    const fs::perms plain = fs::status(folder / "plain").permissions();
    EXPECT_EQ(fs::status(path).permissions(), plain);
    fs::remove(folder / "plain");

    // The replacement is a new file: it does not inherit the old one's bits.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);
    // Six bytes with a NUL in the middle, given by length, show that the write follows the length
    // and does not stop at the zero.
    DefaultEnv().ReplaceFileContents(path, std::string("sec\0nd", 6));
    EXPECT_EQ(ReadFileBytes(path), std::string("sec\0nd", 6));
    EXPECT_EQ(fs::status(path).permissions(), plain);
    // The temporary used for the one-step replace was moved into place, so only the target is
    // listed.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"song.sng"});
}

TEST(ReplaceFileContents, FailuresLeaveNoTemporaryBehind)
{
    TempFolder folder;
    fs::create_directory(folder / "dir");
    WriteFileBytes(folder / "ro", "keep");
    fs::permissions(folder / "ro", fs::perms::owner_read);
    // Three ways for creation to fail: the name is a folder, the file is read-only, and a
    // 300-character name is longer than common file systems allow for one name.
    for (const std::string& target : {folder / "dir", folder / "ro", folder / std::string(300, 'x')})
        EXPECT_THROW(DefaultEnv().ReplaceFileContents(target, "data"), EFCreateError) << target;
    EXPECT_EQ(ReadFileBytes(folder / "ro"), "keep");
    // No temporary is left behind by any of the three failures.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir", "ro"}));
}

TEST(ReplaceFileContents, EmptyPathIsAClearError)
{
    // An empty path fails with the same exception type as any other failed creation.
    EXPECT_THROW(DefaultEnv().ReplaceFileContents("", "x"), EFCreateError);
}

TEST(CreateNewFile, CreatesOnlyWhatIsNotThereYet)
{
    TempFolder folder;
    DefaultEnv().CreateNewFile(folder / "Songs.DB", std::string("ta\0ble", 6));
    EXPECT_EQ(ReadFileBytes(folder / "Songs.DB"), std::string("ta\0ble", 6));

    // Never over a file or through a link someone else put there.
    WriteFileBytes(folder / "outside", "keep");
    // MakeSymbolicLink returns false where links cannot be made. The link case is then left out of
    // the loop and the final listing.
    const bool linked = MakeSymbolicLink(folder / "outside", folder / "Songs.MB");
    std::vector<const char*> taken = {"Songs.DB"};
    if (linked) taken.push_back("Songs.MB");
    for (const char* name : taken) {
        try {
            DefaultEnv().CreateNewFile(folder / name, "new");
            ADD_FAILURE() << name << " written";
        } catch (const ESystemError& e) {
            // A link reports "file exists" as well, even though its target is a different file, so
            // the create neither writes through it nor replaces it.
            EXPECT_EQ(std::string(e.what()),
                      "Cannot create \"" + folder / name + "\". " + SystemErrorText(SystemErrorKind::kFileExists));
        }
    }
    EXPECT_EQ(ReadFileBytes(folder / "Songs.DB"), std::string("ta\0ble", 6));
    EXPECT_EQ(ReadFileBytes(folder / "outside"), "keep");
    // A missing parent folder is not made along the way; the create fails instead.
    EXPECT_THROW(DefaultEnv().CreateNewFile(folder / "missing/Songs.DB", "x"), ESystemError);
    // Without links only the two real files exist. The skip comes after every other check has
    // already run.
    if (!linked) {
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Songs.DB", "outside"}));
        GTEST_SKIP() << kNoSymbolicLinks;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Songs.DB", "Songs.MB", "outside"}));
}

// Setting a foreign journal aside must never take the place of a file.
TEST(Rename, RefusesANameThatIsTakenAndLeavesBothFiles)
{
    TempFolder folder;
    Env& env = DefaultEnv();
    const std::string journal = folder / "Songs.DB-journal", table = folder / "Songs.DB";
    WriteFileBytes(journal, "journal");
    WriteFileBytes(table, "table");
    try {
        // A plain POSIX rename would silently replace the table; Env::Rename must refuse instead.
        env.Rename(journal, table);
        ADD_FAILURE() << "renamed over the table";
    } catch (const ESystemError& e) {
        EXPECT_FALSE(e.Reason().empty());
        // The message ends with the system's reason. Only on non-Windows builds is that reason
        // pinned to "file exists".
        EXPECT_EQ(std::string(e.what()), "Cannot rename \"" + journal + "\". " + e.Reason());
#ifndef _WIN32
        EXPECT_EQ(e.Reason(), SystemErrorText(SystemErrorKind::kFileExists));
#endif
    }
    EXPECT_EQ(ReadFileBytes(journal), "journal");
    EXPECT_EQ(ReadFileBytes(table), "table");

    // The same rename to a free name succeeds, so the refusal above came only from the name being
    // taken.
    env.Rename(journal, folder / "aside");
    EXPECT_EQ(ReadFileBytes(folder / "aside"), "journal");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Songs.DB", "aside"}));
}

TEST(OpenReadable, ReadsRegularFilesAndRefusesEverythingElseWithoutWaiting)
{
    TempFolder folder;
    WriteFileBytes(folder / "Songs.DB", "0123456789");
    const auto file = DefaultEnv().OpenReadable(folder / "Songs.DB");
    EXPECT_EQ(file->Size(), 10u);
    char buffer[8] = {};
    // Asking for 8 bytes at offset 6 of a 10-byte file returns 4: a short count at the end of the
    // file, not an error.
    EXPECT_EQ(file->ReadAt(6, buffer, sizeof buffer), 4u);  // up to the end, no further
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(ReadWholeFile(DefaultEnv(), folder / "Songs.DB"), "0123456789");

    // A pipe in a file's place would block a plain open until a writer came.
    // Windows has no pipes among files; a device name opens the device.
    fs::create_directory(folder / "folder");
#ifdef _WIN32
    // NUL is the Windows null device and opens by that bare name from any folder.
    const std::string notAFile = "NUL";
#else
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    const std::string notAFile = folder / "pipe";
#endif
    for (const std::string& path : {folder / "folder", notAFile}) {
        try {
            DefaultEnv().OpenReadable(path);
            ADD_FAILURE() << path << " opened";
        } catch (const ESystemError& e) {
            // NotAFile sets these refusals apart from the missing file checked next, which must
            // not carry it.
            EXPECT_TRUE(e.NotAFile()) << path;
        }
    }
    try {
        DefaultEnv().OpenReadable(folder / "missing");
        ADD_FAILURE() << "a missing file opened";
    } catch (const ESystemError& e) {
        EXPECT_FALSE(e.NotAFile());
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open \"" + folder / "missing" + "\". " + SystemErrorText(SystemErrorKind::kNoSuchFile));
    }
}

TEST(TryLock, ReadersShareAWriterIsAlone)
{
    TempFolder folder;
    const std::string path = folder / "Songs.DB";
    WriteFileBytes(path, "x");
    Env& env = DefaultEnv();  // each TryLock is an open of its own, as another process's
    {
        auto reader = env.TryLock(path, LockMode::kShared);
        ASSERT_TRUE(reader);
        // Two shared locks exist side by side, and while either is held an exclusive lock is
        // refused.
        EXPECT_TRUE(env.TryLock(path, LockMode::kShared));
        EXPECT_FALSE(env.TryLock(path, LockMode::kExclusive));
    }
    {
        auto writer = env.TryLock(path, LockMode::kExclusive);
        ASSERT_TRUE(writer);
        // While the exclusive lock is held, every other lock is refused.
        EXPECT_FALSE(env.TryLock(path, LockMode::kShared));
        EXPECT_FALSE(env.TryLock(path, LockMode::kExclusive));
    }
    EXPECT_TRUE(env.TryLock(path, LockMode::kExclusive));  // released with its holder
    // A missing file throws instead of returning null, so a null result means only that the file
    // is held by someone else.
    EXPECT_THROW(env.TryLock(folder / "missing", LockMode::kShared), ESystemError);
}

TEST(FindSibling, ExactNameFirstThenTheOneMatchIgnoringCase)
{
    struct Case {
        std::vector<std::string> files;
        std::optional<std::string> found;  // nullopt: none; "!": several, an error
    };
    // Each case lists the files to create (the library "Songs.DB" first) and what FindSibling
    // should return when asked for "Songs.MB".
    const Case cases[] = {
        {{"Songs.DB", "Songs.MB"}, "Songs.MB"},
        {{"Songs.DB", "songs.mb"}, "songs.mb"},
#ifdef _WIN32
        // Names that differ only in case are one file on Windows: the second
        // write goes into the first one's file, which keeps its name.
        {{"Songs.DB", "SONGS.MB", "Songs.MB"}, "SONGS.MB"},
        {{"Songs.DB", "SONGS.MB", "songs.mb"}, "SONGS.MB"},
#else
        {{"Songs.DB", "SONGS.MB", "Songs.MB"}, "Songs.MB"},  // the exact name wins over any other case
        {{"Songs.DB", "SONGS.MB", "songs.mb"}, "!"},         // no exact one: which is meant cannot be told
#endif
        {{"Songs.DB", "Songs.MBX", "Other.MB"}, std::nullopt},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        for (const std::string& name : c.files) WriteFileBytes(folder / name, name);
        SCOPED_TRACE(c.files.back());
        if (c.found == "!") {
            try {
                // FindSibling looks in the folder of its first argument for a file with the second
                // name.
                FindSibling(DefaultEnv(), folder / "Songs.DB", "Songs.MB");
                ADD_FAILURE() << "no error";
            } catch (const EInOutError& e) {
                // The error quotes the competing names, separated by commas, so the user can see
                // which ones to move.
                EXPECT_NE(std::string(e.what()).find("\"SONGS.MB\", \"songs.mb\""), std::string::npos) << e.what();
            }
            continue;
        }
        const auto found = FindSibling(DefaultEnv(), folder / "Songs.DB", "Songs.MB");
        // A found name comes back joined to the folder, spelled as it is on disk and not as it was
        // asked for.
        EXPECT_EQ(found, c.found ? std::optional<std::string>(folder / *c.found) : std::nullopt);
    }
    // A bare name is looked for in the current folder and comes back bare.
    EXPECT_EQ(SiblingPath("Songs.DB", "Songs.MB"), "Songs.MB");
}

// The choice itself, on names as a folder may list them: a copy from a
// case-sensitive system, or a network share, can hold names that differ only
// in case even where Windows' own disks cannot.
TEST(FindSibling, SeveralNamesDifferingOnlyInCaseAreAnErrorUnlessOneIsExact)
{
    const std::vector<std::string> twoCases = {"Songs.DB", "songs.mb", "SONGS.MB"};
    // When an exact match is present, the other case variants do not matter.
    EXPECT_EQ(ChooseNameIgnoringCase({"Songs.DB", "SONGS.MB", "Songs.MB"}, "Songs.MB", "lib"), "Songs.MB");
    // A single match that ignores case comes back with its own spelling.
    EXPECT_EQ(ChooseNameIgnoringCase({"Songs.DB", "SONGS.MB"}, "Songs.MB", "lib"), "SONGS.MB");
    EXPECT_EQ(ChooseNameIgnoringCase({"Songs.DB"}, "Songs.MB", "lib"), std::nullopt);
    try {
        // The third argument is only the folder name shown in the message, as the expected text
        // shows.
        ChooseNameIgnoringCase(twoCases, "Songs.MB", "lib");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The folder \"lib\" holds several files named \"Songs.MB\" in different letter "
                  "case (\"SONGS.MB\", \"songs.mb\"). Keep the right one and move the others away");
    }
}

#ifdef _WIN32
TEST(Path, SplitsAndJoinsByTheSystemsRules)
{
    // "\\" is the separator and "/" is taken too; a drive starts an absolute path.
    EXPECT_EQ(FolderOfPath("C:\\lib\\Songs.DB"), "C:\\lib");
    EXPECT_EQ(FolderOfPath("C:/lib/Songs.DB"), "C:/lib");
    // A drive root keeps its separator, because "C:" alone would mean the current folder on that
    // drive.
    EXPECT_EQ(FolderOfPath("C:\\Songs.DB"), "C:\\");
    EXPECT_EQ(FolderOfPath("Songs.DB"), ".");
    // A trailing separator is dropped first, so the folder of "a\\b\\" is "a\\b" itself.
    EXPECT_EQ(FolderOfPath("a\\b\\"), "a\\b");
    EXPECT_EQ(FileNameOfPath("C:\\lib\\Songs.DB"), "Songs.DB");
    EXPECT_EQ(FileNameOfPath("C:/lib/Songs.DB"), "Songs.DB");
    // The parent part keeps its trailing separator, so appending a name gives a full path. A bare
    // name has an empty parent part.
    EXPECT_EQ(ParentPartOfPath("C:\\lib\\Songs"), "C:\\lib\\");
    EXPECT_EQ(ParentPartOfPath("Songs"), "");
    EXPECT_EQ(WithTrailingSeparator("C:\\out"), "C:\\out\\");
    EXPECT_EQ(WithTrailingSeparator("C:/out/"), "C:/out/");
    // Only the last extension is replaced and the folder is dropped: "Songs.2009.DB" with ".MB"
    // becomes "Songs.2009.MB".
    EXPECT_EQ(SiblingFileName("C:\\lib\\Songs.2009.DB", ".MB"), "Songs.2009.MB");
    EXPECT_EQ(AbsolutePath("out", "C:\\Users\\anna"), "C:\\Users\\anna\\out");
    // A root already ends in a separator, so none is added.
    EXPECT_EQ(AbsolutePath("out", "C:\\"), "C:\\out");
    // An absolute path, even on another drive, ignores the base.
    EXPECT_EQ(AbsolutePath("D:\\srv\\out", "C:\\Users\\anna"), "D:\\srv\\out");
    // An empty path stays empty and does not turn into the base.
    EXPECT_EQ(AbsolutePath("", "C:\\Users\\anna"), "");
    EXPECT_TRUE(SameIgnoringAsciiCase("PDOXUSRS.LCK", "pdoxusrs.lck"));
    EXPECT_FALSE(SameIgnoringAsciiCase("Songs.MB", "Songs.MB "));
    // Bytes above ASCII are not folded, so these two names differ.
    EXPECT_FALSE(SameIgnoringAsciiCase("\xC4.MB", "\xE4.MB"));
}
#else
TEST(Path, SplitsAndJoinsByTheSystemsRules)
{
    EXPECT_EQ(FolderOfPath("/lib/Songs.DB"), "/lib");
    EXPECT_EQ(FolderOfPath("/Songs.DB"), "/");
    EXPECT_EQ(FolderOfPath("Songs.DB"), ".");
    EXPECT_EQ(FolderOfPath("a/b/"), "a/b");
    EXPECT_EQ(FileNameOfPath("/lib/Songs.DB"), "Songs.DB");
    EXPECT_EQ(ParentPartOfPath("/lib/Songs"), "/lib/");
    EXPECT_EQ(ParentPartOfPath("Songs"), "");
    EXPECT_EQ(WithTrailingSeparator("/out"), "/out/");
    EXPECT_EQ(WithTrailingSeparator("/out/"), "/out/");
    EXPECT_EQ(SiblingFileName("/lib/Songs.2009.DB", ".MB"), "Songs.2009.MB");
    // A name without an extension simply gets the new one appended.
    EXPECT_EQ(SiblingFileName("/lib/Songs", ".MB"), "Songs.MB");
    EXPECT_EQ(AbsolutePath("out", "/home/anna"), "/home/anna/out");
    EXPECT_EQ(AbsolutePath("out", "/"), "/out");
    EXPECT_EQ(AbsolutePath("/srv/out", "/home/anna"), "/srv/out");
    EXPECT_EQ(AbsolutePath("", "/home/anna"), "");
    EXPECT_TRUE(SameIgnoringAsciiCase("PDOXUSRS.LCK", "pdoxusrs.lck"));
    EXPECT_FALSE(SameIgnoringAsciiCase("Songs.MB", "Songs.MB "));
    EXPECT_FALSE(SameIgnoringAsciiCase("\xC4.MB", "\xE4.MB"));  // ASCII letters only, as the file names we look for
}
#endif

// The journal's operations act only on regular files named directly: a
// library folder cannot send them through a link or make them create files.
TEST(DurableWrites, NeverFollowLinksNorCreateUnasked)
{
    // A second folder, so anything written through a link would show up in "outside".
    TempFolder folder, outside;
    Env& env = DefaultEnv();
    WriteFileBytes(outside / "profile", "keep");
    WriteFileBytes(folder / "Songs.DB", "table");
    // Songs.MB links to an existing file and Songs.PX to a missing one. The link cases run only if
    // both links could be made.
    const bool linked = MakeSymbolicLink(outside / "profile", folder / "Songs.MB") &&
                        MakeSymbolicLink(outside / "new", folder / "Songs.PX");  // dangling
    // A folder in a file's place checks that writes need a regular file.
    fs::create_directory(folder / "Songs.VAL");

    struct Case {
        const char* what;
        std::function<void()> call;
        bool needsLinks = false;
    };
    const Case refused[] = {
        {"write through a link", [&] { env.WriteAt(folder / "Songs.MB", 0, "x"); }, true},
        {"resize through a link", [&] { env.Resize(folder / "Songs.MB", 0); }, true},
        {"flush through a link", [&] { env.Sync(folder / "Songs.MB"); }, true},
        {"write a missing file", [&] { env.WriteAt(folder / "missing", 0, "x"); }},
        {"write a folder", [&] { env.WriteAt(folder / "Songs.VAL", 0, "x"); }},
        {"create over a dangling link", [&] { env.CreateNewFile(folder / "Songs.PX", "x"); }, true},
        {"create over a file", [&] { env.CreateNewFile(folder / "Songs.DB", "x"); }},
        {"rename over a file", [&] { env.Rename(folder / "Songs.MB", folder / "Songs.DB"); }, true},
        {"rename a folder over a file", [&] { env.Rename(folder / "Songs.VAL", folder / "Songs.DB"); }},
    };
    for (const Case& c : refused) {
        // Cases that need links are skipped when links could not be made. The rest run in every
        // build.
        if (linked || !c.needsLinks) {
            EXPECT_THROW(c.call(), ESystemError) << c.what;
        }
    }
    EXPECT_EQ(ReadFileBytes(outside / "profile"), "keep");
    // No case wrote to the link's target, and the dangling link did not create "new" in the
    // outside folder.
    EXPECT_EQ(outside.Names(), std::vector<std::string>{"profile"});
    EXPECT_EQ(ReadFileBytes(folder / "Songs.DB"), "table");
    // Songs.MB is not a plain file, whether it is a link or was never made.
    EXPECT_FALSE(env.IsPlainFile(folder / "Songs.MB"));
    EXPECT_TRUE(env.IsPlainFile(folder / "Songs.DB"));

    env.CreateNewFile(folder / "Songs.DB-journal", "journal");
    // A direct name works: the byte at offset 7 goes right after the seven letters of "journal",
    // giving "journal!".
    env.WriteAt(folder / "Songs.DB-journal", 7, "!");
    env.Rename(folder / "Songs.DB-journal", folder / "aside");
    EXPECT_EQ(ReadFileBytes(folder / "aside"), "journal!");
    // The skip comes only after the checks that need no links have passed.
    if (!linked) GTEST_SKIP() << kNoSymbolicLinks;
}
