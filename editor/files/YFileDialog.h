#pragma once

#include "gui/controls/YControl.h"
#include "gui/standard/YItemListControl.h"
#include "runtime/events/YEvent.h"
#include "runtime/files/YFileTypeList.h"

#include <cstdint>
#include <memory>

class YButton;
class YEdit;
class YFileSelector;
class YMenu;
class YPanel;

/// The framework's modal window for choosing a file to open or a name to save under, named
/// "File_" followed by the caller's name so that each name keeps its folder, filter, file name,
/// size and position: a path row ("path" and the Locate button), the file selector
/// "fileselector", in save mode the file name field "filename", with two or more file types the
/// "filter" button and its menu, the caller's option panel "custom", and "ok" and "cancel". It
/// refuses to close without a file and asks before a save replaces one. A cancelled window keeps
/// the stored state as it was. GUI thread.
class YFileDialog : public YControl
{
public:
    static constexpr int32_t kOpen = 0;
    static constexpr int32_t kSave = 1;

    /// fileTypes (null: every file) is the caller's and must outlive the window.
    YFileDialog(YControl* parent, const YString& name, int32_t mode, const YString& title,
                const YFileTypeList* fileTypes, const YString& rootPath, uint16_t selectorFlags);
    ~YFileDialog() override;

    /// Shows the window modally: 1 when a file was chosen, 2 for "Cancel", else closed otherwise.
    int32_t ExecuteModal();
    /// The chosen name without folder: the current file's in open mode; in save mode the typed
    /// text, with the single extension of the current type appended.
    YString GetFileName() const;
    /// The folder the name belongs to: the selected one, else the root.
    YString GetFolder() const;
    /// Goes to a folder relative to the root when it exists; else nothing changes.
    void SetPath(const YString& relativePath);
    /// Selects the file of that name and, in save mode, puts the name into the field.
    void SetFileName(const YString& name);
    /// Makes the type at index the filter (an index outside the caller's list is ignored).
    void SetFilterIndex(int32_t index);
    int32_t GetFilterIndex() const noexcept { return m_filterIndex; }
    /// "{name} ({extensions})", the name alone for a type without extensions.
    YString GetFilterCaption(int32_t index) const;
    /// What "Ok" does: closes with 1 when a file is chosen (asking before a save replaces one),
    /// else tells the user "You have to select a file.".
    void Confirm();
    /// Opens the filter menu "FilterMenu" (two or more types) and applies the choice.
    void ShowFilterMenu();

    YFileSelector& GetSelector() const noexcept { return *m_selector; }
    YEdit& GetPathField() const noexcept { return *m_pathField; }
    /// Null in open mode.
    YEdit* GetFileNameField() const noexcept { return m_fileNameField; }
    /// Null with fewer than two file types.
    YButton* GetFilterButton() const noexcept { return m_filterButton; }
    YButton* GetLocateButton() const noexcept { return m_locateButton; }
    YPanel& GetCustomPanel() const noexcept { return *m_custom; }
    YButton& GetOkButton() const noexcept { return *m_ok; }
    YButton& GetCancelButton() const noexcept { return *m_cancel; }
    /// The last filter menu shown, or null.
    YMenu* GetFilterMenu() const noexcept { return m_filterMenu.get(); }
    bool IsSaveMode() const noexcept { return m_saveMode; }
    /// Posted when a file entry was double-clicked.
    YEvent<YControlEventArgs>& OnFileChosen() noexcept { return m_fileChosen; }

    /// The window's own state, then "Selector", "Custom", "filterindex", "RootPath" (free roots
    /// only), "Path" and "FileName".
    bool StoreWindowState(YXMLNode& node) override;
    void LoadWindowState(YXMLNode& node) override;

private:
    /// The caller's type at the filter index, null without types.
    const YFileType* CurrentType() const noexcept;
    /// The one extension of the current type, empty unless it has exactly one.
    YString SingleExtension() const;
    void ApplyFilter();
    void UpdatePathField();
    void TakeListName();
    void Close(int32_t result);
    void OnPathEnter(YControlEventArgs& args);
    void OnLocate(YControlEventArgs& args);
    void OnFilterClick(YControlEventArgs& args);
    void OnOkClick(YControlEventArgs& args);
    void OnPathChanged(YListEventArgs& args);
    void OnSelectionChanged(YControlEventArgs& args);
    void OnFileActivated(YControlEventArgs& args);

    YEdit* m_pathField = nullptr;
    YButton* m_locateButton = nullptr;
    YFileSelector* m_selector = nullptr;
    YEdit* m_fileNameField = nullptr;
    YButton* m_filterButton = nullptr;
    YPanel* m_custom = nullptr;
    std::unique_ptr<YMenu> m_filterMenu;
    const YFileTypeList* m_fileTypes;
    int32_t m_filterIndex = 0;
    YFileTypeList m_currentFilter;
    bool m_saveMode;
    YButton* m_ok = nullptr;
    YButton* m_cancel = nullptr;
    YEvent<YControlEventArgs> m_fileChosen;
};
