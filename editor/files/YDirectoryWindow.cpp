/*
 * Wraps a folder tree in a modal window and reports the folder picked in it. The constructor
 * builds the tree before the other controls, and later calls go through m_tree without a null
 * test. Root and folder travel through the window state as two full paths, written on storing and
 * put back into the tree on loading.
 */
#include "editor/files/YDirectoryWindow.h"

#include "editor/files/YDirectoryTree.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YPanel.h"
#include "gui/windows/YWindowsModule.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

constexpr int32_t kModalCancel = 2, kLeastClientSize = 300;

// The suffix "Export", for example, gives "Directory_Export".
YString WindowName(const YString& suffix)
{
    YString id = YString::FromLiteral("Directory_");
    id.Append(suffix.Ref());
    return id;
}

const YHashedName& RootKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("Root");
    return s_key;
}

const YHashedName& PathKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("Path");
    return s_key;
}

} // namespace

YDirectoryWindow::YDirectoryWindow(YControl* parent, const YString& nameSuffix, const YString& title,
                                   const YString& rootPath, bool withOkCancel)
    : YControl(YWindowsModule::WindowHostOf(parent), WindowName(nameSuffix))
{
    InitWindow(*this, parent, title, false, {0, 0}, {0, 0}, false);
    // The window stores the tree's root and folder itself in StoreWindowState, so the sub-controls
    // are left out of its saved state.
    SetFlag(YControlFlag::SaveSubControlState, false);
    m_tree = new YDirectoryTree(this, YString::FromLiteral("tree"), rootPath, true);
    m_tree->SetMinimalClientSize(kLeastClientSize, kLeastClientSize);
    // The tree looks at its root now, so rootPath decides about the quick-access column, not a
    // root restored later.
    m_tree->AddToolButtons(nullptr);
    SetClientControl(m_tree);
    m_custom = new YPanel(this, YString::FromLiteral("custom"), false);
    // AddButtonRow hands back "Cancel" and sets m_ok through the pointer; without the row both
    // stay null.
    if (withOkCancel)
        m_cancel = AddButtonRow(0, &m_ok, YSharedCaption(), YSharedCaption());
    (new YSideLayout(*this, YSideLayout::kBottom))->AddControl(*m_custom);
    if (parent != nullptr && !parent->IsRoot())
    {
        ComputeMinimalSize();
        CenterOnOwner(*parent, false);
    }
}

int32_t YDirectoryWindow::ExecuteModal()
{
    // 0 means no answer yet, either because there is no system window to show or because DoModal
    // returned it.
    const int32_t code = HasFlag(YControlFlag::HasSystemWindow) ? DoModal() : 0;
    if (code != 0)
        return code;
    // Nobody gave the window input: the scripted answer closes it (as the window frame would).
    return YModalResponder::Answer(*this, kModalCancel);
}

YString YDirectoryWindow::GetFolder() const
{
    return m_tree->GetNodePath(m_tree->GetSelectedNode());
}

bool YDirectoryWindow::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    node.SetAttribute(RootKey(), YVariant(m_tree->GetNodePath(nullptr)));
    node.SetAttribute(PathKey(), YVariant(GetFolder()));
    return true;
}

void YDirectoryWindow::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    if (m_tree->HasFlag(YControlFlag::EnableSaveState))
    {
        // The root has to come first, since SelectFullPath works relative to the root in place.
        // Both calls are silent; the window's own change event below announces the result.
        if (node.HasAttribute(RootKey()))
            m_tree->SetRoot(node.GetAttributeString(RootKey(), YString()), false, false);
        if (node.HasAttribute(PathKey()))
        {
            m_tree->SelectFullPath(node.GetAttributeString(PathKey(), YString()), false);
            // The stored root and folder are applied once per window.
            m_tree->SetFlag(YControlFlag::EnableSaveState, false);
        }
    }
    // The caller learns at once that the window's state is in place.
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).ExecuteImmediately(args);
}
