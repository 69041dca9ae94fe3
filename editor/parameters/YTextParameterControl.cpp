/*
 * Edits a text parameter through one child control, a file selector, a path field or a plain edit,
 * chosen by the parameter's kind at construction. The parameter's update event leads to
 * ShowParameter, which fills the child; the child's change events lead through a handler to
 * ApplyText, which writes the parameter. A flag and the last shown selection keep the first
 * direction from coming back as a user's edit. For the selector there is also a favourites menu,
 * whose entries are read from an XML file when the menu is filled and saved when one is added or
 * deleted.
 */
#include "editor/parameters/YTextParameterControl.h"

#include "editor/files/YFileSelector.h"
#include "editor/files/YPathControl.h"
#include "foundation/core/YException.h"
#include "foundation/text/YTextCompare.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YEdit.h"
#include "gui/windows/YWindowsModule.h"
#include "parameters/classes/YParameterText.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

constexpr int32_t kSelectorWidth = 400, kIconFavourites = 109, kIconDirectory = 42, kIconAboveText = 1;

YString Text(const char* literal)
{
    return YString::FromLiteral(literal);
}

const YHashedName& PathKey()
{
    // Built on first use, so it does not depend on the order in which statics of other source
    // files are initialized.
    static const YHashedName s_key = YHashedName::FromLiteral("Path");
    return s_key;
}

const YHashedName& GlobalKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("Global");
    return s_key;
}

void ShowError(YControl& owner, const YString& message)
{
    YMessageDialog::ShowError(&owner, MakeSharedCaption(message, 8), YString());
}

} // namespace

YTextParameterControl::YTextParameterControl(YControl* parent, const YString& id, YParameterText& parameter)
    : YPanel(parent, id, false), m_parameter(parameter)
{
    SetHelp(YString(parameter.GetHelpText()));
    // Exactly one of the three child pointers is set here, and later code tells the kind by
    // testing which one is not null.
    switch (parameter.GetKind())
    {
    case YParameterText::Kind::FileSelector:
        BuildFileSelector();
        break;
    case YParameterText::Kind::PathField:
        m_pathField = new YPathControl(this, Text("path"), parameter.GetBaseFolder());
        m_pathField->SetFlag(YControlFlag::UseParentHelp, true);
        m_pathField->GetEvent(kChange).AddListener(this, &YTextParameterControl::OnPathFieldChange);
        SetClientControl(m_pathField);
        break;
    case YParameterText::Kind::Plain:
        m_edit = new YEdit(this, Text("edit"), parameter.GetText(), false);
        m_edit->SetFlag(YControlFlag::UseParentHelp, true);
        m_edit->GetEvent(kChange).AddListener(this, &YTextParameterControl::OnEditChange);
        SetClientControl(m_edit);
        break;
    }
    parameter.GuiUpdateEvent().AddListener(this, &YTextParameterControl::OnParameterShown);
    // Registers this control with the parameter; the destructor compares against this link.
    parameter.SetControl(this);
    ShowParameter();
}

YTextParameterControl::~YTextParameterControl()
{
    // Another control may have been registered for the parameter since; detaching without the test
    // would cut that one's link.
    if (m_parameter.GetControl() == this)
        m_parameter.DetachControl();
}

void YTextParameterControl::BuildFileSelector()
{
    const bool custom = m_parameter.IsCustomPath();
    m_selector = new YFileSelector(this, Text("fileselector"), custom ? YString() : m_parameter.GetBaseFolder(),
                                   m_parameter.GetFileTypes(), kSelectorFlags);
    m_selector->SetMinimalClientSize(kSelectorWidth, m_selector->GetMinimalClientHeight());
    m_selector->SetFlag(YControlFlag::UseParentHelp, true);
    m_selector->GetEvent(kChange).AddListener(this, &YTextParameterControl::OnSelectorChange);
    SetClientControl(m_selector);

    // The check box is bound to this field, so it must hold the right state before the box is
    // made, and the toggle handler finds the new state already in it.
    m_custom = custom ? 1 : 0;
    auto* const row = new YSideLayout(*m_selector, YSideLayout::kBottom);
    m_customBox = new YCheckBox(m_selector, Text("CustomPath"), MakeSharedCaption("Custom path", 8), YBoolRef(&m_custom));
    m_customBox->GetEvent(kChange).AddListener(this, &YTextParameterControl::OnCustomPathToggled);
    row->AddControl(*m_customBox);
    m_favouritesButton = new YButton(m_selector, Text("Favourites"),
                                     MakeSharedIconTextCaption(Text("Favourites"), kIconFavourites, kIconAboveText));
    m_favouritesButton->SetHelp(
        Text("<name>Favourites</name> button lets you manage your personal favourites. Since you may have several "
             "file libraries installed on your system, it may be clumsy to search for them every time. Instead you "
             "can simply store them in favourites and then quickly go to the particular location without exploring "
             "the whole system."));
    m_favouritesButton->GetClickEvent().AddListener(this, &YTextParameterControl::OnFavouritesClick);
    row->AddControl(*m_favouritesButton);
}

void YTextParameterControl::GetHelpInfo(YHelpRecord& help)
{
    YPanel::GetHelpInfo(help);
}

// --- Showing the parameter ----------------------------------------------------------------------

void YTextParameterControl::RootSelector(bool custom)
{
    m_selector->SetRootPath(custom ? YString() : m_parameter.GetBaseFolder(), true);
}

void YTextParameterControl::ShowParameter()
{
    // Raised before any child is touched: the change handlers test it and ignore events that
    // arrive while the children are being filled.
    m_showing = true;
    const YString text = m_parameter.GetText();
    if (m_selector != nullptr)
    {
        const bool custom = m_parameter.IsCustomPath();
        m_custom = custom ? 1 : 0;
        // The box reads its state through the reference to m_custom, so a change of the field
        // needs a repaint to be seen.
        m_customBox->Invalidate();
        // The root is set before the file is selected, so the selection is made in the tree that
        // belongs to the current path mode.
        RootSelector(custom);
        const YString full = m_parameter.GetFullPath();
        if (!full.IsEmpty())
            m_selector->SelectFile(full);
        // Keeps what the selector really ended up with, not the parameter's text. If the file
        // could not be selected the two differ, and a late event for this same selection must
        // still not count as a pick.
        m_shownText = SelectedText();
    }
    else if (m_edit != nullptr)
        m_edit->SetText(text);
    else if (m_pathField != nullptr)
        m_pathField->SetText(YFile::GetRelativePath(text, m_parameter.GetBaseFolder()));
    m_showing = false;
}

void YTextParameterControl::OnParameterShown(YParameterEventArgs&)
{
    ShowParameter();
}

// --- The user's changes -------------------------------------------------------------------------

YString YTextParameterControl::SelectedText() const
{
    // The tree gives the folder and the list gives the file name; without a name the folder itself
    // is the text.
    const YString folder = m_selector->GetTree().GetNodePath(m_selector->GetTree().GetSelectedNode());
    const YString name = m_selector->GetList().GetCurrentName();
    const YString full = name.IsEmpty() ? folder : YFile::JoinPath(folder, name);
    // Depends on m_custom, so callers must have brought it up to date: the same file is a full
    // path in custom mode and otherwise a path relative to the base folder.
    return m_custom != 0 ? full : YFile::GetRelativePath(full, m_parameter.GetBaseFolder());
}

void YTextParameterControl::ApplyText(const YString& text, bool custom)
{
    // The selector, the check box, both text fields and the favourites all write through here.
    // Mode and text are both set before the single ApplyChange call, so the change is applied with
    // a matching pair.
    m_parameter.SetCustomPath(custom);
    m_parameter.SetText(text);
    m_parameter.ApplyChange(true, false, true);
}

void YTextParameterControl::OnSelectorChange(YControlEventArgs&)
{
    // The selector announces the selections made to show the parameter too, after the fact (and
    // maybe after the parameter moved on): only a pick other than the one shown is the user's.
    if (m_showing || m_selector->GetList().GetCount() == 0)
        return;
    const YString text = SelectedText();
    if (text == m_shownText)
        return;
    // Stored before applying, so that a repeated event for the same pick is dropped by the
    // comparison above.
    m_shownText = text;
    // With "a.png" shown and "b.png" picked, the pick is applied unless the parameter already
    // holds "b.png" in the same mode.
    if (text != m_parameter.GetText() || (m_custom != 0) != m_parameter.IsCustomPath())
        ApplyText(text, m_custom != 0);
}

void YTextParameterControl::OnCustomPathToggled(YControlEventArgs&)
{
    // The box has already switched the field, while the parameter still has its old mode; the full
    // path is therefore read from it before anything is applied.
    const bool custom = m_custom != 0;
    // The file stays chosen: the whole machine around it, or the base folder (its root when the
    // file lies outside).
    const YString full = m_parameter.GetFullPath();
    m_showing = true;
    RootSelector(custom);
    if (!full.IsEmpty())
        m_selector->SelectFile(full);
    m_showing = false;
    // Computed under the new mode, so the text changes form even when the same file stays
    // selected. It is applied without a comparison because the mode itself has changed.
    m_shownText = SelectedText();
    ApplyText(m_shownText, custom);
}

void YTextParameterControl::OnEditChange(YControlEventArgs&)
{
    if (!m_showing)
        ApplyText(m_edit->GetText(), false);
}

void YTextParameterControl::OnPathFieldChange(YControlEventArgs&)
{
    // The reverse of ShowParameter, which shows the text relative to the base folder: joining the
    // folder again gives the parameter the complete path.
    if (!m_showing)
        ApplyText(YFile::JoinPath(m_parameter.GetBaseFolder(), m_pathField->GetText()), false);
}

void YTextParameterControl::ShowFavouritesMenu()
{
    // The favourites work on the selector, also as the owner of their error messages, so the menu
    // must not open for the other two kinds.
    if (m_selector != nullptr)
        m_favourites.OpenMenu(m_selector);
}

void YTextParameterControl::OnFavouritesClick(YControlEventArgs&)
{
    ShowFavouritesMenu();
}

// --- Favourites ---------------------------------------------------------------------------------

YString YTextParameterControl::GetFavouritesPath() const
{
    const YString name = Text("FavoriteDirectories.xml");
    // Without a root, a module or a base name the list comes from the path that names no module;
    // otherwise it is looked up under the module's own name.
    const YWindowsModule* const module = GetRoot() != nullptr ? GetRoot()->GetModule() : nullptr;
    if (module != nullptr && !module->GetBaseName().IsEmpty())
        return YDataFolders::GetDataPath_File_User(module->GetBaseName(), name, false);
    return YDataFolders::GetDataPath_File_User(name, false);
}

void YTextParameterControl::YFavourites::FillMenu(YMenu& menu)
{
    // The results of the previous opening are dropped first, because MenuClosed and Write use
    // these lists by the indices handed out below.
    m_paths.Clear();
    m_global.clear();
    m_match = -1;
    m_loadError.Clear();
    YXMLNode document;
    const YString path = m_control.GetFavouritesPath();
    // A missing file is no error: the list stays empty and the menu offers only the item that
    // creates a favourite.
    if (YFile::Exists(path))
    {
        try
        {
            document.LoadFromFile(path);
        }
        catch (const YException& error)
        {
            // Offered as empty; the file is kept as it is.
            m_loadError = error.Message();
            // A failed load may have left some entries behind; they are removed so that no partial
            // list is offered.
            document.RemoveSubItems(Text("Dir"));
        }
    }
    const YString text = m_control.GetParameter().GetText();
    for (YXMLNode* dir = document.GetFirstChild(); dir != nullptr; dir = dir->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(dir->GetName(), Text("Dir")))
            continue;
        // Two forms are read: the path in an attribute or, without it, as the element's own text.
        const YString entry =
            dir->HasAttribute(PathKey()) ? dir->GetAttributeString(PathKey(), YString()) : dir->Value().GetString();
        const bool global = dir->HasAttribute(GlobalKey()) && dir->GetAttribute().GetInt() != 0;
        // Taken before the entry is added, so the count is the index it will get: with two entries
        // stored, a match on the third gives 2. Of several equal entries the last one counts.
        if (CompareNoCase(entry.Ref(), text.Ref()) == 0)
            m_match = m_paths.Count();
        m_paths.Add(entry);
        // Runs in step with m_paths; both are read with the same index.
        m_global.push_back(global);
    }
    // The item's value is the index, not its label, so an entry shown as "default" still applies
    // its empty path.
    for (int32_t i = 0; i < m_paths.Count(); ++i)
        menu.AddItem(new YMenuItem(m_paths[i].IsEmpty() ? Text("default") : m_paths[i], YString(), kIconDirectory,
                                   static_cast<uint64_t>(i)));
    // The action's value must be non-negative, or MenuClosed would drop it, and must lie outside
    // the entry indices, since it is tested before them.
    menu.AddItem(new YMenuItem(m_match < 0 ? Text("Create new favorite") : Text("Delete this favorite"), YString(), -1,
                               static_cast<uint64_t>(kFavouriteAction)));
}

void YTextParameterControl::YFavourites::MenuClosed(YMenu&, int64_t value, YControl*)
{
    if (value < 0)
        return;
    if (value == kFavouriteAction)
    {
        Write(m_match);
        return;
    }
    // With three entries only 0 to 2 pass. The test also guarantees that the narrowing to 32 bits
    // below loses nothing.
    if (value >= m_paths.Count())
        return;
    const auto i = static_cast<int32_t>(value);
    // A relative entry that leaves the base folder names no file; an absolute one is used only
    // when it is a regular file (the parameter hands out nothing else).
    m_control.ApplyText(m_paths[i], m_global[static_cast<size_t>(i)]);
    // ApplyText writes only the parameter; this brings the selector, the check box and the
    // remembered selection into line with the chosen entry.
    m_control.ShowParameter();
}

// A negative match adds the parameter's current text and mode as a new entry; otherwise match is
// the index of the entry to delete.
void YTextParameterControl::YFavourites::Write(int64_t match)
{
    // After a failed load the entries are unknown, so nothing is written; saving now would replace
    // the file with a list that lacks them.
    if (!m_loadError.IsEmpty())
    {
        ShowError(*m_control.m_selector, m_loadError);
        return;
    }
    try
    {
        // The file as it is now, its other elements kept; a new list when there is none.
        YXMLNode document;
        document.SetName(Text("FavoriteDirectories"));
        const YString path = m_control.GetFavouritesPath();
        if (YFile::Exists(path))
            document.LoadFromFile(path);
        const auto add = [&document](const YString& text, bool global) {
            auto* dir = new YXMLNode(&document, Text("Dir"));
            // Writes the attribute form, which FillMenu looks for first. Adding leaves the
            // existing elements alone, while deleting rewrites them all, so entries stored as
            // element text then change to this form.
            dir->SetAttribute(PathKey(), YVariant(text));
            dir->SetAttribute(GlobalKey(), YVariant(static_cast<int8_t>(global ? 1 : 0)));
        };
        if (match < 0)
            add(m_control.GetParameter().GetText(), m_control.GetParameter().IsCustomPath());
        else
        {
            // All entries are taken out and the rest put back from the list the menu was filled
            // with. With three entries and match 1, entries 0 and 2 are written in that order.
            document.RemoveSubItems(Text("Dir"));
            for (int32_t i = 0; i < m_paths.Count(); ++i)
                if (i != match)
                    add(m_paths[i], m_global[static_cast<size_t>(i)]);
        }
        // Comes last: an exception while loading or building the document skips it, and the file
        // on disk stays as it was.
        document.SaveXMLToFile(path, false);
    }
    catch (const YException& error)
    {
        ShowError(*m_control.m_selector, error.Message());
    }
}
