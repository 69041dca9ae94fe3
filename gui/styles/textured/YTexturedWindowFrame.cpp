/*
 * Gives a window a caption panel laid over its band and paints the caption text inside it.
 * CreateWindowFrame builds the panel once, keeps it through a holder attached to the window, and
 * on later calls only places it again and rebuilds its row. The row starts with a spacer whose
 * minimal width makes room for the text; PaintCaption later writes into the rectangle the layout
 * gave that spacer. Holder and panel point at each other and each clears the other's pointer when
 * destroyed, so either may go first. Double clicks on the panel collapse or restore the window.
 */
#include "gui/styles/textured/YTexturedWindowFrame.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControlEvent.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/textured/YTexturedWindowElement.h"

#include <algorithm>

YCaptionSpacer::YCaptionSpacer(YControl* panel, YControl& window, YTexturedCaption& caption)
    : YControl(panel, YString::FromLiteral("Dummy")), m_window(window), m_caption(caption)
{
    SetControlType(kTypeEmpty);
    // Only the horizontal ratio becomes 0; the vertical one is handed back unchanged.
    SetLayoutRatio(0, GetLayoutRatioY());
    SetFlag(YControlFlag::EnableSaveState, false);
}

// The result is 8 pixels plus the text width, so a caption measuring 60 asks for 68. Without a
// style, a text or a font face it stays at 8; the height is left to the layout.
void YCaptionSpacer::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = 8;
    height = 0;
    YStyle* style = m_window.GetStyle();
    if (style == nullptr || m_window.GetCaptionText().IsEmpty())
        return;
    // The slot comes from the document, so it is held to 0 to 7 before the lookup, as in
    // PaintCaption.
    const YFont& font = style->GetFont(std::clamp(m_caption.captionFont, 0, 7), nullptr);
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
    // CreateWindowFrame takes these insets off the window's width to size the panel, so they are
    // added back when the minimal width is worked out.
    width += caption.contentLeftBorder + caption.contentRightBorder;
}

int32_t YCaptionPanel::OnEvent(YControlEvent& event)
{
    if (event.kind != YControlEvent::kLeftDoubleClick)
        return YControl::OnEvent(event);
    // The double click is passed on as the panel's own event, whose listener OnCaptionDoubleClick
    // is registered in CreateWindowFrame; the base handler does not see it.
    YControlEventArgs args;
    args.control = this;
    args.x = event.x;
    args.y = event.y;
    GetEvent(kLeftDoubleClick).ExecuteImmediately(args);
    return 1;
}

void YCaptionPanel::OnCaptionDoubleClick(YControlEventArgs&)
{
    YControl* window = GetParent();
    if (window == nullptr)
        return;
    // Collapsing takes precedence: a root window that is collapsable toggles and is not restored.
    if (window->HasFlag(YControlFlag::Collapsable))
        window->ToggleCollapsed();
    else if (window->IsRoot())
    {
        // Windows keep no maximized state yet: the restore step alone applies.
        window->RestoreSize(false);
        window->UpdateLayout();
    }
}

YCaptionPanel::~YCaptionPanel()
{
    // The window may destroy the panel as its child before the holder goes; clearing the pointer
    // keeps the holder from deleting it a second time.
    if (holder != nullptr)
        holder->panel = nullptr;
}

YCaptionPanelHolder::~YCaptionPanelHolder()
{
    if (panel != nullptr)
    {
        // Cut the link first, so the panel's destructor does not write back into this holder while
        // it is being destroyed.
        panel->holder = nullptr;
        delete panel;
    }
}

YCaptionPanel* YTexturedWindowFrame::FindPanel(const YControl& window)
{
    // The cast yields null both for a missing attachment and for one of another type. The panel
    // itself can be null too, once it has been destroyed ahead of its holder.
    auto* holder = dynamic_cast<YCaptionPanelHolder*>(window.Attachments().GetObject(kPanelTag, kPanelHome));
    return holder != nullptr ? holder->panel : nullptr;
}

void YTexturedWindowFrame::CreateWindowFrame(YControl& window, YTexturedCaption* caption)
{
    auto* holder = dynamic_cast<YCaptionPanelHolder*>(window.Attachments().GetObject(kPanelTag, kPanelHome));
    if (holder == nullptr)
    {
        // A window that never had a panel and gets no record needs nothing; an existing panel has
        // to go on and be hidden below.
        if (caption == nullptr)
            return;
        auto made = std::make_unique<YCaptionPanelHolder>();
        made->panel = new YCaptionPanel(window, *caption);
        made->panel->holder = made.get();
        made->panel->spacer = new YCaptionSpacer(made->panel, window, *caption);
        made->panel->GetEvent(YControl::kLeftDoubleClick).AddListener(made->panel, &YCaptionPanel::OnCaptionDoubleClick);
        holder = made.get();
        // made has been given away by now, so if the attachment is refused holder must not be used
        // any more.
        if (!window.Attachments().SetOwned(kPanelTag, kPanelHome, std::move(made)))
            return;
    }
    YCaptionPanel& panel = *holder->panel;
    if (window.GetCaptionType() == 0 || caption == nullptr)
    {
        // The panel is hidden rather than deleted, so a caption that comes back reuses it along
        // with its listener.
        panel.SetVisible(false);
        return;
    }
    const YTexturedCaption& c = *caption;
    // A collapsed window may be narrower than its collapsed width; the larger of the two sizes the
    // panel.
    const int32_t width = window.IsCollapsed() ? std::max(window.GetWidth(), window.GetCollapsedWidth()) : window.GetWidth();
    panel.SetPosition(c.contentLeftBorder, c.contentTopBorder);
    // A window 200 wide with insets of 6 and 6 gets a panel of 188; insets larger than the window
    // give 0 instead of a negative size.
    panel.SetSize(std::max(width - c.contentLeftBorder - c.contentRightBorder, 0),
                  std::max(c.captionImageHeight - c.contentTopBorder - c.contentBottomBorder, 0));
    panel.SetFont(window.GetFontIndex());
    // The old row is dropped first, or repeated calls would pile up layouts. The new row holds
    // just the spacer, which is why buttonCount starts again from 0.
    panel.DeleteLayouts();
    auto* row = new YStackLayout(panel, YStackLayout::kHorizontal);
    row->AddControl(*panel.spacer);
    holder->buttonCount = 0;
    panel.SetVisible(true);
}

void YTexturedWindowFrame::RemoveWindowFrame(YControl& window)
{
    window.Attachments().Remove(kPanelTag, kPanelHome);
}

void YTexturedWindowFrame::PaintCaption(YBaseStyle& style, YControl& window, YDrawer& drawer, YTexturedCaption& caption)
{
    YCaptionPanel* panel = FindPanel(window);
    if (panel == nullptr || panel->spacer == nullptr)
        return;
    YRect saved;
    drawer.GetClipRect(saved);
    const int32_t savedFont = window.GetFontIndex();
    // The returns inside leave only the lambda, so the font and clip are restored below on those
    // paths too. A YException ends the text painting quietly.
    YCatchAll::Run("PaintCaption", [&] {
        try
        {
            const YControl& spacer = *panel->spacer;
            // Spacer coordinates are relative to the panel, so both positions are added to reach
            // the window's coordinates.
            const int32_t left = panel->GetX() + spacer.GetX(), top = panel->GetY() + spacer.GetY() + caption.captionTextOffset;
            const YRect r{left, top, left + spacer.GetWidth() - 1, top + spacer.GetHeight() - 1};
            if (r.right < r.left || r.bottom < r.top)
                return;
            const YRect v{std::max(r.left, saved.left), std::max(r.top, saved.top), std::min(r.right, saved.right),
                          std::min(r.bottom, saved.bottom)};
            if (v.right < v.left || v.bottom < v.top)
                return;
            drawer.SetClipRect(v);
            const uint8_t flags = window.GetState();
            uint8_t stateAlpha = 255;
            // Has to come before the IsInverted query, which asks about the panel this call sets
            // up.
            caption.states[caption.ChooseState(flags, stateAlpha)].ApplyInversion(*panel);
            YColor colour;
            if (caption.captionTextColorBW != 0)
                colour = style.IsInverted(panel, flags) ? YColor(0xFF000000u) : YColor(0xFFFFFFFFu);
            else
                colour = panel->GetStyleColor(0);
            // The state's factor fades the text through its alpha alone: 255 at a factor of 0.5
            // becomes 127, and the next line puts it into the top byte without touching the
            // colour.
            const int32_t alpha = std::clamp(static_cast<int32_t>(colour.Alpha() * style.StateFactor(flags)), 0, 255);
            colour = YColor((colour.Value() & 0x00FFFFFFu) | (uint32_t(alpha) << 24));
            window.SetFont(caption.captionFont);
            const YString& text = window.GetCaptionText();
            const YFont& font = style.GetFont(std::clamp(caption.captionFont, 0, 7), nullptr);
            if (font.GetFace() == nullptr || text.IsEmpty())
                return;
            // Used as it stands when the text is not centred or is too wide for the spacer.
            YRect place = v;
            const int32_t tw = font.GetTextWidth(text);
            if (caption.centerText != 0 && tw < r.right - r.left + 1)
            {
                // Centres in the full spacer: 40 pixels of text in 0 to 99 give half = 30 and a
                // place from 30 to 69.
                const int32_t half = (r.right - r.left - tw + 1) / 2;
                const YRect centred{r.left + half, r.top, r.right - half, r.bottom};
                if (centred.left >= v.left && centred.right <= v.right)
                    place = centred;
                else
                {
                    // When the clip cuts into that place, the text is centred in the visible part
                    // instead: with 0 to 59 visible, d = 10 and it runs from 10 to 49. Text wider
                    // than the visible part makes d negative and sticks out on both sides, where
                    // the clip cuts it.
                    const int32_t d = (v.right - v.left - tw + 1) / 2;
                    place = YRect{v.left + d, v.top, v.right - d, v.bottom};
                }
            }
            drawer.AlignedTextOut(font, place, text, 24, colour, 1);
        }
        catch (const YException&)
        {
        }
    });
    window.SetFont(savedFont);
    drawer.SetClipRect(saved);
}
