#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"
#include "platform/files/YFolderReader.h"

#include <cstdint>
#include <memory>

class YFileTypeList;

/// One entry produced by `YFileList::Next`: the caller owns it and hands the same record to every
/// call. Derived records may take more from the system's entry in `Fill`.
class YFileListEntry
{
public:
    YFileListEntry() = default;
    virtual ~YFileListEntry();

    /// Takes what the record keeps from the system's entry: the folder and link flags.
    virtual void Fill(const YFolderReader::Entry& found);

    YString m_name;            ///< the entry's name; for a user folder its full path
    bool m_folder = false;     ///< a folder (or a link to one)
    bool m_fullPath = false;   ///< m_name is a full path
    bool m_userFolder = false; ///< one of the four user folders listed after the drive roots
    bool m_link = false;       ///< the entry is a symbolic link
};

/// The item record of the directory tree, built from a listing entry.
class YFileListItem
{
public:
    /// Path = the entry's name; display name = its name, or its last component for a full path.
    explicit YFileListItem(const YFileListEntry& entry);

    YString m_path;            ///< what the entry named
    YString m_displayName;     ///< what the tree shows
    bool m_folder = false;     ///< see `YFileListEntry`
    bool m_fullPath = false;   ///< see `YFileListEntry`
    bool m_userFolder = false; ///< see `YFileListEntry`
};

/// One folder being read, entry by entry, in the system's order (nothing is sorted). "." and ".."
/// are never produced, nor names that hold a '\' (no framework path can name them: '\' separates
/// components). The empty path lists the drive roots and then the user's home, desktop, documents
/// and downloads folders as full paths. Belongs to the thread that reads it.
class YFileList
{
public:
    /// Opens the listing; see `YFile::GetFileList`. The filter, when given, must outlive the listing.
    YFileList(const YString& path, bool includeFolders, bool includeFiles, const YFileTypeList* filter);
    ~YFileList();
    YFileList(YFileList&&) noexcept;
    YFileList& operator=(YFileList&&) noexcept;

    /// Fills entry with the next entry and answers true; false when the listing is exhausted.
    bool Next(YFileListEntry& entry);

private:
    YString m_path;
    bool m_includeFolders;
    bool m_includeFiles;
    const YFileTypeList* m_filter;
    // -1 when not in use or finished; 0..3 the next user folder after the drive roots.
    int32_t m_userFolderStep = -1;
    std::unique_ptr<YFolderReader> m_reader;
    YFolderReader::Entry m_found;
    YStringArray m_driveRoots;
    // The next drive root to produce, -1 when not listing drives.
    int32_t m_nextDrive = -1;
};
