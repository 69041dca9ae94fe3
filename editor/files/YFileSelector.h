#pragma once

#include "editor/files/YDirectoryTree.h"
#include "editor/files/YFileListBox.h"
#include "gui/standard/YPanel.h"
#include "runtime/events/YEvent.h"

#include <cstdint>

class YFileTypeList;
class YSplitter;

/// The compound control through which the user picks a file below a root folder: the folder tree
/// "DirectoryTree" beside the list "FileList" of the selected folder's files, side by side in a
/// splitter. It filters the list by file types, follows dropped files, keeps tree and list in step
/// and tells its owner of folder changes, clicks and double clicks. It owns no files. Paths given
/// to `SetPath` and `SelectRelativeFile` are relative to the root ("" the root itself; with an
/// empty root, the whole machine, they are full paths). GUI thread.
class YFileSelector : public YPanel
{
public:
    /// Construction flags.
    static constexpr uint16_t kCaptions = 0x01;      ///< small captions over tree and list
    static constexpr uint16_t kFolderButtons = 0x02; ///< the tree's folder tool buttons
    static constexpr uint16_t kFileButtons = 0x04;   ///< the list's "Rename" and "Delete"
    static constexpr uint16_t kExtendedTree = 0x08;  ///< folder icons and ".dirsettings"
    static constexpr uint16_t kFileIcons = 0x10;     ///< file icons in the list
    static constexpr uint16_t kNoSingleTypeIcons = 0x20; ///< no icons for one extension in all
    static constexpr uint16_t kListOnly = 0x40;      ///< no splitter, the tree hidden
    static constexpr uint16_t kStepButtons = 0x80;   ///< "Previous", "Random", "Next" over the list
    /// The flags of the file selection window and of the "fileselector" element.
    static constexpr uint16_t kWindowFlags = 62;

    /// fileTypes (null: every file) is not owned and must outlive the selector.
    YFileSelector(YControl* parent, const YString& id, const YString& rootPath, const YFileTypeList* fileTypes,
                  uint16_t flags);

    /// Refills the list from the current folder (the selected one, else the root) and selects
    /// the entry of that file name ("" none); a folder that does not exist leaves the list
    /// disabled and empty.
    void Refresh(const YString& entryName);
    /// Goes to a folder relative to the root, silently, and selects the entry; when the folder is
    /// already the selected one only the entry is selected.
    void SetPath(const YString& relativePath, const YString& entryName);
    /// A new root folder (titled by its path with pathAsTitle); nothing when it is the root.
    void SetRootPath(const YString& fullPath, bool pathAsTitle);
    /// Goes to a folder, or to a file's folder selecting the file.
    void SelectFile(const YString& fullPath);
    void SelectRelativeFile(const YString& relativePath);
    /// Replaces the filter (null: every file); the current file stays selected when still shown.
    void SetFileTypes(const YFileTypeList* fileTypes);
    void SetMinimalRows(int32_t rows);
    /// Selects the list's entry step rows on from the current one (none counts as -1), clamped
    /// to the list, and announces it as a double click does; nothing with fewer than two entries.
    void StepFile(int32_t step);
    /// Selects a random entry (the framework's shared random state), announced the same way.
    void SelectRandomFile();

    YDirectoryTree& GetTree() const noexcept { return *m_tree; }
    YFileListBox& GetList() const noexcept { return *m_list; }
    const YFileTypeList* GetFileTypes() const noexcept { return m_fileTypes; }
    uint16_t GetFlags() const noexcept { return m_flags; }
    /// The root given at construction was empty: the owner stores and restores the root.
    bool IsRootFree() const noexcept { return m_rootFree; }
    /// The folder selected in the tree changed (the tree's argument).
    YEvent<YListEventArgs>& OnPathChanged() noexcept { return m_pathChanged; }
    /// The list was clicked.
    YEvent<YControlEventArgs>& OnSelectionChanged() noexcept { return m_selectionChanged; }
    /// The list was double-clicked on a current entry (the selector as argument).
    YEvent<YControlEventArgs>& OnFileActivated() noexcept { return m_fileActivated; }

    int32_t GetResizeMode() override { return kResizeX | kResizeY; }
    void Arrange() override;
    void GetHelpInfo(YHelpRecord& help) override;
    /// The first dropped path is selected when the selector is enabled.
    bool AcceptFiles(const YStringArray& files) override;
    /// The tree's folder first, then the list's own state on the refilled list.
    void LoadWindowState(YXMLNode& node) override;

private:
    void OnTreeSelection(YListEventArgs& args);
    void OnListDoubleClick(YControlEventArgs& args);
    void PostChange(YListEventArgs& args);
    void PostChangeOf(YControlEventArgs& args);
    void OnStepButton(YControlEventArgs& args);
    void AddStepButtons();
    /// Selects entry index of the list, then posts the change and the activation.
    void ActivateEntry(int32_t index);
    /// The full path of the current folder: the selected node's, else the root's.
    YString CurrentFolder() const;

    const YFileTypeList* m_fileTypes;
    uint16_t m_flags;
    bool m_rootFree;
    YSplitter* m_splitter = nullptr;
    YDirectoryTree* m_tree = nullptr;
    YFileListBox* m_list = nullptr;
    YEvent<YListEventArgs> m_pathChanged;
    YEvent<YControlEventArgs> m_selectionChanged;
    YEvent<YControlEventArgs> m_fileActivated;
};
