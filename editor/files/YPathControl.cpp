/*
 * An edit and a button share the panel, and both ways of changing the path, typing it or picking a
 * folder, end in the panel's own change event. The event names the panel as its control, so a
 * listener need not know the edit inside. The text is held by the edit alone, while the root is
 * set at construction and serves both as the root handed to the folder window and as the base that
 * the chosen folder is made relative to.
 */
#include "editor/files/YPathControl.h"

#include "editor/files/YDirectoryTree.h"
#include "editor/files/YDirectoryWindow.h"
#include "gui/captions/YCaption.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "runtime/files/YFile.h"

namespace
{

constexpr int32_t kModalOk = 1, kIconSearch = 121, kSelectWidth = 50;

} // namespace

YPathControl::YPathControl(YControl* parent, const YString& id, const YString& rootPath)
    : YPanel(parent, id, false), m_rootPath(rootPath)
{
    m_edit = new YEdit(this, YString::FromLiteral("path"), YString(), true);
    m_edit->SetFlag(YControlFlag::UseParentHelp, true);
    m_edit->GetEvent(kChange).AddListener(this, &YPathControl::OnEditChanged);
    SetClientControl(m_edit);
    m_select = new YButton(this, YString::FromLiteral("select"), MakeSharedIconCaption(kIconSearch, 8));
    m_select->SetFlag(YControlFlag::UseParentHelp, true);
    m_select->SetMinimalClientSize(kSelectWidth, m_select->GetMinimalClientHeight());
    m_select->GetClickEvent().AddListener(this, &YPathControl::OnSelectClick);
    (new YSideLayout(*this, YSideLayout::kRight))->AddControl(*m_select);
}

const YString& YPathControl::GetText() const noexcept
{
    return m_edit->GetText();
}

void YPathControl::SetText(const YString& text)
{
    m_edit->SetText(text);
}

void YPathControl::OnSelect()
{
    YDirectoryWindow window(this, GetName(), YString::FromLiteral("Select path"), m_rootPath, true);
    YDirectoryTree& tree = window.GetTree();
    tree.SetFlag(YControlFlag::EnableSaveState, false);
    tree.SelectFullPath(m_edit->GetText(), false);
    // Any other result leaves the edit as it was and posts nothing, so a dismissed window causes
    // no change event.
    if (window.ExecuteModal() != kModalOk)
        return;
    m_edit->SetText(YFile::GetRelativePath(window.GetFolder(), m_rootPath));
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
}

void YPathControl::OnSelectClick(YControlEventArgs&)
{
    OnSelect();
}

void YPathControl::OnEditChanged(YControlEventArgs&)
{
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
}
