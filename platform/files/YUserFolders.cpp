/*
 * Resolves a folder kind to a system path, reading the environment anew at each call and caching
 * nothing, so a changed setting shows at the next call. Get builds on small helpers that pass
 * "none" along as an empty string: a setting gives way to a default, and a default below home
 * needs a home folder, which can come from the account database. IsWritable stands apart from
 * these and asks the file system instead.
 */
#include "platform/files/YUserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The setting's value when it is an absolute path, else empty.
std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    // Unset, empty and relative values are treated alike, as no setting, so callers need only test
    // for an empty string.
    if (value == nullptr || value[0] != '/')
        return std::string();
    std::string path(value);
    // Callers append "/" and a name, so "/data//" is cut to "/data". The size test keeps a lone
    // "/", which would otherwise end up empty and read as no setting.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string AccountHome()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit; 16384 bytes are used then. The strings of record
    // lie in this buffer, so pw_dir has to be copied into the result before the buffer goes.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd record;
    struct passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null, so
    // both are tested.
    if (getpwuid_r(geteuid(), &record, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return std::string();
    return found->pw_dir;
}

std::string Home()
{
    std::string home = Setting("HOME");
    return home.empty() ? AccountHome() : home;
}

// The setting, else the default below the home folder (none when there is no home folder).
std::string SettingOrHome(const char* name, const char* below)
{
    std::string path = Setting(name);
    if (!path.empty())
        return path;
    const std::string home = Home();
    // A home of "/" is dropped before joining, which gives "/Documents" and not "//Documents".
    return home.empty() ? std::string() : (home == "/" ? std::string() : home) + "/" + below;
}
} // namespace

std::string YUserFolders::Get(Folder folder, std::string_view vendor)
{
    switch (folder)
    {
    case Folder::Home:
        return Home();
    case Folder::UserData:
        return SettingOrHome("XDG_DATA_HOME", ".local/share");
    case Folder::SharedData:
    {
        std::string path = Setting("BRENVATICA_SHARED_DATA");
        return path.empty() ? "/var/lib/" + std::string(vendor) : path;
    }
    case Folder::Documents:
        return SettingOrHome("XDG_DOCUMENTS_DIR", "Documents");
    case Folder::SharedDocuments:
        return Setting("BRENVATICA_SHARED_DOCUMENTS");
    case Folder::Desktop:
        return SettingOrHome("XDG_DESKTOP_DIR", "Desktop");
    case Folder::Music:
        return SettingOrHome("XDG_MUSIC_DIR", "Music");
    case Folder::Videos:
        return SettingOrHome("XDG_VIDEOS_DIR", "Videos");
    case Folder::Pictures:
        return SettingOrHome("XDG_PICTURES_DIR", "Pictures");
    case Folder::UserApplications:
    {
        // Built on UserData, so that XDG_DATA_HOME moves this folder too: "/d" gives
        // "/d/applications". An empty data folder stays empty and does not turn into
        // "/applications".
        const std::string data = Get(Folder::UserData, vendor);
        return data.empty() ? data : data + "/applications";
    }
    case Folder::SharedApplications:
        return "/usr/share/applications";
    case Folder::Programs:
        return "/opt";
    case Folder::SharedPrograms:
        return "/usr/lib";
    case Folder::Fonts:
        return "/usr/share/fonts";
    case Folder::Temp:
    {
        std::string path = Setting("TMPDIR");
        return path.empty() ? std::string("/tmp") : path;
    }
    }
    return std::string();
}

bool YUserFolders::IsWritable(std::string_view path)
{
    std::string probe(path);
    while (!probe.empty())
    {
        struct stat info;
        // The first name that exists decides, and a file in that place gives false. Making an
        // entry in a folder takes both write and search permission, hence the two flags.
        if (stat(probe.c_str(), &info) == 0)
            return S_ISDIR(info.st_mode) && access(probe.c_str(), W_OK | X_OK) == 0;
        const size_t slash = probe.rfind('/');
        // A relative name with no '/' left has no parent to try. The test for "/" ends the loop,
        // since the cut below would leave "/" unchanged for ever.
        if (slash == std::string::npos || probe == "/")
            return false;
        // Steps up to the parent: "/a/b" becomes "/a", and "/a" becomes "/", whose slash is kept.
        probe.resize(slash == 0 ? 1 : slash);
    }
    return false;
}
