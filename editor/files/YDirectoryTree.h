#pragma once

#include "editor/files/YDirectoryNode.h"
#include "editor/files/YFavouriteDirectories.h"
#include "gui/menus/YMenuOwner.h"
#include "gui/standard/YTreeControl.h"

class YLayout;

/// The folder tree through which the user walks the file system: a tree control over
/// `YDirectoryNode`s rooted at one folder, or at the top of the file system (the drives and the
/// user's folders) for the empty path. Folders are read when their rows open and forgotten when
/// they close; the selection and the open rows are kept in the window state by the folders' names
/// and found again as far as the folders still exist. GUI thread.
class YDirectoryTree : public YTreeControl
{
public:
    /// Style font index of the root row's caption ("italic").
    static constexpr int32_t kRootFont = 2;

    /// A tree rooted at rootPath ("" for the whole machine); extended nodes read ".dirsettings"
    /// and get rows of at least 18 pixels.
    YDirectoryTree(YControl* parent, const YString& id, const YString& rootPath, bool extended);

    YDirectoryNode* GetRootNode() const noexcept { return static_cast<YDirectoryNode*>(GetRootItem()); }
    YDirectoryNode* GetSelectedNode() const noexcept { return static_cast<YDirectoryNode*>(GetSelectedItem()); }

    /// A new root at path, titled path (with pathAsTitle and a path) or "Root"; with notify the
    /// change event and the selection event are posted.
    void SetRoot(const YString& path, bool notify, bool pathAsTitle);
    /// The node of a path relative to the root ("" the root), its levels read as needed; on a
    /// missing level the deepest node reached when deepestOnMiss, else null.
    YDirectoryNode* FindNode(const YString& relativePath, bool deepestOnMiss);
    /// Opens the way to the node of a relative path (or its deepest existing part), selects it and
    /// brings it into view; with notify the selection event is posted when it changed.
    void SelectPath(const YString& relativePath, bool notify);
    void SelectFullPath(const YString& fullPath, bool notify);
    /// The full path of node, of the root node for null.
    YString GetNodePath(const YDirectoryNode* node) const;
    /// Takes node out of the tree and deletes it; a selection inside it moves to the row above it.
    void RemoveNode(YDirectoryNode* node, bool notify);

    /// Writes the names from below the root down to node as "item" elements with "id" under a new
    /// element name of document; true when one was written.
    bool StorePath(const YDirectoryNode* node, YXMLNode& document, const YString& name);
    /// Follows the path stored under element name of document from the root, reading levels, as
    /// far as its names match; null without a root.
    YDirectoryNode* FindPath(YXMLNode& document, const YString& name);
    /// Unchecks, closes and forgets node's children, then reads them again.
    void RefreshNode(YDirectoryNode& node);
    /// From node (the root for null): opening reads and opens the whole subtree; closing closes
    /// and forgets the direct children.
    void SetSubtreeOpen(YDirectoryNode* node, bool open);

    /// Number of quick-access buttons ("Root", "Home", "Desktop", "Documents", "Downloads").
    static constexpr int32_t kQuickAccessCount = 5;

    /// Adds "Create", "Rename" and "Delete" to layout (a new side layout at the bottom for null);
    /// a tree of the whole machine also gets the quick-access buttons with "Drives" and
    /// "Favourites" on its left side, and keeps them when a folder becomes its root later.
    void AddToolButtons(YLayout* layout);
    /// "Create": asks for a name and makes that folder below the selected one (the root when none
    /// is selected), then selects it.
    void OnCreateDirectory();
    /// "Rename": asks for the selected folder's new name; an existing name is never replaced.
    void OnRenameDirectory();
    /// "Delete": asks, then deletes the selected folder with everything in it; links inside are
    /// removed, never followed. A drive root or the home folder is refused with a message.
    void OnDeleteDirectory();
    /// A quick-access button: its folder becomes the root ("Root": the whole machine).
    void OnQuickAccess(int32_t index);
    /// The "Drives" button: opens the menu of the drives.
    void OnDrives() { m_drives.OpenMenu(this); }
    const YStringArray& GetQuickAccessPaths() const noexcept { return m_quickAccessPaths; }
    YMenu* GetDrivesMenu() const noexcept { return m_drives.GetMenu(); }

    /// The "Favourites" button: opens the menu of the user's favourite folders.
    void OnFavourites() { m_favourites.Open(); }
    YFavouriteDirectories& GetFavourites() noexcept { return m_favourites; }

    YSharedCaption GetItemCaption(YTreeItem& item) override;
    bool ItemHasChildren(const YTreeItem& item) const override;
    void LoadChildren(YTreeItem& item) override;
    void DropChildren(YTreeItem& item) override;
    void LoadItemState(YTreeItem& item, YXMLNode& node) override;
    /// The open rows read afresh from the file system, then the stored selection followed as far
    /// as its folders exist.
    void LoadWindowState(YXMLNode& node) override;

private:
    static YDirectoryNode& Node(YTreeItem& item) noexcept { return static_cast<YDirectoryNode&>(item); }
    static const YDirectoryNode& Node(const YTreeItem& item) noexcept { return static_cast<const YDirectoryNode&>(item); }
    void Select(YDirectoryNode* node, bool notify);

    /// The menu of the "Drives" button: one row per drive, which becomes the root when chosen.
    class YDriveMenu : public YMenuOwner
    {
    public:
        explicit YDriveMenu(YDirectoryTree& tree) : m_tree(tree) {}

    protected:
        void FillMenu(YMenu& menu) override;
        void MenuClosed(YMenu& menu, int64_t value, YControl* control) override;

    private:
        YDirectoryTree& m_tree;
        YStringArray m_paths;
    };

    void OnToolButton(YControlEventArgs& args);

    YSharedCaption m_rootCaption;
    YStringArray m_quickAccessPaths;
    YDriveMenu m_drives{*this};
    YFavouriteDirectories m_favourites{*this};
};
