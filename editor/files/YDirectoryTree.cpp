/*
 * Keeps a tree of folder rows in step with the disk and turns button clicks into folder
 * operations. Path lookups start at the root node and load each level before comparing names in
 * it, so they reach folders whose rows were never opened. Code that drops rows first moves the
 * selection out of them, then reads again where needed and calls Actualise. Create, rename and
 * delete change the disk first and the rows afterwards, with exceptions shown in a message. The
 * quick-access and drive handlers use an index into a stored path list to pick the next root.
 */
#include "editor/files/YDirectoryTree.h"

#include "editor/files/YFileNames.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YCharFilter.h"
#include "foundation/text/YTextCompare.h"
#include "graphics/stml/YStmlDocument.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <string>

namespace
{

YString ItemTag()
{
    return YString::FromLiteral("item");
}

// Built on the first call and then shared, so FindPath does not make a new key for each step it
// follows.
const YHashedName& IdKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("id");
    return s_key;
}

YSharedCaption RootCaption(const YString& title)
{
    YSharedCaption caption = MakeSharedCaption(title, YTreeItem::kCaptionAlignment);
    caption.Detach().SetFontIndex(YDirectoryTree::kRootFont);
    return caption;
}

} // namespace

YDirectoryTree::YDirectoryTree(YControl* parent, const YString& id, const YString& rootPath, bool extended)
    : YTreeControl(parent, id)
{
    // Rows open on double clicks and their boxes only; opening one leaves the others as they are.
    singlePath = false;
    collapseOthers = false;
    // Raises low rows only: a height of 17 becomes 18, while 20 stays 20.
    if (extended && m_itemHeight <= 17)
        m_itemHeight = 18;
    auto* const root = new YDirectoryNode(rootPath, extended);
    root->SetOpen(true);
    // The three-argument SetRoot of this class hides the base's, so the base call has to be
    // qualified.
    YTreeControl::SetRoot(root);
    m_rootCaption = RootCaption(YString::FromLiteral("Root"));
}

void YDirectoryTree::SetRoot(const YString& path, bool notify, bool pathAsTitle)
{
    // The extended setting is carried over from the current root, so it must be read before the
    // base takes the new one. A tree that has lost its root, as after RemoveNode on the root,
    // continues with extended nodes.
    const YDirectoryNode* const old = GetRootNode();
    auto* const root = new YDirectoryNode(path, old != nullptr ? old->IsExtended() : true);
    root->SetOpen(true);
    YTreeControl::SetRoot(root);
    m_rootCaption = RootCaption(pathAsTitle && !path.IsEmpty() ? path : YString::FromLiteral("Root"));
    // The rows are brought up to date before the events go out, the change event ahead of the
    // selection event.
    Actualise();
    if (notify)
    {
        YControlEventArgs args;
        args.control = this;
        GetEvent(kChange).PostEvent(args);
        m_selectionChanged.PostEvent(Args());
    }
}

// --- Reading on demand --------------------------------------------------------------------------

bool YDirectoryTree::ItemHasChildren(const YTreeItem& item) const
{
    return Node(item).HasSubFolders();
}

void YDirectoryTree::LoadChildren(YTreeItem& item)
{
    Node(item).Load();
}

void YDirectoryTree::DropChildren(YTreeItem& item)
{
    Node(item).Unload();
}

YSharedCaption YDirectoryTree::GetItemCaption(YTreeItem& item)
{
    // The root row is recognised by its address. Its title is picked in SetRoot and may be "Root"
    // rather than the folder's name, so it is held in m_rootCaption and not in the item.
    return &item == GetRootItem() ? m_rootCaption : item.Caption();
}

// --- Paths --------------------------------------------------------------------------------------

YDirectoryNode* YDirectoryTree::FindNode(const YString& relativePath, bool deepestOnMiss)
{
    // Walks one name per round. For "a/b", start 0 and end 1 give "a"; start then becomes 2 and
    // end 3, giving "b"; start 4 exceeds the length 3 and the node of "b" is returned. The
    // returned node has been loaded as well, so callers can look at its children at once.
    YDirectoryNode* node = GetRootNode();
    if (node == nullptr)
        return nullptr;
    node->Load();
    if (relativePath.IsEmpty())
        return node;
    const std::u16string path = relativePath.ToStdU16();
    size_t start = 0;
    while (start <= path.size())
    {
        // When no slash is left, find returns npos, and min cuts that down to the length so that
        // the last name is still taken.
        const size_t end = std::min(path.find(u'/', start), path.size());
        const YString part(path.substr(start, end - start));
        // The first child that compares equal is taken, as the loop stops once next is set.
        YDirectoryNode* next = nullptr;
        for (int32_t i = 0; i < node->GetChildCount() && next == nullptr; ++i)
            if (CompareNatural(node->GetChildNode(i)->GetName(), part) == 0)
                next = node->GetChildNode(i);
        // The node is the last one that matched: with "a/x/y" and no "x" below "a", the caller
        // gets "a" or null.
        if (next == nullptr)
            return deepestOnMiss ? node : nullptr;
        node = next;
        node->Load();
        start = end + 1;
    }
    return node;
}

void YDirectoryTree::Select(YDirectoryNode* node, bool notify)
{
    // Selecting the selected node again does nothing, so listeners get no event without a change.
    if (node == GetSelectedNode())
        return;
    SetSelectedItem(node);
    EnsureItemVisible(node);
    Invalidate();
    if (notify)
        m_selectionChanged.PostEvent(Args());
}

void YDirectoryTree::SelectPath(const YString& relativePath, bool notify)
{
    // Asking for the deepest node means that null comes back only when the tree has no root.
    YDirectoryNode* const node = FindNode(relativePath, true);
    if (node == nullptr)
        return;
    // Opens the ancestors but not the node itself, whose own row keeps its state.
    for (YTreeItem* p = node->GetParent(); p != nullptr; p = p->GetParent())
        p->SetOpen(true);
    Actualise();
    // Needed although Select does the same: Select returns early when the node is already
    // selected, and its row may still be out of view.
    EnsureItemVisible(node);
    Select(node, notify);
}

void YDirectoryTree::SelectFullPath(const YString& fullPath, bool notify)
{
    const YDirectoryNode* const root = GetRootNode();
    if (root == nullptr)
        return;
    // FindNode expects names below the root, so the root's part is taken off first: with root
    // "/srv", the path "/srv/a/b" is looked up as "a/b".
    SelectPath(YFile::GetRelativePath(fullPath, root->GetPath()), notify);
}

YString YDirectoryTree::GetNodePath(const YDirectoryNode* node) const
{
    if (node == nullptr)
        node = GetRootNode();
    return node != nullptr ? node->GetPath() : YString();
}

void YDirectoryTree::RemoveNode(YDirectoryNode* node, bool notify)
{
    if (node == nullptr)
        return;
    // Read before the root goes, since the event below is posted only if there was a selection to
    // lose.
    YDirectoryNode* const selected = GetSelectedNode();
    if (node == GetRootNode())
    {
        YTreeControl::SetRoot(nullptr);
        if (selected != nullptr && notify)
            m_selectionChanged.PostEvent(Args());
        return;
    }
    // The selection has to leave the branch before RemoveChild deletes it, or it would refer to a
    // deleted node.
    if (selected == node || (selected != nullptr && selected->IsDescendantOf(node)))
    {
        // The row just above: the last visible row inside the previous sibling, else the parent.
        YTreeItem* above = node->GetPreviousSibling();
        // A node other than the root has a parent, so above is not null after this step. Example:
        // if the previous sibling A is open with children A1 and A2, and A2 is closed, the
        // selection goes to A2; if A is closed, it goes to A. The HasChildren test stops the
        // descent at an open row without children, where the last index would be -1.
        if (above == nullptr)
            above = node->GetParent();
        else
            while (above->IsOpen() && above->HasChildren())
                above = above->GetChild(above->GetChildCount() - 1);
        Select(static_cast<YDirectoryNode*>(above), notify);
    }
    node->GetParent()->RemoveChild(node);
    Actualise();
}

bool YDirectoryTree::StorePath(const YDirectoryNode* node, YXMLNode& document, const YString& name)
{
    return StoreItemPath(node, document, name);
}

YDirectoryNode* YDirectoryTree::FindPath(YXMLNode& document, const YString& name)
{
    YDirectoryNode* node = GetRootNode();
    if (node == nullptr)
        return nullptr;
    // An element that is missing is added to document without steps, so the loop does not run and
    // the root is returned.
    YXMLNode* path = document.FindSubItem(name);
    if (path == nullptr)
        path = new YXMLNode(&document, name);
    for (YXMLNode* step = path->GetFirstChild(); step != nullptr; step = step->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(step->GetName(), ItemTag()))
            continue;
        // Children can be matched only once they are read, so each level is loaded just before its
        // lookup.
        node->Load();
        const int32_t child = FindChildByCaption(*node, step->GetAttributeString(IdKey(), YString()));
        // A folder that is gone ends the walk and leaves the deepest one found. If "a", "b", "c"
        // are stored and "b" was deleted, the result is "a".
        if (child < 0)
            break;
        node = node->GetChildNode(child);
    }
    return node;
}

void YDirectoryTree::RefreshNode(YDirectoryNode& node)
{
    node.SetCheckState(0);
    node.SetOpen(false);
    // Moved up before Unload drops the rows below node. SetSelectedItem is called directly, so
    // this code posts no selection event.
    if (GetSelectedItem() != nullptr && GetSelectedItem()->IsDescendantOf(&node))
        SetSelectedItem(&node);
    // The children read afresh are all unread below themselves: nothing deeper to refresh.
    node.Unload();
    node.Load();
    Actualise();
}

void YDirectoryTree::SetSubtreeOpen(YDirectoryNode* node, bool open)
{
    YDirectoryNode* const top = node != nullptr ? node : GetRootNode();
    if (top == nullptr)
        return;
    top->Load();
    if (!open)
    {
        // A selection below the closed children moves up to the child that held it.
        YTreeItem* selected = GetSelectedItem();
        if (selected != nullptr && selected->IsDescendantOf(top))
        {
            // Climbs until the parent is top: with "b/c" selected below top, the selection ends on
            // "b". The descendant test above guarantees that the climb meets top.
            while (selected->GetParent() != top)
                selected = selected->GetParent();
            SetSelectedItem(selected);
        }
        for (int32_t i = 0; i < top->GetChildCount(); ++i)
        {
            top->GetChildNode(i)->SetOpen(false);
            top->GetChildNode(i)->Unload();
        }
        Actualise();
        return;
    }
    // Depth first through the subtree as it is read; links are never listed, so it ends.
    for (YTreeItem* item = top->NextInSubtree(*top, true); item != nullptr; item = item->NextInSubtree(*top, true))
    {
        // Loading happens in the body, before NextInSubtree steps on, so children that were just
        // read are the next ones visited.
        item->SetOpen(true);
        Node(*item).Load();
    }
    Actualise();
}

// --- Window state -------------------------------------------------------------------------------

void YDirectoryTree::LoadItemState(YTreeItem& item, YXMLNode& node)
{
    // Open rows read their folders now, closed ones forget them, before the base looks for the
    // stored children by name.
    if (node.HasAttribute(YHashedName::FromLiteral("open")) && node.GetAttribute().GetInt() != 0)
        LoadChildren(item);
    else
        DropChildren(item);
    YTreeControl::LoadItemState(item, node);
}

void YDirectoryTree::LoadWindowState(YXMLNode& node)
{
    if (YDirectoryNode* const root = GetRootNode())
    {
        // Cleared before Unload so that the selection does not refer to a dropped row. With the
        // root unread, the base's restore works on folders read now rather than on old rows.
        SetSelectedItem(nullptr);
        root->Unload();
    }
    YTreeControl::LoadWindowState(node);
    // FindPath answers with the root when no selection was stored, so a tree with a root ends up
    // with a selected row.
    if (YDirectoryNode* const stored = FindPath(node, YString::FromLiteral("selected")); stored != nullptr)
        Select(stored, true);
}

// --- Folder buttons -----------------------------------------------------------------------------

namespace
{

struct QuickAccess
{
    // Used both as the button's caption and as its id, which OnToolButton compares to find the
    // entry.
    const char* label;
    int32_t systemPath; ///< -1: the whole machine
};

// The order matters: an entry's position here is also its index in m_quickAccessPaths and the
// argument of OnQuickAccess.
constexpr QuickAccess kQuickAccess[YDirectoryTree::kQuickAccessCount] = {
    {"Root", -1}, {"Home", YFile::kUserProfile}, {"Desktop", YFile::kDesktop},
    {"Documents", YFile::kDocuments}, {"Downloads", YFile::kDownloads}};

constexpr int32_t kIconDrive = 44, kIconFavourites = 109, kIconBesideText = 3, kButtonHeight = 24;

void ShowError(YControl& parent, const YException& error)
{
    YMessageDialog::ShowError(&parent, MakeSharedCaption(error.Message(), 8), YString());
}

YButton* AddButton(YControl& owner, YLayout& layout, const char* id, const YSharedCaption& caption)
{
    auto* button = new YButton(&owner, YString(id), caption);
    // Takes the button out of the Tab order.
    button->SetFlag(YControlFlag::TabStop, false);
    button->SetControlType(YButton::kTypeButton);
    button->SetMinimalClientSize(button->GetMinimalClientWidth(), kButtonHeight);
    layout.AddControl(*button);
    return button;
}

// A button of the quick-access column: as high as it needs, stacked from the top.
YButton* AddColumnButton(YControl& owner, YLayout& layout, const char* id, const YSharedCaption& caption)
{
    YButton* const button = AddButton(owner, layout, id, caption);
    button->SetLayoutRatio(button->GetLayoutRatioX(), 0);
    button->SetSize(button->GetWidth(), kButtonHeight);
    return button;
}

} // namespace

void YDirectoryTree::AddToolButtons(YLayout* layout)
{
    if (layout == nullptr)
        layout = new YSideLayout(*this, YSideLayout::kBottom);
    for (const char* id : {"create", "rename", "delete"})
    {
        // Makes the caption from the id by raising its first letter: for "create", 'c' - 'a' + 'A'
        // is 'C', and id + 1 adds "reate". This works for ids that start with a lower-case ASCII
        // letter. The id itself stays lower-case, as OnToolButton expects.
        const std::string caption = std::string(1, char(id[0] - 'a' + 'A')) + (id + 1);
        AddButton(*this, *layout, id, MakeSharedCaption(YString(caption.c_str()), 24))
            ->GetClickEvent()
            .AddListener(this, &YDirectoryTree::OnToolButton);
    }
    // An empty path marks the tree of the whole machine. It is tested only here, so the column's
    // presence depends on the root at the time of this call.
    if (!GetNodePath(nullptr).IsEmpty())
        return;
    // Emptied first so that the paths added below get the same indexes as the entries of
    // kQuickAccess.
    m_quickAccessPaths.Clear();
    auto* const side = new YSideLayout(*this, YSideLayout::kLeft);
    for (const QuickAccess& entry : kQuickAccess)
    {
        m_quickAccessPaths.Add(entry.systemPath < 0 ? YString() : YFile::GetSystemPath(entry.systemPath));
        AddColumnButton(*this, *side, entry.label, MakeSharedCaption(YString(entry.label), 24))
            ->GetClickEvent()
            .AddListener(this, &YDirectoryTree::OnToolButton);
    }
    YButton* const drives =
        AddColumnButton(*this, *side, "Drives", MakeSharedIconTextCaption(YString::FromLiteral("Drives"), kIconDrive, kIconBesideText));
    drives->SetColorize(YColor(0xff007f1b));
    drives->GetClickEvent().AddListener(this, &YDirectoryTree::OnToolButton);
    YButton* const favourites = AddColumnButton(
        *this, *side, "Favourites",
        MakeSharedIconTextCaption(YString::FromLiteral("Favourites"), kIconFavourites, kIconBesideText));
    favourites->SetColorize(YColor(0xff7f0000));
    favourites->GetClickEvent().AddListener(this, &YDirectoryTree::OnToolButton);
}

// One listener serves all the buttons and tells them apart by control name. A new button therefore
// needs a branch here that matches its id exactly.
void YDirectoryTree::OnToolButton(YControlEventArgs& args)
{
    if (args.control == nullptr)
        return;
    const YString& id = args.control->GetName();
    if (id == YString::FromLiteral("create"))
        OnCreateDirectory();
    else if (id == YString::FromLiteral("rename"))
        OnRenameDirectory();
    else if (id == YString::FromLiteral("delete"))
        OnDeleteDirectory();
    else if (id == YString::FromLiteral("Drives"))
        OnDrives();
    else if (id == YString::FromLiteral("Favourites"))
        OnFavourites();
    else
        for (int32_t i = 0; i < kQuickAccessCount; ++i)
            if (id == YString(kQuickAccess[i].label))
                OnQuickAccess(i);
}

void YDirectoryTree::OnCreateDirectory()
{
    YString answer;
    if (!EditText(this, YString::FromLiteral("Enter new directory name"), answer, true, AnyCharacterFilter, false))
        return;
    answer.TrimLeft();
    answer.TrimRight();
    // With nothing selected the new folder goes below the root; null remains only for a tree
    // without a root.
    YDirectoryNode* const parent = GetSelectedNode() != nullptr ? GetSelectedNode() : GetRootNode();
    if (parent == nullptr)
        return;
    // Also tells whether the creation succeeded: it is filled before CreatePath can throw, so the
    // handler clears it again and nothing is selected below.
    YString path;
    try
    {
        // Checked before the name is joined to a path; a refusal arrives as an exception and
        // reaches the user like a failure of the disk operation.
        CheckTypedFileName(answer);
        path = YFile::JoinPath(parent->GetPath(), answer);
        YFile::CreatePath(path);
    }
    catch (const YException& error)
    {
        ShowError(*this, error);
        path.Clear();
    }
    // The parent is read again in every case, so the rows show the disk as it is.
    if (GetSelectedItem() != nullptr && GetSelectedItem() != parent && GetSelectedItem()->IsDescendantOf(parent))
        SetSelectedItem(parent);
    parent->Unload();
    parent->Load();
    parent->SetOpen(true);
    Actualise();
    // Comes after the parent was read again, because the new folder has no node until then.
    if (!path.IsEmpty())
        SelectFullPath(path, true);
    Invalidate();
}

void YDirectoryTree::OnRenameDirectory()
{
    YDirectoryNode* const node = GetSelectedNode();
    // The root row names the tree's own folder: it is not renamed from inside the tree.
    if (node == nullptr || node == GetRootNode())
        return;
    // The box starts with the present name, so the user edits it instead of typing it anew.
    YString answer = node->GetName();
    const YString title =
        YFormatter(YString::FromLiteral("Rename directory \"{0}\" to")).Arg(node->GetName()).GetResult();
    if (!EditText(this, title, answer, true, AnyCharacterFilter, false))
        return;
    answer.TrimLeft();
    answer.TrimRight();
    try
    {
        CheckTypedFileName(answer);
        const YString old = node->GetPath();
        // Only the last name changes: "/srv/a" with the answer "b" becomes "/srv/b". The node is
        // renamed after the disk, so an exception here leaves the row with its old name.
        YFile::Rename(old, YFile::JoinPath(YFile::GetParentPath(old), answer));
        node->Rename(answer);
    }
    catch (const YException& error)
    {
        ShowError(*this, error);
    }
    Actualise();
    Invalidate();
    // Posted directly, since the selected node is the same one and Select would see no change,
    // though its path may now be different.
    m_selectionChanged.PostEvent(Args());
}

void YDirectoryTree::OnDeleteDirectory()
{
    YDirectoryNode* const node = GetSelectedNode();
    if (node == nullptr)
        return;
    YSharedCaption question = MakeSharedCaption(YString(), 8);
    // The name is escaped because the question is markup: characters in it that mean something to
    // STML have to show as text.
    question.Detach().SetStml(YFormatter(YString::FromLiteral("Are you sure you want to delete directory<p><p "
                                                              "singleline=1><cred>{0}</cred><p><p>and all "
                                                              "subdirectories?"))
                                  .Arg(YStmlDocument::Escape(node->GetName()))
                                  .GetResult());
    if (!YMessageDialog::AskYesNo(this, question, false, YString()))
        return;
    try
    {
        YFile::DeleteTree(node->GetPath());
    }
    catch (const YException& error)
    {
        // What was deleted before the failure stays deleted; the row stays until it is read again.
        ShowError(*this, error);
        return;
    }
    // The row goes only after the disk deletion, which needed the node's path. RemoveNode stays
    // silent so that listeners get one event, posted below once the rows are up to date. If the
    // node is the root, the tree is left without one.
    RemoveNode(node, false);
    Actualise();
    Invalidate();
    m_selectionChanged.PostEvent(Args());
}

void YDirectoryTree::OnQuickAccess(int32_t index)
{
    // The list is empty until AddToolButtons fills it, and the range test then makes this call do
    // nothing.
    if (index >= 0 && index < m_quickAccessPaths.Count())
        SetRoot(m_quickAccessPaths[index], true, true);
}

void YDirectoryTree::YDriveMenu::FillMenu(YMenu& menu)
{
    // Read again each time the menu is filled. A row's value is its index in m_paths, so the list
    // must stay unchanged until MenuClosed has used it.
    m_paths.Clear();
    YFile::GetLogicalDrives(m_paths);
    for (int32_t i = 0; i < m_paths.Count(); ++i)
        menu.AddItem(new YMenuItem(m_paths[i], YString(), kIconDrive, static_cast<uint64_t>(i)));
}

void YDirectoryTree::YDriveMenu::MenuClosed(YMenu&, int64_t value, YControl*)
{
    // Negative values select no drive. The range is tested on the 64-bit value, before it is
    // narrowed to an index.
    if (value >= 0 && value < m_paths.Count())
        m_tree.SetRoot(m_paths[static_cast<int32_t>(value)], true, true);
}
