/*
 * Shows captions as equal cells in a row or grid, one of them selected, and keeps that index in
 * step with an optional value. Clicks and arrow keys go through SetSelection, which holds the
 * index to the items, writes it to the value and posts the change event. In the other direction
 * Actualise, which Arrange calls first, takes over the value's step without posting. Arrange also
 * computes the cell rectangles that Paint and ItemAt read.
 */
#include "gui/shared/controls/YSelector.h"

#include "foundation/containers/YVariant.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/controls/YControlEvent.h"
#include "gui/styles/YStyle.h"
#include "parameters/values/YValue.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kKeyLeft = 37, kKeyRight = 39;
/// One line, centred both ways.
constexpr uint8_t kCentred = TextSingleLine | TextAlignVCenter | TextAlignHCenter;

} // namespace

YSelector::YSelector(YControl* parent, const YString& id, YValue* value, bool ownsValue, bool fill)
    : YValueControl(parent, id, value, ownsValue, nullptr, false)
{
    SetControlType(kTypeSelector);
    if (value != nullptr && fill)
        FillFromValue(*value);
}

YSelector::~YSelector() = default;

int32_t YSelector::StepOf(const YValue& value)
{
    const int32_t n = value.GetStepCount();
    // The steps span n - 1 intervals from 0.0 to 1.0: 5 steps at 0.6 give 2.4, thus step 2. With
    // fewer than two steps there is nothing to choose.
    return n >= 2 ? static_cast<int32_t>(std::nearbyint((n - 1) * value.GetNormalized())) : 0;
}

// Appends without a check for duplicates and without a relayout; the item gets its cell at the
// next Arrange.
void YSelector::AddItem(const YSharedCaption& caption)
{
    Item item;
    item.caption = caption;
    item.caption.Detach().SetTextAlignment(kCentred);
    m_items.push_back(std::move(item));
}

void YSelector::FillFromValue(YValue& value)
{
    // Items are appended, not replaced, so a refill needs the list cleared first, as SetValue
    // does.
    for (int32_t i = 0; i < value.GetStepCount(); ++i)
        AddItem(MakeSharedCaption(value.GetStepText(i), kCentred));
    const int32_t step = StepOf(value);
    if (step != m_selection.Get())
        m_selection.Set(step);
}

void YSelector::SetValue(YValue* value, bool owned)
{
    ClearItems();
    if (value != nullptr)
        FillFromValue(*value);
    YValueControl::SetValue(value, owned);
    // Other items want other cells.
    UpdateLayout();
}

void YSelector::SetSelection(const YIntRef& reference, bool notify)
{
    if (!m_selection.BindIfChanged(reference))
        return;
    AfterSelectionChange(notify);
}

void YSelector::AfterSelectionChange(bool notify)
{
    // Applying the upper bound first makes an empty list end at 0 rather than -1; with 4 items, 9
    // becomes 3.
    const int32_t held = std::max(std::min(m_selection.Get(), GetItemCount() - 1), 0);
    m_selection.Set(held);
    // Selection and value are both updated before the event, so a listener reads the new state
    // from either.
    if (m_value != nullptr)
        m_value->SelectStep(held);
    UpdateLayout();
    if (notify)
    {
        YControlEventArgs args;
        args.control = this;
        GetEvent(kChange).PostEvent(args);
    }
}

void YSelector::Actualise()
{
    YValueControl::Actualise();
    if (m_value == nullptr)
        return;
    const int32_t step = StepOf(*m_value);
    if (step == m_selection.Get())
        return;
    // A step beyond the items is held to the last one and written back. Without the write the two
    // would still differ at the next Arrange, and the layout would be updated again each time.
    m_selection.Set(std::max(std::min(step, GetItemCount() - 1), 0));
    m_value->SelectStep(m_selection.Get());
    UpdateLayout();
}

void YSelector::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    m_captionHandle.ReadAttributes(node);
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (child->GetName() == "item")
            AddItem(MakeSharedCaptionFromValue(child->Value(), 0x18));
}

void YSelector::GetMinimalSize(int32_t& width, int32_t& height)
{
    if (m_items.empty())
    {
        width = height = ScaleLength(16);
        return;
    }
    int32_t widest = 0, tallest = 0;
    YControlDrawer::Measure(*this, [&](YDrawer& drawer) {
        for (const Item& item : m_items)
        {
            const YSize size = item.caption->GetSize(item.caption, drawer);
            widest = std::max(widest, size.width);
            tallest = std::max(tallest, size.height);
        }
    });
    // Every cell is as large as the largest caption needs, because Arrange divides the space
    // evenly.
    const int32_t cellWidth = widest + cellPadding, cellHeight = tallest + cellPadding;
    const int32_t n = GetItemCount();
    if ((selectorFlags & kVertical) != 0)
    {
        const int32_t cols = std::max(columns, 1);
        width = cellWidth * cols;
        // Rounds the rows up: 7 items in 3 columns take (7 + 2) / 3 = 3.
        height = cellHeight * ((n + cols - 1) / cols);
    }
    else
    {
        width = cellWidth * n;
        height = cellHeight;
    }
}

int32_t YSelector::GetResizeMode()
{
    return (selectorFlags & kVertical) != 0 ? kResizeX | kResizeY : YControl::GetResizeMode();
}

void YSelector::Arrange()
{
    Actualise();
    YValueControl::Arrange();
    const int32_t n = GetItemCount();
    // In a single row the column count is n, so this also prevents a division by zero below.
    if (n == 0)
        return;
    const YRect client = GetClientRect();
    const int32_t cols = (selectorFlags & kVertical) != 0 ? std::max(columns, 1) : n;
    const int32_t rows = (n - 1 + cols) / cols;
    const int64_t w = client.right - client.left + 1, h = client.bottom - client.top + 1;
    for (int32_t k = 0; k < n; ++k)
    {
        const int64_t c = k % cols, r = k / cols;
        // A cell ends one pixel before the next begins, so the cells leave no gaps and the
        // remainder is spread over them: 100 pixels in 3 columns give 0 to 32, 33 to 65 and 66 to
        // 99.
        m_items[size_t(k)].rect = {client.left + int32_t(c * w / cols), client.top + int32_t(r * h / rows),
                                   client.left - 1 + int32_t((c + 1) * w / cols),
                                   client.top - 1 + int32_t((r + 1) * h / rows)};
    }
}

YColor YSelector::MiddleColor(YColor h, int32_t contrast) noexcept
{
    const uint32_t b = h.Blue(), g = h.Green(), r = h.Red();
    const uint32_t m = std::max({b, g, r});
    // Bright colours are darkened and dark ones lightened, with the channel ratios kept. At
    // contrast 40, 200, 100, 0 becomes 160, 80, 0, while 100, 50, 0 becomes 140, 70, 0; black
    // becomes grey 40.
    uint32_t t;
    if (m >= 128)
        t = uint32_t(std::max(int32_t(m) - contrast, 0));
    else
        t = uint32_t(std::min(int32_t(m) + contrast, 255));
    const auto scale = [&](uint32_t v) { return m == 0 ? t : v * t / m; };
    return YColor::FromRGBA(uint8_t(scale(r)), uint8_t(scale(g)), uint8_t(scale(b)), h.Alpha());
}

void YSelector::Paint(YDrawer& drawer)
{
    const YColor h = GetValueBarColor();
    YStyle* const style = GetStyle();
    const int32_t contrast = style != nullptr ? style->GetStyleForWindow(GetRoot())->GetMetric(kMetricSelectorContrast) : 0;
    for (int32_t k = 0; k < GetItemCount(); ++k)
    {
        YRect rect = m_items[size_t(k)].rect;
        if (rect.IsEmpty())
            continue;
        if (k == m_selection.Get())
        {
            if (contrast == 0)
                drawer.FillRectangle(rect, h, 1);
            else
                drawer.FillGradientMirrored(rect, h, MiddleColor(h, contrast), 2, 1);
        }
        else if (k == m_hoverIndex)
        {
            // About 12 percent of the bar colour's opacity: 255 gives 7680 >> 8 = 30.
            const uint32_t alpha = (uint32_t(h.Alpha()) * 30 + 30) >> 8;
            drawer.FillRectangle(rect, YColor((h.Value() & 0x00FFFFFFu) | (alpha << 24)), 1);
        }
        const YSharedCaption& caption = m_items[size_t(k)].caption;
        if (caption)
            caption->Paint(caption, drawer, rect, -1, 255);
    }
}

int32_t YSelector::ItemAt(YPoint point) const noexcept
{
    // Free places in an unfinished last row belong to no item, so a point there gives -1.
    for (size_t k = 0; k < m_items.size(); ++k)
        if (m_items[k].rect.Contains(point.x, point.y))
            return static_cast<int32_t>(k);
    return -1;
}

void YSelector::SetHover(int32_t index)
{
    if (index == m_hoverIndex)
        return;
    m_hoverIndex = index;
    Invalidate();
}

int32_t YSelector::OnEvent(YControlEvent& event)
{
    using E = YControlEvent;
    const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
    switch (event.kind)
    {
    case E::kLeftDown:
    {
        const int32_t k = GetClientRect().Contains(point.x, point.y) ? ItemAt(point) : -1;
        if (k >= 0)
            SetSelection(YIntRef::Of(k), true);
        // Looked up anew, since a listener of the change event may have altered the items or their
        // cells.
        SetHover(ItemAt(point));
        return 1;
    }
    case E::kMouseMove:
        SetHover(ItemAt(point));
        return 1;
    case E::kMouseLeave:
        if (m_hoverIndex >= 0)
            SetHover(-1);
        return 1;
    case E::kRightUp:
        if (ResetOrShowMenu(&event) && m_value != nullptr)
            SetSelection(YIntRef::Of(StepOf(*m_value)), true);
        return 1;
    case E::kKeyDown:
        if (event.code == kKeyRight)
        {
            // The selection does not wrap at the ends, but the key still counts as handled there.
            if (m_selection.Get() < GetItemCount() - 1)
                SetSelection(YIntRef::Of(m_selection.Get() + 1), true);
            return 1;
        }
        if (event.code == kKeyLeft)
        {
            if (m_selection.Get() > 0)
                SetSelection(YIntRef::Of(m_selection.Get() - 1), true);
            return 1;
        }
        break;
    case E::kKeyUp:
        if (event.code == kKeyLeft || event.code == kKeyRight)
            return 1;
        break;
    default:
        break;
    }
    return YControl::OnEvent(event);
}

bool YSelector::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    node.SetAttribute(YHashedName::FromLiteral("selected"), YVariant(m_selection.Get()));
    return true;
}

void YSelector::LoadWindowState(YXMLNode& node)
{
    if (!node.HasAttribute(YHashedName::FromLiteral("selected")))
    {
        YValueControl::LoadWindowState(node);
        return;
    }
    // GetAttribute takes no name and relies on the lookup just made, so it is read before the base
    // class can look up others.
    const int32_t stored = node.GetAttribute().GetInt();
    YControl::LoadWindowState(node);
    // The stored index may exceed the present items, so it is held to them. No event is posted,
    // but a changed index still reaches the value.
    SetSelection(YIntRef::Of(std::max(std::min(stored, GetItemCount() - 1), 0)), false);
}
