#pragma once

#include "gui/standard/YPanel.h"

class YButton;
class YEdit;

/// A one-line folder field: the edit "path" with the "select" button beside it, which opens a
/// `YDirectoryWindow` ("Select path") at the edit's folder and writes the chosen one back, relative
/// to the control's root folder ("" the root itself; full paths for an empty root). The control's
/// change event is posted when the text is edited and when a folder was chosen. GUI thread.
class YPathControl : public YPanel
{
public:
    YPathControl(YControl* parent, const YString& id, const YString& rootPath);

    const YString& GetText() const noexcept;
    void SetText(const YString& text);
    const YString& GetRootPath() const noexcept { return m_rootPath; }
    YEdit& GetEdit() const noexcept { return *m_edit; }
    YButton& GetSelectButton() const noexcept { return *m_select; }

    /// The "select" button: the folder window, started at the edit's path (never at its stored
    /// folder); "Ok" writes the chosen folder into the edit and posts the change event.
    void OnSelect();

private:
    void OnSelectClick(YControlEventArgs& args);
    void OnEditChanged(YControlEventArgs& args);

    YEdit* m_edit = nullptr;
    YString m_rootPath;
    YButton* m_select = nullptr;
};
