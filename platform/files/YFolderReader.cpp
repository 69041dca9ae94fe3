/*
 * Walks a folder through the system's directory stream, one entry per call of Next. The handle is
 * released at the end of the listing, by a new Open or on destruction; from then on Next returns
 * false until an Open succeeds.
 */
#include "platform/files/YFolderReader.h"

#include "platform/files/YVirtualDrive.h"
#include "platform/text/YUtf8.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

YFolderReader::~YFolderReader()
{
    Close();
}

int YFolderReader::Open(std::u16string_view path)
{
    Close();
    std::string name;
    if (!YVirtualDrive::ToNative(path, name))
        return ENOENT;
    DIR* folder = opendir(name.c_str());
    if (folder == nullptr)
        return errno;
    m_folder = folder;
    return 0;
}

bool YFolderReader::Next(Entry& entry)
{
    if (m_folder == nullptr)
        return false;
    DIR* folder = static_cast<DIR*>(m_folder);
    const dirent* found = readdir(folder);
    if (found == nullptr)
    {
        Close();
        return false;
    }
    entry.m_name = YUtf8::Decode(found->d_name);
    entry.m_link = found->d_type == DT_LNK;
    entry.m_folder = found->d_type == DT_DIR;
    if (found->d_type == DT_UNKNOWN || found->d_type == DT_LNK)
    {
        // Some file systems give no type; a link is shown as what it points at.
        struct stat info;
        const int descriptor = dirfd(folder);
        if (found->d_type == DT_UNKNOWN && fstatat(descriptor, found->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        {
            entry.m_link = S_ISLNK(info.st_mode);
            entry.m_folder = S_ISDIR(info.st_mode);
        }
        // This call follows the link: one that points at a folder sets both flags, and a dangling
        // one fails here and counts as no folder.
        if (entry.m_link)
            entry.m_folder = fstatat(descriptor, found->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
    }
    return true;
}

void YFolderReader::Close() noexcept
{
    if (m_folder != nullptr)
        closedir(static_cast<DIR*>(m_folder));
    // Reset so that a second Close, such as the destructor's after the last entry, does not close
    // the handle twice.
    m_folder = nullptr;
}
