/*
 * Produces a folder's entries one at a time or, for the empty path, the drive roots followed by
 * four user folders. The constructor picks the source: it opens a reader for a named folder, or
 * moves the drive position from -1 to 0, which Next tests first. The caller's record is
 * overwritten on each step, and its folder flag decides which of the two include switches applies.
 */
#include "runtime/files/YFileList.h"

#include "foundation/core/YException.h"
#include "platform/files/YNativeFiles.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/files/detail/YFileErrors.h"

#include <cerrno>

namespace
{
// Why path is not a folder on an existing drive, for the failure message.
int AccessError(const YString& path)
{
    // The empty test comes first because the drive letter is read from position 0. If the volume
    // exists and the kind can be read, the path names something other than a folder, so a plain
    // file "C:\a.txt" gives ENOTDIR.
    if (path.IsEmpty() || !YNativeFiles::VolumeExists(path[0]))
        return ENOENT;
    YNativeFiles::Kind kind;
    const int error = YNativeFiles::GetKind(path.ToStdU16(), kind);
    return error != 0 ? error : ENOTDIR;
}

bool IsDotOrDotDot(const std::u16string& name) noexcept
{
    return name == u"." || name == u"..";
}

// The four user folders after the drive roots, in the order they are produced.
constexpr int32_t kUserFolders[] = {YFile::kUserProfile, YFile::kDesktop, YFile::kDocuments, YFile::kDownloads};
} // namespace

YFileListEntry::~YFileListEntry() = default;

void YFileListEntry::Fill(const YFolderReader::Entry& found)
{
    m_folder = found.m_folder;
    m_link = found.m_link;
}

YFileListItem::YFileListItem(const YFileListEntry& entry)
    : m_path(entry.m_name),
      m_displayName(entry.m_fullPath ? YFile::GetFileName(entry.m_name) : entry.m_name),
      m_folder(entry.m_folder),
      m_fullPath(entry.m_fullPath),
      m_userFolder(entry.m_userFolder)
{
}

YFileList::YFileList(const YString& path, bool includeFolders, bool includeFiles, const YFileTypeList* filter)
    : m_path(path), m_includeFolders(includeFolders), m_includeFiles(includeFiles), m_filter(filter)
{
    if (!path.IsEmpty())
    {
        if (!YFile::DirectoryExistsOnVolume(path))
            YFileDetail::ThrowFileError("Could not access path \"{0}\" to get file list.", path, nullptr,
                                        AccessError(path));
        // A folder that exists but cannot be read gives an empty listing, not an error.
        auto reader = std::make_unique<YFolderReader>();
        if (reader->Open(path.ToStdU16()) == 0)
            m_reader = std::move(reader);
        return;
    }
    // Everything listed for the empty path is a folder, so a files-only request leaves the
    // position at -1 with no reader, and Next ends at once.
    if (!includeFolders)
        return;
    YFile::GetLogicalDrives(m_driveRoots);
    m_nextDrive = 0;
    m_userFolderStep = 0;
}

YFileList::~YFileList() = default;
YFileList::YFileList(YFileList&&) noexcept = default;
YFileList& YFileList::operator=(YFileList&&) noexcept = default;

bool YFileList::Next(YFileListEntry& entry)
{
    if (m_nextDrive >= 0)
    {
        if (m_nextDrive < m_driveRoots.Count())
        {
            entry.m_name = m_driveRoots[m_nextDrive++];
            entry.m_folder = true;
            entry.m_fullPath = false;
            entry.m_userFolder = false;
            entry.m_link = false;
            return true;
        }
        if (m_userFolderStep < 0)
            return false;
        entry.m_name = YFile::GetSystemPath(kUserFolders[m_userFolderStep]);
        entry.m_folder = true;
        entry.m_fullPath = true;
        entry.m_userFolder = true;
        entry.m_link = false;
        // The step runs 0 to 3; at 4, one past the table, it becomes -1. m_nextDrive stays at the
        // root count, so later calls still enter this branch and get false.
        if (++m_userFolderStep == 4)
            m_userFolderStep = -1;
        return true;
    }
    if (m_reader == nullptr)
        return false;
    while (m_reader->Next(m_found))
    {
        if (IsDotOrDotDot(m_found.m_name) || m_found.m_name.find(u'\\') != std::u16string::npos)
            continue;
        entry.m_name = YString(std::u16string_view(m_found.m_name));
        entry.Fill(m_found);
        // Fill must have run by now, since this test reads the folder flag. The filter is asked
        // about files alone; folders pass or fail by their switch.
        if (entry.m_folder ? m_includeFolders
                           : m_includeFiles && (m_filter == nullptr || m_filter->Accepts(entry.m_name)))
            return true;
    }
    // Frees the reader once the folder is exhausted; the null pointer makes later calls answer
    // false.
    m_reader.reset();
    return false;
}
