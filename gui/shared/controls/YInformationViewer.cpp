#include "gui/shared/controls/YInformationViewer.h"

#include "gui/dialogs/YModalResponder.h"
#include "gui/shared/controls/YTextViewer.h"
#include "gui/standard/YButton.h"
#include "gui/windows/YWindowsModule.h"

#include <utility>

namespace
{

/// Control type of the viewer inside the window: "nobackground".
/// The answer of the window without a user: "Ok" or "Close".
constexpr int32_t kModalOk = 1;

} // namespace

YInformationViewer::YInformationViewer(YControl* owner, const YString& windowId, YSharedCaption caption,
                                       const YString& title, bool withButtonRow, const YSharedCaption& first,
                                       const YSharedCaption& second)
    : YControl(YWindowsModule::WindowHostOf(owner), windowId), m_owner(owner)
{
    YControl* const host = YWindowsModule::WindowHostOf(owner);
    InitWindow(*this, owner == host ? nullptr : owner, title.IsEmpty() ? YString::FromLiteral("Information") : title,
               true, {0, 0}, {0, 0}, false);
    m_viewer = new YTextViewer(this, YString("viewer"), std::move(caption), true);
    m_viewer->SetControlType(kTypeNoBackground);
    SetClientControl(m_viewer);
    if (withButtonRow)
        m_buttons[1] = AddButtonRow(0, &m_buttons[0], first, second);
    else
        m_buttons[0] = AddCloseButton(first);
}

int32_t YInformationViewer::ExecuteModal()
{
    if (m_owner != nullptr && !m_owner->IsRoot())
    {
        ComputeMinimalSize();
        CenterOnOwner(*m_owner, false);
    }
    const int32_t code = HasFlag(YControlFlag::HasSystemWindow) ? DoModal() : 0;
    if (code != 0)
        return code;
    // Nobody gave the window input: the scripted answer is its modal result.
    return YModalResponder::Answer(*this, kModalOk);
}
