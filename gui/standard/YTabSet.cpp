/*
 * Shows a strip of tabs and the page of the selected one. `GetButtonRect` is the single source of
 * tab geometry for painting, hit tests, scrolling and the small button containers; it uses the
 * widths stored by `GetMinimalSize`, so a measure has to come before positions mean anything.
 * Selection changes run through `SetSelected`, whose call to `Actualise` switches the pages,
 * scrolls the tab into view and updates the buttons. A page may also float in a window of its own,
 * and is then left alone when pages are hidden.
 */
#include "gui/standard/YTabSet.h"

#include "foundation/core/YCatchAll.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/controls/YControlEvent.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YRepeaterButton.h"
#include "gui/styles/YStyle.h"
#include "runtime/events/YFilteredEvent.h"
#include "runtime/xml/YXMLNode.h"
#include "runtime/xml/YXMLSubItemIterator.h"

#include <algorithm>

namespace
{

using E = YControlEvent;

constexpr int32_t kIconRightTriangle = 8, kIconLeftTriangle = 9, kIconEnable = 47;
constexpr int32_t kCursorLink = 4, kCursorMove = 9;
constexpr int32_t kKeyLeft = 37, kKeyRight = 39;
/// The hot bit of the visual state.
constexpr uint8_t kHot = 4;
/// Opacity of a switched-off tab's caption and of an unswitched enable button.
constexpr uint8_t kDimmedOpacity = 80, kEnableOffOpacity = 60;

YSharedCaption Dimmed(const YSharedCaption& caption, uint8_t opacity)
{
    // The opacity is set on a separate copy, so the caption passed in keeps its own look. A null
    // caption gives an empty one, so the result can be painted without a test.
    YSharedCaption copy = caption ? YSharedCaption(YSharedCaption::Make(*caption)) : YSharedCaption::Make();
    copy.Detach().SetTextOpacity(opacity);
    copy.Detach().SetImageOpacity(opacity);
    return copy;
}

YSharedCaption IconAt(int32_t icon, uint8_t opacity)
{
    YSharedCaption caption = MakeSharedIconCaption(icon, 0);
    caption.Detach().SetImageOpacity(opacity);
    return caption;
}

} // namespace

YTabSet::YTabSet(YControl* parent, const YString& id, bool fitAll) : YControl(parent, id), fitAllButtons(fitAll)
{
    SetControlType(kTypeTabSet);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetFlag(YControlFlag::HoverFeedback, true);
    const auto scrollButton = [this](const char* name, int32_t icon, int32_t side,
                                     void (YTabSet::*handler)(YControlEventArgs&)) {
        auto* const button = new YRepeaterButton(this, YString(name), MakeSharedIconCaption(icon, 0));
        button->SetFlag(YControlFlag::TabStop, false);
        button->SetFlag(YControlFlag::UseParentHelp, true);
        button->SetLayoutRatio(0, 100);
        (new YSideLayout(*this, side))->AddControl(*button);
        button->GetClickEvent().AddListener(this, handler);
        return button;
    };
    m_leftButton = scrollButton("Left", kIconLeftTriangle, YSideLayout::kLeft, &YTabSet::ScrollLeftClicked);
    m_rightButton = scrollButton("Right", kIconRightTriangle, YSideLayout::kRight, &YTabSet::ScrollRightClicked);
}

YTabSet::~YTabSet()
{
    // Docking also removes the close listeners that point at this object, so none of them outlives
    // it on a page.
    DockAllPages();
}

void YTabSet::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    // `GetAttribute` takes no name and reads what the preceding `HasAttribute` found, so no other
    // lookup may come between the two; `HasSubItem` and `GetSubItem` work the same way.
    if (node.HasAttribute(YHashedName::FromLiteral("fitallbuttons")))
        fitAllButtons = node.GetAttribute().GetBool();
    if (!node.HasSubItem(YString::FromLiteral("items")))
        return;
    YXMLNode* const items = node.GetSubItem();
    YXMLSubItemIterator it;
    it.Start(*items, YString::FromLiteral("item"));
    while (it.Next())
    {
        YXMLNode& element = *it.Current();
        YSharedCaption caption = MakeSharedCaption(YString(), 25);
        caption.ReadAttributes(element);
        if (element.HasAttribute(YHashedName::FromLiteral("size")))
            (void)element.GetAttribute().GetInt();
        AddItem(caption, nullptr);
    }
}

YTabSetItem& YTabSet::AddItem(const YSharedCaption& caption, YControl* page)
{
    auto* const item = new YTabSetItem;
    item->caption = caption;
    // The dimmed caption is a snapshot taken now; it does not follow later edits of the item's
    // caption.
    item->dimmedCaption = Dimmed(caption, kDimmedOpacity);
    item->page = page;
    // Only the page of the very first item starts visible. The test looks at the list before the
    // item is in it, so it must stay ahead of `Add`.
    if (page != nullptr)
        page->SetFlag(YControlFlag::Visible, m_items.IsEmpty());
    m_items.Add(item);
    return *item;
}

int32_t YTabSet::GetSelected() const noexcept
{
    // The stored selection may lie outside the tabs, for example when it is bound to a variable
    // elsewhere: 7 with three tabs reads as 2. An empty set gives 0, so callers must check the
    // count before using the result as a position.
    return std::clamp(m_selection.Get(), 0, std::max(m_items.Count() - 1, 0));
}

void YTabSet::SetOrder(const YArray<int32_t>& order)
{
    m_order = order;
    // An order of the wrong length or with an index out of range is dropped as a whole. Passing
    // each index once is up to the caller. With an empty order, tabs cannot be dragged to new
    // places.
    if (m_order.Count() != m_items.Count())
        m_order.Clear();
    for (const int32_t index : m_order)
        if (index < 0 || index >= m_items.Count())
        {
            m_order.Clear();
            // The loop runs over the array that was just cleared, so it must end here.
            break;
        }
    Invalidate();
}

int32_t YTabSet::LeftSize()
{
    YStyle* const style = GetStyle();
    return style != nullptr ? style->GetMetric(kMetricLeftSize) : 12;
}

int32_t YTabSet::RightSize()
{
    YStyle* const style = GetStyle();
    return style != nullptr ? style->GetMetric(kMetricRightSize) : 12;
}

int32_t YTabSet::OverlapSize()
{
    YStyle* const style = GetStyle();
    return style != nullptr ? style->GetMetric(kMetricOverlapSize) : 0;
}

int32_t YTabSet::ContainerWidth(int32_t position)
{
    const YControl* const container = GetItem(position).container;
    return container != nullptr ? container->GetMinimalWidth() : 0;
}

// Returns the inclusive rectangle of the tab at position i, in one of four layouts: stacked, equal
// widths, natural widths with shared slack, or natural widths shifted by the scroll offset. Sums
// are kept in 64 bits and narrowed only at the end.
YRect YTabSet::GetButtonRect(int32_t i)
{
    const YRect strip = GetStripRect();
    const int32_t n = m_items.Count();
    if (n == 0 || strip.right < strip.left || strip.bottom < strip.top)
        return strip;
    const int64_t L = strip.left, T = strip.top, R = strip.right, B = strip.bottom;
    // e is the length of both tab ends together; s is what one tab's ends add to the strip once
    // the overlap with its neighbour is taken off.
    const int64_t e = LeftSize() + RightSize(), s = e - OverlapSize();
    const auto rect = [](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        const auto narrow = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        return YRect{narrow(left), narrow(top), narrow(right), narrow(bottom)};
    };
    if (fitAllButtons && vertical)
    {
        // Multiplying before dividing spreads the rounding: a height of 100 for three tabs gives
        // starts of 0, 33 and 66. Neighbours share their border line, which `HitTab` gives to the
        // earlier tab.
        const int64_t h = B - T + 1;
        return rect(L, T + i * h / n, R, T + (i + 1) * h / n);
    }
    if (fitAllButtons && equalWidths)
    {
        // q is the length left for the tab bodies. With L = 0, R = 300, ends of 24 and an overlap
        // of 4, three tabs have q = 236 and span 0 to 102, 98 to 201 and 197 to 300, so each pair
        // overlaps by 4.
        const int64_t q = R - L - e - (n - 1) * s;
        return rect(L + i * s + i * q / n, T, L + i * s + e + (i + 1) * q / n, B);
    }
    if (fitAllButtons)
    {
        // The slack may be negative, in which case the tabs shrink below their natural widths.
        int64_t free = R - L;
        for (int32_t j = 0; j < n; ++j)
            free -= s + GetItem(j).width + ContainerWidth(j);
        int64_t left = L + int64_t{i} * s, share = 0;
        for (int32_t j = 0; j <= i; ++j)
        {
            // Dividing what is left by the number of tabs left loses no pixel: a slack of 10 over
            // three tabs is shared as 3, 3 and 4. The loop includes tab i itself, because its own
            // share is needed for its right edge.
            share = free / (n - j);
            free -= share;
            if (j < i)
                left += share + GetItem(j).width + ContainerWidth(j);
        }
        return rect(left, T, left + e + GetItem(i).width + ContainerWidth(i) + share, B);
    }
    // The gap separates the caption from the container and is added only for a container that has
    // a width.
    const int64_t gap = GetStyle() != nullptr ? GetStyle()->ScaleX(8) : 8;
    const auto extra = [&](int32_t j) -> int64_t {
        const int32_t c = ContainerWidth(j);
        return c > 0 ? gap + c : 0;
    };
    // Tabs keep their natural widths here and may lie partly or wholly outside the strip,
    // depending on the scroll offset.
    int64_t left = L - m_scrollOffset;
    for (int32_t j = 0; j < i; ++j)
        left += s + GetItem(j).width + extra(j);
    return rect(left, T, left + e + GetItem(i).width + extra(i) - 1, B);
}

int32_t YTabSet::HitTab(int32_t x, int32_t y)
{
    // Where two tabs overlap, the earlier position wins. Scrolled tabs are hit outside the strip
    // as well, so a caller that cares has to test the strip itself.
    for (int32_t p = 0; p < m_items.Count(); ++p)
    {
        const YRect r = GetButtonRect(p);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return p;
    }
    return -1;
}

void YTabSet::GetMinimalSize(int32_t& width, int32_t& height)
{
    const int32_t n = m_items.Count();
    if (n == 0)
    {
        width = height = 0;
        return;
    }
    // This comes before measuring because it creates missing enable buttons, whose containers add
    // to the tab sizes.
    UpdateButtons();
    // The incoming height matters: it is the height a wrapping caption is fitted to below.
    const int32_t h0 = height;
    const int32_t gap = GetStyle() != nullptr ? GetStyle()->ScaleX(8) : 8;
    int64_t wsum = 0, hsum = 0;
    int32_t wmax = 0, hmax = h0;
    YControlDrawer::Measure(*this, [&](YDrawer& drawer) {
        for (int32_t p = 0; p < n; ++p)
        {
            YTabSetItem& item = GetItem(p);
            YSize size{0, 0};
            if (item.caption)
                size = item.caption->GetSize(item.caption, drawer);
            // This is stored for `GetButtonRect`, and it stays the unwrapped length even when a
            // narrower wrapped width is used for the minimum.
            item.width = vertical ? size.height : size.width;
            int32_t w = size.width, h = size.height;
            // A wrapping caption lower than the tallest tab so far can trade height for width; the
            // result is taken only when it is really narrower.
            if (h < hmax && item.caption && item.caption->CanWrap())
            {
                const int32_t narrower = item.caption->GetWidthForHeight(item.caption, drawer, h0);
                if (narrower < w)
                {
                    w = narrower;
                    h = h0;
                }
            }
            if (item.container != nullptr)
            {
                w += gap + item.container->GetMinimalWidth();
                h = std::max(h, item.container->GetMinimalHeight());
            }
            hmax = std::max(hmax, h);
            wmax = std::max(wmax, w);
            wsum += w;
            hsum += h;
        }
    });
    const int64_t e = LeftSize() + RightSize(), overlap = OverlapSize();
    int64_t w = 0, h = 0;
    if (vertical)
    {
        w = e + wmax;
        h = !fitAllButtons ? hmax : equalWidths ? int64_t{hmax} * n : hsum;
    }
    else
    {
        h = hmax;
        // A scrolling strip needs room for just its widest tab. Otherwise all must fit: with ends
        // of 24, an overlap of 4 and widths of 50, 30 and 20, equal tabs need 74 x 3 - 8 = 214 and
        // natural ones 100 + 72 - 8 = 164.
        w = !fitAllButtons ? wmax + e
            : equalWidths  ? (e + wmax) * n - (n - 1) * overlap
                           : wsum + e * n - (n - 1) * overlap;
    }
    width = static_cast<int32_t>(std::clamp<int64_t>(w, 0, YControl::kDesignLimit));
    height = static_cast<int32_t>(std::clamp<int64_t>(h, 0, YControl::kDesignLimit));
}

void YTabSet::ScrollToItem(int32_t i)
{
    const int32_t n = m_items.Count();
    if (n <= 1)
    {
        m_scrollOffset = 0;
        return;
    }
    if (fitAllButtons)
        return;
    const YRect strip = GetStripRect();
    const int32_t old = m_scrollOffset;
    const YRect last = GetButtonRect(n - 1);
    // A gap after the last tab is closed by scrolling back. If the strip ends at 199 and the last
    // tab at 179, an offset of 50 becomes 30.
    if (last.right < strip.right)
        m_scrollOffset += last.right - strip.right;
    // This rectangle is computed after the correction above, since it depends on the offset.
    const YRect r = GetButtonRect(std::clamp(i, 0, n - 1));
    if (r.left < strip.left)
        m_scrollOffset += r.left - strip.left;
    else if (r.right > strip.right)
        m_scrollOffset += r.right - r.left + 1 < strip.right - strip.left + 1 ? r.right - strip.right
                                                                              : r.left - strip.left;
    // When all the tabs together are shorter than the strip, the steps above can go below zero.
    m_scrollOffset = std::max(m_scrollOffset, 0);
    if (m_scrollOffset != old)
    {
        Invalidate();
        // The containers and the enabled state of the scroll buttons depend on the offset, so they
        // are brought up to date with it.
        UpdateButtons();
    }
}

void YTabSet::ScrollLeftClicked(YControlEventArgs&)
{
    if (m_scrollOffset <= 0)
        return;
    const YRect strip = GetStripRect();
    const int32_t p = HitTab(strip.left, strip.top);
    // p is the tab at the left edge of the strip, and the one before it is brought into view.
    // Positions 0 and 1, and -1 for no tab, all lead to the first tab.
    ScrollToItem(p <= 1 ? 0 : p - 1);
}

void YTabSet::ScrollRightClicked(YControlEventArgs&)
{
    const YRect strip = GetStripRect();
    const int32_t p = HitTab(strip.right, strip.bottom);
    ScrollToItem(p < 0 ? 0 : std::min(p + 1, m_items.Count() - 1));
}

void YTabSet::EnsureItemContainer(YTabSetItem& item)
{
    // An existing container is kept, so buttons added for different purposes share one.
    if (item.container != nullptr)
        return;
    auto* const container = new YControl(this, YString("TabContainer"));
    container->SetFlag(YControlFlag::TabStop, false);
    container->SetFlag(YControlFlag::Passive, true);
    container->SetFlag(YControlFlag::UseParentHelp, true);
    container->SetFlag(YControlFlag::OverlayControl, true);
    container->SetControlType(kTypeEmpty);
    item.container = container;
    item.containerLayout = new YSideLayout(*container, YSideLayout::kLeft);
}

void YTabSet::AddToItemContainer(YTabSetItem& item, YButton& button, bool withSpacer)
{
    // The spacer goes only between controls, never ahead of the first one. `EnsureItemContainer`
    // must have run for the item, as its layout is used without a test.
    if (withSpacer && item.containerLayout->GetControlCount() > 0)
    {
        auto* const spacer = new YControl(item.container, YString());
        spacer->SetControlType(kTypeEmpty);
        spacer->SetMinimalClientSize(6, 6);
        spacer->SetLayoutRatio(0, 0);
        item.containerLayout->AddControl(*spacer);
    }
    button.SetControlType(kTypeNoBackground);
    button.SetLayoutRatio(0, button.GetLayoutRatioY());
    button.pressedLevel = 0;
    item.containerLayout->AddControl(button);
    // `PaintItem` walks this list to pass the highlight mode on; spacers are not in it.
    item.containerControls.Add(&button);
}

void YTabSet::UpdateButtons()
{
    const int32_t n = m_items.Count();
    if (fitAllButtons || n == 0)
    {
        m_leftButton->SetFlag(YControlFlag::Visible, false);
        m_rightButton->SetFlag(YControlFlag::Visible, false);
    }
    else
    {
        const YRect strip = GetStripRect();
        // The probe points lie slightly inside the strip. A tab other than the first at the left
        // point means that tabs are hidden on that side; at the right point, -1 means free space
        // after the last tab and leaves nothing to scroll to.
        m_leftButton->SetEnabled(HitTab(strip.left + RightSize(), strip.top) > 0);
        const int32_t right = HitTab(strip.right - LeftSize(), strip.bottom);
        m_rightButton->SetEnabled(right >= 0 && right < n - 1);
        m_leftButton->SetFlag(YControlFlag::Visible, true);
        m_rightButton->SetFlag(YControlFlag::Visible, true);
    }
    for (int32_t p = 0; p < n; ++p)
    {
        YTabSetItem& item = GetItem(p);
        if (item.enableValue == nullptr || !enableButtons)
        {
            // The button is hidden and not removed, so it can come back when a value is set or
            // enable buttons are turned on again.
            if (item.enableButton != nullptr)
                item.enableButton->SetFlag(YControlFlag::Visible, false);
            continue;
        }
        if (item.enableButton == nullptr)
        {
            EnsureItemContainer(item);
            auto* const button = new YButton(item.container, YString("Enable"), IconAt(kIconEnable, kEnableOffOpacity));
            button->SetSwitchedCaption(IconAt(kIconEnable, 255));
            button->switchable = true;
            AddToItemContainer(item, *button, true);
            button->GetClickEvent().AddListener(this, &YTabSet::EnableButtonClicked);
            item.enableButton = button;
        }
        item.enableButton->SetFlag(YControlFlag::Visible, true);
        // The comparison has to come before the binding: once bound, the button reads the item's
        // flag and the two could no longer differ.
        const bool rebound = item.enableButton->IsSwitched() != (*item.enableValue != 0);
        item.enableButton->BindSwitched(YBoolRef(item.enableValue));
        if (rebound)
            item.enableButton->Invalidate();
    }
    // Placing the containers needs a second pass, because a tab's rectangle depends on the
    // container widths of other tabs, and the pass above may just have created some.
    for (int32_t p = 0; p < n; ++p)
    {
        YTabSetItem& item = GetItem(p);
        if (item.container == nullptr)
            continue;
        const YRect r = GetButtonRect(p);
        const int32_t m = item.container->GetMinimalWidth();
        // The container ends where the right tab end begins. With r.right = 200, a right end of 12
        // and m = 30, it starts at 158, is 31 wide and ends at 188.
        item.container->SetPosition(r.right - RightSize() - m, r.top);
        item.container->StoreSize(m + 1, r.bottom - r.top + 1);
    }
}

void YTabSet::EnableButtonClicked(YControlEventArgs& args)
{
    // One handler serves all enable buttons, so the position is found from the control that sent
    // the event.
    for (int32_t p = 0; p < m_items.Count(); ++p)
        if (GetItem(p).enableButton == args.control)
            NotifyEnableChanged(p);
}

void YTabSet::NotifyEnableChanged(int32_t position)
{
    YControlEventArgs args;
    args.control = this;
    args.x = position;
    enableChangedEvent.PostEvent(args);
    // The listeners of the whole set hear of the change before those of the single item; both get
    // the position in `x`.
    GetItem(position).itemEvent.PostEvent(args);
    Invalidate();
    RefreshWindow();
}

void YTabSet::RefreshWindow()
{
    YControl* const root = GetRoot();
    if (root != nullptr && root->IsShown())
        root->UpdateLayout();
}

void YTabSet::SelectPosition(int32_t position, bool notify)
{
    YIntRef wanted = YIntRef::Of(position);
    SetSelected(wanted, notify);
}

void YTabSet::SetSelected(const YIntRef& reference, bool notify)
{
    const int32_t n = m_items.Count();
    if (n == 0)
        return;
    const int32_t wanted = std::clamp(reference.Get(), 0, n - 1);
    YControl* const root = GetRoot();
    // Choosing a floating tab brings its window up and leaves the selection as it is, without a
    // change event.
    if (GetItem(wanted).placement.IsFloating())
    {
        PopUpTab(wanted);
        if (refitWindowOnChange)
            root->ComputeMinimalSize();
        return;
    }
    if (reference.IsExternal())
    {
        // Binding the variable that is already bound does nothing at all, not even a notification.
        if (m_selection.GetPointer() == reference.GetPointer())
            return;
        m_selection.Bind(reference);
    }
    else if (reference.IsChanged())
    {
        if (m_selection.Get() == wanted)
            return;
        m_selection.Set(wanted);
    }
    else
        m_selection.Bind(reference);
    // This writes the clamped position back, so a bound variable holding 9 with four tabs is set
    // to 3.
    m_selection.Set(GetSelected());
    const bool realized = root->HasFlag(YControlFlag::Realized);
    // The root's `Realized` flag is off while pages are switched and the size is computed. The
    // saved value is put back before the repaint and layout, as the root may not have been
    // realized to begin with.
    root->SetFlag(YControlFlag::Realized, false);
    Actualise();
    // A window that sizes itself to its content follows the page now shown.
    const bool sizesToContent = root->HasFlag(YControlFlag::AutoSize) &&
                                (root->HasFlag(YControlFlag::WidthFollowsMinimal) ||
                                 root->HasFlag(YControlFlag::HeightFollowsMinimal));
    if (sizesToContent)
    {
        // The window's size is found anew from the page now shown, so a smaller page shrinks it.
        root->SetFlag(YControlFlag::InitialSizePending, true);
    }
    if (sizesToContent || refitWindowOnChange)
        root->ComputeMinimalSize();
    root->SetFlag(YControlFlag::Realized, realized);
    Invalidate();
    RefreshWindow();
    if (notify)
    {
        YControlEventArgs args;
        args.control = this;
        GetEvent(kChange).PostEvent(args);
    }
    if (root->HasFlag(YControlFlag::InitialSizePending))
        RefreshWindow();
}

void YTabSet::Actualise()
{
    // `Arrange` calls this method as well, so a layout set off by showing or hiding a page would
    // otherwise run it inside itself.
    if (m_actualiseDepth > 0)
        return;
    ++m_actualiseDepth;
    YCatchAll::Run("YTabSet::Actualise", [&] {
        const int32_t selected = GetSelected();
        for (int32_t p = 0; p < m_items.Count(); ++p)
        {
            YTabSetItem& item = GetItem(p);
            // The other pages are hidden before the selected one is shown; floating pages stay
            // visible in their own windows.
            if (p != selected && item.page != nullptr && !item.placement.IsFloating())
                item.page->SetVisible(false);
        }
        if (m_items.Count() > 0)
        {
            if (YControl* const page = GetItem(selected).page)
                page->SetVisible(true);
            ScrollToItem(selected);
        }
        UpdateButtons();
    });
    // The counter must come back to zero, or every later call would return at once.
    --m_actualiseDepth;
}

void YTabSet::Arrange()
{
    for (YTabSetItem* item : m_items)
    {
        // Enable buttons are made visible for the moment so that the container sizes computed next
        // include them. `UpdateButtons` then hides those that are not wanted.
        if (item->enableButton != nullptr)
            item->enableButton->SetFlag(YControlFlag::Visible, true);
        if (item->container != nullptr)
            item->container->ComputeMinimalSize();
    }
    YControl::Arrange();
    Actualise();
    // `Actualise` does nothing when this layout was started from within it, so the buttons are
    // updated here in either case.
    UpdateButtons();
    for (YTabSetItem* item : m_items)
        if (item->page != nullptr && item->page->IsVisible() && !item->placement.IsFloating())
            item->page->Relayout();
}

void YTabSet::PaintItem(YDrawer& drawer, int32_t position, const YRect& rect, uint8_t state)
{
    YTabSetItem& item = GetItem(position);
    // A tab without an enable value counts as switched on.
    const bool dimmed = item.enableValue != nullptr && *item.enableValue == 0;
    (dimmed ? item.dimmedCaption : item.caption).PaintInState(drawer, rect, state);
    const int8_t mode = HasFlag(YControlFlag::InvertedWorking) ? 1 : 0;
    // Only a changed mode invalidates a button; doing it at each paint would make every paint ask
    // for another.
    for (YButton* button : item.containerControls)
        if (button->highlightMode != mode)
        {
            button->highlightMode = mode;
            button->Invalidate();
        }
}

void YTabSet::PaintTab(YDrawer& drawer, int32_t position, bool selected, uint8_t state)
{
    const YRect r = GetButtonRect(position);
    const YRect strip = GetStripRect();
    // The band is the part of the tab that may be drawn. It is cut to the strip, which keeps
    // scrolled tabs from painting over the scroll buttons.
    YRect band = vertical ? YRect{0, r.top, GetEffectiveWidth() - 1, r.bottom}
                          : YRect{r.left, 0, r.right, GetEffectiveHeight() - 1};
    if (vertical)
    {
        band.top = std::max(band.top, strip.top);
        band.bottom = std::min(band.bottom, strip.bottom);
    }
    else
    {
        band.left = std::max(band.left, strip.left);
        band.right = std::min(band.right, strip.right);
    }
    YRect clip;
    drawer.GetClipRect(clip);
    const YRect area = band.Intersection(clip);
    if (area.IsEmpty())
        return;
    drawer.SetClipRect(area);
    // The shape is the uncut tab, so the style draws a half-hidden one at its true size and the
    // clip removes the rest. With a strip from 20 to 179, a tab from 150 to 220 is drawn whole and
    // shown up to 179.
    const YRect shape = vertical ? YRect{0, r.top, GetEffectiveWidth() - 1, r.bottom}
                                 : YRect{r.left, 0, r.right, GetEffectiveHeight() - 1};
    if (GetControlType() == kTypeTabSet)
    {
        if (YStyle* const style = GetStyle())
            style->PaintTab(drawer, this, shape, selected);
    }
    else if (selected)
    {
        YColor colour;
        drawer.GetStyleColor(colour, 1);
        YRect fill = area;
        drawer.FillRectangle(fill, colour, 1);
    }
    PaintItem(drawer, position, YRect{r.left + LeftSize(), r.top, r.right - RightSize(), r.bottom}, state);
    drawer.SetClipRect(clip);
}

void YTabSet::Paint(YDrawer& drawer)
{
    const int32_t n = m_items.Count();
    if (n == 0)
        return;
    const int32_t selected = GetSelected();
    // The hot bit of the control as a whole is removed and then given back to just the tab under
    // the mouse.
    const uint8_t state = static_cast<uint8_t>(GetState() & ~kHot);
    if (GetControlType() != kTypeTabSet)
    {
        YColor colour;
        drawer.GetStyleColor(colour, 1);
        // This takes the colour to roughly 30/256 of its opacity: an alpha of 255 becomes 7680 >>
        // 8 = 30, and 128 becomes 15.
        const uint32_t alpha = (uint32_t(colour.Alpha()) * 30 + 30) >> 8;
        YRect clip;
        drawer.GetClipRect(clip);
        drawer.FillRectangle(clip, YColor((colour.Value() & 0x00FFFFFFu) | (alpha << 24)), 1);
    }
    for (int32_t p = 0; p < n; ++p)
        if (p != selected)
            PaintTab(drawer, p, false, static_cast<uint8_t>(state | (p == m_hoverIndex ? kHot : 0)));
    // The selected tab is painted last so that it lies on top where it overlaps its neighbours.
    PaintTab(drawer, selected, true, static_cast<uint8_t>(state | (selected == m_hoverIndex ? kHot : 0)));
}

int32_t YTabSet::OnMouseMove(int32_t x, int32_t y)
{
    const int32_t hover = HitTab(x, y);
    if (hover != m_hoverIndex)
    {
        m_hoverIndex = hover;
        Invalidate();
    }
    if (hover >= 0 && m_pressedIndex >= 0 && hover != m_pressedIndex && !m_order.IsEmpty() &&
        HasFlag(YControlFlag::LeftPressed))
    {
        const int32_t moved = m_order[m_pressedIndex];
        // Removing and then inserting at the hovered position works in both directions. Dragging
        // position 0 to 2 turns the order 0, 1, 2, 3 into 1, 2, 0, 3.
        m_order.RemoveAt(m_pressedIndex);
        m_order.InsertAt(hover, moved);
        Invalidate();
        YControlEventArgs args;
        args.control = this;
        args.x = m_pressedIndex;
        args.y = hover;
        orderChangedEvent.PostEvent(args);
        // The drag goes on from the new place, so one press can carry a tab across several
        // neighbours. The event above has already reported the old position in `x` and the new one
        // in `y`.
        m_pressedIndex = hover;
        // The dragged tab stays the selected one at its new place.
        m_selection.Set(hover);
        SelectPosition(hover, true);
    }
    return 1;
}

int32_t YTabSet::OnEvent(YControlEvent& event)
{
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    const YRect strip = GetStripRect();
    const bool inStrip = x >= strip.left && x <= strip.right && y >= strip.top && y <= strip.bottom;
    switch (event.kind)
    {
    case E::kRightDown: return 1;
    case E::kLeftUp:
    // A release or a lost focus ends the drag; without this, a later move could still reorder tabs
    // from the old position.
    case E::kFocusLost: m_pressedIndex = -1; return YControl::OnEvent(event);
    case E::kRightUp:
        // A scrolling strip offers a menu of all its tabs, including hidden ones; a strip that
        // fits them all pops the clicked page up instead.
        if (!fitAllButtons)
        {
            ShowContextMenu();
            return 1;
        }
        if (const int32_t p = HitTab(x, y); p >= 0 && PopUpTab(p))
            return 1;
        return YControl::OnEvent(event);
    case E::kLeftDoubleClick:
        // A double click switches the enable flag of a tab that has one. On any other tab it acts
        // as a plain press.
        if (inStrip)
            if (const int32_t p = HitTab(x, y); p >= 0 && GetItem(p).enableValue != nullptr)
            {
                int8_t& value = *GetItem(p).enableValue;
                value = value != 0 ? 0 : 1;
                NotifyEnableChanged(p);
                return 1;
            }
        [[fallthrough]];
    case E::kLeftDown:
        if (inStrip)
            if (const int32_t p = HitTab(x, y); p >= 0)
            {
                // With control held, the click toggles the page between its own window and the tab
                // set and does not select it.
                if ((event.modifiers & E::kControl) != 0 && GetItem(p).page != nullptr)
                {
                    if (GetItem(p).placement.IsFloating())
                        DockTab(p);
                    else
                        PopUpTab(p);
                    return 1;
                }
                SelectPosition(p, true);
                m_pressedIndex = p;
            }
        return OnMouseMove(x, y);
    case E::kMouseMove: return OnMouseMove(x, y);
    case E::kKeyDown:
        if (event.code == kKeyRight)
        {
            if (GetSelected() < m_items.Count() - 1)
                SelectPosition(GetSelected() + 1, true);
            // The key is consumed at the last tab too, where nothing is left to select.
            return 1;
        }
        if (event.code == kKeyLeft)
        {
            if (GetSelected() > 0)
                SelectPosition(GetSelected() - 1, true);
            return 1;
        }
        return YControl::OnEvent(event);
    case E::kKeyUp:
        if (event.code == kKeyLeft || event.code == kKeyRight)
            return 1;
        return YControl::OnEvent(event);
    default: return YControl::OnEvent(event);
    }
}

int32_t YTabSet::PreviewEvent(YControl* hit, YControlEvent& event)
{
    // The selected page's shortcuts see keys ahead of the focused control, and the base class is
    // asked only when that tab has no page.
    if (m_items.Count() > 0 && (event.kind == E::kKeyDown || event.kind == E::kKeyUp))
        if (YControl* const page = GetItem(GetSelected()).page)
        {
            YFilteredEventArgs args;
            args.word1 = reinterpret_cast<uintptr_t>(this);
            args.code = event.code;
            args.modifiers = event.modifiers;
            args.kind = 0;
            if (event.kind == E::kKeyDown)
                return PostToMatchingHandlers(page->GetShortcutEvent(), args) ? 1 : 0;
            // A key-up is the page's when a binding takes its whole modifier byte, held mouse
            // buttons included.
            args.wholeModifiers = true;
            // The release is only tested for a match and not posted, so a shortcut runs once per
            // key stroke.
            return HasMatchingHandler(page->GetShortcutEvent(), args) ? 1 : 0;
        }
    return YControl::PreviewEvent(hit, event);
}

int32_t YTabSet::GetCursor(int32_t x, int32_t y)
{
    const int32_t p = HitTab(x, y);
    if (p >= 0 && p != GetSelected())
        return kCursorLink;
    // Only the selected tab gets this far, and the move cursor shows on it when tabs can be
    // reordered.
    if (p >= 0 && !m_order.IsEmpty())
        return kCursorMove;
    return YControl::GetCursor(x, y);
}

bool YTabSet::PopUpTab(int32_t position)
{
    // The false result lets `OnEvent` hand the click to the base class.
    if (!popUpTabs || position < 0 || position >= m_items.Count() || GetItem(position).page == nullptr)
        return false;
    YTabSetItem& item = GetItem(position);
    if (item.placement.IsFloating())
    {
        item.page->UpdateLayout();
        item.page->ShowSystemWindow();
        return true;
    }
    // The listener is added only on the way from docked to floating, so it is there once, and
    // `DockTab` removes it again.
    item.page->GetEvent(kClose).AddListener(this, &YTabSet::PopUpClosed);
    item.placement.Float(*item.page, this, item.caption ? item.caption.GetText() : YString());
    return true;
}

void YTabSet::DockTab(int32_t position)
{
    if (position < 0 || position >= m_items.Count())
        return;
    YTabSetItem& item = GetItem(position);
    // A docked tab is left alone, which lets `DockAllPages` call this for each position.
    if (!item.placement.IsFloating())
        return;
    // The listener goes before the page is docked, so a close event raised by docking cannot lead
    // back here.
    item.page->GetEvent(kClose).RemoveHandlersOf(this);
    item.placement.Dock();
    Actualise();
    RefreshWindow();
}

void YTabSet::PopUpClosed(YControlEventArgs& args)
{
    for (int32_t p = 0; p < m_items.Count(); ++p)
        if (GetItem(p).page == args.control)
            DockTab(p);
}

void YTabSet::DockAllPages()
{
    for (int32_t p = 0; p < m_items.Count(); ++p)
        DockTab(p);
}

void YTabSet::ShowContextMenu()
{
    m_contextMenu.OpenMenu(this);
}

void YTabSet::ContextMenu::FillMenu(YMenu& menu)
{
    for (int32_t p = 0; p < m_tabs.GetItemCount(); ++p)
    {
        const YTabSetItem& item = m_tabs.GetItem(p);
        // The position serves as the menu value, and `MenuClosed` reads it back as such.
        menu.AddItem(new YMenuItem(item.caption ? item.caption.GetText() : YString(), YString(), -1, uint64_t(p)));
    }
}

void YTabSet::ContextMenu::MenuClosed(YMenu&, int64_t value, YControl*)
{
    if (value < 0 || value >= m_tabs.GetItemCount())
        return;
    // The selection is made silently and the event posted below, so listeners hear of the choice
    // even when the tab was already selected.
    m_tabs.SelectPosition(static_cast<int32_t>(value), false);
    YControlEventArgs args;
    args.control = &m_tabs;
    m_tabs.GetEvent(kChange).PostEvent(args);
}

bool YTabSet::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    node.SetAttribute(YHashedName::FromLiteral("selected"), YVariant(GetSelected()));
    return true;
}

void YTabSet::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    if (m_items.IsEmpty() || !node.HasAttribute(YHashedName::FromLiteral("selected")))
        return;
    // A state saved with more tabs is clamped: position 4 loaded into three tabs selects 2.
    // Restoring posts no change event.
    SelectPosition(std::clamp(node.GetAttribute().GetInt(), 0, m_items.Count() - 1), false);
}

void YTabSet::GetHelpInfo(YHelpRecord& help)
{
    YControl::GetHelpInfo(help);
    AppendHelpEntry(
        help, "Tab-set",
        "Tab-set is typically used wherever there is too much to edit, but not enough space to display it all. It can "
        "be also used to switch between possible alternatives.",
        {"<control>Left mouse button</control> selects a tab.",
         "<control>Ctrl + Left mouse button or Right mouse button</control> displays the whole tab in a pop-up window "
         "(this is not used for all sets of tabs). This comes handy when you want to have multiple tabs visible at the "
         "same time.",
         "<control>Left and Right arrows</control> select the neighbouring tab.",
         "Click on one of the buttons on the border to scroll the control and show tabs that are currently invisible."});
}
