/*
 * Builds a modal file window around a YFileSelector, checks the user's choice and keeps the
 * window's state in XML. In save mode the name comes from an edit field that follows the list's
 * selection, in open mode straight from the list; GetFolder and GetFileName supply the two halves
 * of the path that Confirm and Close test. Ok runs Confirm, which validates and then calls Close,
 * while an activated list entry goes to Close directly. The filter index decides both what the
 * list shows and which extension is added to or stripped from names, so it has to be set before a
 * name is.
 */
#include "editor/files/YFileDialog.h"

#include "editor/files/YFileNames.h"
#include "editor/files/YFileSelector.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YStringArray.h"
#include "foundation/text/YTextCompare.h"
#include "graphics/stml/YStmlDocument.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YLabel.h"
#include "gui/standard/YPanel.h"
#include "gui/windows/YWindowsModule.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"

#include <limits>

namespace
{

// Results passed to Close and returned by ExecuteModal. Zero is kept free there for a modal run
// that ended without a result.
constexpr int32_t kModalOk = 1, kModalCancel = 2;
constexpr int32_t kMinimalWidth = 600, kFieldBorder = 4, kButtonHeight = 24, kLocateWidth = 50, kWindowRows = 16;
constexpr int32_t kIconSearch = 121;
constexpr uint8_t kTextCaption = 8;

YString Text(const char* literal)
{
    return YString::FromLiteral(literal);
}

// "LoadAudio" becomes "File_LoadAudio". Two windows given the same name get the same identifier,
// which is how a save and an open window can share stored state.
YString WindowName(const YString& name)
{
    YString id = YString::FromLiteral("File_");
    id.Append(name.Ref());
    return id;
}

// An optional '-' and the digits up to the first other character; false without a digit.
bool ParseLeadingInt(const YString& text, int32_t& value)
{
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative)
        ++i;
    // Sixty-four bits leave room for the digit that passes the int32 limit, because the loop gives
    // up as soon as that happens. For "-12abc" it stops at 'a' with 12 and the result is -12.
    int64_t number = 0;
    const int32_t first = i;
    for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        if ((number = number * 10 + (text[i] - u'0')) > std::numeric_limits<int32_t>::max())
            return false;
    // The index has not moved past the optional sign, so "", "-" and "abc" end here. The caller's
    // value stays untouched, as it does on overflow.
    if (i == first)
        return false;
    // The limit was tested before the sign is applied, so the smallest accepted number is
    // -2147483647 and the negation always fits.
    value = static_cast<int32_t>(negative ? -number : number);
    return true;
}

} // namespace

// Creates the controls in dependency order: the path field before the selector, whose events write
// into it, and the selector before the filter, which is applied to it at once. The optional
// controls stay null when they don't apply, so other methods test m_fileNameField and
// m_filterButton before use. The fileTypes pointer is kept, not copied.
YFileDialog::YFileDialog(YControl* parent, const YString& name, int32_t mode, const YString& title,
                         const YFileTypeList* fileTypes, const YString& rootPath, uint16_t selectorFlags)
    : YControl(YWindowsModule::WindowHostOf(parent), WindowName(name)),
      m_fileTypes(fileTypes), m_saveMode(mode == kSave)
{
    InitWindow(*this, parent, title, false, {0, 0}, {0, 0}, false);
    // StoreWindowState writes the selector and the custom panel under its own keys, so the general
    // storing of sub-controls is switched off.
    SetFlag(YControlFlag::SaveSubControlState, false);
    SetFlag(YControlFlag::SaveStateOnConfirmation, true);
    SetMinimalClientSize(kMinimalWidth, GetMinimalClientHeight());
    SetHelp(Text("<name>File selection window</name> serves to select a file to save or load data. You can see a file "
                 "selector in the middle of the window. The file selector contains a directory tree that you use to "
                 "move across the file system. In many cases the range is limited to a sub-tree to maintain better "
                 "organisation. Next to the tree you can see the list of files present in the selected directory. "
                 "There is a splitter between both of them that you can use to change the width of both of the "
                 "lists."));

    const bool listOnly = (selectorFlags & YFileSelector::kListOnly) != 0;
    auto* const top = new YSideLayout(*this, YSideLayout::kTop);
    m_pathField = new YEdit(this, Text("path"), YString(), true);
    m_pathField->SetLayoutBorder(0, kFieldBorder);
    m_pathField->SetHelp(Text("<name>Path</name> contains the current path. Write a different one and press Enter to "
                              "jump into it."));
    m_pathField->GetEnterEvent().AddListener(this, &YFileDialog::OnPathEnter);
    AddLabel(*this, MakeSharedCaption("Path", kTextCaption), *m_pathField);
    // The path field is hidden rather than left out, because UpdatePathField and GetPathField
    // dereference it unconditionally. The Locate button is not created in this case and its getter
    // returns null.
    if (listOnly)
        m_pathField->SetVisible(false);
    else
    {
        m_locateButton = new YButton(this, YString(), MakeSharedIconCaption(kIconSearch, kTextCaption));
        m_locateButton->SetMinimalClientSize(kLocateWidth, m_locateButton->GetMinimalClientHeight());
        m_locateButton->SetLayoutRatio(0, m_locateButton->GetLayoutRatioY());
        m_locateButton->SetHelp(Text("<name><img icon=search> Locate</name> button shows the selected folder in "
                                     "system explorer/finder."));
        m_locateButton->GetClickEvent().AddListener(this, &YFileDialog::OnLocate);
        top->AddControl(*m_locateButton);
    }

    m_selector = new YFileSelector(this, Text("fileselector"), rootPath, fileTypes, selectorFlags);
    m_selector->SetMinimalRows(kWindowRows);
    SetClientControl(m_selector);
    m_selector->OnPathChanged().AddListener(this, &YFileDialog::OnPathChanged);
    m_selector->OnSelectionChanged().AddListener(this, &YFileDialog::OnSelectionChanged);
    m_selector->OnFileActivated().AddListener(this, &YFileDialog::OnFileActivated);

    YLabel* fileNameLabel = nullptr;
    if (m_saveMode)
    {
        m_fileNameField = new YEdit(this, Text("filename"), YString(), true);
        m_fileNameField->SetLayoutBorder(kFieldBorder, kFieldBorder);
        m_fileNameField->SetHelp(Text("<name>Filename</name> contains the current filename into which to save data. "
                                      "It is modified automatically when you select an existing file or you can "
                                      "modify it manually."));
    }
    // A single type offers no choice, so there is no button and the selector keeps the caller's
    // list it was constructed with. From two types on, ApplyFilter replaces that list with the
    // current type alone.
    if (fileTypes != nullptr && fileTypes->Count() >= 2)
    {
        m_filterButton = new YButton(this, Text("filter"), MakeSharedCaption("Filter", kTextCaption));
        m_filterButton->SetHelp(Text("<name>Filter</name> button changes the current filter, which modifies the set "
                                     "of files shown in the file list based on their extension."));
        m_filterButton->GetClickEvent().AddListener(this, &YFileDialog::OnFilterClick);
        ApplyFilter();
    }
    m_custom = new YPanel(this, Text("custom"), false);

    m_ok = new YButton(this, Text("ok"), MakeSharedCaption("Ok", 24));
    m_ok->SetMinimalClientSize(m_ok->GetMinimalClientWidth(), kButtonHeight);
    m_ok->MakeDefaultButton();
    // Ok gets a listener instead of a modal value, so that Confirm can refuse and leave the window
    // open. Cancel carries its result in modalValue and needs no handler.
    m_ok->GetClickEvent().AddListener(this, &YFileDialog::OnOkClick);
    m_cancel = new YButton(this, Text("cancel"), MakeSharedCaption("Cancel", 24));
    m_cancel->modalValue = kModalCancel;
    m_cancel->SetMinimalClientSize(m_cancel->GetMinimalClientWidth(), kButtonHeight);

    auto* const buttons = new YSideLayout(*this, YSideLayout::kBottom);
    buttons->AddControl(*m_ok);
    buttons->AddControl(*m_cancel);
    (new YSideLayout(*this, YSideLayout::kBottom))->AddControl(*m_custom);
    if (m_filterButton != nullptr)
        (new YSideLayout(*this, YSideLayout::kBottom))->AddControl(*m_filterButton);
    if (m_saveMode)
    {
        auto* const row = new YSideLayout(*this, YSideLayout::kBottom);
        fileNameLabel = new YLabel(this, Text("filenamelabel"), MakeSharedCaption("Filename", kTextCaption));
        fileNameLabel->SetLayoutRatio(0, 0);
        row->AddControl(*fileNameLabel);
        row->AddControl(*m_fileNameField);
        m_fileNameField->SetLayoutRatio(100, m_fileNameField->GetLayoutRatioY());
        m_fileNameField->SetFocus();
    }
    else
        m_selector->GetList().SetFocus();
    // Done last, when the controls that determine the minimal size exist. A window without a
    // parent, or one whose parent is the root, is not centred here.
    if (parent != nullptr && !parent->IsRoot())
    {
        ComputeMinimalSize();
        CenterOnOwner(*parent, false);
    }
}

// Defined here because the header only forward-declares YMenu, and destroying the unique_ptr
// member needs the complete type.
YFileDialog::~YFileDialog() = default;

int32_t YFileDialog::ExecuteModal()
{
    // Without a system window the modal loop is skipped and treated like a loop that ended with 0;
    // both cases go on to the responder below.
    const int32_t code = HasFlag(YControlFlag::HasSystemWindow) ? DoModal() : 0;
    if (code != 0)
        return code;
    // Nobody gave the window input: the scripted answer closes it (as the window frame would).
    return YModalResponder::Answer(*this, kModalCancel);
}

// --- Names and filters --------------------------------------------------------------------------

const YFileType* YFileDialog::CurrentType() const noexcept
{
    // Covers a missing list as well as an empty one, where the initial index 0 is already out of
    // range.
    if (m_fileTypes == nullptr || m_filterIndex < 0 || m_filterIndex >= m_fileTypes->Count())
        return nullptr;
    return &(*m_fileTypes)[m_filterIndex];
}

// With "csv" this gives "csv"; with "csv;txt" or no extension at all it gives an empty string,
// since there is no single extension to add. GetFileName and SetFileName both rely on it, so that
// what one strips the other puts back.
YString YFileDialog::SingleExtension() const
{
    const YFileType* const type = CurrentType();
    return type != nullptr && type->GetExtensions().Count() == 1 ? type->GetExtensions()[0] : YString();
}

YString YFileDialog::GetFileName() const
{
    if (m_fileNameField == nullptr)
        return m_selector->GetList().GetCurrentName();
    YString name = m_fileNameField->GetText();
    // With the type "csv" the field text "points" gives "points.csv". With several extensions the
    // typed text is returned unchanged and the user has to type the extension.
    const YString extension = SingleExtension();
    if (!extension.IsEmpty())
    {
        name.Append(YString::FromLiteral(".").Ref());
        name.Append(extension.Ref());
    }
    return name;
}

YString YFileDialog::GetFolder() const
{
    const YDirectoryTree& tree = m_selector->GetTree();
    return tree.GetNodePath(tree.GetSelectedNode());
}

YString YFileDialog::GetFilterCaption(int32_t index) const
{
    if (m_fileTypes == nullptr || index < 0 || index >= m_fileTypes->Count())
        return YString();
    const YFileType& type = (*m_fileTypes)[index];
    // A type "CSV files" with the extensions csv and txt reads "CSV files (csv;txt)". The same
    // caption labels the filter button and the menu rows.
    const YString extensions = type.GetExtensions().Join(YString::FromLiteral(";"));
    if (extensions.IsEmpty())
        return type.GetName();
    return YFormatter(YString::FromLiteral("{0} ({1})")).Arg(type.GetName()).Arg(extensions).GetResult();
}

void YFileDialog::SetFilterIndex(int32_t index)
{
    if (m_fileTypes == nullptr || index < 0 || index >= m_fileTypes->Count())
        return;
    // The index is stored even without a filter button, because CurrentType uses it for the
    // extension of a saved name. ApplyFilter dereferences the button, hence the test.
    m_filterIndex = index;
    if (m_filterButton != nullptr)
        ApplyFilter();
}

// Rebuilds a private list holding just the current type and hands its address to the selector,
// which is why the list is a member and not a local. Needs both the selector and the filter button
// to exist.
void YFileDialog::ApplyFilter()
{
    m_currentFilter.Clear(false, false);
    if (const YFileType* const type = CurrentType())
        m_currentFilter.Add(type->GetName(), type->GetExtensions().Join(YString::FromLiteral(";")));
    m_selector->SetFileTypes(&m_currentFilter);
    m_filterButton->SetVisible(true);
    m_filterButton->SetCaption(MakeSharedCaption(GetFilterCaption(m_filterIndex), kTextCaption));
}

void YFileDialog::ShowFilterMenu()
{
    if (m_filterButton == nullptr)
        return;
    // The menu stays in the member after it closes, so GetFilterMenu can still return it; the next
    // call replaces it.
    m_filterMenu = std::make_unique<YMenu>(this, YString::FromLiteral("FilterMenu"));
    // Each row's value is its index in the caller's list, so the chosen value can go straight to
    // SetFilterIndex. The rows must therefore keep the list's order and numbering.
    for (int32_t i = 0; i < m_fileTypes->Count(); ++i)
        m_filterMenu->AddItem(new YMenuItem(GetFilterCaption(i), YString(), -1, static_cast<uint64_t>(i)));
    if (m_filterMenu->Run() == YMenu::kChosen && m_filterMenu->GetChosenValue() >= 0)
        SetFilterIndex(static_cast<int32_t>(m_filterMenu->GetChosenValue()));
}

// --- Navigation ---------------------------------------------------------------------------------

void YFileDialog::SetPath(const YString& relativePath)
{
    // A null node stands for the root in GetNodePath, so the relative path is resolved against the
    // current root. When the folder doesn't exist the method returns silently and the path field
    // keeps whatever was typed.
    const YString folder = YFile::JoinPath(m_selector->GetTree().GetNodePath(nullptr), relativePath);
    if (!YFile::DirectoryExistsOnVolume(folder))
        return;
    m_selector->SetPath(relativePath, YString());
    // Shows the path of the node that is now selected instead of the argument, so the field agrees
    // with the tree.
    UpdatePathField();
}

void YFileDialog::SetFileName(const YString& name)
{
    m_selector->GetList().SelectFileName(name, true);
    if (m_fileNameField == nullptr)
        return;
    YString shown = name;
    // GetFileName appends the single extension again, so it is removed here, ignoring case. For
    // "points.csv" and "csv" the length is 10 - 3 - 1 = 6, which leaves "points". A name with a
    // different extension is shown whole.
    const YString extension = SingleExtension();
    if (!extension.IsEmpty() && CompareNoCase(YFile::GetFileExtension(name).Ref(), extension.Ref()) == 0)
        shown = shown.Mid(0, shown.Length() - extension.Length() - 1);
    m_fileNameField->SetText(shown);
    // The end is a maximum instead of the text's length, to select the whole name so that typing
    // replaces it.
    m_fileNameField->SetSelection(0, std::numeric_limits<int32_t>::max());
}

void YFileDialog::UpdatePathField()
{
    const YDirectoryNode* const node = m_selector->GetTree().GetSelectedNode();
    m_pathField->SetText(node != nullptr ? node->GetRelativePath() : YString());
}

void YFileDialog::TakeListName()
{
    // Open mode needs no copy, because GetFileName reads the list itself.
    if (m_fileNameField != nullptr)
        SetFileName(m_selector->GetList().GetCurrentName());
}

// --- Closing ------------------------------------------------------------------------------------

void YFileDialog::Confirm()
{
    if (m_fileNameField != nullptr)
    {
        // A typed name stays in the folder: no separators, no "." or "..", no NUL, not empty.
        try
        {
            // Checks the field's raw text, before GetFileName appends an extension. An empty name
            // would otherwise become ".csv" and pass as a file name.
            CheckTypedFileName(m_fileNameField->GetText());
        }
        catch (const YException& error)
        {
            YMessageDialog::ShowError(this, MakeSharedCaption(error.Message(), kTextCaption), YString());
            return;
        }
    }
    const YString path = YFile::JoinPath(GetFolder(), GetFileName());
    // A save may name a file that doesn't exist yet, while an open needs an existing one. A
    // directory is refused in both modes, even if its name was typed.
    if ((m_saveMode || YFile::Exists(path)) && !YFile::DirectoryExists(path))
    {
        YControlEventArgs args;
        args.control = this;
        // Listeners run synchronously while the window is still open, and before Close puts its
        // question about replacing a file.
        GetEvent(kChange).ExecuteImmediately(args);
        Close(kModalOk);
        return;
    }
    YMessageDialog::ShowInformation(this, MakeSharedCaption("You have to select a file.", kTextCaption), YString());
}

// Confirm and OnFileActivated both end here, so the question about replacing a file is asked on
// either way. Answering no returns without closing and the user can choose another name.
void YFileDialog::Close(int32_t result)
{
    if (result == kModalOk && m_saveMode)
    {
        // Uses the full name with its extension: for the typed text "points" it is "points.csv"
        // that must not be overwritten unasked.
        const YString path = YFile::JoinPath(GetFolder(), GetFileName());
        if (YFile::Exists(path))
        {
            YSharedCaption question = MakeSharedCaption(YString(), kTextCaption);
            // The caption is markup, so the path is escaped; a '<' or '&' in a folder name would
            // otherwise be read as part of a tag or entity.
            question.Detach().SetStml(
                YFormatter(YString::FromLiteral(
                               "Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>"))
                    .Arg(YStmlDocument::Escape(path))
                    .GetResult());
            if (!YMessageDialog::AskYesNo(this, question, false, YString()))
                return;
        }
    }
    CloseWithResult(result);
}

// --- State --------------------------------------------------------------------------------------

bool YFileDialog::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    // Creates the child's element first, since the child writes into it, and deletes it again when
    // the child reports that it stored nothing.
    const auto storeChild = [&node](YControl& child, const char* key) {
        YXMLNode* const sub = node.GetOrAddSubItem(YString::FromLiteral(key));
        if (!child.StoreWindowState(*sub))
            sub->Delete();
    };
    storeChild(*m_selector, "Selector");
    storeChild(*m_custom, "Custom");
    // Written under the same condition as it is read, so a window without a filter choice neither
    // stores nor applies an index.
    if (m_fileTypes != nullptr && m_fileTypes->Count() >= 2)
        node.SetAttribute(YHashedName::FromLiteral("filterindex"), YVariant(m_filterIndex));
    if (m_selector->IsRootFree())
        node.SetAttribute(YHashedName::FromLiteral("RootPath"), YVariant(m_selector->GetTree().GetNodePath(nullptr)));
    const YDirectoryNode* const selected = m_selector->GetTree().GetSelectedNode();
    // The path is relative to the root, matching what SetPath expects. No selected node is stored
    // as an empty path.
    node.SetAttribute(YHashedName::FromLiteral("Path"), YVariant(selected != nullptr ? selected->GetRelativePath() : YString()));
    node.SetAttribute(YHashedName::FromLiteral("FileName"), YVariant(GetFileName()));
    return true;
}

// The order matters: the filter comes first because SetFileName strips the current type's
// extension, the root before the path because SetPath resolves against it, and the name last
// because it is selected in the list of the restored folder. Missing attributes leave the current
// values alone.
void YFileDialog::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    if (YXMLNode* const sub = node.FindSubItem(YString::FromLiteral("Selector").Ref()))
        m_selector->LoadWindowState(*sub);
    if (YXMLNode* const sub = node.FindSubItem(YString::FromLiteral("Custom").Ref()))
        m_custom->LoadWindowState(*sub);
    int32_t index = 0;
    // GetAttribute takes no name, so it has to follow the HasAttribute call that found the
    // attribute. Text without a leading number is skipped, and SetFilterIndex drops an index
    // outside the present list, for instance after the caller reduced its types.
    if (m_fileTypes != nullptr && m_fileTypes->Count() >= 2 && node.HasAttribute(YHashedName::FromLiteral("filterindex")) &&
        ParseLeadingInt(node.GetAttribute().GetString(), index))
        SetFilterIndex(index);
    if (m_selector->IsRootFree() && node.HasAttribute(YHashedName::FromLiteral("RootPath")))
        m_selector->SetRootPath(node.GetAttribute().GetString(), true);
    if (node.HasAttribute(YHashedName::FromLiteral("Path")))
        SetPath(node.GetAttribute().GetString());
    if (node.HasAttribute(YHashedName::FromLiteral("FileName")))
        SetFileName(node.GetAttribute().GetString());
}

// --- Handlers -----------------------------------------------------------------------------------

void YFileDialog::OnPathEnter(YControlEventArgs&)
{
    // The text is normalized before it is joined to the root; an unknown folder is ignored by
    // SetPath.
    SetPath(YFile::NormalizePath(m_pathField->GetText()));
}

void YFileDialog::OnLocate(YControlEventArgs&)
{
    // The desktop's file manager opens the folder; a folder is never started as a program.
    YCatchAll::Run("YFileDialog::OnLocate", [&] { YFile::Execute(GetFolder(), nullptr, YString(), false, true); });
}

void YFileDialog::OnFilterClick(YControlEventArgs&)
{
    ShowFilterMenu();
}

void YFileDialog::OnOkClick(YControlEventArgs&)
{
    Confirm();
}

void YFileDialog::OnPathChanged(YListEventArgs&)
{
    UpdatePathField();
}

void YFileDialog::OnSelectionChanged(YControlEventArgs&)
{
    // An empty current name means that no file is selected. Copying it would wipe a name the user
    // has typed, so the field is left alone.
    if (!m_selector->GetList().GetCurrentName().IsEmpty())
        TakeListName();
}

void YFileDialog::OnFileActivated(YControlEventArgs&)
{
    // The name is taken before closing, because in save mode Close builds its path from the field.
    // The name check of Confirm is not needed for an entry that comes from the list.
    TakeListName();
    YControlEventArgs args;
    args.control = this;
    // Both events are posted, whereas Confirm executes its change event immediately, so listeners
    // can't count on having run before Close is called.
    GetEvent(kChange).PostEvent(args);
    m_fileChosen.PostEvent(args);
    Close(kModalOk);
}
