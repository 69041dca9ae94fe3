// The commands of the preset management window: folders, presets, backups and exported folders.

#include "editor/files/YFileDialog.h"
#include "editor/files/YFileDialogs.h"
#include "editor/files/YFileSelector.h"
#include "editor/presets/YPresetManagementWindow.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YCharFilter.h"
#include "foundation/text/YTextCompare.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YClipboard.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YPanel.h"
#include "graphics/stml/YStmlDocument.h"
#include "presets/YPresetBackup.h"
#include "presets/YPresetFolderFiles.h"
#include "presets/YPresetManager.h"
#include "presets/YPresetNames.h"
#include "presets/YPresetable.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{

const YXMLAttributeKey kName = YXMLAttributeKey::FromLiteral("name");
// Folders keep their name under "Name" and presets under "name", so code that reads or writes a
// name must pick the key that fits the element.
const YXMLAttributeKey kFolderName = YXMLAttributeKey::FromLiteral("Name");
const YXMLAttributeKey kInfo = YXMLAttributeKey::FromLiteral("info");
// The presence of this attribute marks a favourite, whatever its value: ToggleFavourite removes it
// to clear the mark rather than storing 0.
const YXMLAttributeKey kFavourite = YXMLAttributeKey::FromLiteral("Favourite");

// Builds a caption whose text is parsed as markup. Any user text put into it must go through
// YStmlDocument::Escape first, or a "<" in a preset name would be read as a tag.
YSharedCaption Stml(const YString& markup)
{
    YSharedCaption caption = MakeSharedCaption(YString(), 8);
    caption.Detach().SetStml(markup);
    return caption;
}

YString Format(const char* text, const YString& argument)
{
    return YFormatter(YString(text)).Arg(argument).GetResult();
}

// The text needs the placeholder {0}: FormatInt("Preset {0}", 5) gives "Preset 5".
YString FormatInt(const char* text, int64_t value)
{
    return YFormatter(YString(text)).ArgInt(value).GetResult();
}

// Tells presets from everything else by element name alone; MovePreset treats each child that
// fails this test as a folder.
bool IsPreset(const YXMLNode& node)
{
    return YXMLNode::NameEquals(node.GetName().Ref(), YString::FromLiteral("preset").Ref());
}

} // namespace

// Folders.

void YPresetManagementWindow::NewFolder()
{
    // If the body throws, for instance while saving, Guarded shows the error, reads the file again
    // and rebuilds the window, so an element added but not saved goes with the old document. The
    // early returns change nothing and need no reload.
    Guarded(true, [&] {
        YPresetFolderItem* folder = GetShownFolder();
        if (folder == nullptr)
            return;
        YString name = YString::FromLiteral("New folder ");
        // The string goes in as the suggested text and comes back as the user's text; a false
        // result ends the command before the document is touched.
        if (!EditText(this, YString::FromLiteral("Enter the name of the new folder"), name, true, AnyCharacterFilter,
                      false))
            return;
        // The constructor hangs the new element below the shown folder's element, so the document
        // holds it from here on and nothing here deletes it.
        YXMLNode* element = new YXMLNode(folder->element, YString::FromLiteral("Directory"));
        element->SetAttribute(kFolderName, YVariant(name));
        m_manager.SavePresets();
        // The tree item is made only after the save has succeeded, and it takes over the same
        // element and name that the document now holds.
        auto item = std::make_unique<YPresetFolderItem>(element, name);
        item->SetHasCheckBox(false);
        item->Caption() = MakeSharedCaption(name, YTreeItem::kCaptionAlignment);
        // AddChild takes over the item, so item is empty afterwards and the returned pointer is
        // the one to select and scroll to.
        YTreeItem* added = folder->AddChild(std::move(item));
        m_tree->SetSelectedItem(added);
        m_tree->EnsureItemVisible(added);
        m_tree->Actualise();
        Actualise();
    });
}

void YPresetManagementWindow::RenameFolder()
{
    Guarded(true, [&] {
        YPresetFolderItem* folder = GetShownFolder();
        // The root item stands for the document itself and not for a "Directory" element, so it
        // cannot be renamed.
        if (folder == nullptr || folder == m_root)
            return;
        YString name = folder->text;
        if (!EditText(this, YString::FromLiteral("Enter the new name of the folder"), name, true, AnyCharacterFilter,
                      false))
            return;
        // The name is held twice, in the element's attribute and in the item's text. Both are set
        // together so that the tree and the document do not drift apart.
        folder->element->SetAttribute(kFolderName, YVariant(name));
        folder->text = name;
        m_manager.SavePresets();
        m_tree->Actualise();
        Actualise();
    });
}

void YPresetManagementWindow::DeleteFolder()
{
    Guarded(true, [&] {
        YPresetFolderItem* folder = GetShownFolder();
        if (folder == nullptr || folder == m_root)
            return;
        // The name is the user's text: escaped, so that "<" and "&" show as typed.
        const YString question = Format("Are you sure you want to delete the selected folder <cred>{0}</cred> including "
                                        "all its presets and sub-folders?",
                                        YStmlDocument::Escape(folder->text));
        if (!YMessageDialog::AskYesNo(this, Stml(question), false, YString()))
            return;
        // The root was ruled out above, so there is a parent. The cast relies on this tree holding
        // nothing but YPresetFolderItem objects.
        auto* parent = static_cast<YPresetFolderItem*>(folder->GetParent());
        folder->element->Delete();
        // The selection moves to the parent before the item is taken out, so the tree is not left
        // with a selected item that it no longer has. GetShownFolder then yields the parent, and
        // the final Actualise lists its presets.
        m_tree->SetSelectedItem(parent);
        parent->RemoveChild(folder);
        m_manager.SavePresets();
        m_tree->EnsureItemVisible(parent);
        m_tree->Actualise();
        Actualise();
    });
}

void YPresetManagementWindow::ShowAuthors()
{
    // Nothing in the document changes here, so a failure needs no reload.
    Guarded(false, [&] {
        YPresetFolderItem* folder = GetShownFolder();
        if (folder == nullptr)
            return;
        int32_t total = 0, undefined = 0;
        std::vector<std::pair<YString, int32_t>> authors;
        const YString marker = YString::FromLiteral("Author: ");
        // Walks the folder at any depth with an explicit stack instead of recursion. Children are
        // pushed last to first, so they are popped in document order, and the first spelling of an
        // author met in the document is the one reported.
        std::vector<YXMLNode*> stack{folder->element};
        while (!stack.empty())
        {
            YXMLNode* node = stack.back();
            stack.pop_back();
            for (YXMLNode* child = node->GetLastChild(); child != nullptr; child = child->GetPreviousSibling())
                stack.push_back(child);
            // The start folder and the sub-folders are not counted themselves, but their children
            // have already been pushed above.
            if (node == folder->element || !IsPreset(*node))
                continue;
            ++total;
            const YString info = node->GetAttributeString(kInfo, YString());
            const int32_t at = info.FindNoCase(marker, 0);
            // A preset without the marker in its information, or without any information, counts
            // as undefined.
            if (at < 0)
            {
                ++undefined;
                continue;
            }
            // The author is the rest of the line after the marker, or of the text when no line
            // break follows: "Warm pad\nAuthor: Ann\n2 layers" gives "Ann". Blanks around the name
            // are kept and would make a separate author.
            const int32_t start = at + marker.Length();
            int32_t end = start;
            while (end < info.Length() && info[end] != u'\n')
                ++end;
            const YString author = info.Mid(start, end - start);
            // Spellings that differ only in case share one entry: "Ann" followed by "ANN" becomes
            // "Ann" with a count of 2.
            auto found = std::find_if(authors.begin(), authors.end(), [&](const auto& entry) {
                return CompareNoCase(entry.first.Ref(), author.Ref()) == 0;
            });
            if (found == authors.end())
                authors.emplace_back(author, 1);
            else
                ++found->second;
        }
        std::vector<YString> lines;
        for (const auto& [author, count] : authors)
        {
            YString line = author;
            line.Append(YString::FromLiteral(": ").Ref());
            line.Append(FormatInt("{0}", count).Ref());
            lines.push_back(line);
        }
        // The finished lines are sorted, not the counts, so the report runs by author name
        // whatever the number of presets.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const YString& a, const YString& b) { return CompareNoCase(a.Ref(), b.Ref()) < 0; });
        YString report =
            YFormatter(YString::FromLiteral("Total: {0}\nUndefined: {1}\n")).ArgInt(total).ArgInt(undefined).GetResult();
        report.Append(YString::FromLiteral("\n").Ref());
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            if (i > 0)
                report.Append(YString::FromLiteral("\n").Ref());
            report.Append(lines[i].Ref());
        }
        // The same report goes to the clipboard and into the message, so the user can paste it
        // elsewhere after closing the dialog.
        YClipboard::PutString(report);
        YMessageDialog::ShowInformation(this, MakeSharedCaption(report, 8), YString());
    });
}

// Presets.

bool YPresetManagementWindow::AskAbout(const char* namedQuestion, const char* plainQuestion, YXMLNode& element)
{
    // In named mode the question quotes the preset's name, escaped because Stml parses the result
    // as markup. Otherwise the plain question is used, which has no placeholder.
    const YString question =
        m_named ? Format(namedQuestion, YStmlDocument::Escape(element.GetAttributeString(kName, YString())))
                : YString(plainQuestion);
    return YMessageDialog::AskYesNo(this, Stml(question), false, YString());
}

// Shared by AddPreset and AddRandomPreset, which differ only in where the name comes from. It must
// run inside Guarded(true), because an exception after the element is created would otherwise
// leave a half-made preset in the document.
void YPresetManagementWindow::AddPresetElement(bool randomName)
{
    YPresetable* owner = m_manager.GetOwner();
    YPresetFolderItem* folder = GetShownFolder();
    if (owner == nullptr || folder == nullptr || !m_manager.IsActive())
        return;
    YString name, info;
    if (!randomName)
    {
        const YXMLNode* selected = SelectedRowElement();
        // The suggestion is the selected preset's name, or a number one above the row count if
        // there is none: with 4 rows listed it is "Preset 5". The rows may be filtered, so the
        // suggestion need not be unique; Actualise settles duplicates later.
        name = selected != nullptr ? selected->GetAttributeString(kName, YString()) : YString();
        if (name.IsEmpty())
            name = FormatInt("Preset {0}", m_list->GetCount() + 1);
        if (!EditTextWithInfo(this, YString::FromLiteral("Add preset"), name, YString::FromLiteral("Information"),
                              info, true, AnyCharacterFilter, false))
            return;
    }
    // The element is created before the owner is asked, since SavePreset writes into an existing
    // one.
    YXMLNode* element = new YXMLNode(folder->element, YString::FromLiteral("preset"));
    YXMLNode& root = m_manager.GetDocument();
    // The flag is added to those already set, so the document's other flags survive.
    root.SetDocumentFlags(static_cast<uint8_t>(root.GetDocumentFlags() | YXMLNode::kPresetDocument));
    // When the owner declines, the empty element is taken out again and nothing is saved, which
    // leaves the document as it was.
    if (!owner->SavePreset(*element, name, info))
    {
        element->Delete();
        return;
    }
    // The random name is set after SavePreset, so it replaces whatever name the owner wrote for
    // the empty one passed in. If no random name comes back, the owner's result stands.
    if (randomName)
    {
        const YString random = MakeRandomPresetName();
        if (!random.IsEmpty())
            element->SetAttribute(kName, YVariant(random));
    }
    // The row can only be selected after Actualise has refilled the list, because until then the
    // new element has no row.
    m_manager.SavePresets();
    ShowPreset(*element);
    Actualise();
    SelectPreset(element);
}

void YPresetManagementWindow::AddPreset()
{
    Guarded(true, [&] { AddPresetElement(false); });
}

void YPresetManagementWindow::AddRandomPreset()
{
    Guarded(true, [&] { AddPresetElement(true); });
}

void YPresetManagementWindow::RandomRenamePreset()
{
    Guarded(true, [&] {
        YXMLNode* element = SelectedRowElement();
        if (element == nullptr)
            return;
        element->SetAttribute(kName, YVariant(MakeRandomPresetName()));
        m_manager.SavePresets();
        // Actualise may alter the new name once more to keep the names in the folder unique, and
        // then saves again.
        Actualise();
    });
}

void YPresetManagementWindow::RenamePreset()
{
    Guarded(true, [&] {
        YXMLNode* element = SelectedRowElement();
        if (element == nullptr)
            return;
        YString name = element->GetAttributeString(kName, YString());
        YString info = element->GetAttributeString(kInfo, YString());
        // Name and information are edited in one dialog; cancelling it leaves both untouched.
        if (!EditTextWithInfo(this, YString::FromLiteral("Rename preset"), name, YString::FromLiteral("Information"),
                              info, true, AnyCharacterFilter, false))
            return;
        element->SetAttribute(kName, YVariant(name));
        if (!info.IsEmpty())
            element->SetAttribute(kInfo, YVariant(info));
        m_manager.SavePresets();
        Actualise();
    });
}

void YPresetManagementWindow::ReplacePreset()
{
    Guarded(true, [&] {
        YXMLNode* element = SelectedRowElement();
        YPresetable* owner = m_manager.GetOwner();
        if (element == nullptr || owner == nullptr)
            return;
        if (!AskAbout("Are you sure you want to replace the selected preset <cred>{0}</cred> ?",
                      "Are you sure you want to replace the selected preset?", *element))
            return;
        // Everything that must outlive the replacement is read before Clear: the favourite mark,
        // the name, the information and the element's own name.
        const bool favourite = element->HasAttribute(kFavourite);
        const YString name = element->GetAttributeString(kName, YString());
        const YString info = element->GetAttributeString(kInfo, YString());
        const YString elementName = element->GetName();
        element->Clear();
        // The element name has to be the old one again, since IsPreset recognises a preset by it.
        element->SetName(elementName);
        YXMLNode& root = m_manager.GetDocument();
        root.SetDocumentFlags(static_cast<uint8_t>(root.GetDocumentFlags() | YXMLNode::kPresetDocument));
        owner->SavePreset(*element, name, info);
        // In named mode the user's name and information win over anything the owner wrote into the
        // element while saving.
        if (m_named)
        {
            element->SetAttribute(kName, YVariant(name));
            element->SetAttribute(kInfo, YVariant(info));
        }
        if (favourite)
            element->SetAttribute(kFavourite, YVariant(int8_t{1}));
        m_manager.SavePresets();
        ShowPreset(*element);
        Actualise();
    });
}

void YPresetManagementWindow::DeletePreset()
{
    Guarded(true, [&] {
        YXMLNode* element = SelectedRowElement();
        // Without a shown folder there would be nothing to refill the list from afterwards.
        if (element == nullptr || GetShownFolder() == nullptr)
            return;
        if (!AskAbout("Are you sure you want to delete the selected preset <cred>{0}</cred> ?",
                      "Are you sure you want to delete the selected preset?", *element))
            return;
        // The row goes before its element.
        m_list->SetModel(new YListItemArray(true), true);
        // From here on element must not be used; the closing Actualise builds new rows from what
        // is left in the folder.
        element->Delete();
        m_manager.SavePresets();
        Actualise();
    });
}

void YPresetManagementWindow::ToggleFavourite()
{
    Guarded(true, [&] {
        YXMLNode* element = SelectedRowElement();
        if (element == nullptr)
            return;
        if (element->HasAttribute(kFavourite))
            element->RemoveAttribute(kFavourite);
        else
            element->SetAttribute(kFavourite, YVariant(int8_t{1}));
        m_manager.SavePresets();
        Actualise();
    });
}

void YPresetManagementWindow::SortPresets()
{
    Guarded(true, [&] {
        YPresetFolderItem* folder = GetShownFolder();
        // Fewer than two children cannot be out of order, so the file is not written for nothing.
        if (folder == nullptr || folder->element->GetChildCount() < 2)
            return;
        // Folders and presets alike, by "name" (a folder's "Name"), ignoring case and accents.
        folder->element->SortSubItemsByAttribute(YString::FromLiteral("name"));
        m_manager.SavePresets();
        Actualise();
    });
}

// Both arguments are row numbers that count the shown folder's own presets in document order. They
// do not fit a list that is filtered, sorted or drawn from sub-folders.
void YPresetManagementWindow::MovePreset(int32_t from, int32_t to)
{
    Guarded(true, [&] {
        YPresetFolderItem* folder = GetShownFolder();
        // A row dropped on its own place changes nothing and is not saved, but the list is still
        // refilled.
        if (folder != nullptr && from != to)
        {
            YXMLNode& node = *folder->element;
            // Folders before presets (stable), then rows count from the first preset.
            std::vector<YXMLNode*> folders;
            // The folders are collected first, because moving children while walking the sibling
            // chain would upset the walk.
            for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
                if (!IsPreset(*child))
                    folders.push_back(child);
            int32_t position = 0;
            for (YXMLNode* child : folders)
            {
                // The position is counted afresh for each folder, since the earlier moves have
                // shifted the children.
                int32_t at = 0;
                for (YXMLNode* c = node.GetFirstChild(); c != child; c = c->GetNextSibling())
                    ++at;
                node.MoveSubItem(at, position++);
            }
            // Example: with the children P0, F0, P1, F1, the loop moves index 1 to 0 and then 3 to
            // 1, giving F0, F1, P0, P1. Now first is 2, so moving row 0 to row 1 becomes
            // MoveSubItem(2, 3).
            const int32_t first = static_cast<int32_t>(folders.size());
            node.MoveSubItem(from + first, to + first);
            m_manager.SavePresets();
        }
        Actualise();
    });
}

void YPresetManagementWindow::OnClearSearch()
{
    // The search field may not exist, and the list is refilled either way.
    if (m_search != nullptr)
        m_search->SetText(YString());
    Guarded(false, [&] { Actualise(); });
}

void YPresetManagementWindow::OnEditInformation()
{
    Guarded(true, [&] {
        YXMLNode* element = SelectedRowElement();
        if (element == nullptr)
            return;
        YString info = element->GetAttributeString(kInfo, YString());
        if (!EditMultiLineText(this, YString::FromLiteral("Edit preset information"), info, true, AnyCharacterFilter,
                               false))
            return;
        // An empty text is stored too, so the user can clear the information here.
        element->SetAttribute(kInfo, YVariant(info));
        m_manager.SavePresets();
        Actualise();
    });
}

// Backups of every preset file, and exported folders.

void YPresetManagementWindow::Backup()
{
    YString target;
    // The file is chosen before any work starts, so cancelling ends the command without a message.
    if (!ChooseFile(this, YFileRequests::kBackupPresets, target))
        return;
    Guarded(false, [&] {
        // The paths are collected once and used for both the backup and the report, so the number
        // and names shown are those handed to WritePresetBackup.
        const YString base = YFile::GetSystemPath(YFile::kUserData);
        const YStringArray paths = CollectPresetBackupFiles(base);
        WritePresetBackup(base, paths, target, false);
        YString text = YFormatter(YString::FromLiteral("Backup has been successful, processed {0} preset files:\n\n{1}"))
                           .ArgInt(paths.Count())
                           .Arg(paths.Join(YString::FromLiteral(", ").Ref()))
                           .GetResult();
        ShowMultiLineText(this, YString::FromLiteral("Backup"), text);
    });
}

void YPresetManagementWindow::Restore()
{
    YString source;
    if (!ChooseFile(this, YFileRequests::kRestorePresets, source))
        return;
    // The question comes after the file choice and before the first write, so declining leaves all
    // preset files alone.
    if (!YMessageDialog::AskYesNo(this,
                                  MakeSharedCaption("Are you sure you want to replace all preset files for every "
                                                    "Quillforge software with the contents of the backup?",
                                                    8),
                                  false, YString()))
        return;
    // Reload is on because the restore may already have replaced this manager's file when
    // something throws.
    Guarded(true, [&] {
        const YPresetRestoreReport report = RestorePresetBackup(YFile::GetSystemPath(YFile::kUserData), source);
        const YString names = report.names.Join(YString::FromLiteral(", ").Ref());
        // Errors gathered in the report do not stop the command: they are shown together with the
        // files that were processed. The placeholders are filled in the order of the Arg calls, so
        // errors, count and names must keep that order.
        const YString text =
            report.errors.IsEmpty()
                ? YFormatter(YString::FromLiteral("Restore has been successful, processed {0} preset files:\n\n{1}"))
                      .ArgInt(report.processed)
                      .Arg(names)
                      .GetResult()
                : YFormatter(YString::FromLiteral("There have been errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}"))
                      .Arg(report.errors)
                      .ArgInt(report.processed)
                      .Arg(names)
                      .GetResult();
        ShowMultiLineText(this, YString::FromLiteral("Restore from backup"), text);
        // The document in memory predates the restore, and a later save would write it over the
        // restored file. It is therefore read again first, and Rebuild then makes tree items for
        // the new elements.
        m_manager.ReloadPresets();
        Rebuild();
    });
}

void YPresetManagementWindow::ExportFolder()
{
    YPresetFolderItem* folder = GetShownFolder();
    if (folder == nullptr)
        return;
    YString target;
    if (!ChooseFile(this, YFileRequests::kExportPresets, target))
        return;
    // Exporting only reads the folder, so a failure is shown without a reload.
    Guarded(false, [&] { ExportPresetFolder(*folder->element, target); });
}

void YPresetManagementWindow::ImportFolder()
{
    YPresetFolderItem* folder = GetShownFolder();
    if (folder == nullptr)
        return;
    YFileTypeList types;
    YFileRequests::kImportPresets.AddTypeTo(types);
    YFileDialog dialog(this, YString(YFileRequests::kImportPresets.name), YFileDialog::kOpen,
                       YString(YFileRequests::kImportPresets.title), &types, YString(), YFileSelector::kWindowFlags);
    // An extra field inside the file dialog lets the user type a text that goes into the
    // information of the imported presets.
    auto* info = new YEdit(&dialog.GetCustomPanel(), YString::FromLiteral("Info"), YString(), false);
    info->SetCaptionText(YString::FromLiteral("Add text to information"));
    info->SetMultiLine(true);
    dialog.GetCustomPanel().SetClientControl(info);
    YString path;
    if (!RunFileDialog(dialog, path))
        return;
    // The text is fetched after the dialog has been confirmed, and while the dialog object with
    // its field still exists.
    const YString added = info->GetText();
    Guarded(true, [&] {
        YXMLNode imported;
        // The file is read into a separate document before the user is asked anything, so an
        // unreadable file fails while the folder is still unchanged.
        ReadPresetFolderFile(path, imported);
        const int32_t answer = YMessageDialog::AskThreeChoices(
            this,
            MakeSharedCaption("Do you want to replace the contents of the selected folder or add the imported presets "
                              "next to existing presets?",
                              8),
            MakeSharedCaption("Add", 24), MakeSharedCaption("Replace", 24), MakeSharedCaption("Cancel", 24), 2,
            YString());
        // Answer 1 adds and 2 replaces; any other result, such as Cancel, leaves the folder as it
        // is.
        if (answer != 1 && answer != 2)
            return;
        // The text is put in while the imported presets are still on their own, so presets already
        // in the folder do not receive it.
        PrependPresetInfo(imported, added);
        const int32_t count = ImportPresetFolder(*folder->element, imported, answer == 2);
        const YString message = answer == 2 ? FormatInt("The contents have been replaced with {0} new presets.", count)
                                            : FormatInt("{0} new presets have been added.", count);
        YMessageDialog::ShowInformation(this, MakeSharedCaption(message, 8), YString());
        m_manager.SavePresets();
        // The import can bring new sub-folders and, when replacing, remove old ones, so the whole
        // tree is built anew instead of only the list. The folder pointer must not be used after
        // this.
        Rebuild();
    });
}
