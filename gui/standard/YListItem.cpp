#include "gui/standard/YListItem.h"

#include "gui/controls/YControlDrawer.h"
#include "gui/standard/YItemListControl.h"

#include <algorithm>
#include <memory>

namespace
{
// A width no row's caption reaches: its lines laid out without a limit.
constexpr int32_t kUnlimitedWidth = 1 << 28;
} // namespace

YPlainListItem::YPlainListItem(YSharedCaption caption)
    : m_caption(caption ? std::move(caption) : YSharedCaption::Make())
{
}

uint8_t YPlainListItem::GetState() const
{
    return static_cast<uint8_t>((m_checkState & kCheckMask) | (m_enabled != 0 ? kEnabled : 0) |
                                (m_marked != 0 ? kMarked : 0) | (m_carried != 0 ? kCarried : 0) |
                                (m_hasCheckBox != 0 ? kHasCheckBox : 0));
}

void YPlainListItem::SetCheckState(int32_t state)
{
    // The state comes from descriptions and stored states too: only 0, 1 and 2 have a look.
    m_checkState = static_cast<int8_t>(std::clamp(state, 0, 2));
}

int32_t YPlainListItem::MeasureHeight(YItemListControl& list, int32_t width, bool)
{
    int32_t height = 0;
    YControlDrawer::Measure(list, [&](YDrawer& drawer) {
        // Before the list has a width the caption's own height; then a caption that wraps grows
        // with the lines it needs at the row's width.
        height = width < 1 ? m_caption->GetMinimalHeight(m_caption, drawer)
                           : m_caption->GetHeightForWidth(m_caption, drawer, width);
    });
    return height;
}

int32_t YListItem::MeasureHeightWith(YItemListControl& list, YDrawer&, int32_t width, bool selected,
                                     int32_t& stableFrom)
{
    stableFrom = -1;
    return MeasureHeight(list, width, selected);
}

int32_t YPlainListItem::MeasureHeightWith(YItemListControl&, YDrawer& drawer, int32_t width, bool, int32_t& stableFrom)
{
    stableFrom = -1;
    // Laid out without a limit, the caption's lines are as long as they get; at any width that
    // holds the widest of them, it breaks them the same way and keeps its height. Before the list
    // has a width, that is the height it asks for.
    int32_t widest = 0;
    const int32_t unwrapped = m_caption->GetHeightForWidth(m_caption, drawer, kUnlimitedWidth, &widest);
    if (width < 1 || widest <= width)
    {
        stableFrom = widest;
        return unwrapped;
    }
    return m_caption->GetHeightForWidth(m_caption, drawer, width);
}

YListItemArray::~YListItemArray()
{
    Clear();
}

int32_t YListItemArray::IndexOf(const YListItem* item) const
{
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (m_items[i] == item)
            return i;
    return -1;
}

bool YListItemArray::MoveItem(int32_t from, int32_t to)
{
    if (from == to || m_items.Count() == 0)
        return true;
    const int32_t last = m_items.Count() - 1;
    from = std::clamp(from, 0, last);
    to = std::clamp(to, 0, last);
    YListItem* const moved = m_items[from];
    if (from < to)
        std::copy(m_items.begin() + from + 1, m_items.begin() + to + 1, m_items.begin() + from);
    else
        std::copy_backward(m_items.begin() + to, m_items.begin() + from, m_items.begin() + from + 1);
    m_items[to] = moved;
    return true;
}

void YListItemArray::Add(YListItem* item)
{
    std::unique_ptr<YListItem> owned(m_ownsItems ? item : nullptr);
    m_items.Add(item);
    owned.release();
}

void YListItemArray::Clear() noexcept
{
    m_items.Clear(!m_ownsItems, true);
}

void YListItemArray::Remove(int32_t index) noexcept
{
    YListItem* const removed = m_items[index];
    std::copy(m_items.begin() + index + 1, m_items.end(), m_items.begin() + index);
    m_items[m_items.Count() - 1] = nullptr;
    m_items.Truncate(m_items.Count() - 1, true);
    if (m_ownsItems)
        delete removed;
}
