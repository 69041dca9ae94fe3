#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YAudioPlugin;
class YButton;
class YListBox;
class YPluginDescription;
struct YControlEventArgs;
struct YListEventArgs;

/// The text with its ASCII letters in upper case, as preset ids are shown.
YString UpperAscii(const YString& text);

/// The plug-in's preset window for one preset id: a list of the sub folders of the id's user
/// preset folder ("Root" first; the "@" folders of further ids left out; absent when the
/// description's "presetfolders" is 0), the presets of the selected folder, and buttons that
/// create folders and load, create, replace and delete presets. The plug-in has at most one open
/// (`Toggle`). GUI thread.
class YPluginPresetWindow : public YControl
{
public:
    /// Builds the window over the owner's window, its lists filled; hidden until shown.
    YPluginPresetWindow(YControl* owner, YAudioPlugin& plugin, YPluginDescription& description, const YString& id);
    ~YPluginPresetWindow() override;

    /// Closes the plug-in's open preset window when one is shown; otherwise replaces it by a new
    /// one for the id and shows that. A `YException` is shown over the owner.
    static void Toggle(YControl& owner, YAudioPlugin& plugin, YPluginDescription& description, const YString& id);
    /// The plug-in's open preset window, or null.
    static YPluginPresetWindow* Find(YAudioPlugin& plugin) noexcept;

    /// The commands of the buttons and lists; every `YException` is shown, the window stays.
    void OnNewFolder(YControlEventArgs& args);
    void OnLoad(YControlEventArgs& args);
    void OnNewPreset(YControlEventArgs& args);
    void OnReplace(YControlEventArgs& args);
    void OnDelete(YControlEventArgs& args);

    /// The sub folders and the presets of the selected folder as the lists show them.
    void FillFolders();
    void FillPresets();
    /// The selected folder: empty for "Root" or without a folder list.
    YString SelectedFolder() const;

    YListBox* GetFolderList() const noexcept { return m_folderList; }
    YListBox* GetPresetList() const noexcept { return m_presetList; }
    const YStringArray& GetFolderNames() const noexcept { return m_folderNames; }
    const YStringArray& GetPresetNames() const noexcept { return m_presetNames; }
    const YString& GetPresetId() const noexcept { return m_id; }

private:
    void OnFolderSelected(YListEventArgs& args);
    void OnPresetActivated(YListEventArgs& args);
    /// Runs a command, showing its `YException` over the window.
    template <typename Body> void Guarded(Body&& body);
    /// The selected preset's name and the user's Yes to the question about it ("{0}": the
    /// name); false without a selected preset.
    bool ConfirmSelected(const char* question, YString& name);
    YButton* AddCommand(YControl& list, const char* id, const char* caption, void (YPluginPresetWindow::*handler)(YControlEventArgs&));

    YAudioPlugin& m_plugin;
    YPluginDescription& m_description;
    YString m_id;
    YString m_folder;
    bool m_foldersShown = true;
    YListBox* m_folderList = nullptr;
    YListBox* m_presetList = nullptr;
    YStringArray m_folderNames;
    YStringArray m_presetNames;
};
