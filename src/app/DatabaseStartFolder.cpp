#include "app/DatabaseStartFolder.h"

#include "os/Env.h"
#include "os/Path.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

// EasyWorship's own folders, one name at a time so that the system's
// separator joins them. Version 6 and 7 spell the product in lower case.
constexpr std::string_view kClassicData[] = {"Softouch", "EasyWorship", "data"};
constexpr std::string_view kProfilesFolder[] = {"Softouch", "Easyworship"};
constexpr std::string_view kProfileData[] = {"v6.1", "Databases", "Data"};
// The profile EasyWorship makes at installation; most users have no other.
constexpr std::string_view kDefaultProfile = "Default";

template <size_t N>
std::string Below(std::string folder, const std::string_view (&names)[N])
{
    for (std::string_view name : names) folder = JoinPath(folder, std::string(name));
    return folder;
}

std::string ProfileDataFolder(Env& env, const std::string& publicDocuments)
{
    const std::string profiles = Below(publicDocuments, kProfilesFolder);
    if (!env.FolderExists(profiles)) return {};
    std::vector<std::string> names = env.ListFolder(profiles);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        if ((a == kDefaultProfile) != (b == kDefaultProfile)) return a == kDefaultProfile;
        return a < b;
    });
    for (const std::string& name : names) {
        const std::string data = Below(JoinPath(profiles, name), kProfileData);
        if (env.FolderExists(data)) return data;
    }
    return {};
}

}  // namespace

std::string DatabaseStartFolder(Env& env, const EasyWorshipRoots& roots)
{
    try {
        for (const std::string* root : {&roots.programFiles, &roots.programFilesX86}) {
            if (root->empty()) continue;
            const std::string data = Below(*root, kClassicData);
            if (env.FolderExists(data)) return data;
        }
        if (!roots.publicDocuments.empty()) return ProfileDataFolder(env, roots.publicDocuments);
    } catch (const std::exception&) {
        // A folder that cannot be listed only costs the user a few clicks.
    }
    return {};
}
