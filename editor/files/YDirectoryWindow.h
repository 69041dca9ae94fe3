#pragma once

#include "gui/controls/YControl.h"

class YDirectoryTree;
class YPanel;

/// The modal window in which the user picks a folder: the folder tree "tree" with its folder
/// buttons (and, for the whole machine, the quick-access, "Drives" and "Favourites" buttons), the
/// caller's panel "custom" under it and, when asked, "Ok" and "Cancel". Named "Directory_" and the
/// caller's suffix, it keeps its size, position, root and folder; the stored root and folder are
/// applied once, at the first state load. GUI thread.
class YDirectoryWindow : public YControl
{
public:
    YDirectoryWindow(YControl* parent, const YString& nameSuffix, const YString& title, const YString& rootPath,
                     bool withOkCancel);

    /// Shows the window modally: 1 when "Ok" closed it, 2 for "Cancel", else closed otherwise.
    int32_t ExecuteModal();
    /// The chosen folder: the selected one, else the root.
    YString GetFolder() const;

    YDirectoryTree& GetTree() const noexcept { return *m_tree; }
    YPanel& GetCustomPanel() const noexcept { return *m_custom; }
    /// Null without "Ok" and "Cancel".
    YButton* GetOkButton() const noexcept { return m_ok; }
    YButton* GetCancelButton() const noexcept { return m_cancel; }

    /// The window's own state, then "Root" and "Path", the full paths of the root and the folder.
    bool StoreWindowState(YXMLNode& node) override;
    /// The window's own state, the stored root and folder (once), then the window's change event
    /// runs at once with the window.
    void LoadWindowState(YXMLNode& node) override;

private:
    YDirectoryTree* m_tree = nullptr;
    YPanel* m_custom = nullptr;
    YButton* m_ok = nullptr;
    YButton* m_cancel = nullptr;
};
