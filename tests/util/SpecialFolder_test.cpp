/*
 * Tests how the program finds the user's documents and profile folders and the default output
 * folder. ParseUserDirsValue reads one key from text in the user-dirs.dirs form and expands $HOME
 * from a given home. On Windows, the system's folders must be absolute, must exist and must end in
 * exactly one backslash. Elsewhere, EnvironmentGuard sets HOME and XDG_CONFIG_HOME for the test,
 * so the lookup is driven by a temporary config folder and then by an unset environment.
 */
#include "util/DUtil.h"

#include "../TempFolder.h"
#include "app/ImportRun.h"
#include "os/Path.h"
#include "os/SpecialFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

TEST(UserDirs, ReadsTheDocumentsEntry)
{
    const std::string home = "/home/anna";
    struct Case {
        std::string text, value;
    };
    // $HOME is expanded only as the whole prefix, so "$HOMEX/a" is rejected. Spaces and CRLF
    // around the key and value are tolerated, a key that only starts with the wanted one is
    // ignored, and an unterminated quote yields nothing.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/anna/Dokumente"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\n  XDG_DOCUMENTS_DIR = \"/srv/docs\" \r\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/anna"},
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", ""},  // not a form the file allows
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/a\"\n", ""},
        {"XDG_DOCUMENTS_DIR_OLD=\"/x\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"/b\"", "/b"},  // the last one wins
        {"XDG_DOCUMENTS_DIR=\"", ""},
        {"", ""},
    };
    // The home folder is passed in rather than read from the environment, so these cases need no
    // setup.
    for (const Case& c : cases) EXPECT_EQ(ParseUserDirsValue(c.text, "XDG_DOCUMENTS_DIR", home), c.value) << c.text;
}

#ifdef _WIN32
// Windows names the folders itself (known folders); what the program adds is
// the separator at the end and the default output folder below Documents.
TEST(SpecialFolder, WindowsFoldersEndInTheirSeparator)
{
    const std::string documents = GetMyDocumentsPath();
    const std::string profile = GetSpecialFolderPath(CSIDL_PROFILE);
    for (const std::string& folder : {documents, profile}) {
        // More than 3 characters, so a bare root such as "C:\" cannot pass.
        ASSERT_GT(folder.size(), 3u);
        EXPECT_TRUE(IsAbsolutePath(folder)) << folder;
        EXPECT_EQ(folder.back(), '\\') << folder;
        // Exactly one trailing separator: the character before it must not be another backslash.
        EXPECT_NE(folder[folder.size() - 2], '\\') << folder;
        EXPECT_TRUE(std::filesystem::is_directory(FsPath(folder))) << folder;
    }
    // An id the lookup does not know yields an empty string.
    EXPECT_EQ(GetSpecialFolderPath(0x7777), "");
    EXPECT_EQ(DefaultOutputFolder(), documents + "Lumacant\\Songs\\Easyworship");
}
#else
// Sets environment variables for one test and puts them back afterwards.
class EnvironmentGuard {
public:
    // Records the variable's current value, or its absence, before changing it, so that every Set
    // can be undone.
    void Set(const char* name, const std::optional<std::string>& value)
    {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        Apply(name, value);
    }
    ~EnvironmentGuard()
    {
        // Restores in reverse order. A name set twice, as HOME is in the test, ends with the value
        // it had before the first Set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first.c_str(), it->second);
    }

private:
    static void Apply(const char* name, const std::optional<std::string>& value)
    {
        // An empty optional unsets the variable rather than setting it to an empty string.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string> > > saved_;
};

TEST(SpecialFolder, DocumentsFolderFromTheDesktopSettingsElseHome)
{
    TempFolder config;
    EnvironmentGuard env;
    env.Set("HOME", "/home/anna");
    env.Set("XDG_CONFIG_HOME", config.Path().string());
    // XDG_CONFIG_HOME points at an empty temporary folder, so the result falls back to
    // $HOME/Documents/ with its trailing slash.
    EXPECT_EQ(GetMyDocumentsPath(), "/home/anna/Documents/");  // no user-dirs.dirs

    // The value already ends in a slash, and it comes back with just one.
    WriteFileBytes(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
    EXPECT_EQ(GetMyDocumentsPath(), "/home/anna/Dokumente/");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), "/home/anna/");
    EXPECT_EQ(GetSpecialFolderPath(0x7777), "");

    env.Set("HOME", std::nullopt);
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    // With neither variable set there is nothing to build the path from, so the result is empty.
    EXPECT_EQ(GetMyDocumentsPath(), "");  // cannot be determined
}
#endif
