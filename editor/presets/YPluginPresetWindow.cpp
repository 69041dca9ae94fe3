/*
 * Shows the preset files of a plug-in as one or two lists and turns button clicks into file
 * operations. The constructor finds the preset folder, builds the lists with their buttons, fills
 * them and enters the window in a table by plug-in, through which Toggle finds it again. Each list
 * is filled from an array of names, and a selected row is turned back into a name by its index.
 * The commands run in Guarded, change the files or the active preset and then read the lists
 * again. Folders have to be filled before presets, since the preset path depends on the selected
 * folder.
 */
#include "editor/presets/YPluginPresetWindow.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YListBox.h"
#include "gui/standard/YListItem.h"
#include "gui/windows/YWindowsModule.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YCompareSlots.h"
#include "plugin/presets/YPluginPresets.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"

#include <map>
#include <string>

namespace
{

/// The open preset window of each plug-in.
std::map<YAudioPlugin*, YPluginPresetWindow*>& OpenWindows()
{
    // The table does not own the windows: the constructor enters a pointer and the destructor
    // takes it out.
    static std::map<YAudioPlugin*, YPluginPresetWindow*> s_windows;
    return s_windows;
}

YString WindowTitle(const YString& id)
{
    if (id.IsEmpty())
        return YString::FromLiteral("Presets");
    const YString upper = UpperAscii(id);
    return YFormatter(YString::FromLiteral("Presets for {0}")).Arg(upper.Ref()).GetResult();
}

/// Replaces the list's rows by the texts, then selects the row at selected (none below 0).
void ShowRows(YListBox& list, const YStringArray& texts, int32_t selected)
{
    auto* rows = new YListItemArray(true);
    for (int32_t i = 0; i < texts.Count(); ++i)
        rows->Add(new YPlainListItem(MakeSharedCaption(texts[i], 24)));
    list.SetModel(rows, true);
    // An index past the end is ignored too, so an empty list is not asked to select row 0.
    if (selected >= 0 && selected < texts.Count())
        list.SetSelected(selected, false);
    list.Actualise();
}

} // namespace

YString UpperAscii(const YString& text)
{
    // Works on a copy and shifts only a to z: 'c' is 2 past 'a' and becomes 'C'. Digits and
    // accented letters stay as they are, and the length does not change.
    std::u16string upper = text.ToStdU16();
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return YString(std::u16string_view(upper));
}

YPluginPresetWindow::YPluginPresetWindow(YControl* owner, YAudioPlugin& plugin, YPluginDescription& description,
                                         const YString& id)
    : YControl(YWindowsModule::WindowHostOf(owner), YString::FromLiteral("PluginPresets")),
      m_plugin(plugin), m_description(description), m_id(id)
{
    InitWindow(*this, owner, WindowTitle(id), false, {0, 0}, {300, 300}, false);
    SetMinimalClientSize(300, 300);
    // Found once and kept: the folder list, the preset list and new folders all build their paths
    // on it.
    m_folder = YPluginPresets(plugin, description).GetPresetFolder(id, false);
    m_foldersShown = YCompareSlots::ReadPresetFoldersAttribute(description) != 0;
    if (m_foldersShown)
    {
        m_folderList = new YListBox(this, YString::FromLiteral("Folders"));
        m_folderList->SetCaption(YString::FromLiteral("Folders"), 2);
        m_folderList->SelectionChanged().AddListener(this, &YPluginPresetWindow::OnFolderSelected);
        AddCommand(*m_folderList, "NewFolder", "New", &YPluginPresetWindow::OnNewFolder);
    }
    m_presetList = new YListBox(this, YString::FromLiteral("Presets"));
    if (m_foldersShown)
        m_presetList->SetCaption(YString::FromLiteral("Presets"), 2);
    m_presetList->ItemActivated().AddListener(this, &YPluginPresetWindow::OnPresetActivated);
    AddCommand(*m_presetList, "Load", "Load", &YPluginPresetWindow::OnLoad);
    AddCommand(*m_presetList, "NewPreset", "New", &YPluginPresetWindow::OnNewPreset);
    AddCommand(*m_presetList, "Replace", "Replace", &YPluginPresetWindow::OnReplace);
    AddCommand(*m_presetList, "Delete", "Delete", &YPluginPresetWindow::OnDelete);
    AddCloseButton(YSharedCaption());
    if (m_foldersShown)
    {
        auto* side = new YSideLayout(*this, YSideLayout::kLeft);
        side->AddControl(*m_folderList);
        side->AddControl(*m_presetList);
        // Has to come before FillPresets, which lists the folder whose row is selected here.
        FillFolders();
    }
    else
    {
        SetClientControl(m_presetList);
    }
    FillPresets();
    // Entered last, so a constructor that throws leaves no pointer to a dead window in the table.
    OpenWindows()[&m_plugin] = this;
}

YPluginPresetWindow::~YPluginPresetWindow()
{
    auto& windows = OpenWindows();
    const auto found = windows.find(&m_plugin);
    // Removes the entry only when it is this window's own; one that a later window of the same
    // plug-in has taken over stays.
    if (found != windows.end() && found->second == this)
        windows.erase(found);
}

YPluginPresetWindow* YPluginPresetWindow::Find(YAudioPlugin& plugin) noexcept
{
    const auto found = OpenWindows().find(&plugin);
    return found != OpenWindows().end() ? found->second : nullptr;
}

void YPluginPresetWindow::Toggle(YControl& owner, YAudioPlugin& plugin, YPluginDescription& description, const YString& id)
{
    try
    {
        if (YPluginPresetWindow* open = Find(plugin))
        {
            // Decides between closing and replacing. A window that is hidden or has no size does
            // not count as shown, so the click opens a new one instead of seeming to do nothing.
            const bool shown = open->HasFlag(YControlFlag::HasSystemWindow) && open->GetWidth() > 0 &&
                               open->GetHeight() > 0 && open->IsWindowVisible();
            open->BeforeCloseWindow();
            // The destructor also clears the table entry, so the new window below finds the
            // plug-in's place free.
            delete open;
            if (shown)
                return;
        }
        auto* window = new YPluginPresetWindow(&owner, plugin, description, id);
        window->ShowSystemWindow();
    }
    catch (const YException& e)
    {
        YMessageDialog::ShowError(&owner, MakeSharedCaption(e.Message(), 24), YString());
    }
}

YButton* YPluginPresetWindow::AddCommand(YControl& list, const char* id, const char* caption,
                                         void (YPluginPresetWindow::*handler)(YControlEventArgs&))
{
    YSideLayout* side = nullptr;
    // Looks for the side layout that an earlier command has put on this list. The first command
    // creates the bottom bar and later ones join it, in the order of the calls.
    for (int32_t i = 0; i < list.GetLayoutCount() && side == nullptr; ++i)
        side = dynamic_cast<YSideLayout*>(list.GetLayout(i));
    if (side == nullptr)
        side = new YSideLayout(list, YSideLayout::kBottom);
    auto* button = new YButton(&list, YString(id), MakeSharedCaption(caption, 24));
    side->AddControl(*button);
    button->GetEvent(kLeftClick).AddListener(this, handler);
    return button;
}

template <typename Body> void YPluginPresetWindow::Guarded(Body&& body)
{
    // Only YException is caught here; anything else passes on to the caller. An early return in
    // the body simply ends the command.
    try
    {
        body();
    }
    catch (const YException& e)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(e.Message(), 24), YString());
    }
}

YString YPluginPresetWindow::SelectedFolder() const
{
    if (m_folderList == nullptr)
        return YString();
    const int32_t selected = m_folderList->GetSelected();
    // Row 0 is "Root", so the folder at index i stands in row i + 1. With the folders "Bass" and
    // "Lead", row 2 gives "Lead", while row 0 and no selection (-1) give the empty text.
    return selected >= 1 && selected <= m_folderNames.Count() ? m_folderNames[selected - 1] : YString();
}

void YPluginPresetWindow::FillFolders()
{
    if (m_folderList == nullptr)
        return;
    m_folderNames.Clear();
    YStringArray listed;
    YFile::AddToFileList(true, false, m_folder, m_folder, false, listed);
    // The test for an empty text comes first, because the next one reads the first character.
    for (int32_t i = 0; i < listed.Count(); ++i)
        if (!listed[i].IsEmpty() && listed[i][0] != u'@')
            m_folderNames.Add(listed[i]);
    YStringArray rows;
    rows.Add(YString::FromLiteral("Root"));
    int32_t selected = 0;
    const YString& current = m_description.ActiveFolders()[m_description.FindPresetId(m_id)];
    for (int32_t i = 0; i < m_folderNames.Count(); ++i)
    {
        rows.Add(m_folderNames[i]);
        // The first match without regard to case wins: a match at index 1 selects row 2. If the
        // active folder is empty or no longer listed, selected stays 0 and "Root" is shown.
        if (selected == 0 && !current.IsEmpty() && CompareNoCase(m_folderNames[i].Ref(), current.Ref()) == 0)
            selected = i + 1;
    }
    ShowRows(*m_folderList, rows, selected);
}

void YPluginPresetWindow::FillPresets()
{
    const YString path = YFile::JoinPath(m_folder, SelectedFolder());
    m_presetNames.Clear();
    YFileTypeList filter;
    filter.Add(YString::FromLiteral("Presets"), YString::FromLiteral("preset"));
    YStringArray listed;
    YFile::AddToFileList(false, true, path, path, false, listed, &filter);
    int32_t selected = -1;
    const YString& current = YPluginPresets(m_plugin, m_description).CurrentPresetName(m_id);
    for (int32_t i = 0; i < listed.Count(); ++i)
    {
        // One name is added per listed file, so index i means the same preset in listed, in
        // m_presetNames and in the rows.
        m_presetNames.Add(YFile::GetFileNameWithoutExtension(YFile::GetFileName(listed[i])));
        // The first file named like the current preset is selected; without one, selected stays -1
        // and no row is chosen.
        if (selected < 0 && m_presetNames[i] == current)
            selected = i;
    }
    ShowRows(*m_presetList, m_presetNames, selected);
}

void YPluginPresetWindow::OnFolderSelected(YListEventArgs&)
{
    Guarded([&] { FillPresets(); });
}

void YPluginPresetWindow::OnPresetActivated(YListEventArgs&)
{
    // OnLoad does not read its arguments, so an empty record is enough for a row activated in the
    // list.
    YControlEventArgs args;
    OnLoad(args);
}

void YPluginPresetWindow::OnNewFolder(YControlEventArgs&)
{
    Guarded([&] {
        YString name;
        if (!EditText(this, YString::FromLiteral("Create new preset folder"), name, true, AnyCharacterFilter, false))
            return;
        // The folder must stay below the preset folder, as every preset path does.
        YPluginPresets(m_plugin, m_description).GetPresetFilePath(name, YString::FromLiteral("x"), m_id);
        // Reached only when the path call above has returned; an exception there goes to Guarded
        // before any folder is created.
        YFile::CreatePath(YFile::JoinPath(m_folder, name));
        FillFolders();
        // Refilling the folders selects the active folder again, so the presets must be read anew
        // for that row.
        FillPresets();
    });
}

void YPluginPresetWindow::OnLoad(YControlEventArgs&)
{
    Guarded([&] {
        const int32_t selected = m_presetList->GetSelected();
        if (m_presetNames.Count() == 0 || selected < 0 || selected >= m_presetNames.Count())
            return;
        YPluginPresets presets(m_plugin, m_description);
        // Folder and name are stored first, because LoadPresetFile is given nothing but the id.
        m_description.ActiveFolders()[m_description.FindPresetId(m_id)] = SelectedFolder();
        presets.CurrentPresetName(m_id) = m_presetNames[selected];
        presets.LoadPresetFile(m_id);
        FillPresets();
    });
}

void YPluginPresetWindow::OnNewPreset(YControlEventArgs&)
{
    Guarded([&] {
        YString name;
        if (!EditText(this, YString::FromLiteral("Create new preset"), name, true, AnyCharacterFilter, false))
            return;
        YPluginPresets(m_plugin, m_description).SavePresetFile(SelectedFolder(), name, m_id);
        FillPresets();
    });
}

bool YPluginPresetWindow::ConfirmSelected(const char* question, YString& name)
{
    const int32_t selected = m_presetList->GetSelected();
    if (m_presetNames.Count() == 0 || selected < 0 || selected >= m_presetNames.Count())
        return false;
    // Set before the question is asked, so name is also filled when the answer is No; callers use
    // it only on true.
    name = m_presetNames[selected];
    // Kept in a local variable because the formatter receives only a Ref to the text.
    const YString format(question);
    YFormatter text(format.Ref());
    text.Arg(name.Ref());
    return YMessageDialog::AskYesNo(this, MakeSharedCaption(text, 24), false, YString());
}

void YPluginPresetWindow::OnReplace(YControlEventArgs&)
{
    Guarded([&] {
        YString name;
        if (!ConfirmSelected("Are you sure you want to replace preset '{0}'?", name))
            return;
        // Replacing is the same save as for a new preset, with the selected name in place of a
        // typed one.
        YPluginPresets(m_plugin, m_description).SavePresetFile(SelectedFolder(), name, m_id);
        FillPresets();
    });
}

void YPluginPresetWindow::OnDelete(YControlEventArgs&)
{
    Guarded([&] {
        YString name;
        if (!ConfirmSelected("Are you sure you want to delete preset '{0}'?", name))
            return;
        YFile::Delete(YPluginPresets(m_plugin, m_description).GetPresetFilePath(SelectedFolder(), name, m_id));
        FillPresets();
    });
}
