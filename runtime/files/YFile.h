#pragma once

#include "foundation/format/YDateTime.h"
#include "foundation/text/YString.h"

#include <cstdint>

/// The framework's file-system operations: static functions over paths held in texts.
///
/// The normal form of a path (`NormalizePath`) is absolute, uses '/' as its only separator and has
/// no trailing '/'; a drive root is written "C:", a network path "//server/share", and the empty
/// path stands for the top of the file system, above the drives. Most operations accept either
/// separator. Failures throw `YException` with code 0 and a message made of the operation's text
/// and, after one blank, the system's error text. Holds no state and takes no locks; any thread.
class YFile
{
public:
    YFile() = delete;

    /// The path in normal form: a relative path gets the current folder and '/' in front, every
    /// '\' becomes '/', and one trailing '/' is removed. Only a path that begins with two
    /// backslashes or has ':' second is absolute. "." and ".." components, doubled separators and
    /// letter case are kept. The empty path stays empty.
    static YString NormalizePath(const YString& path);
    /// The two parts joined by one '/'; leading ".." components of second remove the last
    /// components of first ("C:/a/b" and "../c" give "C:/a/c"). An empty, "/" or "\" part gives the
    /// other unchanged.
    static YString JoinPath(const YString& first, const YString& second);
    /// path relative to base ("C:/a/b/c" from "C:/a/x" is "../b/c"), comparing components without
    /// regard to case and accents; the empty text for equal paths, path itself when base is empty
    /// or the two have no first component in common.
    static YString GetRelativePath(const YString& path, const YString& base);
    /// The text before the last '\', or, when there is none, before the last '/'; else empty.
    static YString GetParentPath(const YString& path);
    /// The text after the last '\', or, when there is none, after the last '/'; else the whole path.
    static YString GetFileName(const YString& path);
    /// The text after the last '.' of the file name; empty when the name has none.
    static YString GetFileExtension(const YString& path);
    /// The file name before its last '.'; the whole name when it has none.
    static YString GetFileNameWithoutExtension(const YString& path);
    /// The path with the extension after the last '.' of its name replaced, or with "." and the
    /// extension appended when its name has no '.'.
    static YString SetFileExtension(const YString& path, const YString& extension);

    /// True for the empty path and for what exists (file or folder). Never throws.
    static bool Exists(const YString& path);
    /// True for the empty path, for any drive root "X:" without asking the system, and for folders.
    static bool DirectoryExists(const YString& path);
    /// As `DirectoryExists`, but first the drive named by the path's first character must exist;
    /// no shortcut for "X:".
    static bool DirectoryExistsOnVolume(const YString& path);
    /// True for what exists and is not a folder; false for the empty path and "X:".
    static bool IsFile(const YString& path);

    /// Creates the folder with every missing parent (path in normal form). Throws "Could not create
    /// path \"{0}\"." for the first folder that cannot be made; folders already made stay.
    static void CreatePath(const YString& path);
    /// Creates one folder unless it exists. Throws "Could not create path \"{0}\".".
    static void CreateFolder(const YString& path);
    /// Deletes a file, read-only or not. Throws "Could not delete file \"{0}\".".
    static void Delete(const YString& path);
    /// Removes an empty folder. Throws "Could not remove directory \"{0}\".".
    static void RemoveDirectory(const YString& path);
    /// Renames or moves a file or folder; nothing when the paths are equal ignoring accents (case
    /// counts). Never replaces an existing newPath. Throws "Could not rename file \"{0}\" to
    /// \"{1}\".".
    static void Rename(const YString& oldPath, const YString& newPath);

    /// Fills each given output with the file's creation, last-write and last-access time in UTC,
    /// microseconds 0. Throws "Cannot retrieve file time of  \"{0}\".".
    static void GetFileTimes(const YString& path, YDateTime* creation, YDateTime* lastWrite, YDateTime* lastAccess);

    /// Copies the bytes of source into a newly created destination through file streams (64 KiB at
    /// a time); the streams' exceptions pass on, and an existing destination is replaced only when
    /// the whole copy succeeded.
    static void Copy(const YString& source, const YString& destination);
    /// The size of a file in bytes; -1 when it cannot be opened for reading.
    static int64_t GetFileSize(const YString& path);
};
