#pragma once

#include "foundation/format/YDateTime.h"
#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"

#include <cstdint>

class YFileList;
class YFileTypeList;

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
    /// True for the empty path and for relative paths whose components (between '/' or '\') are
    /// all non-empty, neither "." nor "..", and free of ':', of characters below code 32 and of the
    /// raw bytes of an overlong UTF-8 form (a character written in more bytes than it needs, which a
    /// lenient reader takes for a "/" or a "."): paths from outside (states, presets, backups, typed
    /// text) that cannot leave the folder they are joined to.
    static bool IsConfinedPath(const YString& path);
    /// True for a non-empty name without separators that is neither "." nor ".." and holds no ':',
    /// no character below code 32 and no overlong form.
    static bool IsConfinedName(const YString& name);
    /// True for a regular file (a link followed): no folder, device, pipe or socket.
    static bool IsRegularFile(const YString& path);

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

    /// The change stamp of a file: its size in bytes and its last-write time in microseconds since
    /// 1970 (UTC). Two equal stamps of one path mean the file was (almost surely) not rewritten.
    struct Stamp
    {
        int64_t m_size = -1;
        int64_t m_lastWrite = 0;
        bool operator==(const Stamp&) const noexcept = default;
    };
    /// The stamp of path; size -1 and time 0 when it names nothing that can be read. Never throws.
    static Stamp GetFileStamp(const YString& path) noexcept;

    /// Copies the bytes of source into a newly created destination through file streams (64 KiB at
    /// a time); the streams' exceptions pass on, and an existing destination is replaced only when
    /// the whole copy succeeded.
    static void Copy(const YString& source, const YString& destination);
    /// The size of a file in bytes; -1 when it cannot be opened for reading.
    static int64_t GetFileSize(const YString& path);

    /// Copies a file, or a folder with everything below it (the destination folder and its
    /// parents are made as needed). A symbolic link is copied as a link with the same target, never
    /// followed. Throws the first failure; what was copied stays.
    static void CopyTree(const YString& source, const YString& destination);

    /// Entry index of `GetSystemPath`: the folders of the vendor "Ostrevane", the user's and the
    /// all-users folders of this system, and the temporary folders.
    enum SystemPath : int32_t
    {
        kGlobalData = 0,       ///< the all-users vendor folder
        kUserData = 1,         ///< the user's vendor folder
        kUserProfile = 2,      ///< the parent of the documents folder: the user's home
        kSharedDocuments = 3,  ///< the all-users documents, else the user's documents
        kDocuments = 4,        ///< the user's documents
        kPrograms = 5,         ///< installed programs
        kSharedPrograms = 6,   ///< shared program files
        kSharedStartMenu = 7,  ///< the all-users program menu
        kStartMenu = 8,        ///< the user's program menu
        kSharedProgramMenu = 9,///< the all-users program menu
        kProgramMenu = 10,     ///< the user's program menu
        kSharedDesktop = 11,   ///< none on this system
        kDesktop = 12,         ///< the user's desktop
        kSystemFolder = 13,    ///< none on this system
        kGlobalLibrary = 14,   ///< the all-users vendor folder's "LIB"
        kFonts = 15,           ///< the system's fonts
        kDownloads = 16,       ///< the parent of the documents folder joined with "Downloads"
        kMusic = 17,           ///< the user's music
        kVideos = 18,          ///< the user's videos
        kPictures = 19,        ///< the user's pictures
        kTemp = 20,            ///< the system's temporary folder
        kPrivateTemp = 21,     ///< the user's vendor folder's "!temp", made when asked for
        kSystemPathCount = 22,
    };

    /// One entry of the table of system folders (see `SystemPath`), in normal form; empty when this
    /// system has no such folder, and for an index outside 0..21. The table is filled by the first
    /// call and kept for the life of the process. Index 21 also creates its folder (failures
    /// ignored). Thread-safe.
    static YString GetSystemPath(int32_t index);

    /// A listing of the folder's entries (folders when includeFolders, files accepted by filter, or
    /// every file without one, when includeFiles), or of the drive roots and the four user folders
    /// for the empty path with includeFolders. Throws "Could not access path \"{0}\" to get file
    /// list." when a non-empty path is no folder on an existing drive.
    static YFileList GetFileList(const YString& path, bool includeFolders, bool includeFiles,
                                 const YFileTypeList* filter = nullptr);
    /// Appends the entries of folder (and, with recurse, of its sub-folders), each as
    /// `JoinPath` (prefix, relative name), to target. Never throws: a folder that cannot be listed
    /// simply adds nothing.
    static void GetFileListRecursed(bool includeFolders, bool includeFiles, const YString& folder,
                                    const YString& prefix, bool recurse, YStringArray& target,
                                    const YFileTypeList* filter = nullptr);
    /// Appends path to target relative to base (or as given when base is empty): a folder's
    /// entries, after which the whole target is sorted in natural order; or the file itself when
    /// includeFiles and filter accept it. A path that names nothing adds nothing.
    static void AddToFileList(bool includeFolders, bool includeFiles, const YString& base, const YString& path,
                              bool recurse, YStringArray& target, const YFileTypeList* filter = nullptr);
    /// Appends every drive root of this system in normal form ("C:").
    static void GetLogicalDrives(YStringArray& target);
    /// True when the directory tree leaves the entry name of folder out: a name beginning with '.'
    /// (or the empty name) below a real folder; nothing is hidden in the list of drives.
    static bool IsHiddenEntry(const YString& folder, const YString& name);

    /// The callback of `ForEachInTree`: a path, the caller's value, and whether the path is a folder.
    using TreeCallback = void (*)(const YString& path, void* user, bool isFolder);
    /// Calls callback for everything below the folder path, each folder after its contents, and
    /// last for path itself unless skipRoot. A file, or a symbolic link (which is never followed),
    /// is reported once as not a folder. The empty path (the top of the file system) reports
    /// nothing. Exceptions of the callback and of the listings pass on and end the walk.
    static void ForEachInTree(const YString& path, TreeCallback callback, void* user, bool skipRoot);
    /// Deletes a file, a symbolic link (not what it points at), or a folder with everything in it.
    /// The first failure ends the deletion with its message; what was deleted stays deleted. The
    /// empty path, a drive root, the user's home folder and the folders above it are refused
    /// ("Directory \"{0}\" holds a drive or the home folder and is not deleted.").
    static void DeleteTree(const YString& path);
    /// `RemoveDirectory` when isFolder, else `Delete`; user is ignored (the callback of `DeleteTree`).
    static void DeleteFileOrFolder(const YString& path, void* user, bool isFolder);

    /// Hands file to the system: a program (a name searched in the program path, or a path to an
    /// executable file) is started with arguments, unless shellOnly; anything else that exists
    /// (folder, document), and web and mail addresses (http, https and mailto only), is opened by
    /// the desktop's handler. workingFolder, when not empty, is the started program's current
    /// folder; the caller's stays as it is. With wait the call returns the program's exit code once
    /// it ends; otherwise 0. Throws "Could not execute file \"{0}\"." (with the system's error
    /// text) when nothing could be started.
    static int32_t Execute(const YString& file, const YStringArray* arguments, const YString& workingFolder,
                           bool wait, bool shellOnly);
    /// Opens a web address with the desktop's handler; nothing for the empty text. Never throws.
    static void ExecuteWWW(const YString& address);
    /// Opens a new mail to address with the subject (percent-encoded) in the desktop's mail
    /// program. Never throws.
    static void ExecuteMail(const YString& address, const YString& subject);
    /// The UTF-8 bytes of text percent-encoded (RFC 3986): unreserved characters and those in keep
    /// stay, every other byte becomes "%XX".
    static YString PercentEncode(const YString& text, const char* keep);
};
