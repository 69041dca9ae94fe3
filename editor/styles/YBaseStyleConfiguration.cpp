/*
 * Carries the part of a style configuration window that does not depend on the kind of style: a
 * snapshot for Cancel, the colour schemes and the refresh after a change. Edits come from the
 * derived window through Apply, which is also where a loaded scheme ends up. Before settings are
 * written, UnshareModuleStyle may swap the style, so a style pointer fetched earlier must not be
 * used after it. The window and m_schemes have to point at the same style throughout.
 */
#include "editor/styles/YBaseStyleConfiguration.h"

#include "editor/presets/YPresetManagementWindow.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/windows/YWindows.h"
#include "gui/windows/YWindowsModule.h"

#include <algorithm>

namespace
{

// Runs while the base class is being initialized, so it works from the owner alone. An owner
// without a module gives a null parent.
YControl* WindowHostOf(const YControl& owner) noexcept
{
    YWindowsModule* const module = owner.GetModule();
    return module != nullptr ? module->GetWindowHost() : nullptr;
}

} // namespace

YBaseStyleConfiguration::YBaseStyleConfiguration(YControl& owner, YStyle& style)
    : YControl(WindowHostOf(owner), YString::FromLiteral("YBaseStyleConfiguration"))
{
    YControl* const ownerWindow = owner.HasFlag(YControlFlag::WindowHost) ? nullptr : owner.GetRoot();
    InitWindow(*this, ownerWindow, YString::FromLiteral("Style configuration"), false, {0, 0}, {1, 1}, false);
    SetFlag(YControlFlag::WidthFollowsMinimal, true);
    SetFlag(YControlFlag::HeightFollowsMinimal, true);
    SetFlag(YControlFlag::CloseOnDeactivation, false);
    SetFlag(YControlFlag::AutoSaveState, true);
    SetFlag(YControlFlag::SaveWindowSize, false);
    SetFlag(YControlFlag::SaveSubControlState, false);
    SetStyle(&style);
    // Taken before the listener below is attached and before the user can edit anything, since
    // Cancel restores exactly this state.
    style.SaveSettings(m_snapshot);
    m_schemes.SetStyle(dynamic_cast<YBaseStyle*>(&style));
    m_schemes.OnPresetLoaded.AddListener(this, &YBaseStyleConfiguration::OnSchemeLoaded);
}

YBaseStyleConfiguration::~YBaseStyleConfiguration()
{
    // The colour-scheme window works on the schemes, which go with this window.
    YPresetManagementWindow::Close(m_schemes);
    // The derived part is already destroyed here and OnSchemeLoaded calls the pure virtual Apply,
    // so the handler has to be gone before m_schemes is.
    m_schemes.OnPresetLoaded.RemoveHandlersOf(this);
}

void YBaseStyleConfiguration::UnshareModuleStyle()
{
    // The module is this window's: a shared style's owner may be the module that took it last.
    YStyle* const style = GetStyle();
    YWindowsModule* const module = GetModule();
    if (module == nullptr || module->GetStyle() == nullptr)
        return;
    YStyle* const own = module->UnshareStyle();
    // The window edits the module's style, never the one other modules still share.
    if (own != nullptr && own != style)
    {
        SetStyle(own);
        m_schemes.SetStyle(dynamic_cast<YBaseStyle*>(own));
    }
}

void YBaseStyleConfiguration::Cancel()
{
    UnshareModuleStyle();
    // GetStyle is asked after the unsharing, which may have given the window another style object.
    GetStyle()->LoadSettings(m_snapshot);
    RefreshStyle(true);
    CloseWithResult(2);
}

void YBaseStyleConfiguration::RefreshStyle(bool unshareFirst)
{
    if (unshareFirst)
        UnshareModuleStyle();
    YStyle* const style = GetStyle();
    if (style == nullptr)
        return;
    const auto shownSchemes = [this]() -> YControl* {
        YControl* const window = YPresetManagementWindow::Find(m_schemes);
        return window != nullptr && window->GetWidth() > 0 && window->GetHeight() > 0 && window->IsShownInTree() ? window
                                                                                                               : nullptr;
    };
    int32_t width = 0, height = 0;
    if (const YControl* schemes = shownSchemes())
    {
        width = schemes->GetWidth();
        height = schemes->GetHeight();
        if (schemes->IsCollapsed())
        {
            width = std::max(width, schemes->GetCollapsedWidth());
            height = std::max(height, schemes->GetCollapsedHeight());
        }
    }
    style->Initialize(GetModule() != nullptr ? GetModule() : style->GetOwner());
    if (YWindows* const windows = YWindows::Get())
        windows->UpdateStyle(*style);
    // The scheme window is looked up again, as the update may have changed it. Its old size acts
    // as a minimum: 400 wide before and 380 after gives 400, while 450 after stays 450. A width of
    // 0 means it was not shown, and activation then returns to this window.
    YControl* const schemes = width > 0 ? shownSchemes() : nullptr;
    if (schemes != nullptr)
    {
        schemes->SetSize(std::max(width, schemes->GetWidth()), std::max(height, schemes->GetHeight()));
        schemes->ReturnActivation();
    }
    else
        ReturnActivation();
}

void YBaseStyleConfiguration::OnSchemeLoaded(YPresetEventArgs&)
{
    Apply(false, true);
}
