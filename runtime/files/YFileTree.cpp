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
#include <deque>
#include <set>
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

// One recursive collection. Every real folder is listed once, by what it is on the disk: a folder
// reached again, through a link or a link to a link, adds nothing more, so that neither a link
// back to a parent folder nor a planted pyramid of links (each level linking twice to the next,
// a path for every combination) can make the walk endless or exponential. Linked folders wait until
// the real folders around them are listed, so that a folder is found under its own path first and
// a linked one under its shortest link (in name order among links of the same folder).
struct Collection
{
    bool includeFolders;
    bool includeFiles;
    bool recurse;
    YStringArray& target;
    const YFileTypeList* filter;
    std::set<Identity> listed;
    std::deque<std::pair<YString, YString>> linked; // (folder, relative prefix) still to list
};

void CollectFolder(Collection& collection, const YString& folder, const YString& prefix)
{
    YCatchAll::Run("YFile::GetFileListRecursed", [&] {
        Identity identity{0, 0};
        if (collection.recurse && IdentityOf(folder, identity) && !collection.listed.insert(identity).second)
            return;
        std::vector<std::pair<YString, YString>> links;
        YFileList list(folder, collection.includeFolders || collection.recurse, collection.includeFiles,
                       collection.filter);
        YFileListEntry entry;
        while (list.Next(entry))
        {
            const YString relative = YFile::JoinPath(prefix, entry.m_name);
            if (!entry.m_folder)
            {
                collection.target.Add(relative);
                continue;
            }
            if (collection.includeFolders)
                collection.target.Add(relative);
            if (!collection.recurse)
                continue;
            const YString path = YFile::JoinPath(folder, entry.m_name);
            if (entry.m_link)
                links.emplace_back(path, relative);
            else
                CollectFolder(collection, path, relative);
        }
        std::sort(links.begin(), links.end(),
                  [](const auto& a, const auto& b) { return CompareNatural(a.second, b.second) < 0; });
        for (auto& link : links)
            collection.linked.push_back(std::move(link));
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
    Collection collection{includeFolders, includeFiles, recurse, target, filter, {}, {}};
    CollectFolder(collection, folder, prefix);
    while (!collection.linked.empty())
    {
        const std::pair<YString, YString> next = std::move(collection.linked.front());
        collection.linked.pop_front();
        CollectFolder(collection, next.first, next.second);
    }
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
