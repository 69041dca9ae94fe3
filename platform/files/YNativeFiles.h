#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

/// The file-system calls of the framework, over framework paths (UTF-16, see `YVirtualDrive`).
/// Calls that can fail return 0 on success or the system's error number; a path that names nothing
/// on this system fails with ENOENT.
namespace YNativeFiles
{

/// The error of an open refused because the path names no regular file (not a system number).
constexpr int kNotRegularFile = -1;

/// What a path names.
enum class Kind
{
    File,   ///< anything that is not a folder
    Folder, ///< a folder
};

/// A time stamp in UTC, whole seconds.
struct Time
{
    int32_t m_year = 1980;
    int32_t m_month = 1;
    int32_t m_day = 1;
    int32_t m_hour = 0;
    int32_t m_minute = 0;
    int32_t m_second = 0;
};

/// The creation, last-write and last-access times of a file. Where the file system keeps no
/// creation time, the last-write time stands for it.
struct Times
{
    Time m_creation;
    Time m_lastWrite;
    Time m_lastAccess;
};

/// What path names (symbolic links followed).
int GetKind(std::u16string_view path, Kind& kind);

/// The identity of what path names (symbolic links followed): its device and file numbers, which
/// two paths share exactly when they name the same file or folder.
int GetIdentity(std::u16string_view path, uint64_t& device, uint64_t& file);
/// True when the path (its link followed) names a regular file: no folder, device, pipe or socket,
/// which an open could block on or read without end.
bool IsRegularFile(std::u16string_view path);

/// True when path itself is a symbolic link (whatever it points at, or when it points at nothing).
bool IsLink(std::u16string_view path);

/// The target text of the symbolic link path, as stored (system bytes).
int ReadLink(std::u16string_view path, std::string& target);

/// Creates a symbolic link at path holding target (system bytes, as `ReadLink` gives them).
int MakeLink(const std::string& target, std::u16string_view path);

/// True when the drive of letter exists and its root folder can be read.
bool VolumeExists(char16_t letter);

/// Creates one folder (its parent must exist).
int MakeFolder(std::u16string_view path);

/// Deletes a file (a folder is refused).
int RemoveFile(std::u16string_view path);

/// Removes an empty folder.
int RemoveFolder(std::u16string_view path);

/// Renames or moves a file or folder; fails with EEXIST, and changes nothing, when newPath exists.
int Rename(std::u16string_view oldPath, std::u16string_view newPath);

/// The time stamps of what path names.
int GetTimes(std::u16string_view path, Times& times);

/// The size in bytes and the last-write time in microseconds since 1970 (UTC) of what path names:
/// the stamp by which a reader notices that a file changed.
int GetStamp(std::u16string_view path, int64_t& size, int64_t& lastWriteMicroseconds);

/// The process's current folder as a framework path ("C:/home/ana/song").
std::u16string CurrentFolder();

/// Opens a file with a mode of the runtime library ("rb", "r+b", "w+b"); nullptr and the error in
/// error when that fails. Reading modes open regular files only: a folder, device, pipe or socket
/// is refused with kNotRegularFile before anything could wait on it.
std::FILE* OpenFile(std::u16string_view path, const char* mode, int& error);

/// A file being written in the place of another (`CreateReplacement`): a descriptor that keeps it
/// until `CommitReplacement` or `DiscardReplacement`, and its temporary name where it has one.
struct Replacement
{
    int m_descriptor = -1; ///< open from creation to commit or discard; -1 when none
    std::string m_name;    ///< the system name of a named temporary file; empty for an unnamed one
};

/// Creates an empty file, open for reading and writing ("w+b"), in the folder of path, so that it
/// can later replace path in one step (`CommitReplacement`). Where the file system allows it the
/// file has no name until then (a writer killed on its way leaves nothing); elsewhere it has a
/// hidden temporary name of its own, ".brv<process>-<serial>.tmp", created exclusively and never
/// through a link, which a killed writer leaves behind and later writers pass over. When path names
/// a file already, the new one has that file's permission bits, writable by its owner and without
/// set-user-id, set-group-id and sticky bits (a 0600 file stays 0600 after its replacement, a
/// read-only one becomes an ordinary file); otherwise the process's default. The stream closes
/// independently of replacement. nullptr and the error in error when that fails.
std::FILE* CreateReplacement(std::u16string_view path, Replacement& replacement, int& error);

/// Puts the file of replacement in the place of path in one step: readers see the old file or the
/// new one, never a part. The file is synced to the disk before it takes the name and its folder
/// after it, so that a power cut leaves the old file or the whole new one. The replacement is done
/// with either way (its file discarded on failure). 0 or the error.
int CommitReplacement(Replacement& replacement, std::u16string_view path);

/// Deletes a file made by `CreateReplacement` that was not committed; nothing when there is none.
void DiscardReplacement(Replacement& replacement);

/// Opens a file for reading into a descriptor, for mapping; refused as `OpenFile` refuses what is
/// no regular file.
int OpenForMapping(std::u16string_view path, int& descriptor);

/// The size in bytes of an open descriptor.
int GetDescriptorSize(int descriptor, int64_t& size);

/// Checks that a descriptor of size bytes can be mapped (a regular file that is not empty).
int CheckMappable(int descriptor, int64_t size);

/// Maps size bytes of a descriptor read-only into memory.
int MapReadOnly(int descriptor, int64_t size, const void*& view);

/// Unmaps a view of size bytes.
void Unmap(const void* view, int64_t size);

/// Closes a descriptor.
void CloseDescriptor(int descriptor);

} // namespace YNativeFiles
