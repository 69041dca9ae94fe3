#pragma once

#include "gui/controls/YControl.h"
#include "gui/standard/YListBox.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/standard/YTreeControl.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YButton;
class YEdit;
class YPresetManager;
class YPresetManagementWindow;
class YSplitter;
class YTextSearchFilter;
class YXMLNode;
struct YPresetEventArgs;

/// A folder of the preset document in the folder tree: the "Directory" element it shows (the
/// document root for the root item) and the folder's name.
class YPresetFolderItem : public YTreeItem
{
public:
    YPresetFolderItem(YXMLNode* element, const YString& text) : element(element), text(text) {}
    /// Builds the child items from element's "Directory" children, sorted by name ignoring case
    /// and accents; outside maintenance mode the randomizer folders are left out. A folder without
    /// "Name" throws `YException`.
    void BuildPresetFolders(YXMLNode& folder);
    /// This item or the first below it (depth first) that shows element; null for none.
    YPresetFolderItem* FindByData(const YXMLNode* folder);
    YString GetName() const override { return text; }

    YXMLNode* element;
    YString text;
};

/// The folder tree of the preset management window: a preset row dragged over it selects the
/// folder under the pointer, and dropped there moves the preset into that folder.
class YPresetFolderTree : public YTreeControl
{
public:
    YPresetFolderTree(YControl* parent, YPresetManagementWindow& window);
    bool OnDragOver(YControl& source, const YString& text, YPoint point) override;
    bool OnDrop(YControl& source, const YString& text, YPoint point) override;

private:
    YPresetManagementWindow& m_window;
};

/// One row of the preset list: its caption and the preset element it shows.
class YPresetListItem : public YPlainListItem
{
public:
    YPresetListItem(YSharedCaption caption, YXMLNode* element) : YPlainListItem(std::move(caption)), element(element) {}
    bool HasText() const override { return true; }
    YString GetText() const override { return GetCaption().GetText(); }
    YXMLNode* element;
};

/// The window in which the user organises the presets of one preset manager: the folders of its
/// document as a tree beside the presets of the selected folder (search, favourites, sorting,
/// information), the folder and preset commands below them, and backup, restore, export and
/// import. Every change is written to the preset file at once; after a failure the file is read
/// again and the window rebuilt, so that window, document and file agree. A manager has at most
/// one open window (`Toggle`). GUI thread.
class YPresetManagementWindow : public YControl
{
public:
    YPresetManagementWindow(YPresetManager& manager, YControl* parent);
    ~YPresetManagementWindow() override;

    /// Closes the manager's window when it is shown; otherwise replaces it by a new one and shows
    /// it (opened when open is set or parent's root was opened so).
    static YPresetManagementWindow* Toggle(YPresetManager& manager, YControl* parent, bool open);
    /// The manager's window, or null.
    static YPresetManagementWindow* Find(const YPresetManager& manager) noexcept;
    /// Deletes the manager's window, if any.
    static void Close(const YPresetManager& manager);

    void Arrange() override;
    /// Refills the list from the selected folder, the search text and the switches, makes the
    /// names in one listed folder unique (saved when any changed), enables the buttons.
    void Actualise() override;
    void LoadWindowState(YXMLNode& node) override;

    /// A new folder tree from the document, then Actualise.
    void Rebuild();
    /// Selects element's folder and its row.
    void SelectPreset(YXMLNode* element);
    /// Makes element the manager's current preset.
    void ShowPreset(YXMLNode& element);
    /// Moves the selected preset into the item's folder and saves.
    void MovePresetToFolder(YPresetFolderItem& item);

    // The commands (each shows its `YException`, and reloads and rebuilds where the document may
    // have changed).
    void LoadSelectedPreset();
    void LoadRandomPreset();
    void LoadPreviousPreset();
    void LoadNextPreset();
    void NewFolder();
    void RenameFolder();
    void DeleteFolder();
    void ShowAuthors();
    void AddPreset();
    void AddRandomPreset();
    void RandomRenamePreset();
    void RenamePreset();
    void ReplacePreset();
    void DeletePreset();
    void ToggleFavourite();
    void SortPresets();
    void MovePreset(int32_t from, int32_t to);
    void OnClearSearch();
    void OnEditInformation();
    void OpenAll();
    void CloseAll();
    void Backup();
    void Restore();
    void ExportFolder();
    void ImportFolder();

    /// The preset counts of a folder element: every preset at any depth, and those the filter
    /// matches ("name", a blank, "info"; all without a filter).
    static void CountFolderPresets(const YXMLNode& folder, const YTextSearchFilter* filter, int32_t& total,
                                   int32_t& matching);

    YPresetManager& GetManager() const noexcept { return m_manager; }
    YPresetFolderTree* GetTree() const noexcept { return m_tree; }
    YListBox* GetList() const noexcept { return m_list; }
    YEdit* GetSearchField() const noexcept { return m_search; }
    YEdit* GetInformationField() const noexcept { return m_info; }
    YPresetFolderItem* GetRootItem() const noexcept { return m_root; }
    bool IsNamedMode() const noexcept { return m_named; }
    /// The selected folder item (the root while none is).
    YPresetFolderItem* GetShownFolder() const noexcept;
    /// The element of the selected list row, or null.
    YXMLNode* GetSelectedElement() const;
    /// The list's rows as texts.
    std::vector<YString> GetRowTexts() const;
    /// A button of the window by its name, below pane (any pane for null), or null.
    YControl* FindCommand(const char* name, const YControl* pane = nullptr) const;
    YToolbarButton* FindToolbarButton(const char* name) const;

    /// The switches of the tool bars (bytes, as switches keep them).
    int8_t autoOpen = 0;
    int8_t showFavourites = 0;
    int8_t sortView = 0;

private:
    /// Runs a command; its `YException` is shown, and with reload the preset file is read again
    /// and the window rebuilt.
    void Guarded(bool reload, const std::function<void()>& body);
    YButton* AddButton(YControl& pane, int32_t row, const char* id, YSharedCaption caption, const char* help,
                       void (YPresetManagementWindow::*handler)());
    YToolbarButton& AddToolbar(YControl& target, const char* name, YSharedCaption caption, const char* help,
                               void (YPresetManagementWindow::*handler)(), int8_t* switchValue);
    void RunButton(YControlEventArgs& args);
    void OnTreeSelection(YListEventArgs& args);
    void OnListSelection(YListEventArgs& args);
    void OnListActivated(YListEventArgs& args);
    void OnListMoved(YListEventArgs& args);
    void OnSearchChanged(YControlEventArgs& args);
    void OnManagerDestroyed(YPresetEventArgs& args);
    /// Fills the list from the folder's own presets, or with recurse every preset below it (the
    /// filter applied); returns how many names it changed to make them unique.
    int32_t FillPresetList(YXMLNode& folder, bool recurse, const YTextSearchFilter* filter);
    void UpdateFolderCaptions(YPresetFolderItem& item, const YTextSearchFilter* filter);
    void UpdateInformationField();
    void BuildTree();
    /// The selected row's element when the row is valid, else null.
    YXMLNode* SelectedRowElement() const;
    bool AskAbout(const char* namedQuestion, const char* plainQuestion, YXMLNode& element);
    void AddPresetElement(bool randomName);
    /// Selects the row that pick gives for the row count and the selected row, and loads it.
    void LoadRowAt(int32_t (*pick)(int32_t count, int32_t current));

    YPresetManager& m_manager;
    bool m_named = false;
    bool m_maintenance = false;
    YPresetFolderItem* m_root = nullptr;
    YPresetFolderTree* m_tree = nullptr;
    YListBox* m_list = nullptr;
    YEdit* m_search = nullptr;
    YEdit* m_info = nullptr;
    YSplitter* m_splitter = nullptr;
    YButton* m_submit = nullptr;
    YXMLNode* m_pending = nullptr;
    bool m_listCoversFolders = false;
    std::vector<std::pair<YButton*, void (YPresetManagementWindow::*)()>> m_buttons;
    /// A tool-bar button with the command its click runs.
    struct ToolbarCommand : YEventListener
    {
        ToolbarCommand(YPresetManagementWindow& window, const YString& name, const YSharedCaption& caption,
                       int8_t* switchValue, void (YPresetManagementWindow::*handler)());
        void OnClick(YControlEventArgs& args);
        YPresetManagementWindow& window;
        YToolbarButton button;
        void (YPresetManagementWindow::*handler)();
    };
    std::vector<std::unique_ptr<ToolbarCommand>> m_toolbar;
};
