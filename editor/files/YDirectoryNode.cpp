/*
 * Builds a folder tree lazily from the file system. Load reads a node's sub-folders once through
 * Refresh, which creates, sorts and adds the child nodes, while HasSubFolders answers from a
 * cheaper, cached probe until then. Both use the same filter, so they agree on what counts as a
 * child. A node stores just its own name; full paths are put together by walking up to the root.
 * Unload drops the children and the cached answers together.
 */
#include "editor/files/YDirectoryNode.h"

#include "editor/files/YFileIcons.h"
#include "foundation/containers/YArray.h"
#include "foundation/containers/YMergeSort.h"
#include "foundation/core/YException.h"
#include "foundation/text/YTextCompare.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileList.h"
#include "runtime/streams/YFileStream.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <memory>
#include <vector>

namespace
{

// The style fonts a ".dirsettings" file may name, by index.
const char* const kFontNames[] = {"normal", "bold",   "italic", "small", "large1", "large2", "large3",
                                  "large4", "text",   "shape",  "red",   "green",  "blue"};

int32_t FontIndex(const YString& name)
{
    int32_t index = 0;
    for (const char* font : kFontNames)
    {
        const YString text(font);
        if (text.Length() == name.Length() && CompareNoCase(text, name) == 0)
            return index;
        ++index;
    }
    // An unknown name counts as "normal", so a font attribute gives an index of 0 or more and -1
    // is left to mean that none was set.
    return 0;
}

// A decimal number with an optional '-', read up to the first other character and wrapped into
// eight bits.
int8_t WrappedPriority(const YString& text)
{
    const std::u16string digits = text.ToStdU16();
    size_t i = 0;
    const bool negative = !digits.empty() && digits[0] == u'-';
    if (negative)
        ++i;
    // Unsigned arithmetic makes the wrap well defined: "300" gives 44, "200" gives 200 and so -56
    // as a signed byte, "-5" gives 251 and so -5. Text without leading digits gives 0.
    uint8_t value = 0;
    for (; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i)
        value = static_cast<uint8_t>(value * 10 + (digits[i] - u'0'));
    return static_cast<int8_t>(negative ? static_cast<uint8_t>(-value) : value);
}

// Whether a listed entry becomes a child: folders only, never a link (not followed), never a
// hidden name below a real folder.
bool Lists(const YString& folder, const YFileListEntry& entry)
{
    return entry.m_folder && !entry.m_link && !YFile::IsHiddenEntry(folder, entry.m_name);
}

} // namespace

YDirectoryNode::YDirectoryNode(const YString& path, bool extended) : m_name(path), m_extended(extended)
{
    SetHasCheckBox(false);
}

YDirectoryNode::YDirectoryNode(const YString& parentPath, const YFileListEntry& entry, bool extended)
    : m_name(entry.m_name), m_displayName(entry.m_name), m_extended(extended)
{
    SetHasCheckBox(false);
    SetOpen(false);
    if (entry.m_fullPath || parentPath.IsEmpty())
    {
        // A drive keeps "C:"; a user folder shows its last component.
        const YString last = YFile::GetFileName(entry.m_name);
        // A name with no last component keeps the full entry name as its row text.
        if (!last.IsEmpty())
            m_displayName = last;
        m_priority = 1;
    }
    // Comes after the default priority, which the file may replace, and before the caption, which
    // needs the font.
    if (extended)
        ReadSettings(YFile::JoinPath(parentPath, m_name));
    Caption() = MakeSharedCaption(m_displayName, kCaptionAlignment);
    if (m_font >= 0)
        Caption().Detach().SetFontIndex(m_font);
    if (extended)
        Caption().Detach().SetBitmap(YFileIcons::Get(YFile::JoinPath(parentPath, m_name)));
}

void YDirectoryNode::ReadSettings(const YString& path)
{
    if (path.IsEmpty() || !YFile::DirectoryExistsOnVolume(path))
        return;
    const YString file = YFile::JoinPath(path, YString::FromLiteral(".dirsettings"));
    if (!YFile::IsFile(file))
        return;
    // The file is made by hand and may be anything: only a small plain text document is read, so
    // no file can make the tree inflate or parse much; anything else is ignored.
    const int64_t size = YFile::GetFileSize(file);
    if (size <= 0 || size > kMaxSettingsSize)
        return;
    try
    {
        // The memory stream is given a pointer into this buffer, so the buffer is declared first
        // and outlives it.
        std::vector<char> bytes(static_cast<size_t>(size));
        {
            YFileStream stream(file, YFileStream::kRead);
            // A file that yields fewer bytes than its measured size is ignored whole.
            if (stream.Read(bytes.data(), size) != size)
                return;
        }
        YMemoryStream memory;
        memory.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
        YXMLNode document;
        document.LoadXML(memory);
        const YHashedName fontKey = YHashedName::FromLiteral("font");
        const YHashedName priorityKey = YHashedName::FromLiteral("priority");
        // An absent attribute leaves its member alone, so a drive whose settings name just a font
        // keeps priority 1.
        if (document.HasAttribute(fontKey))
            m_font = FontIndex(document.GetAttributeString(fontKey, YString()));
        if (document.HasAttribute(priorityKey))
            m_priority = WrappedPriority(document.GetAttributeString(priorityKey, YString()));
    }
    catch (const YException&)
    {
        // A bad settings file leaves the defaults.
    }
}

// Changes the node alone, neither the folder on disk nor its place among its siblings. Paths of
// the nodes below follow by themselves, as they are built from the names on each call.
void YDirectoryNode::Rename(const YString& name)
{
    m_name = name;
    m_displayName = name;
    Caption().SetText(name);
}

void YDirectoryNode::Load()
{
    if ((m_loadFlags & kLoaded) != 0)
        return;
    // Set before reading, so a folder that fails to list still counts as loaded and is not tried
    // again until Unload.
    m_loadFlags |= kLoaded;
    Refresh();
}

void YDirectoryNode::Unload()
{
    DeleteChildren(true, true);
    // Clears the probe bits as well, so the next HasSubFolders looks at the disk again.
    m_loadFlags = 0;
}

// Adds to the children already there without removing them, so a second call without Unload in
// between would list each folder twice.
void YDirectoryNode::Refresh()
{
    const YString path = GetPath();
    YArray<YDirectoryNode*> found;
    bool complete = true;
    try
    {
        YFileList list = YFile::GetFileList(path, true, false);
        YFileListEntry entry;
        while (list.Next(entry))
            if (Lists(path, entry))
                found.Add(new YDirectoryNode(path, entry, m_extended));
    }
    catch (const YException&)
    {
        complete = false;
    }
    // After a failed listing the folders found so far are added in listing order, unsorted.
    if (complete)
        Sort(found.Data(), found.Count());
    for (int32_t i = 0; i < found.Count(); ++i)
        AddChild(std::unique_ptr<YTreeItem>(found[i]));
}

bool YDirectoryNode::HasSubFolders() const
{
    if ((m_loadFlags & kLoaded) != 0)
        return HasChildren();
    if ((m_loadFlags & kProbed) != 0)
        return (m_loadFlags & kProbedEmpty) == 0;
    // Starts from "probed, none found"; the first match or a failure takes the empty bit back. The
    // flags are mutable so that this const query can remember its answer.
    m_loadFlags |= kProbed | kProbedEmpty;
    const YString path = GetPath();
    try
    {
        YFileList list = YFile::GetFileList(path, true, false);
        YFileListEntry entry;
        while (list.Next(entry))
            if (Lists(path, entry))
            {
                m_loadFlags &= static_cast<uint8_t>(~kProbedEmpty);
                break;
            }
    }
    catch (const YException&)
    {
        m_loadFlags &= static_cast<uint8_t>(~kProbedEmpty);
    }
    return (m_loadFlags & kProbedEmpty) == 0;
}

YString YDirectoryNode::GetRelativePath() const
{
    // Collected from this node upwards without the root, then joined in reverse: for "b" inside
    // "a" the chain is b, a and the path "a/b".
    std::vector<const YDirectoryNode*> chain;
    for (const YDirectoryNode* node = this; node->GetParent() != nullptr; node = node->GetParentNode())
        chain.push_back(node);
    YString path;
    for (auto node = chain.rbegin(); node != chain.rend(); ++node)
        path = path.IsEmpty() ? (*node)->m_name : YFile::JoinPath(path, (*node)->m_name);
    return path;
}

YString YDirectoryNode::GetPath() const
{
    const YDirectoryNode* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParentNode();
    // The root's relative path is empty, so its name is returned as it is and not joined with
    // nothing.
    if (root == this)
        return m_name;
    const YString relative = GetRelativePath();
    // Under a root with an empty name the first level already holds drives or full paths, so the
    // relative path is the full one.
    return root->m_name.IsEmpty() ? relative : YFile::JoinPath(root->m_name, relative);
}

void YDirectoryNode::Sort(YDirectoryNode** nodes, int32_t count)
{
    // The comparison answers whether left belongs after right, the reverse of a less-than test.
    // Equal keys give false, which lets the merge keep their order. Priority decides first: -1
    // comes before 0, and a drive's 1 after both.
    YMergeSort(nodes, count, [](const YDirectoryNode* left, const YDirectoryNode* right) {
        if (left->m_priority != right->m_priority)
            return left->m_priority > right->m_priority;
        return CompareNatural(left->m_name, right->m_name) > 0;
    });
}
