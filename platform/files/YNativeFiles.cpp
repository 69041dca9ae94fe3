#include "platform/files/YNativeFiles.h"

#include "platform/files/YVirtualDrive.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <cstdio>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{
// The system name of path in name, or ENOENT when the path names nothing on this system.
int Native(std::u16string_view path, std::string& name)
{
    return YVirtualDrive::ToNative(path, name) ? 0 : ENOENT;
}

/// The status of the file or folder at a path (links followed): 0 or the error number.
int StatusOf(std::u16string_view path, struct stat& info)
{
    std::string name;
    if (int error = Native(path, name))
        return error;
    return stat(name.c_str(), &info) != 0 ? errno : 0;
}

YNativeFiles::Time ToTime(const struct statx_timestamp& stamp)
{
    struct tm parts = {};
    const time_t seconds = static_cast<time_t>(stamp.tv_sec);
    gmtime_r(&seconds, &parts);
    YNativeFiles::Time t;
    t.m_year = parts.tm_year + 1900;
    t.m_month = parts.tm_mon + 1;
    t.m_day = parts.tm_mday;
    t.m_hour = parts.tm_hour;
    t.m_minute = parts.tm_min;
    t.m_second = parts.tm_sec;
    return t;
}

// Folder part of a system name, with its trailing '/'; empty for a name without one.
std::string FolderOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::atomic<uint32_t> s_tempCounter{0};

/// Opens a file to read (access O_RDONLY or O_RDWR) when it is a regular one: without waiting, so
/// that a pipe or a device named like a user's file cannot hold the caller, and refused with
/// kNotRegularFile when it is anything else. 0 or the error; the descriptor only on success.
int OpenRegularFile(const std::string& name, int access, int& descriptor)
{
    const int opened = open(name.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
        // A folder opened for writing: refused as what it is, not as a permission.
        return errno == EISDIR ? YNativeFiles::kNotRegularFile : errno;
    struct stat info = {};
    const int statError = fstat(opened, &info) != 0 ? errno : 0;
    if (statError != 0 || !S_ISREG(info.st_mode))
    {
        close(opened);
        return statError != 0 ? statError : YNativeFiles::kNotRegularFile;
    }
    // A regular file never waits; without the flag its reads behave as they always do.
    fcntl(opened, F_SETFL, fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    descriptor = opened;
    return 0;
}

// ".brv" + process in hex + "-" + serial in hex + ".tmp": unique among this process's writers by the
// serial and among processes by the id.
std::string TemporaryName(uint32_t process, uint32_t serial)
{
    char text[32];
    std::snprintf(text, sizeof(text), ".brv%x-%x.tmp", process, serial);
    return text;
}

/// The name under which the process reaches its open descriptor, for giving an unnamed file a name.
std::string DescriptorPath(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

/// Takes a new hidden temporary name in folder (its system name with a trailing '/', or empty for
/// the current folder) for make, which creates something at a name that must be new (0, or the
/// error): a name left by an earlier writer, whatever it is, is passed over. The name is in the
/// same folder, so that the final rename stays on one file system, and has a fixed short form (at
/// most 25 bytes) rather than the final name in it, so that it fits the folder's name limit whenever
/// the final name does. 0 or the error; tempName holds the name taken, empty on failure.
template <typename Make> int TakeTemporaryName(const std::string& folder, std::string& tempName, Make&& make)
{
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt)
    {
        const uint32_t serial = s_tempCounter.fetch_add(1, std::memory_order_relaxed);
        tempName = folder + TemporaryName(static_cast<uint32_t>(getpid()), serial);
        error = make(tempName);
    }
    if (error != 0)
        tempName.clear();
    return error;
}

/// Syncs a folder (its system name with a trailing '/', or empty for the current one), so that a
/// name that moved in it survives a power cut; where it cannot be opened, that is left to the system.
void SyncFolder(const std::string& folder)
{
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}
} // namespace

int YNativeFiles::GetKind(std::u16string_view path, Kind& kind)
{
    struct stat info;
    if (int error = StatusOf(path, info))
        return error;
    kind = S_ISDIR(info.st_mode) ? Kind::Folder : Kind::File;
    return 0;
}

bool YNativeFiles::IsRegularFile(std::u16string_view path)
{
    struct stat info;
    return StatusOf(path, info) == 0 && S_ISREG(info.st_mode);
}

int YNativeFiles::GetIdentity(std::u16string_view path, uint64_t& device, uint64_t& file)
{
    struct stat info;
    if (int error = StatusOf(path, info))
        return error;
    device = static_cast<uint64_t>(info.st_dev);
    file = static_cast<uint64_t>(info.st_ino);
    return 0;
}

bool YNativeFiles::IsLink(std::u16string_view path)
{
    std::string name;
    if (Native(path, name) != 0)
        return false;
    struct stat info;
    return lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

int YNativeFiles::ReadLink(std::u16string_view path, std::string& target)
{
    std::string name;
    if (int error = Native(path, name))
        return error;
    std::string buffer(256, '\0');
    for (;;)
    {
        const ssize_t length = readlink(name.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return errno;
        // A result that fills the buffer may have been cut: try again with room to spare.
        if (static_cast<size_t>(length) < buffer.size())
        {
            buffer.resize(static_cast<size_t>(length));
            target = std::move(buffer);
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int YNativeFiles::MakeLink(const std::string& target, std::u16string_view path)
{
    std::string name;
    if (int error = Native(path, name))
        return error;
    return symlink(target.c_str(), name.c_str()) == 0 ? 0 : errno;
}

bool YNativeFiles::VolumeExists(char16_t letter)
{
    if (!YVirtualDrive::IsDrive(letter))
        return false;
    struct stat info;
    return stat(YVirtualDrive::GetRoot().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int YNativeFiles::MakeFolder(std::u16string_view path)
{
    std::string name;
    if (int error = Native(path, name))
        return error;
    return mkdir(name.c_str(), 0777) == 0 ? 0 : errno;
}

int YNativeFiles::RemoveFile(std::u16string_view path)
{
    std::string name;
    if (int error = Native(path, name))
        return error;
    return unlink(name.c_str()) == 0 ? 0 : errno;
}

int YNativeFiles::RemoveFolder(std::u16string_view path)
{
    std::string name;
    if (int error = Native(path, name))
        return error;
    return rmdir(name.c_str()) == 0 ? 0 : errno;
}

int YNativeFiles::Rename(std::u16string_view oldPath, std::u16string_view newPath)
{
    std::string from;
    std::string to;
    if (int error = Native(oldPath, from))
        return error;
    if (int error = Native(newPath, to))
        return error;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // File systems without the no-replace rename: a hard link fails when the target exists, so the
    // target is never overwritten either. Folders cannot be linked; they are refused.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    if (unlink(from.c_str()) != 0)
    {
        const int unlinkError = errno;
        unlink(to.c_str());
        return unlinkError;
    }
    return 0;
}

int YNativeFiles::GetTimes(std::u16string_view path, Times& times)
{
    std::string name;
    if (int error = Native(path, name))
        return error;
    struct statx info;
    if (statx(AT_FDCWD, name.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return errno;
    times.m_lastWrite = ToTime(info.stx_mtime);
    times.m_lastAccess = ToTime(info.stx_atime);
    times.m_creation = (info.stx_mask & STATX_BTIME) != 0 ? ToTime(info.stx_btime) : times.m_lastWrite;
    return 0;
}

int YNativeFiles::GetStamp(std::u16string_view path, int64_t& size, int64_t& lastWriteMicroseconds)
{
    struct stat info;
    if (int error = StatusOf(path, info))
        return error;
    size = static_cast<int64_t>(info.st_size);
    lastWriteMicroseconds = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000 + info.st_mtim.tv_nsec / 1000;
    return 0;
}

std::u16string YNativeFiles::CurrentFolder()
{
    std::string buffer(4096, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE)
            return YVirtualDrive::FromNative("/");
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return YVirtualDrive::FromNative(buffer);
}

std::FILE* YNativeFiles::OpenFile(std::u16string_view path, const char* mode, int& error)
{
    std::string name;
    error = Native(path, name);
    if (error != 0)
        return nullptr;
    const std::string_view m(mode);
    if (m.find('w') != std::string_view::npos || m.find('a') != std::string_view::npos)
    {
        std::FILE* file = std::fopen(name.c_str(), mode);
        error = file == nullptr ? errno : 0;
        return file;
    }
    int descriptor = -1;
    error = OpenRegularFile(name, m.find('+') != std::string_view::npos ? O_RDWR : O_RDONLY, descriptor);
    if (error != 0)
        return nullptr;
    std::FILE* file = fdopen(descriptor, mode);
    error = file == nullptr ? errno : 0;
    if (file == nullptr)
        close(descriptor);
    return file;
}

std::FILE* YNativeFiles::CreateReplacement(std::u16string_view path, Replacement& replacement, int& error)
{
    replacement = Replacement();
    std::string name;
    error = Native(path, name);
    if (error != 0)
        return nullptr;
    const std::string folder = FolderOf(name);
    // The replacement keeps the permissions of the file it replaces (a private file stays private),
    // but never its set-user-id, set-group-id or sticky bits, and stays writable by its owner (a
    // read-only file is replaced by an ordinary one). It is created for its owner alone and given
    // them once it is ours. A new file gets the process's default.
    struct stat replaced;
    const bool replacing = stat(name.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    const mode_t created = replacing ? 0600 : 0666;
    // Unnamed where the file system allows it: a writer that is killed leaves nothing behind.
    int descriptor = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, created);
    if (descriptor >= 0 && access(DescriptorPath(descriptor).c_str(), F_OK) != 0)
    {
        // Without the process's descriptor folder the file could never be given its name.
        close(descriptor);
        descriptor = -1;
        errno = EOPNOTSUPP;
    }
    if (descriptor < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    {
        error = errno;
        return nullptr;
    }
    if (descriptor < 0)
    {
        // Never through a link planted at the name: the name must be new.
        error = TakeTemporaryName(folder, replacement.m_name, [&](const std::string& temporary) {
            descriptor = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, created);
            return descriptor >= 0 ? 0 : errno;
        });
        if (error != 0)
            return nullptr;
    }
    replacement.m_descriptor = descriptor;
    if (replacing && fchmod(descriptor, (replaced.st_mode & 0777) | S_IWUSR) != 0)
    {
        error = errno;
        DiscardReplacement(replacement);
        return nullptr;
    }
    // The stream has a descriptor of its own, so that closing it leaves the file to its commit.
    const int own = dup(descriptor);
    std::FILE* file = own >= 0 ? fdopen(own, "w+b") : nullptr;
    if (file == nullptr)
    {
        error = errno;
        if (own >= 0)
            close(own);
        DiscardReplacement(replacement);
    }
    return file;
}

int YNativeFiles::CommitReplacement(Replacement& replacement, std::u16string_view path)
{
    std::string name;
    int error = Native(path, name);
    // The new contents reach the disk before the name moves to them: without that, a power cut
    // soon after the rename can leave the name on an empty file (delayed allocation).
    if (error == 0 && fsync(replacement.m_descriptor) != 0)
        error = errno;
    const std::string folder = FolderOf(name);
    if (error == 0 && replacement.m_name.empty())
    {
        // An unnamed file takes the name at once when nothing has it; otherwise it gets a temporary
        // name first, which the rename below moves in one step.
        const std::string linked = DescriptorPath(replacement.m_descriptor);
        if (linkat(AT_FDCWD, linked.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        {
            DiscardReplacement(replacement);
            SyncFolder(folder);
            return 0;
        }
        error = errno;
        if (error == EEXIST)
            error = TakeTemporaryName(folder, replacement.m_name, [&](const std::string& temporary) {
                return linkat(AT_FDCWD, linked.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
            });
    }
    if (error == 0 && rename(replacement.m_name.c_str(), name.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        DiscardReplacement(replacement);
        return error;
    }
    replacement.m_name.clear();
    DiscardReplacement(replacement);
    // And the folder, so that the move itself survives one.
    SyncFolder(folder);
    return 0;
}

void YNativeFiles::DiscardReplacement(Replacement& replacement)
{
    if (replacement.m_descriptor >= 0)
        close(replacement.m_descriptor);
    if (!replacement.m_name.empty())
        unlink(replacement.m_name.c_str());
    replacement = Replacement();
}

int YNativeFiles::OpenForMapping(std::u16string_view path, int& descriptor)
{
    std::string name;
    if (int error = Native(path, name))
        return error;
    return OpenRegularFile(name, O_RDONLY, descriptor);
}

int YNativeFiles::GetDescriptorSize(int descriptor, int64_t& size)
{
    struct stat info;
    if (fstat(descriptor, &info) != 0)
        return errno;
    size = static_cast<int64_t>(info.st_size);
    return 0;
}

int YNativeFiles::CheckMappable(int descriptor, int64_t size)
{
    struct stat info;
    if (fstat(descriptor, &info) != 0)
        return errno;
    // An empty file or a folder has no pages to map.
    return S_ISREG(info.st_mode) && size > 0 ? 0 : EINVAL;
}

int YNativeFiles::MapReadOnly(int descriptor, int64_t size, const void*& view)
{
    void* address = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, descriptor, 0);
    if (address == MAP_FAILED)
        return errno;
    view = address;
    return 0;
}

void YNativeFiles::Unmap(const void* view, int64_t size)
{
    munmap(const_cast<void*>(view), static_cast<size_t>(size));
}

void YNativeFiles::CloseDescriptor(int descriptor)
{
    close(descriptor);
}
