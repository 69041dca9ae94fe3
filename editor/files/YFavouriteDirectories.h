#pragma once

#include "foundation/text/YStringArray.h"
#include "gui/menus/YMenuOwner.h"

class YDirectoryTree;

/// The user's favourite folders, shared by every folder tree: the popup menu of a tree's
/// "Favourites" button lists them (sorted ignoring case) and adds or removes the tree's selected
/// folder; choosing one shows the whole machine with that folder selected. They live only in the
/// file "FavouritePaths.xml" of the user's vendor folder, one "Path" element per folder, read
/// whenever the menu opens and written on every change (through a temporary file, so a failed
/// write leaves the stored favourites as they were). GUI thread.
class YFavouriteDirectories : public YMenuOwner
{
public:
    /// Menu values of the two action rows.
    static constexpr int64_t kAdd = 10000, kRemove = 10001;
    /// Standard icons of the rows.
    static constexpr int32_t kIconDirectory = 42, kIconAdd = 12, kIconDelete = 13;

    explicit YFavouriteDirectories(YDirectoryTree& tree) : m_tree(tree) {}

    /// Reads the file and opens the menu over the tree.
    void Open();
    /// The favourites of the last opened menu, in menu order.
    const YStringArray& GetPaths() const noexcept { return m_paths; }
    /// The file's path.
    static YString GetFilePath();

protected:
    void FillMenu(YMenu& menu) override;
    void MenuClosed(YMenu& menu, int64_t value, YControl* control) override;

private:
    void Add(const YString& folder);
    /// Deletes the first "Path" of folder; tells the user when there is none and complain.
    void Remove(const YString& folder, bool complain);

    YDirectoryTree& m_tree;
    YStringArray m_paths;
};
