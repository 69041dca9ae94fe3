// The folder-wide operations of YFile: listings, collecting names, walking, deleting and copying
// whole trees.
#include "runtime/files/YFile.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/text/YStringArray.h"
#include "foundation/text/YTextCompare.h"
#include "platform/files/YNativeFiles.h"
#include "runtime/files/YFileList.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/files/detail/YFileErrors.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
int32_t CompareNaturalTexts(const YString& left, const YString& right)
{
    return CompareNatural(left, right);
}

bool IsLink(const YString& path)
{
    return !path.IsEmpty() && YNativeFiles::IsLink(path.ToStdU16());
}

using Identity = std::pair<uint64_t, uint64_t>;

bool IdentityOf(const YString& path, Identity& identity)
{
    return YNativeFiles::GetIdentity(path.ToStdU16(), identity.first, identity.second) == 0;
}

// True when folder is a drive root, the user's home folder or a folder that holds it, by what it
// names on the disk (so "..", letter case or a second name of the same folder change nothing).
// A symbolic link is never one: deleting it leaves what it points at.
bool HoldsProtectedFolder(const YString& folder)
{
    if (folder.IsEmpty())
        return true;
    Identity target;
    if (IsLink(folder) || !IdentityOf(folder, target))
        return false;
    YStringArray drives;
    YFile::GetLogicalDrives(drives);
    Identity identity;
    for (const YString& drive : drives)
        if (IdentityOf(drive, identity) && identity == target)
            return true;
    for (YString path = YFile::GetSystemPath(YFile::kUserProfile); !path.IsEmpty(); path = YFile::GetParentPath(path))
        if (IdentityOf(path, identity) && identity == target)
            return true;
    return false;
}

// The folders of one recursive collection from its start down to the folder being listed, so that
// a link back to one of them is not entered again: without this a link to a parent folder would
// make the collection endless.
using Ancestors = std::vector<std::pair<uint64_t, uint64_t>>;

void CollectRecursed(bool includeFolders, bool includeFiles, const YString& folder, const YString& prefix,
                     bool recurse, YStringArray& target, const YFileTypeList* filter, Ancestors& ancestors)
{
    YCatchAll::Run("YFile::GetFileListRecursed", [&] {
        std::pair<uint64_t, uint64_t> identity{0, 0};
        if (recurse && YNativeFiles::GetIdentity(folder.ToStdU16(), identity.first, identity.second) == 0)
        {
            if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end())
                return;
            ancestors.push_back(identity);
        }
        const size_t depth = ancestors.size();
        YFileList list(folder, includeFolders || recurse, includeFiles, filter);
        YFileListEntry entry;
        while (list.Next(entry))
        {
            const YString relative = YFile::JoinPath(prefix, entry.m_name);
            if (!entry.m_folder)
            {
                target.Add(relative);
                continue;
            }
            if (includeFolders)
                target.Add(relative);
            if (recurse)
            {
                CollectRecursed(includeFolders, includeFiles, YFile::JoinPath(folder, entry.m_name), relative, recurse,
                                target, filter, ancestors);
                ancestors.resize(depth);
            }
        }
    });
}

void CopyLink(const YString& source, const YString& destination)
{
    std::string target;
    int error = YNativeFiles::ReadLink(source.ToStdU16(), target);
    if (error == 0)
        error = YNativeFiles::MakeLink(target, destination.ToStdU16());
    if (error != 0)
        YFileDetail::ThrowFileError("Could not copy file \"{0}\" to \"{1}\".", source, &destination, error);
}
} // namespace

YFileList YFile::GetFileList(const YString& path, bool includeFolders, bool includeFiles, const YFileTypeList* filter)
{
    return YFileList(path, includeFolders, includeFiles, filter);
}

void YFile::GetFileListRecursed(bool includeFolders, bool includeFiles, const YString& folder, const YString& prefix,
                                bool recurse, YStringArray& target, const YFileTypeList* filter)
{
    Ancestors ancestors;
    CollectRecursed(includeFolders, includeFiles, folder, prefix, recurse, target, filter, ancestors);
}

void YFile::AddToFileList(bool includeFolders, bool includeFiles, const YString& base, const YString& path,
                          bool recurse, YStringArray& target, const YFileTypeList* filter)
{
    const YString normal = NormalizePath(path);
    const YString prefix = base.IsEmpty() ? normal : GetRelativePath(normal, NormalizePath(base));
    if (DirectoryExists(normal))
    {
        GetFileListRecursed(includeFolders, includeFiles, normal, prefix, recurse, target, filter);
        target.Sort(CompareNaturalTexts);
        return;
    }
    if (includeFiles && Exists(normal) && (filter == nullptr || filter->Accepts(normal)))
        target.Add(prefix);
}

void YFile::GetLogicalDrives(YStringArray& target)
{
    // The system's file tree is the one drive "C:".
    if (YNativeFiles::VolumeExists(u'C'))
        target.Add(YString::FromLiteral("C:"));
}

bool YFile::IsHiddenEntry(const YString& folder, const YString& name)
{
    if (folder.Length() < 2)
        return false;
    // This system marks hidden entries by a leading '.' alone; it has no hidden-and-system pair of
    // attributes that could hide another name.
    return name.IsEmpty() || name[0] == u'.';
}

void YFile::ForEachInTree(const YString& path, TreeCallback callback, void* user, bool skipRoot)
{
    // The empty path stands for the list of drives: nothing below it is walked.
    if (path.IsEmpty())
        return;
    // A link is reported as itself: whatever it points at lies outside the tree.
    if (IsLink(path) || !DirectoryExists(path))
    {
        callback(path, user, false);
        return;
    }
    {
        YFileList list(path, true, true, nullptr);
        YFileListEntry entry;
        while (list.Next(entry))
        {
            const YString full = JoinPath(path, entry.m_name);
            if (entry.m_folder && !entry.m_link)
                ForEachInTree(full, callback, user, false);
            else
                callback(full, user, false);
        }
    }
    if (!skipRoot)
        callback(path, user, true);
}

void YFile::DeleteTree(const YString& path)
{
    if (HoldsProtectedFolder(path))
        YFileDetail::ThrowFileError("Directory \"{0}\" holds a drive or the home folder and is not deleted.", path,
                                    nullptr, 0);
    ForEachInTree(path, DeleteFileOrFolder, nullptr, false);
}

void YFile::DeleteFileOrFolder(const YString& path, void* /*user*/, bool isFolder)
{
    if (isFolder)
        RemoveDirectory(path);
    else
        Delete(path);
}

void YFile::CopyTree(const YString& source, const YString& destination)
{
    if (IsLink(source))
    {
        CopyLink(source, destination);
        return;
    }
    if (!DirectoryExists(source))
    {
        Copy(source, destination);
        return;
    }
    CreatePath(destination);
    YStringArray names;
    AddToFileList(true, true, source, source, false, names, nullptr);
    for (const YString& name : names)
        CopyTree(JoinPath(source, name), JoinPath(destination, name));
}
