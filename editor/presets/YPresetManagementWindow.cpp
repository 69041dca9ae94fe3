/*
 * Shows a preset manager's XML document as a folder tree beside a list of presets, with buttons
 * that run commands on the selected folder or preset. Tree items and list rows hold raw pointers
 * into that document, so Rebuild makes the tree anew after a reload, and Actualise refills the
 * list from the selected folder, the search text and the switches. Clicks reach the window's
 * methods through the handler stored with each button, by RunButton or by ToolbarCommand. Several
 * commands run inside Guarded, which turns a YException into a message and can reload the
 * document. A window is registered under its manager in OpenWindows, where Find, Close and Toggle
 * look it up.
 */
#include "editor/presets/YPresetManagementWindow.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "foundation/text/YTextSearchFilter.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YListItem.h"
#include "gui/standard/YSplitter.h"
#include "gui/windows/YWindowsModule.h"
#include "graphics/stml/YStmlDocument.h"
#include "presets/YPresetManager.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>

namespace
{

const YXMLAttributeKey kName = YXMLAttributeKey::FromLiteral("name");
// Folders ("Directory" elements) carry their name in "Name", while presets carry theirs in "name".
// Keep the two keys apart when reading either kind of element.
const YXMLAttributeKey kFolderName = YXMLAttributeKey::FromLiteral("Name");
const YXMLAttributeKey kInfo = YXMLAttributeKey::FromLiteral("info");
// Only the presence of this attribute marks a favourite here; its value is not read when rows are
// filtered or given their icon.
const YXMLAttributeKey kFavourite = YXMLAttributeKey::FromLiteral("Favourite");
constexpr int32_t kIconHeart = 109, kIconRandomize = 112, kIconLeft = 9, kIconRight = 8;
/// Folders at which the tree starts with the root's sub-folders closed and auto-open on.
constexpr int32_t kAutoOpenFolderCount = 20;

// Maps a manager to its open window without owning either. The map is made on first use; the
// constructor adds the entry as its last step, and the destructor or OnManagerDestroyed takes it
// out.
std::map<const YPresetManager*, YPresetManagementWindow*>& OpenWindows()
{
    static std::map<const YPresetManager*, YPresetManagementWindow*> s_windows;
    return s_windows;
}

bool NamedAs(const YXMLNode& node, const char* name)
{
    return YXMLNode::NameEquals(node.GetName().Ref(), YString::FromLiteral(name).Ref());
}

// Compares the whole name without regard to case, so "RANDOMIZER" matches and "Randomizer 2" does
// not. Such folders are left out of the tree except in maintenance mode, and their presets are
// taken off the root's count.
bool IsRandomizerFolder(const YString& name)
{
    return CompareNoCase(name.Ref(), YString::FromLiteral("Randomizer").Ref()) == 0 ||
           CompareNoCase(name.Ref(), YString::FromLiteral("Randomizer Multi").Ref()) == 0;
}

/// The first "preset" element below node, depth first.
const YXMLNode* FirstPreset(const YXMLNode& node)
{
    for (const YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (NamedAs(*child, "preset"))
            return child;
        if (const YXMLNode* below = FirstPreset(*child))
            return below;
    }
    return nullptr;
}

/// Calls visit for every element below node, depth first.
template <typename Visit> void WalkBelow(YXMLNode& node, Visit&& visit)
{
    // The next sibling is read only after visit and the descent are done, so visit may change a
    // node's attributes but must not move or delete the node.
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        visit(*child);
        WalkBelow(*child, visit);
    }
}

// Joins name and information into the text a search is matched against, so a preset can be found
// by either. The space keeps the last word of one from running into the first of the other: "Bass"
// and "warm" give "Bass warm". Missing attributes count as empty.
YString SearchText(const YXMLNode& preset)
{
    YString text = preset.GetAttributeString(kName, YString());
    text.Append(YString::FromLiteral(" ").Ref());
    text.Append(preset.GetAttributeString(kInfo, YString()).Ref());
    return text;
}

/// The key by which names seen in one listing match: equal apart from the case of 'A' to 'Z'.
std::u16string AsciiUpperKey(const YString& name)
{
    // Works on a copy, so the shown name keeps its case. "Lead a" becomes "LEAD A" ('a' is 97,
    // less 32 is 65, 'A'), while letters outside 'a' to 'z', such as an accented one, stay as they
    // are and still differ by case.
    std::u16string key = name.ToStdU16();
    for (char16_t& c : key)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return key;
}

// The text is read as markup, so any user text in it has to be escaped by the caller first, as
// UpdateFolderCaptions does with folder names.
YSharedCaption StmlCaption(const YString& markup)
{
    YSharedCaption caption = MakeSharedCaption(YString(), 24);
    caption.Detach().SetStml(markup);
    return caption;
}

} // namespace

// Folder items.

void YPresetFolderItem::BuildPresetFolders(YXMLNode& folder)
{
    // Folder items borrow their XML element and do not own it. They are usable only as long as the
    // document keeps that element, which is why a reload of the presets has to be followed by a
    // new tree.
    element = &folder;
    // Children are gathered in a local vector first, so that they can be sorted before they are
    // handed to this item. The document keeps its own order.
    std::vector<std::unique_ptr<YPresetFolderItem>> children;
    for (YXMLNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!NamedAs(*child, "Directory"))
            continue;
        const YString name = child->GetRequiredAttribute(kFolderName).GetString();
        // The static flag is read here each time the tree is built, at every depth. A skipped
        // folder takes its sub-folders with it, and FindByData then finds no item for any of them.
        if (!YPresetManager::MaintenanceMode && IsRandomizerFolder(name))
            continue;
        auto item = std::make_unique<YPresetFolderItem>(child, name);
        // This plain caption is provisional: UpdateFolderCaptions replaces it with the escaped
        // name and the preset counts. The unescaped name stays in the item's text, which sorting
        // and comparisons use.
        item->Caption() = MakeSharedCaption(name, kCaptionAlignment);
        item->SetHasCheckBox(false);
        item->BuildPresetFolders(*child);
        children.push_back(std::move(item));
    }
    // A stable sort keeps folders whose names differ only by case, such as "Pads" and "pads", in
    // the order they have in the document.
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return CompareNoCase(a->text.Ref(), b->text.Ref()) < 0;
    });
    for (auto& child : children)
        AddChild(std::move(child));
}

// Depth-first search by element address, starting with this item, so the document node itself
// finds the root item. Returns null for a folder that was left out of the tree; callers need a
// fallback.
YPresetFolderItem* YPresetFolderItem::FindByData(const YXMLNode* folder)
{
    if (element == folder)
        return this;
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (YPresetFolderItem* found = static_cast<YPresetFolderItem*>(GetChild(i))->FindByData(folder))
            return found;
    return nullptr;
}

// The tree.

YPresetFolderTree::YPresetFolderTree(YControl* parent, YPresetManagementWindow& window)
    : YTreeControl(parent, YString::FromLiteral("tree")), m_window(window)
{
}

bool YPresetFolderTree::OnDragOver(YControl&, const YString& text, YPoint point)
{
    // The text only tells what kind of thing is dragged; it matches the dragText the window gives
    // its preset list. Which preset is meant is read from the list's selection when it is dropped.
    if (CompareNoCase(text.Ref(), YString::FromLiteral("preset").Ref()) != 0)
        return false;
    const int32_t row = HitTestRow(point);
    if (row < 0)
        return false;
    // The row under the pointer becomes the selected folder, to show where the drop would go.
    // Testing for a change first avoids scrolling and repainting on each move within the same row.
    if (GetRowItem(row) != GetSelectedItem())
    {
        SetSelectedItem(GetRowItem(row));
        EnsureItemVisible(GetRowItem(row));
        Invalidate();
    }
    return true;
}

bool YPresetFolderTree::OnDrop(YControl&, const YString& text, YPoint point)
{
    if (CompareNoCase(text.Ref(), YString::FromLiteral("preset").Ref()) != 0)
        return false;
    const int32_t row = HitTestRow(point);
    if (row < 0)
        return false;
    // The cast relies on the tree holding nothing but YPresetFolderItem objects, which BuildTree
    // and BuildPresetFolders ensure. A YException during the move is shown by Guarded inside the
    // call, so the drop still counts as handled.
    m_window.MovePresetToFolder(*static_cast<YPresetFolderItem*>(GetRowItem(row)));
    return true;
}

// The window.

YPresetManagementWindow::YPresetManagementWindow(YPresetManager& manager, YControl* parent)
    : YControl(YWindowsModule::WindowHostOf(parent),
               YFormatter(YString::FromLiteral("Presets_{0}")).Arg(manager.GetType()).GetResult()),
      m_manager(manager)
{
    InitWindow(*this, parent, manager.GetCategory(), false, {0, 0}, {300, 300}, false);
    // Copied once, so the set of maintenance buttons stays fixed for the window's life even if the
    // static flag changes later.
    m_maintenance = YPresetManager::MaintenanceMode;
    // The presets have to be loaded before GetDocument is read below, since the naming mode, the
    // auto-open default and the tree are all derived from the document's content.
    manager.LoadPresets();
    // The window keeps a reference to the manager, so it has to go when the manager does; this
    // listener deletes it.
    manager.OnDestroying.AddListener(this, &YPresetManagementWindow::OnManagerDestroyed);
    SetHelp(YString("<name>Preset management window</name> provides management for your presets."));
    AddToolbar(*this, "Backup", MakeSharedCaption("Backup", 24),
               "<name>Backup</name> button lets you backup presets for all Quillforge software into a single file, so "
               "you can transfer it to a different machine and restore the presets there for example.",
               &YPresetManagementWindow::Backup, nullptr);
    AddToolbar(*this, "Restore", MakeSharedCaption("Restore from backup", 24),
               "<name>Restore from backup</name> button lets you restore presets for all Quillforge software from a "
               "single file created by the <reference>Backup</reference> button.",
               &YPresetManagementWindow::Restore, nullptr);

    YXMLNode& document = manager.GetDocument();
    const YXMLNode* first = FirstPreset(document);
    // The first preset found decides for the whole window whether presets have names. With no
    // preset or an unnamed first one, the search field, the information field and the favourite,
    // rename and sort commands are not created, and rows are called "Preset 1", "Preset 2" and so
    // on.
    m_named = first != nullptr && const_cast<YXMLNode*>(first)->HasAttribute(kName);
    // Folders are counted at all depths: 19 leave the switch off, 20 turn it on. It is set before
    // BuildTree, which closes the top-level folders when it is on, and it is a plain number field
    // because the toolbar switch is bound to its address.
    autoOpen = document.CountSubItemsRecursive(YString::FromLiteral("Directory").Ref()) >= kAutoOpenFolderCount ? 1 : 0;

    m_splitter = new YSplitter(this, YString::FromLiteral("splitter"), false);
    m_splitter->Rebuild(2, 1);
    SetClientControl(m_splitter);

    m_tree = new YPresetFolderTree(m_splitter, *this);
    m_tree->SetCaption(YString::FromLiteral("Folders"), 2);
    m_tree->SelectionChanged().AddListener(this, &YPresetManagementWindow::OnTreeSelection);
    m_tree->singlePath = autoOpen != 0;
    m_tree->SetHelp(YString(
        "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons at the "
        "bottom of the window to create, rename or delete sub-folders. Note that these are not actual files & "
        "folders on disk, but are records in the preset database."));
    // The list does not exist at this point. Should selecting the root already reach Actualise
    // through the selection listener, its check for a missing list ends the call.
    BuildTree();
    AddToolbar(*m_tree, "AutoOpen", MakeSharedCaption("Auto-open", 24),
               "<name>Auto-open</name> switch makes the tree automatically open selected items, so that all "
               "sub-folders are visible, whenever you select one. This makes it easier to browse through large "
               "structures containing many folders. The switch also makes the browser show all presets available in "
               "the selected folder including all sub-folders (except when you select the root folder).",
               &YPresetManagementWindow::Actualise, &autoOpen);
    AddToolbar(*m_tree, "OpenAll", MakeSharedCaption("Open all", 24),
               "<name>Open all</name> button expands the whole tree, so you can see all of the folders. This may be "
               "handy when editing large preset structures.",
               &YPresetManagementWindow::OpenAll, nullptr);
    AddToolbar(*m_tree, "CloseAll", MakeSharedCaption("Close all", 24),
               "<name>Close all</name> button collapses the whole tree except for the root folder. This may be handy "
               "when editing large preset structures.",
               &YPresetManagementWindow::CloseAll, nullptr);
    AddButton(*m_tree, 0, "add", MakeSharedCaption("Add", 24),
              "<name>Add</name> button creates a new folder in the tree", &YPresetManagementWindow::NewFolder);
    AddButton(*m_tree, 0, "rename", MakeSharedCaption("Rename", 24),
              "<name>Rename</name> button lets you rename the selected folder.", &YPresetManagementWindow::RenameFolder);
    AddButton(*m_tree, 0, "delete", MakeSharedCaption("Delete", 24),
              "<name>Delete</name> button deletes the folder including all the presets and subfolders in it.",
              &YPresetManagementWindow::DeleteFolder);
    AddButton(*m_tree, 1, "export", MakeSharedCaption("Export", 24),
              "<name><img icon=export> Export</name> button lets you export the selected folder including all presets "
              "and sub-folders into a file, which you can then transfer to any computer. Or just use as a back-up.",
              &YPresetManagementWindow::ExportFolder);
    AddButton(*m_tree, 1, "import", MakeSharedCaption("Import", 24),
              "<name><img icon=import> Import</name> button lets you import a file containing presets and sub-folders "
              "and add it to the selected folder. The importer will ask you whether to destroy the original contents, "
              "so that the new presets replace previous ones, or to keep both.",
              &YPresetManagementWindow::ImportFolder);
    // Handlers are bound by member pointer and not by id, so an id serves for lookup and for the
    // enabling rules in Actualise; it does not choose what the click runs.
    if (m_maintenance)
        AddButton(*m_tree, 1, "importall", MakeSharedCaption("Authors", 24),
                  "<name><img icon=analyse> Authors</name> displays a report of the authors creating the presets.",
                  &YPresetManagementWindow::ShowAuthors);

    m_list = new YListBox(m_splitter, YString::FromLiteral("listbox"));
    m_list->SetCaption(YString::FromLiteral("Presets"), 2);
    m_list->SetModel(new YListItemArray(true), true);
    m_list->dragOut = true;
    // YPresetFolderTree accepts a drag only with this text, so the two have to be changed
    // together.
    m_list->dragText = YString::FromLiteral("preset");
    m_list->SelectionChanged().AddListener(this, &YPresetManagementWindow::OnListSelection);
    m_list->ItemActivated().AddListener(this, &YPresetManagementWindow::OnListActivated);
    m_list->ItemsMoved().AddListener(this, &YPresetManagementWindow::OnListMoved);
    m_list->SetHelp(YString(
        "<name>Presets list</name> contains all presets available in the selected folder. "
        "<control>Double-click</control> on a preset or use <control>Load</control> button to load a preset. Use the "
        "buttons at the bottom of the list to perform additional changes. Please note that these are not actual files "
        "& folders on disk, but are records in the preset database."));
    // Only named presets get these tools. The two switches share one handler: each is bound to its
    // own field, and Actualise reads both fields when it refills the list.
    if (m_named)
    {
        AddToolbar(*m_list, "Favourite", MakeSharedIconCaption(kIconHeart, 0),
                   "<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator for the "
                   "selected preset.",
                   &YPresetManagementWindow::ToggleFavourite, nullptr);
        AddToolbar(*m_list, "ShowFavourite", MakeSharedIconTextCaption(YString::FromLiteral("Show"), kIconHeart, 1),
                   "<name><img icon=heartfull> Show</name> button shows only the favourite presets and hides the "
                   "others.",
                   &YPresetManagementWindow::Actualise, &showFavourites);
        AddToolbar(*m_list, "Sort", MakeSharedCaption("Sort", 24),
                   "<name><img icon=rotate> Sort</name> button shows the presets sorted alphabetically.",
                   &YPresetManagementWindow::Actualise, &sortView);
    }
    AddToolbar(*m_list, "RandomPreset", MakeSharedIconCaption(kIconRandomize, 0),
               "<name><img icon=randomize> Random</name> button selects and loads a random preset from the current "
               "folder. This way you can quickly browse the presets in the folder in a completely random order.",
               &YPresetManagementWindow::LoadRandomPreset, nullptr);
    AddToolbar(*m_list, "Previous", MakeSharedIconCaption(kIconLeft, 0),
               "<name><img icon=lefttriangle> Previous</name> button selects and loads the previous preset from the "
               "current folder.",
               &YPresetManagementWindow::LoadPreviousPreset, nullptr);
    AddToolbar(*m_list, "Next", MakeSharedIconCaption(kIconRight, 0),
               "<name><img icon=righttriangle> Next</name> button selects and loads the next preset from the current "
               "folder.",
               &YPresetManagementWindow::LoadNextPreset, nullptr);
    // The exchange buttons only rebuild the window: the plug-in makes no online exchange request.
    m_submit = AddButton(*m_list, 1, "OnlinePresetExchange", MakeSharedCaption("Submit preset", 24),
              "<name><img icon=network> Submit preset</name> button submits the selected preset to the online exchange "
              "servers and retrieves all the presets currently in the database. This feature serves as an online "
              "database of presets available for all the user community. Please do not submit garbage presets.",
              &YPresetManagementWindow::Rebuild);
    AddButton(*m_list, 1, "OnlinePresetExchange", MakeSharedCaption("Download presets", 24),
              "<name><img icon=network> Download presets</name> button retrieves all the presets currently in the "
              "database. This feature serves as an online database of presets available for all the user community. "
              "Please consider participating by submitting your presets as well.",
              &YPresetManagementWindow::Rebuild);
    AddButton(*m_list, 0, "load", MakeSharedCaption("Load", 24),
              "<name>Load</name> button loads the specified preset. Please note that you can do the same thing by "
              "double-clicking the preset itself or pressing the Enter key.",
              &YPresetManagementWindow::LoadSelectedPreset);
    AddButton(*m_list, 0, "add", MakeSharedCaption("Add", 24),
              "<name>Add</name> button creates a new preset using the current settings.",
              &YPresetManagementWindow::AddPreset);
    if (m_maintenance)
    {
        AddButton(*m_list, 0, "addrandom", MakeSharedIconTextCaption(YString::FromLiteral("Random"), 12, 1),
                  "<name><img icon=add> Add</name> button saves a new preset with a random name.",
                  &YPresetManagementWindow::AddRandomPreset);
        if (m_named)
            AddButton(*m_list, 0, "randomrename", MakeSharedIconTextCaption(YString::FromLiteral("Random"), 48, 1),
                      "<name><img icon=pencil> Random rename</name> button changes the name of the preset to a random "
                      "name.",
                      &YPresetManagementWindow::RandomRenamePreset);
    }
    if (m_named)
        AddButton(*m_list, 0, "rename", MakeSharedCaption("Rename", 24),
                  "<name>Rename</name> button lets you rename the selected preset.",
                  &YPresetManagementWindow::RenamePreset);
    AddButton(*m_list, 0, "replace", MakeSharedCaption("Replace", 24),
              "<name><img icon=replace> Replace</name> button replaces the selected preset by one with current "
              "settings.",
              &YPresetManagementWindow::ReplacePreset);
    AddButton(*m_list, 0, "delete", MakeSharedCaption("Delete", 24),
              "<name>Delete</name> button deletes the selected preset.", &YPresetManagementWindow::DeletePreset);
    if (m_named && m_maintenance)
        AddButton(*m_list, 0, "sort", MakeSharedCaption("Sort", 24),
                  "<name><img icon=rotate> Sort</name> button sorts the presets by name. Please note that this change "
                  "is permanent.",
                  &YPresetManagementWindow::SortPresets);
    m_splitter->SetCell(0, 0, m_tree);
    m_splitter->SetCell(1, 0, m_list);

    AddCloseButton(YSharedCaption());
    if (m_named)
    {
        auto* searchRow = new YSideLayout(*this, YSideLayout::kBottom);
        m_search = new YEdit(this, YString::FromLiteral("Search"), YString(), false);
        m_search->SetHelp(YString("<name>Search</name> filters the list of available presets to those containing the "
                                  "keywords in name or information."));
        m_search->GetEvent(kChange).AddListener(this, &YPresetManagementWindow::OnSearchChanged);
        // The label and the field go into the search row.
        YControl::AddLabel(*this, MakeSharedCaption("Search", 24), *m_search);
        AddButton(*this, -1, "Clear", MakeSharedCaption("Clear", 24),
                  "<name>Clear</name> button deletes all text in the search field.",
                  &YPresetManagementWindow::OnClearSearch);
        // Row -1 told AddButton to place the button in no row, so it is put beside the search
        // field here. This takes the last entry of m_buttons and therefore has to follow that
        // AddButton call directly.
        searchRow->AddControl(*m_buttons.back().first);
        auto* infoRow = new YSideLayout(*this, YSideLayout::kBottom);
        m_info = new YEdit(this, YString::FromLiteral("info"), YString(), false);
        m_info->SetCaption(YString::FromLiteral("Preset information"), 2);
        m_info->SetReadOnly(true);
        m_info->SetMultiLine(true);
        m_info->SetFlag(YControlFlag::Collapsable, true);
        m_info->SetCollapsedState(true);
        m_info->SetHelp(YString("<name>Preset information</name> field contains optional information about the "
                                "preset, which you can edit when creating or renaming the preset."));
        AddToolbar(*m_info, "Edit", MakeSharedCaption("Edit", 24), nullptr, &YPresetManagementWindow::OnEditInformation,
                   nullptr);
        infoRow->AddControl(*m_info);
    }

    // Finds the manager's current preset by its path among all the presets, in order to open the
    // window on that preset's folder and row. The index is checked at both ends, as the path may
    // lead to no preset.
    std::vector<YXMLNode*> all;
    YPresetManager::CollectPresets(document, all, false);
    const int32_t index = YPresetManager::FindPresetIndex(document, all, manager.GetCurrentPresetPath());
    if (index >= 0 && index < static_cast<int32_t>(all.size()))
    {
        // Remembered as well as selected, because a later LoadWindowState restores a stored folder
        // and row over this selection; it then selects this preset again.
        m_pending = all[static_cast<std::size_t>(index)];
        SelectPreset(m_pending);
    }
    else
    {
        Actualise();
    }
    // Registered last, so Find returns only a fully built window, and a constructor that throws
    // earlier leaves no entry behind.
    OpenWindows()[&m_manager] = this;
}

YPresetManagementWindow::~YPresetManagementWindow()
{
    // The toolbar buttons are part of the ToolbarCommand objects in m_toolbar, not of the controls
    // they were added to. They are detached here, before m_toolbar is destroyed, so that no
    // control keeps a pointer to a button that is gone.
    for (const auto& command : m_toolbar)
        if (command->button.owner != nullptr)
            command->button.owner->RemoveListener(&command->button);
    auto& windows = OpenWindows();
    const auto found = windows.find(&m_manager);
    // The entry is removed only if it is this window's own, so destroying one window cannot
    // unregister another one held under the same manager.
    if (found != windows.end() && found->second == this)
        windows.erase(found);
}

YPresetManagementWindow* YPresetManagementWindow::Find(const YPresetManager& manager) noexcept
{
    const auto found = OpenWindows().find(&manager);
    return found != OpenWindows().end() ? found->second : nullptr;
}

void YPresetManagementWindow::Close(const YPresetManager& manager)
{
    if (YPresetManagementWindow* open = Find(manager))
    {
        // Deleting the window directly would skip the closing hook, so it is called by hand first.
        // The destructor then clears the registry entry, and Find returns null for this manager
        // afterwards.
        open->BeforeCloseWindow();
        delete open;
    }
}

// A visible window is closed and null is returned. A window that exists but cannot be seen is
// closed too, then replaced by a new one, which is returned; with no window at all a new one is
// made. The parameter open only chooses between OpenWindow and ShowSystemWindow.
YPresetManagementWindow* YPresetManagementWindow::Toggle(YPresetManager& manager, YControl* parent, bool open)
{
    if (YPresetManagementWindow* window = Find(manager))
    {
        // The state has to be read before Close, which deletes the window. A window counts as
        // shown only with a system window, a width and height above zero and visibility; a window
        // of zero size is therefore replaced and not toggled off.
        const bool shown = window->HasFlag(YControlFlag::HasSystemWindow) && window->GetWidth() > 0 &&
                           window->GetHeight() > 0 && window->IsWindowVisible();
        Close(manager);
        if (shown)
            return nullptr;
    }
    auto* window = new YPresetManagementWindow(manager, parent);
    if (open)
        window->OpenWindow();
    else
        window->ShowSystemWindow();
    return window;
}

void YPresetManagementWindow::OnManagerDestroyed(YPresetEventArgs&)
{
    // The window shows the manager's document: it goes with it.
    OpenWindows().erase(&m_manager);
    // The entry was erased first, so the destructor finds nothing to remove. No member may be
    // touched after this statement.
    delete this;
}

// Creates a button, remembers its handler and puts it into one of the pane's bottom rows; a
// negative row leaves the placing to the caller. All these buttons share the one listener
// RunButton, which finds the handler again by the button's address.
YButton* YPresetManagementWindow::AddButton(YControl& pane, int32_t row, const char* id, YSharedCaption caption,
                                            const char* help, void (YPresetManagementWindow::*handler)())
{
    auto* button = new YButton(&pane, YString(id), caption);
    if (help != nullptr)
        button->SetHelp(YString(help));
    if (row >= 0)
    {
        // Row 0 lies along the pane's bottom edge, row 1 above it.
        int32_t found = -1;
        YSideLayout* side = nullptr;
        // Only side layouts are counted, in the pane's order, so other layouts do not shift the
        // row numbers: row 1 is the second side layout. If there is no such layout, one new layout
        // is made for the button.
        for (int32_t i = 0; i < pane.GetLayoutCount(); ++i)
            if (auto* layout = dynamic_cast<YSideLayout*>(pane.GetLayout(i)); layout != nullptr && ++found == row)
                side = layout;
        if (side == nullptr)
            side = new YSideLayout(pane, YSideLayout::kBottom);
        side->AddControl(*button);
    }
    button->GetEvent(kLeftClick).AddListener(this, &YPresetManagementWindow::RunButton);
    m_buttons.emplace_back(button, handler);
    return button;
}

YToolbarButton& YPresetManagementWindow::AddToolbar(YControl& target, const char* name, YSharedCaption caption,
                                                    const char* help, void (YPresetManagementWindow::*handler)(),
                                                    int8_t* switchValue)
{
    // Each command is held by its own unique_ptr because the target control and the click event
    // keep addresses inside it. Those addresses stay valid when the vector grows and moves its
    // pointers.
    m_toolbar.push_back(std::make_unique<ToolbarCommand>(*this, YString(name), caption, switchValue, handler));
    YToolbarButton& button = m_toolbar.back()->button;
    if (help != nullptr)
        button.help = YString(help);
    // The size after the insertion gives 1 for the first button, 2 for the second and so on, in
    // one sequence across all target controls. Buttons thus keep the order of the AddToolbar
    // calls; the value has to fit an int8_t, at most 127.
    button.order = static_cast<int8_t>(m_toolbar.size());
    target.AddListener(&button);
    return button;
}

YPresetManagementWindow::ToolbarCommand::ToolbarCommand(YPresetManagementWindow& owner, const YString& name,
                                                        const YSharedCaption& caption, int8_t* switchValue,
                                                        void (YPresetManagementWindow::*command)())
    : window(owner), button(name, caption, switchValue != nullptr, YBoolRef(switchValue)), handler(command)
{
    // A null switchValue above makes a plain push button, any other a switch on the caller's
    // field. Either way the click ends in OnClick, which calls the stored member function on the
    // window.
    button.clickEvent.AddListener(this, &ToolbarCommand::OnClick);
}

void YPresetManagementWindow::ToolbarCommand::OnClick(YControlEventArgs&)
{
    (window.*handler)();
}

void YPresetManagementWindow::RunButton(YControlEventArgs& args)
{
    // Returns directly from the handler, so the loop does not go on over m_buttons after a command
    // has run.
    for (const auto& [button, handler] : m_buttons)
        if (args.control == button)
            return (this->*handler)();
}

YControl* YPresetManagementWindow::FindCommand(const char* name, const YControl* pane) const
{
    // Ids are not unique: "add", "rename" and "delete" exist for both folders and presets. Without
    // a pane the first one created wins, which is the tree's; pass the list or the tree to choose.
    const YString wanted(name);
    for (const auto& entry : m_buttons)
        if (entry.first->GetName() == wanted && (pane == nullptr || entry.first->GetParent() == pane))
            return entry.first;
    return nullptr;
}

YToolbarButton* YPresetManagementWindow::FindToolbarButton(const char* name) const
{
    const YString wanted(name);
    for (const auto& command : m_toolbar)
        if (command->button.name == wanted)
            return &command->button;
    return nullptr;
}

// Runs a command and shows a YException as a message over the window; other exception types pass
// through. Use reload for commands that change the document: after a failure it may be half
// changed, so the stored presets are read again and the view is rebuilt.
void YPresetManagementWindow::Guarded(bool reload, const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const YException& e)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(e.Message(), 24), YString());
        if (!reload)
            return;
        try
        {
            // Folder items and rows point into the document, so Rebuild has to follow the reload
            // at once. A second failure is only shown, with no further attempt.
            m_manager.ReloadPresets();
            Rebuild();
        }
        catch (const YException& again)
        {
            YMessageDialog::ShowError(this, MakeSharedCaption(again.Message(), 24), YString());
        }
    }
}

void YPresetManagementWindow::BuildTree()
{
    // The document node itself is the root item's element. The root has an empty text, so
    // comparisons with a folder name do not match it, and its caption is written as "Root" later.
    auto root = std::make_unique<YPresetFolderItem>(&m_manager.GetDocument(), YString());
    root->SetHasCheckBox(false);
    root->BuildPresetFolders(m_manager.GetDocument());
    // The tree takes over the items and m_root is only a borrowed pointer to them. It is set
    // before SetRoot and SetSelectedItem, so a handler called by either already sees the new root.
    m_root = root.release();
    m_tree->SetRoot(m_root);
    m_tree->SetSelectedItem(m_root);
    if (autoOpen)
        for (int32_t i = 0; i < m_root->GetChildCount(); ++i)
            m_root->GetChild(i)->SetOpen(false);
    m_tree->RebuildRows();
}

void YPresetManagementWindow::Rebuild()
{
    // Clearing the pointer first means that if BuildTree throws before it has a new root, m_root
    // stays null and Actualise returns early. After a rebuild the root folder is selected again,
    // not the previous folder.
    m_root = nullptr;
    BuildTree();
    m_tree->Actualise();
    Actualise();
}

YPresetFolderItem* YPresetManagementWindow::GetShownFolder() const noexcept
{
    // Falls back to the root when nothing is selected, so callers get null only before the tree
    // has been built.
    auto* selected = static_cast<YPresetFolderItem*>(m_tree != nullptr ? m_tree->GetSelectedItem() : nullptr);
    return selected != nullptr ? selected : m_root;
}

void YPresetManagementWindow::Arrange()
{
    YControl::Arrange();
    // A layout pass refills the list as well. Bear in mind that Actualise can rename duplicate
    // presets and save the document, so it is more than a repaint.
    Actualise();
}

void YPresetManagementWindow::CountFolderPresets(const YXMLNode& folder, const YTextSearchFilter* filter,
                                                 int32_t& total, int32_t& matching)
{
    // Counts presets at all depths: a folder with 3 of its own and 4 in a sub-folder gives 7.
    // Without a filter matching equals total, and the caption then shows a single number.
    total = folder.CountSubItemsRecursive(YString::FromLiteral("preset").Ref());
    matching = filter == nullptr ? total
                                 : folder.CountMatchingSubItemsRecursive(YString::FromLiteral("preset").Ref(),
                                                                         YString::FromLiteral("name"),
                                                                         YString::FromLiteral("info"), *filter);
}

void YPresetManagementWindow::UpdateFolderCaptions(YPresetFolderItem& item, const YTextSearchFilter* filter)
{
    int32_t total = 0, matching = 0;
    CountFolderPresets(*item.element, filter, total, matching);
    // Only the document node has no parent, so this correction applies to the root alone. With 120
    // presets in all and 20 of them in "Randomizer", the root shows 100; the matching count is
    // reduced in the same way.
    if (item.element->GetParent() == nullptr)
        for (YXMLNode* child = item.element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            if (NamedAs(*child, "Directory") && IsRandomizerFolder(child->GetAttributeString(kFolderName, YString())))
            {
                int32_t t = 0, m = 0;
                CountFolderPresets(*child, filter, t, m);
                total -= t;
                matching -= m;
            }
    // Folder names are the user's text: escaped, so that markup in them shows as typed.
    const YString name = item.GetParent() == nullptr ? YString::FromLiteral("Root") : YStmlDocument::Escape(item.text);
    YFormatter markup(filter == nullptr ? YString::FromLiteral("<p singleline=1>{0} <alpha value=120><i>({1})")
                                        : YString::FromLiteral("<p singleline=1>{0} <alpha value=120><i>({1} of {2})"));
    // Arguments fill the placeholders in order: name, matching, total. The total is added only
    // with a filter, where the text reads like "Pads (3 of 12)"; without one it is "Pads (12)".
    markup.Arg(name);
    markup.ArgInt(matching);
    if (filter != nullptr)
        markup.ArgInt(total);
    item.Caption() = StmlCaption(markup.GetResult());
    for (int32_t i = 0; i < item.GetChildCount(); ++i)
        UpdateFolderCaptions(*static_cast<YPresetFolderItem*>(item.GetChild(i)), filter);
}

// Builds the rows for a folder and replaces the list's model with them. It can also write to the
// document, giving new names to duplicates; the return value is the number of presets renamed, so
// that the caller knows whether to save.
int32_t YPresetManagementWindow::FillPresetList(YXMLNode& folder, bool recurse, const YTextSearchFilter* filter)
{
    auto* rows = new YListItemArray(true);
    std::unordered_set<std::u16string> seen;
    int32_t changed = 0;
    int32_t index = 0;
    auto visit = [&](YXMLNode& element) {
        if (!NamedAs(element, "preset"))
            return;
        // Counted before the favourites check, so an unnamed preset keeps the number of its place
        // in the folder or walk even when rows before it are hidden.
        ++index;
        if (showFavourites && !element.HasAttribute(kFavourite))
            return;
        YString name;
        if (m_named)
        {
            name = element.GetAttributeString(kName, YString());
            if (filter != nullptr)
            {
                // A search returns before the duplicate check below, so filtered listings do not
                // rename anything. The same holds while auto-open is on, where one listing may
                // join several folders in which equal names are normal.
                if (!filter->Matches(SearchText(element).Ref()))
                    return;
            }
            else if (!autoOpen)
            {
                const auto inSeen = [&](const YString& text) { return seen.count(AsciiUpperKey(text)) > 0; };
                const bool wasSeen = inSeen(name);
                // Tries new names until one is free. After "Lead", a second "Lead" becomes "Lead
                // A" and a third goes through "Lead A" to "Lead B". A last letter from 'A' to 'Y'
                // is raised in place, so a second "BASS" becomes "BAST", while "JAZZ" becomes
                // "JAZZ A". A repeated empty name becomes "X". The 100 tries bound the loop.
                for (int32_t tries = 0; tries < 100 && inSeen(name); ++tries)
                {
                    const char16_t last = name.IsEmpty() ? 0 : name[name.Length() - 1];
                    if (name.IsEmpty())
                        name = YString::FromLiteral("X");
                    else if (last >= u'A' && last <= u'Y')
                    {
                        YString raised = name.Mid(0, name.Length() - 1);
                        const char16_t next[2] = {static_cast<char16_t>(last + 1), 0};
                        raised.Append(YString(std::u16string_view(next, 1)).Ref());
                        name = raised;
                    }
                    else
                        name.Append(YString::FromLiteral(" A").Ref());
                }
                // The first lookup is remembered because the loop changes name until the lookup
                // fails. Names that were free from the start are not written back and do not cause
                // a save.
                if (wasSeen)
                {
                    element.SetAttribute(kName, YVariant(name));
                    ++changed;
                }
                // The final name is recorded, not the one read, so that later presets are also
                // checked against names given out in this pass.
                seen.insert(AsciiUpperKey(name));
            }
        }
        else
        {
            name = YFormatter(YString::FromLiteral("Preset {0}")).ArgInt(index).GetResult();
        }
        YSharedCaption caption = MakeSharedCaption(name, 24);
        // The heart comes first: a named favourite shows the icon and does not get the owner's own
        // picture. An owner that is no YControl, or does not ask for settings, leaves the plain
        // name.
        if (m_named && element.HasAttribute(kFavourite))
            caption.Detach().SetIcon(kIconHeart);
        // An owner that pictures its presets (a colour editor's swatches) shows them so.
        else if (auto* const control = dynamic_cast<YControl*>(m_manager.GetOwner());
                 control != nullptr && control->CaptionNeedsSettings())
        {
            // A packed preset is read in its expanded form.
            YXMLNode expanded;
            YPresetManager::ExpandPreset(element, expanded);
            control->GetPresetContentCaption(expanded, caption);
        }
        rows->Add(new YPresetListItem(caption, &element));
    };
    // The recursive walk passes every element below the folder, folders included; the test at the
    // top of visit keeps only the presets. Otherwise only direct children are visited.
    if (recurse)
        WalkBelow(folder, visit);
    else
        for (YXMLNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            visit(*child);
    if (sortView)
    {
        // Sorts the rows only and leaves the document as it is. It runs after the naming above, so
        // neither the names given to duplicates nor the numbers of unnamed presets depend on the
        // sort switch.
        rows->StableSort([](YListItem* a, YListItem* b) {
            return CompareNoCase(a->GetText().Ref(), b->GetText().Ref()) < 0;
        });
    }
    m_list->SetModel(rows, true);
    return changed;
}

// Brings the whole view up to date with the document, the selected folder, the search text and the
// switches. It is called after changes of any of these, and while the window is being built, hence
// the check for parts that do not exist yet.
void YPresetManagementWindow::Actualise()
{
    if (m_list == nullptr || m_tree == nullptr || m_root == nullptr)
        return;
    Invalidate();
    // Taken before the list gets its new model. What is kept is the row number, not the preset:
    // after a change of folder, row 3 selects whatever preset is now at row 3.
    const int32_t selected = m_list->GetSelected();
    m_tree->singlePath = autoOpen != 0;
    YPresetFolderItem* shown = GetShownFolder();
    if (m_tree->GetSelectedItem() == nullptr)
        m_tree->SetSelectedItem(m_root);
    YString searchText;
    if (m_search != nullptr)
    {
        searchText = m_search->GetText();
        // The filter gets '&' in place of spaces: "warm pad" is parsed as "warm&pad". A search of
        // one space is therefore not empty and counts as a search.
        searchText.ReplaceChar(u' ', u'&');
    }
    YTextSearchFilter filter;
    filter.Parse(searchText.Ref());
    // A null pointer stands for "no search" in the counting and filling methods below, so they
    // need not interpret an empty filter.
    const YTextSearchFilter* counting = searchText.IsEmpty() ? nullptr : &filter;
    UpdateFolderCaptions(*m_root, counting);
    m_tree->Invalidate();
    // A search always covers sub-folders, even from the root. Without one, sub-folders are
    // included only with auto-open on and a folder other than the root selected; the root then
    // lists just its own presets.
    const bool oneFolder = (!autoOpen || shown == m_root) && searchText.IsEmpty();
    const int32_t changed = FillPresetList(*shown->element, !oneFolder, counting);
    // True only when the rows may come from more than one folder. Moving rows and the permanent
    // sort are then disabled, because a position in such a list does not correspond to a position
    // in a single folder.
    m_listCoversFolders = !oneFolder && shown->element->HasSubItem(YString::FromLiteral("Directory").Ref());
    // Renamed duplicates are stored at once, so the names on screen and in the database agree. An
    // ordinary refresh saves nothing.
    if (changed > 0)
        m_manager.SavePresets();
    m_list->computeColumnCount = true;
    // The row is restored only if it still exists; for example, row 7 is dropped when the new list
    // has 5 rows.
    if (selected >= 0 && selected < m_list->GetCount())
        m_list->SetSelected(selected, false);
    m_list->itemMovable = !m_listCoversFolders;
    m_list->Actualise();

    // A folder of this name, in any case, takes no new sub-folders and no imports. The comparison
    // with m_root makes sure that the root is not treated as that folder.
    const bool exchange =
        CompareNoCase(shown->text.Ref(), YString::FromLiteral("ONLINE EXCHANGE").Ref()) == 0 && shown != m_root;
    const bool folderSelected = shown != m_root;
    const bool hasRows = m_list->GetCount() > 0;
    const std::pair<const char*, bool> states[] = {{"add", !exchange}, {"import", !exchange},
                                                   {"rename", folderSelected}, {"delete", folderSelected}};
    for (const auto& [button, handler] : m_buttons)
    {
        const YString& name = button->GetName();
        bool enabled = true;
        // Ids repeat between the panes, so the parent decides which rules apply: "add" can be
        // disabled for folders while the list's "add" stays enabled. Buttons without a rule, such
        // as "export" or "Clear", are enabled.
        if (button->GetParent() == m_tree)
        {
            for (const auto& [id, state] : states)
                if (name == YString(id))
                    enabled = state;
        }
        else if (button->GetParent() == m_list)
        {
            // The submit button is recognised by its address because both exchange buttons have
            // the same id; the download button has to stay enabled with an empty list.
            if (name == YString("load") || name == YString("rename") || name == YString("replace") ||
                name == YString("delete") || button == m_submit)
                enabled = hasRows;
            else if (name == YString("sort"))
                enabled = hasRows && !m_listCoversFolders;
        }
        button->SetEnabled(enabled);
    }
    UpdateInformationField();
}

void YPresetManagementWindow::LoadWindowState(YXMLNode& node)
{
    if (m_list == nullptr || m_tree == nullptr)
        return YControl::LoadWindowState(node);
    // The tree first, so that the list is filled for the restored folder before its own state.
    const bool listStored = m_list->HasFlag(YControlFlag::EnableSaveState);
    m_list->SetFlag(YControlFlag::EnableSaveState, false);
    YControl::LoadWindowState(node);
    m_list->SetFlag(YControlFlag::EnableSaveState, listStored);
    Actualise();
    const bool treeStored = m_tree->HasFlag(YControlFlag::EnableSaveState);
    m_tree->SetFlag(YControlFlag::EnableSaveState, false);
    YControl::LoadWindowState(node);
    m_tree->SetFlag(YControlFlag::EnableSaveState, treeStored);
    // The preset that was current when the window was made takes precedence over the stored
    // selection. It is used once and then cleared, so a later restore keeps its own selection.
    if (m_pending != nullptr)
    {
        SelectPreset(m_pending);
        m_pending = nullptr;
    }
}

void YPresetManagementWindow::SelectPreset(YXMLNode* element)
{
    if (element == nullptr)
        return;
    // Goes up to the nearest enclosing "Directory", passing over other elements in between. A
    // preset outside any folder belongs to the document node.
    YXMLNode* folder = element->GetParent();
    while (folder != nullptr && !NamedAs(*folder, "Directory"))
        folder = folder->GetParent();
    if (folder == nullptr)
        folder = &m_manager.GetDocument();
    // A folder left out of the tree, such as "Randomizer" outside maintenance mode, has no item;
    // the root is shown in its place.
    YPresetFolderItem* item = m_root->FindByData(folder);
    if (item == nullptr)
        item = m_root;
    if (item != m_tree->GetSelectedItem())
    {
        m_tree->SetSelectedItem(item);
        m_tree->Invalidate();
    }
    m_tree->EnsureItemVisible(item);
    // Has to run before the search for the row: it replaces the rows by those of the folder just
    // selected, and the old rows would not contain the preset.
    Actualise();
    int32_t row = 0;
    while (row < m_list->GetCount() && static_cast<YPresetListItem*>(m_list->GetItem(row))->element != element)
        ++row;
    m_list->SetSelected(row, false);
    UpdateInformationField();
}

YXMLNode* YPresetManagementWindow::SelectedRowElement() const
{
    // The selection is checked against the current rows, as it may be -1 or the list may be empty.
    // The returned element belongs to the document and is valid only until that is reloaded or the
    // preset is deleted.
    const int32_t row = m_list->GetSelected();
    if (row < 0 || row >= m_list->GetCount())
        return nullptr;
    return static_cast<YPresetListItem*>(m_list->GetItem(row))->element;
}

YXMLNode* YPresetManagementWindow::GetSelectedElement() const
{
    return SelectedRowElement();
}

std::vector<YString> YPresetManagementWindow::GetRowTexts() const
{
    std::vector<YString> texts;
    for (int32_t i = 0; i < m_list->GetCount(); ++i)
        texts.push_back(m_list->GetItem(i)->GetText());
    return texts;
}

void YPresetManagementWindow::UpdateInformationField()
{
    if (m_info == nullptr)
        return;
    if (YXMLNode* element = SelectedRowElement())
        m_info->SetText(element->GetAttributeString(kInfo, YString()));
}

void YPresetManagementWindow::ShowPreset(YXMLNode& element)
{
    // The ID is worked out from the presets of the whole document, not from the row number, so it
    // does not depend on the folder shown, the search or the sort switch.
    std::vector<YXMLNode*> list;
    YPresetManager::CollectPresets(m_manager.GetDocument(), list, true);
    m_manager.SetCurrentPreset(YPresetManager::GetPresetID(element, list), element.GetAttributeString(kName, YString()));
    m_manager.UpdatePresetDisplay();
}

void YPresetManagementWindow::MovePresetToFolder(YPresetFolderItem& item)
{
    // Runs with reload because the element is moved before the save: if saving throws, the
    // document in memory no longer matches the stored one and is read again.
    Guarded(true, [&] {
        YXMLNode* element = SelectedRowElement();
        if (element == nullptr)
            return;
        element->MoveTo(*item.element);
        if (m_manager.IsActive())
            m_manager.SavePresets();
        // The rows still show the old folder's content until this call; it also brings the counts
        // in the folder captions up to date.
        Actualise();
    });
}

void YPresetManagementWindow::OnTreeSelection(YListEventArgs&)
{
    // Guarded because Actualise may save renamed duplicates and that can throw. No reload is asked
    // for, so the message leaves the selected folder in place.
    Guarded(false, [&] { Actualise(); });
}

void YPresetManagementWindow::OnListSelection(YListEventArgs&)
{
    UpdateInformationField();
}

void YPresetManagementWindow::OnListActivated(YListEventArgs&)
{
    LoadSelectedPreset();
}

void YPresetManagementWindow::OnListMoved(YListEventArgs& args)
{
    MovePreset(args.from, args.to);
}

void YPresetManagementWindow::OnSearchChanged(YControlEventArgs&)
{
    Guarded(false, [&] { Actualise(); });
}

void YPresetManagementWindow::LoadSelectedPreset()
{
    Guarded(false, [&] {
        YXMLNode* element = SelectedRowElement();
        if (element == nullptr)
            return;
        // Applied before it is announced: if this throws, ShowPreset is skipped and the manager's
        // current preset and displayed name are not changed by this command.
        m_manager.ApplyPreset(*element);
        ShowPreset(*element);
    });
}

// Common part of the random, previous and next commands: pick gets the row count and the selected
// row (-1 for none) and returns the row to load. The rows are those on screen, so folder, search,
// favourites and sort all decide what comes next.
void YPresetManagementWindow::LoadRowAt(int32_t (*pick)(int32_t count, int32_t current))
{
    const int32_t n = m_list->GetCount();
    // An empty list has to be left here, since each pick function takes a remainder by n.
    if (n == 0)
        return;
    m_list->SetSelected(pick(n, m_list->GetSelected()), true);
    UpdateInformationField();
    LoadSelectedPreset();
}

void YPresetManagementWindow::LoadRandomPreset()
{
    // The remainder is taken unsigned, so the row is always from 0 to n - 1. The draw does not
    // exclude the current row, so the same preset can come up again.
    LoadRowAt([](int32_t n, int32_t) { return static_cast<int32_t>(YGlobalRandom::Next() % static_cast<uint32_t>(n)); });
}

void YPresetManagementWindow::LoadPreviousPreset()
{
    // No selection (-1) gives row n - 2, as the modulo of the signed sum does.
    LoadRowAt([](int32_t n, int32_t current) { return (n + current - 1) % n; });
}

void YPresetManagementWindow::LoadNextPreset()
{
    // Wraps around at the end: with 5 rows, row 4 leads to (4 + 1) % 5 = 0. No selection (-1) also
    // gives row 0, the first preset.
    LoadRowAt([](int32_t n, int32_t current) { return (current + 1) % n; });
}

void YPresetManagementWindow::OpenAll()
{
    m_tree->SetDescendantsOpen(m_root, true);
    m_tree->Actualise();
}

void YPresetManagementWindow::CloseAll()
{
    m_tree->SetDescendantsOpen(m_root, false);
    // The root is opened again after its descendants are closed, so the top-level folders stay
    // visible.
    m_root->SetOpen(true);
    m_tree->Actualise();
}
