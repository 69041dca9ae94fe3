/*
 * Runs the strip across a window's caption band: it reserves room for the title, reacts to clicks
 * on it and carries out the frame buttons. The panel is a child of the window, so its handlers
 * reach the window through GetParent and do nothing without one. Panel and holder point at each
 * other, and each destructor clears the other's pointer, so either may be destroyed first. Holders
 * and button links are found again through tagged attachments.
 */
#include "gui/styles/textured/YCaptionPanel.h"

#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/YWindowDumps.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/styles/YStyle.h"
#include "gui/styles/textured/YTexturedWindowElement.h"

#include <algorithm>

YCaptionSpacer::YCaptionSpacer(YControl* panel, YControl& window, YTexturedCaption& caption)
    : YControl(panel, YString::FromLiteral("Dummy")), m_window(window), m_caption(caption)
{
    SetControlType(kTypeEmpty);
    // Only the horizontal ratio becomes 0; the vertical one is passed back unchanged.
    SetLayoutRatio(0, GetLayoutRatioY());
    SetFlag(YControlFlag::EnableSaveState, false);
    GetEvent(kRightClick).AddListener(this, &YCaptionSpacer::OnTitleRightClick);
}

void YCaptionSpacer::OnTitleRightClick(YControlEventArgs&)
{
    OnCaptionTitleClick(m_window);
}

void YCaptionSpacer::GetMinimalSize(int32_t& width, int32_t& height)
{
    // The base result, kept when there is no style or no caption; text widths are added to it, so
    // a 92 pixel title asks for 100.
    width = 8;
    height = 0;
    YStyle* style = m_window.GetStyle();
    if (style == nullptr)
        return;
    // In the font of the window's scale, as the title paints it on the monitor the window shows on.
    style = style->GetStyleForWindow(&m_window);
    // An index outside the font slots is pulled to the nearest one: 9 becomes 7, -1 becomes 0.
    const int32_t fontIndex = std::clamp(m_caption.captionFont, 0, 7);
    if (m_window.HasCaptionObject())
    {
        // Measured as the title paints it: a private copy in the caption font, with the window's
        // caption upper-case flag in place.
        YSharedCaption copy = m_window.GetCaption();
        copy.Detach().SetFontIndex(fontIndex);
        const bool upperCase = m_window.IsUpperCaseAllowed();
        // The flag is changed on the window itself because the measurement runs against that
        // window; the value saved above is put back afterwards.
        m_window.SetUpperCaseAllowed(m_window.HasFlag(YControlFlag::CaptionUpperCase));
        YControlDrawer::Measure(m_window, [&](YDrawer& drawer) { width += copy->GetSize(copy, drawer).width; });
        m_window.SetUpperCaseAllowed(upperCase);
        // A caption object takes precedence, so the plain caption text isn't added on top of it.
        return;
    }
    if (m_window.GetCaptionText().IsEmpty())
        return;
    const YFont& font = style->GetFont(fontIndex, nullptr);
    // A font without a face can't be measured, and the width then stays at 8.
    if (font.GetFace() != nullptr)
        width += YTextLayout::Measure(font, m_window.GetCaptionText()).width;
}

YCaptionPanel::YCaptionPanel(YControl& window, YTexturedCaption& record)
    : YControl(&window, YString::FromLiteral("CaptionPanel")), caption(record)
{
    SetControlType(kTypeEmpty);
    SetFlag(YControlFlag::EnableSaveState, false);
    SetFlag(YControlFlag::OverlayControl, true);
}

void YCaptionPanel::AdjustMinimalSize(int32_t& width, int32_t&)
{
    // Insets of 6 and 4 turn a width of 120 into 130; the height stays as it came.
    width += caption.contentLeftBorder + caption.contentRightBorder;
}

int32_t YCaptionPanel::OnEvent(YControlEvent& event)
{
    if (event.kind != YControlEvent::kLeftDoubleClick)
        return YControl::OnEvent(event);
    YControlEventArgs args;
    args.control = this;
    args.x = event.x;
    args.y = event.y;
    // The listeners run before this call returns, with the click position in the arguments.
    GetEvent(kChange).ExecuteImmediately(args);
    return 1;
}

void YCaptionPanel::OnCaptionDoubleClick(YControlEventArgs&)
{
    YControl* window = GetParent();
    if (window == nullptr)
        return;
    // Tested before anything else, so a collapsable top-level window collapses on a double click
    // and never maximizes from here.
    if (window->HasFlag(YControlFlag::Collapsable))
    {
        window->ToggleCollapsed();
        return;
    }
    if (!window->IsRoot())
        return;
    // A window that offers its maximize button toggles as the button does; Ctrl asks for the
    // window at its own size instead.
    const bool maximizable = (window->GetFrameFlags() & YCaptionPanelHolder::kMaximizeFlag) != 0 &&
                             window->HasFlag(YControlFlag::ResizableX) && window->HasFlag(YControlFlag::ResizableY);
    // With Ctrl held, a maximized window skips this branch, leaves the maximized state below and
    // then gets its own size back.
    if (maximizable && (window->GetModifierKeys() & YControlEvent::kControl) == 0)
    {
        window->ToggleMaximized();
        return;
    }
    // The maximized state has to end before the size is restored, and the layout comes last so
    // that it works with the final size.
    if (window->IsWindowMaximized())
        window->ToggleMaximized();
    window->RestoreSize(false);
    window->UpdateLayout();
}

void YCaptionPanel::OnCollapseButton(YControlEventArgs&)
{
    if (YControl* window = GetParent())
        window->ToggleCollapsed();
}

void YCaptionPanel::OnMinimizeButton(YControlEventArgs&)
{
    if (YControl* window = GetParent())
        window->MinimizeWindows();
}

void YCaptionPanel::OnMaximizeButton(YControlEventArgs&)
{
    if (YControl* window = GetParent())
        window->ToggleMaximized();
}

void YCaptionPanel::OnCloseButton(YControlEventArgs&)
{
    if (YControl* window = GetParent())
        window->OnCloseButton();
}

YCaptionButtonLink* YCaptionButtonLink::Find(const YToolbarButton& entry)
{
    // The cast gives null both when nothing is attached and when the attached object has another
    // type, so callers need a single test.
    return dynamic_cast<YCaptionButtonLink*>(entry.attachments.GetObject(kTag, kHome));
}

YCaptionPanel::~YCaptionPanel()
{
    // When the window deletes its children first, this keeps the holder's destructor from deleting
    // the panel a second time.
    if (holder != nullptr)
        holder->panel = nullptr;
}

YCaptionPanelHolder::~YCaptionPanelHolder()
{
    if (panel != nullptr)
    {
        // The back link is cut before the delete, so the panel's destructor doesn't write into a
        // holder that is already being destroyed.
        panel->holder = nullptr;
        delete panel;
    }
}

YCaptionPanelHolder* YCaptionPanelHolder::Find(const YControl& window)
{
    return dynamic_cast<YCaptionPanelHolder*>(window.Attachments().GetObject(kTag, kHome));
}

YCaptionPanel* YCaptionPanelHolder::FindPanel(const YControl& window)
{
    YCaptionPanelHolder* holder = Find(window);
    // Null means either that no holder is attached or that its panel is already gone.
    return holder != nullptr ? holder->panel : nullptr;
}
