#include "gui/standard/YMenuBar.h"

#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/controls/YControlEvent.h"
#include "gui/menus/YMenu.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"
#include "runtime/xml/YXMLSubItemIterator.h"

#include <algorithm>
#include <memory>

namespace
{

using E = YControlEvent;

constexpr int32_t kCursorLink = 4;
constexpr int32_t kKeyEnter = 13, kKeyLeft = 37, kKeyRight = 39;
/// Caption placement "center,center".
constexpr uint8_t kCentred = 25;

/// Kept by an entry's popup: clears the entry's pointer when the popup goes.
class YMenuBarPopupGuard : public YAttachedObject
{
public:
    static constexpr int32_t kTag = 'M' | 'B' << 8 | 'A' << 16 | 'R' << 24;
    static constexpr int32_t kHome = 5;
    explicit YMenuBarPopupGuard(YMenuBarItem& item) : m_item(item) {}
    ~YMenuBarPopupGuard() override { m_item.popup = nullptr; }

private:
    YMenuBarItem& m_item;
};

} // namespace

YMenuBarItem::YMenuBarItem(const YSharedCaption& caption, YMenu* popup, bool ownsPopup, bool enabled)
    : caption(caption), popup(popup), ownsPopup(ownsPopup), enabled(enabled)
{
    if (popup != nullptr &&
        !popup->Attachments().SetOwned(YMenuBarPopupGuard::kTag, YMenuBarPopupGuard::kHome,
                                       std::make_unique<YMenuBarPopupGuard>(*this)))
        this->ownsPopup = false;
}

YMenuBarItem::~YMenuBarItem()
{
    if (popup == nullptr)
        return;
    YMenu* const menu = popup;
    if (ownsPopup)
        delete menu;
    else
        menu->Attachments().Remove(YMenuBarPopupGuard::kTag, YMenuBarPopupGuard::kHome);
}

YMenuBar::YMenuBar(YControl* parent, const YString& id) : YControl(parent, id)
{
    SetControlType(kTypeMenuBar);
    SetFlag(YControlFlag::HoverFeedback, true);
}

YMenuBar::~YMenuBar()
{
    m_items.Clear();
}

void YMenuBar::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    YXMLSubItemIterator it;
    it.Start(node, YString::FromLiteral("item"));
    while (it.Next())
    {
        YXMLNode& element = *it.Current();
        YMenu* popup = nullptr;
        if (element.HasSubItem(YString::FromLiteral("item")))
        {
            popup = new YMenu(this, YString());
            popup->ReadAttributes(element);
        }
        YSharedCaption caption = YSharedCaption::Make();
        caption.ReadAttributes(element);
        AddItem(new YMenuBarItem(caption, popup, true, true));
    }
}

YMenuBarItem& YMenuBar::AddItem(YMenuBarItem* item)
{
    m_items.Add(item);
    return *item;
}

int32_t YMenuBar::Metric(int32_t index)
{
    YStyle* const style = GetStyle();
    return style != nullptr ? style->GetStyleForWindow(GetRoot())->GetMetric(index) : 0;
}

void YMenuBar::MeasureItems(int32_t height)
{
    YControlDrawer::Measure(*this, [&](YDrawer& drawer) {
        for (YMenuBarItem* item : m_items)
        {
            // The entry's caption becomes its own, centred.
            if (!item->caption)
                item->caption = YSharedCaption::Make();
            item->caption.Detach().SetTextAlignment(kCentred);
            const YSize size = item->caption->GetSize(item->caption, drawer);
            item->width = size.width;
            item->height = size.height;
            if (size.height < height && item->caption->CanWrap())
            {
                item->width = std::max(size.width, item->caption->GetWidthForHeight(item->caption, drawer, height));
                item->height = height;
            }
        }
    });
}

void YMenuBar::GetMinimalSize(int32_t& width, int32_t& height)
{
    if (m_items.IsEmpty())
    {
        width = height = 0;
        return;
    }
    MeasureItems(height);
    const int64_t p = Metric(kMetricLeftSize), q = Metric(kMetricRightSize), o = Metric(kMetricOverlapSize);
    int64_t w = -(int64_t{m_items.Count()} - 1) * o;
    int32_t h = 0;
    for (const YMenuBarItem* item : m_items)
    {
        w += p + q + item->width;
        h = std::max(h, item->height);
    }
    width = static_cast<int32_t>(std::clamp<int64_t>(w, 0, YControl::kDesignLimit));
    height = h;
}

void YMenuBar::Arrange()
{
    YControl::Arrange();
    const YRect client = GetClientRect();
    MeasureItems(client.bottom - client.top + 1);
}

YRect YMenuBar::GetItemRect(int32_t index)
{
    const YRect client = GetClientRect();
    const int64_t p = Metric(kMetricLeftSize), q = Metric(kMetricRightSize), o = Metric(kMetricOverlapSize);
    int64_t left = client.left;
    for (int32_t k = 0; k < index; ++k)
        left += p + q + m_items[k]->width - o;
    const int64_t right = left + p + q + m_items[index]->width - 1;
    const auto narrow = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {narrow(left), client.top, narrow(right), client.bottom};
}

int32_t YMenuBar::HitTestItem(int32_t x, int32_t y)
{
    for (int32_t i = 0; i < m_items.Count(); ++i)
    {
        const YRect r = GetItemRect(i);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

void YMenuBar::SetHotItem(int32_t index)
{
    if (index != m_hotIndex || !m_openMode)
    {
        if (m_hotIndex >= 0 && m_hotIndex < m_items.Count())
        {
            YMenuBarItem& hot = *m_items[m_hotIndex];
            if (hot.enabled && hot.popup != nullptr && hot.popup->HasFlag(YControlFlag::OpenedWindow))
            {
                hot.popup->OpenSubmenu(nullptr, -1);
                hot.popup->BeforeCloseWindow();
            }
        }
        SetFlag(YControlFlag::PopupOpen, false);
        if (index != m_hotIndex)
        {
            m_hotIndex = index;
            Invalidate();
            YControlEventArgs args;
            args.control = this;
            GetEvent(kChange).PostEvent(args);
        }
    }
    OpenItemMenu(index);
}

void YMenuBar::OpenItemMenu(int32_t index)
{
    if (!m_openMode || index < 0 || index >= m_items.Count())
        return;
    YMenuBarItem& item = *m_items[index];
    if (!item.enabled || item.popup == nullptr || item.popup->HasFlag(YControlFlag::OpenedWindow))
        return;
    const YControl* const root = GetRoot();
    const YRect span = GetItemRect(index);
    item.popup->OpenForBar(*this, {root->GetX() + GetWindowX() + span.left, root->GetY() + GetWindowY() + GetHeight()});
    SetFlag(YControlFlag::PopupOpen, true);
}

void YMenuBar::PostChosen(YMenu* popup, const void* chosen)
{
    YMenuBarEventArgs args;
    args.bar = this;
    args.popup = popup;
    args.chosen = chosen;
    itemChosen.PostEvent(args);
}

void YMenuBar::PaintItem(YDrawer& drawer, int32_t index, const YRect& rect, uint8_t state)
{
    m_items[index]->caption.PaintInState(drawer, rect, state);
}

void YMenuBar::PaintEntry(YDrawer& drawer, int32_t index, bool hot, uint8_t state)
{
    const YRect span = GetItemRect(index);
    const YRect client = GetClientRect();
    YRect clip;
    drawer.GetClipRect(clip);
    const YRect area{std::max({span.left, client.left, clip.left}), std::max(client.top, clip.top),
                     std::min({span.right, client.right, clip.right}), std::min(client.bottom, clip.bottom)};
    if (area.right < area.left || area.bottom < area.top)
        return;
    drawer.SetClipRect(area);
    if (YStyle* const style = GetStyle())
        style->PaintMenuBarItem(drawer, this, {span.left, 0, span.right, GetEffectiveHeight() - 1}, hot,
                                m_items[index]->enabled);
    const int32_t p = Metric(kMetricLeftSize), q = Metric(kMetricRightSize);
    PaintItem(drawer, index, {span.left + p, client.top, span.right - q, client.bottom}, state);
    drawer.SetClipRect(clip);
}

void YMenuBar::Paint(YDrawer& drawer)
{
    if (m_items.IsEmpty())
        return;
    const uint8_t state = GetState();
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (i != m_hotIndex)
            PaintEntry(drawer, i, false, state);
    if (m_hotIndex >= 0 && m_hotIndex < m_items.Count())
        PaintEntry(drawer, m_hotIndex, true, state);
}

int32_t YMenuBar::OnEvent(YControlEvent& event)
{
    const YRect client = GetClientRect();
    const int32_t x = event.x - GetWindowX(), middle = (client.top + client.bottom) / 2;
    const int32_t count = m_items.Count();
    switch (event.kind)
    {
    case E::kLeftDown:
    {
        m_openMode = !m_openMode;
        const int32_t index = HitTestItem(x, middle);
        if (index >= 0 && m_items[index]->popup == nullptr)
        {
            YMenuBarItem& item = *m_items[index];
            YMenuBarEventArgs args;
            args.bar = this;
            args.chosen = &item;
            item.clicked.PostEvent(args);
            PostChosen(nullptr, &item);
            SetHotItem(-1);
            m_openMode = false;
        }
        else
            SetHotItem(index);
        return 1;
    }
    case E::kMouseMove: SetHotItem(HitTestItem(x, middle)); return 1;
    case E::kMouseLeave:
        if (!IsFocused() && !m_openMode)
            SetHotItem(-1);
        return YControl::OnEvent(event);
    case E::kKeyDown:
        if (event.code == kKeyEnter)
        {
            m_openMode = true;
            OpenItemMenu(m_hotIndex);
            return 1;
        }
        if (event.code == kKeyRight || event.code == kKeyLeft)
        {
            if (count > 0)
                SetHotItem(std::clamp(m_hotIndex + (event.code == kKeyRight ? 1 : -1), 0, count - 1));
            return 1;
        }
        if (m_hotIndex < 0)
            SetHotItem(0);
        return YControl::OnEvent(event);
    case E::kKeyUp:
        if (event.code == kKeyEnter || event.code == kKeyRight || event.code == kKeyLeft)
            return 1;
        if (m_hotIndex < 0)
            SetHotItem(0);
        return YControl::OnEvent(event);
    case E::kFocusGained:
        if (m_hotIndex < 0)
            SetHotItem(0);
        return YControl::OnEvent(event);
    case E::kFocusLost:
        // The popup the bar opens takes the activation: in open mode the highlight stays with it.
        if (!m_openMode)
            SetHotItem(-1);
        return YControl::OnEvent(event);
    case E::kMenuClosed:
    {
        m_openMode = false;
        auto* const popup = dynamic_cast<YMenu*>(event.other);
        if (event.flag == YMenu::kChosen && popup != nullptr)
        {
            PostChosen(popup, popup->GetChosenItem());
            SetHotItem(-1);
        }
        else
            SetHotItem(m_hotIndex);
        ReturnActivation();
        return 1;
    }
    default: return YControl::OnEvent(event);
    }
}

int32_t YMenuBar::GetCursor(int32_t x, int32_t y)
{
    const int32_t index = HitTestItem(x, y);
    if (index >= 0 && m_items[index]->enabled)
        return kCursorLink;
    return YControl::GetCursor(x, y);
}
