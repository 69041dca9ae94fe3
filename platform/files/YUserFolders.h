#pragma once

#include <string>
#include <string_view>

/// Where this system keeps the folders that the framework's data folders are built from, as system
/// paths (UTF-8 bytes), for the effective user of the process. Each comes from its setting in the
/// environment when that holds an absolute path, else from its default below the user's home
/// folder ($HOME, or the home folder of the effective user's account). Empty when there is none.
namespace YUserFolders
{

/// The folders asked for.
enum class Folder
{
    Home,               ///< $HOME, else the effective user's home folder
    UserData,           ///< $XDG_DATA_HOME, else ~/.local/share
    SharedData,         ///< the all-users vendor folder: $BRENVATICA_SHARED_DATA, else /var/lib/<vendor>
    Documents,          ///< $XDG_DOCUMENTS_DIR, else ~/Documents
    SharedDocuments,    ///< $BRENVATICA_SHARED_DOCUMENTS, else none
    Desktop,            ///< $XDG_DESKTOP_DIR, else ~/Desktop
    Music,              ///< $XDG_MUSIC_DIR, else ~/Music
    Videos,             ///< $XDG_VIDEOS_DIR, else ~/Videos
    Pictures,           ///< $XDG_PICTURES_DIR, else ~/Pictures
    UserApplications,   ///< the user's program menu: <UserData>/applications
    SharedApplications, ///< the all-users program menu: /usr/share/applications
    Programs,           ///< installed programs: /opt
    SharedPrograms,     ///< shared program files: /usr/lib
    Fonts,              ///< the system's fonts: /usr/share/fonts
    Temp,               ///< $TMPDIR, else /tmp
};

/// The system path of folder, without a trailing '/'; vendor is the vendor's folder name that the
/// default of `Folder::SharedData` ends in. Never throws.
std::string Get(Folder folder, std::string_view vendor);

/// True when files can be made in path: it is a folder the user may write in, or it does not exist
/// yet and its nearest existing parent is such a folder.
bool IsWritable(std::string_view path);

} // namespace YUserFolders
