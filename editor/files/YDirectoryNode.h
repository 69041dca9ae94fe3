#pragma once

#include "foundation/text/YString.h"
#include "gui/standard/YTreeItem.h"

#include <cstdint>

class YFileListEntry;

/// One folder of a directory tree: its name within its parent's path, the text its row shows, its
/// sort priority among its siblings and its sub-folders, read from the file system the first time
/// they are needed and forgotten when its row closes (so reopening shows the folder as it is now).
/// The root node names a whole path, or the top of the file system (drives and user folders) when
/// that path is empty. Symbolic links are never listed, so no walk leaves the folders the user
/// opened and no link loop can make the tree endless. GUI thread.
class YDirectoryNode : public YTreeItem
{
public:
    /// Bits of the load flags: children read; probed for sub-folders; probed and found without.
    static constexpr uint8_t kLoaded = 0x01, kProbed = 0x02, kProbedEmpty = 0x04;
    /// The largest ".dirsettings" file read; a larger one is ignored.
    static constexpr int64_t kMaxSettingsSize = 4096;

    /// The root form: name = path, no display name, priority 0, open.
    YDirectoryNode(const YString& path, bool extended);
    /// The node of one listing entry of the folder parentPath: drives and user folders show the
    /// text after their last separator and sort with priority 1; with extended, the folder's
    /// ".dirsettings" sets its font and priority.
    YDirectoryNode(const YString& parentPath, const YFileListEntry& entry, bool extended);

    /// Reads the sub-folders (hidden ones and links left out) as sorted children; a folder that
    /// cannot be listed keeps the children read so far. Callers set `kLoaded` first (`Load`).
    void Refresh();
    /// Reads the children unless they are read.
    void Load();
    /// Forgets the children; the next use reads them again.
    void Unload();
    /// Whether the node has or may have sub-folders: its children when read, else a probe that
    /// stops at the first sub-folder (a folder that cannot be probed counts as having some).
    bool HasSubFolders() const;
    /// The full path: the root's path joined with the names below it.
    YString GetPath() const;
    /// The names below the root joined with "/"; "" for the root.
    YString GetRelativePath() const;

    /// The entry's name: what the node's path is made of and what finds it in a stored state.
    YString GetName() const override { return m_name; }
    void Rename(const YString& name);
    const YString& GetDisplayName() const noexcept { return m_displayName; }
    int8_t GetPriority() const noexcept { return m_priority; }
    /// A style font index from ".dirsettings", -1 for none.
    int32_t GetFont() const noexcept { return m_font; }
    uint8_t GetLoadFlags() const noexcept { return m_loadFlags; }
    bool IsExtended() const noexcept { return m_extended; }
    YDirectoryNode* GetParentNode() const noexcept { return static_cast<YDirectoryNode*>(GetParent()); }
    YDirectoryNode* GetChildNode(int32_t index) const noexcept { return static_cast<YDirectoryNode*>(GetChild(index)); }

    /// The stable order of sibling folders: priority ascending, then the names in natural order
    /// ignoring case (digit runs by value); equal keys keep their order.
    static void Sort(YDirectoryNode** nodes, int32_t count);

private:
    void ReadSettings(const YString& path);

    YString m_name;
    YString m_displayName;
    int8_t m_priority = 0;
    mutable uint8_t m_loadFlags = 0;
    bool m_extended = false;
    int32_t m_font = -1;
};
