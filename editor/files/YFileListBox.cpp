#include "editor/files/YFileListBox.h"

#include "editor/files/YFileIcons.h"
#include "editor/files/YFileNames.h"
#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YCharFilter.h"
#include "foundation/text/YStringArray.h"
#include "foundation/text/YTextCompare.h"
#include "graphics/stml/YStmlDocument.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "runtime/files/YFile.h"
#include "runtime/files/YFileTypeList.h"

namespace
{

void ShowError(YControl& parent, const YException& error)
{
    YMessageDialog::ShowError(&parent, MakeSharedCaption(error.Message(), 8), YString());
}

} // namespace

YFileListItem::YFileListItem(const YString& fileName, const YString& displayText)
    : YPlainListItem(YSharedCaption()), m_fileName(fileName), m_displayText(displayText)
{
}

YSharedCaption YFileListItem::GetCaption() const
{
    YSharedCaption caption = MakeSharedCaption(m_displayText, 8);
    const YBitmap* picture = m_icon != nullptr ? m_icon : (m_bitmap.GetWidth() > 0 ? &m_bitmap : nullptr);
    if (picture != nullptr)
        caption.Detach().SetBitmap(picture);
    return caption;
}

void YFileListItem::SetNames(const YString& fileName, const YString& displayText)
{
    m_fileName = fileName;
    m_displayText = displayText;
}

YFileListBox::YFileListBox(YControl* parent, const YString& id, bool, bool showIcons)
    : YListBox(parent, id), m_showIcons(showIcons)
{
    computeColumnCount = true;
    if (showIcons)
        m_itemHeight = kIconRowHeight;
    SetModel(&m_items, false);
}

YString YFileListBox::SingleExtension() const
{
    if (m_fileTypes == nullptr)
        return YString();
    int32_t count = 0;
    const YString* only = nullptr;
    for (int32_t i = 0; i < m_fileTypes->Count(); ++i)
    {
        const YStringArray& extensions = (*m_fileTypes)[i].GetExtensions();
        count += extensions.Count();
        if (extensions.Count() > 0)
            only = &extensions[0];
    }
    return count == 1 ? *only : YString();
}

YString YFileListBox::GetDisplayName(const YString& fileName) const
{
    return SingleExtension().IsEmpty() ? fileName : YFile::GetFileNameWithoutExtension(fileName);
}

void YFileListBox::SortByDisplayText()
{
    m_items.StableSort([](const YListItem* a, const YListItem* b) {
        return CompareNatural(static_cast<const YFileListItem*>(a)->GetDisplayText(),
                              static_cast<const YFileListItem*>(b)->GetDisplayText()) < 0;
    });
}

void YFileListBox::Fill(const YString& folder, const YFileTypeList* fileTypes)
{
    m_folder = folder;
    m_fileTypes = fileTypes;
    m_items.Clear();
    YStringArray names;
    YFile::AddToFileList(false, true, folder, folder, false, names, fileTypes);
    for (const YString& name : names)
    {
        if (YFile::IsHiddenEntry(folder, name))
            continue;
        auto* item = new YFileListItem(name, GetDisplayName(name));
        m_items.Add(item);
        if (m_showIcons)
            item->SetIcon(YFileIcons::Get(YFile::JoinPath(folder, name)));
    }
    SortByDisplayText();
    Actualise();
    Invalidate();
}

YString YFileListBox::GetCurrentName() const
{
    const YFileListItem* const item = GetCount() > 0 ? GetFileItem(GetSelected()) : nullptr;
    return item != nullptr ? item->GetFileName() : YString();
}

YString YFileListBox::GetCurrentPath() const
{
    const YString name = GetCurrentName();
    return name.IsEmpty() ? YString() : YFile::JoinPath(m_folder, name);
}

bool YFileListBox::SelectFileName(const YString& name, bool notify)
{
    const int32_t index = FindItemByText(name);
    if (index < 0)
        return false;
    SetSelected(index, notify);
    return true;
}

void YFileListBox::Clear()
{
    m_items.Clear();
    Actualise();
    Invalidate();
}

void YFileListBox::DeleteCurrent()
{
    const YString path = GetCurrentPath();
    if (path.IsEmpty())
        return;
    const int32_t index = GetSelected();
    YSharedCaption question = MakeSharedCaption(YString(), 8);
    question.Detach().SetStml(
        YFormatter(YString::FromLiteral("Are you sure you want to delete the file?<p><p singleline=1><cred>{0}</cred>"))
            .Arg(YStmlDocument::Escape(GetFileItem(index)->GetDisplayText()))
            .GetResult());
    if (!YMessageDialog::AskYesNo(this, question, false, YString()))
        return;
    try
    {
        YFile::Delete(path);
        m_items.Remove(index);
    }
    catch (const YException& error)
    {
        ShowError(*this, error);
    }
    Actualise();
    Invalidate();
}

void YFileListBox::RenameCurrent()
{
    const YString oldPath = GetCurrentPath();
    if (oldPath.IsEmpty())
        return;
    YFileListItem& item = *GetFileItem(GetSelected());
    YString name = item.GetDisplayText();
    const YString title =
        YFormatter(YString::FromLiteral("Rename file \"{0}\" to")).Arg(item.GetDisplayText()).GetResult();
    if (!EditText(this, title, name, true, AnyCharacterFilter, false))
        return;
    name.TrimLeft();
    name.TrimRight();
    const YString extension = SingleExtension();
    if (!extension.IsEmpty())
        name.Append(YString::FromLiteral(".")).Append(extension);
    try
    {
        CheckTypedFileName(name);
        YFile::Rename(oldPath, YFile::JoinPath(YFile::GetParentPath(oldPath), name));
    }
    catch (const YException& error)
    {
        ShowError(*this, error);
        return;
    }
    item.SetNames(name, GetDisplayName(name));
    SortByDisplayText();
    for (int32_t i = 0; i < m_items.GetCount(); ++i)
        if (GetFileItem(i)->GetFileName() == name)
            SetSelected(i, true);
    Actualise();
    Invalidate();
}

void YFileListBox::AddFileButtons(YLayout* layout, bool flat)
{
    if (layout == nullptr)
        layout = new YSideLayout(*this, YSideLayout::kBottom);
    struct Entry
    {
        const char* caption;
        const char* id;
        void (YFileListBox::*handler)(YControlEventArgs&);
    };
    for (const Entry& entry : {Entry{"Rename", "rename", &YFileListBox::OnRenameClick},
                               Entry{"Delete", "delete", &YFileListBox::OnDeleteClick}})
    {
        auto* button = new YButton(this, YString(entry.id), MakeSharedCaption(entry.caption, 24));
        button->SetFlag(YControlFlag::TabStop, false);
        button->SetControlType(flat ? kTypeNoBackground : YButton::kTypeButton);
        button->GetClickEvent().AddListener(this, entry.handler);
        layout->AddControl(*button);
    }
}

void YFileListBox::OnRenameClick(YControlEventArgs&)
{
    RenameCurrent();
}

void YFileListBox::OnDeleteClick(YControlEventArgs&)
{
    DeleteCurrent();
}

void YFileListBox::Actualise()
{
    if (m_showIcons && m_itemHeight < kIconRowHeight)
        m_itemHeight = kIconRowHeight;
    YListBox::Actualise();
}

bool YFileListBox::OnDeleteKey()
{
    DeleteCurrent();
    return true;
}
