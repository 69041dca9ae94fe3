#include "gui/menus/YMenu.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YPointArrays.h"
#include "graphics/names/YStdNames.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/controls/YControlEvent.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YScrollBar.h"
#include "gui/windows/YWindowsModule.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace
{

using E = YControlEvent;

constexpr int32_t kKeyEnter = 13, kKeyEscape = 27, kKeySpace = 32, kKeyLeft = 37, kKeyRight = 39;
constexpr int32_t kCursorLink = 4, kCursorNo = 5;
/// The style's arrow icon ("right"), beside rows that open a submenu.
constexpr int32_t kArrowIcon = 1;

int32_t ArrowWidth(YDrawer& drawer)
{
    const YAlphaMask* const arrow = drawer.GetStyleIcon(kArrowIcon);
    return arrow != nullptr ? arrow->GetWidth() : 0;
}

} // namespace

YMenu::YMenu(YControl* parent, const YString& id) : YListBox(YWindowsModule::WindowHostOf(parent), id), m_owner(parent)
{
    m_rows = new YListItemArray(true);
    SetModel(m_rows, true);
    InitPopupWindow(*this, parent);
    // A press on a row chooses it; it does not move the window.
    SetFlag(YControlFlag::DragAnywhere, false);
    SelectionChanged().AddListener(this, &YMenu::OnSelectionChanged);
    selectOnMove = true;
    skipDisabled = true;
    m_minVisibleRows = 0;
    m_scrollBar->SetVisible(false);
    SetControlType(kTypeMenu);
    SetMinimalClientSize(100, 0);
    // The "Close" button (modal value 2) at the bottom, flat, kept hidden: the rows fill the menu.
    m_closeButton = new YButton(this, YString("Close"), YButton::kClose);
    m_closeButton->SetControlType(kTypeNoBackground);
    m_closeButton->SetVisible(false);
    m_closeButton->SetFlag(YControlFlag::TabStop, false);
    (new YSideLayout(*this, YSideLayout::kBottom))->AddControl(*m_closeButton);
}

YMenu::~YMenu()
{
    if (m_parentMenu != nullptr && m_parentMenu->m_childMenu == this)
        m_parentMenu->m_childMenu = nullptr;
    if (m_childMenu != nullptr && m_childMenu->m_parentMenu == this)
        m_childMenu->m_parentMenu = nullptr;
}

void YMenu::AddItem(YMenuItem* item)
{
    m_rows->Add(item);
}

void YMenu::RemoveAllItems() noexcept
{
    CloseChildren();
    m_chosenItem = nullptr;
    m_rows->Clear();
}

void YMenu::AddSeparator()
{
    if (GetCount() > 0)
        AddItem(YMenuItem::MakeSeparator());
}

YMenuItem& YMenu::GetItem(int32_t index) const
{
    return *static_cast<YMenuItem*>(m_rows->GetItem(index));
}

YMenu* YMenu::GetTopMenu() noexcept
{
    YMenu* top = this;
    while (top->m_parentMenu != nullptr)
        top = top->m_parentMenu;
    return top;
}

// --- Building -----------------------------------------------------------------------------------

YMenu* YMenu::MakeSubmenu() const
{
    auto* const sub = new YMenu(m_owner, YString());
    sub->CopySettings(*this);
    if (m_measuredItemHeight != 0 && GetItemHeight() == m_measuredItemHeight)
        sub->SetItemHeight(m_itemHeightSetting, m_itemHeightSettingAbsolute);
    sub->SetFont(GetFontIndex());
    sub->m_arrowColumnWidth = m_arrowColumnWidth;
    sub->m_naturalRows = m_naturalRows;
    return sub;
}

void YMenu::ReadAttributes(YXMLNode& node)
{
    YListBox::ReadAttributes(node);
    const YString item = YString::FromLiteral("item");
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(child->GetName(), item))
            continue;
        const YString text = child->GetAttributeString(YHashedName::FromLiteral("text"), YString());
        int32_t icon = -1;
        if (child->HasAttribute(YHashedName::FromLiteral("icon")))
            icon = std::max(YStdNames::Icons().Find(child->GetAttribute().GetString()), 0);
        const int64_t value =
            child->HasAttribute(YHashedName::FromLiteral("id")) ? child->GetAttribute().GetInt64() : 0;
        auto row = std::make_unique<YMenuItem>(text, YString(), icon, static_cast<uint64_t>(value));
        if (child->FindSubItem(item) != nullptr)
        {
            std::unique_ptr<YMenu> sub(MakeSubmenu());
            sub->ReadAttributes(*child);
            row->SetSubmenu(sub.release(), true);
        }
        AddItem(row.release());
    }
}

// --- Measuring and painting ---------------------------------------------------------------------

void YMenu::GetMinimalSize(int32_t& width, int32_t& height)
{
    // The rows are measured from the menu's own row height, not the last measure's, which was
    // taken at the scale the window had then.
    if (m_measuredItemHeight == 0 || GetItemHeight() != m_measuredItemHeight)
    {
        m_itemHeightSetting = GetItemHeight();
        m_itemHeightSettingAbsolute = IsItemHeightAbsolute();
    }
    SetItemHeight(m_itemHeightSetting, m_itemHeightSettingAbsolute);
    m_measuredItemHeight = 0;
    int32_t w0 = 0, h0 = 0;
    YListBox::GetMinimalSize(w0, h0);
    width = w0;
    height = h0;
    const int32_t count = GetCount();
    m_rows->Update();
    // The work area in the style's pixels, which the rows are measured in.
    const YSize design = GetScreenSize();
    const double scale = GetWindowScale();
    const YSize screen{static_cast<int32_t>(std::lround(design.width * scale)),
                       static_cast<int32_t>(std::lround(design.height * scale))};
    // Without a window system there is no work area to keep to.
    const int32_t areaWidth = screen.width > 0 ? screen.width : INT32_MAX / 4;
    const int32_t areaHeight = screen.height > 0 ? screen.height : INT32_MAX / 4;
    YControlDrawer::Measure(*this, [&](YDrawer& drawer) {
        int32_t extra = 0;
        m_hasSubmenuColumn = false;
        for (int32_t i = 0; i < count && !m_hasSubmenuColumn; ++i)
            m_hasSubmenuColumn = GetItem(i).GetSubmenu() != nullptr;
        if (m_hasSubmenuColumn)
            extra = m_arrowColumnWidth + ArrowWidth(drawer);
        if (m_itemChecks)
            extra += m_checkBoxSize + 2 * m_checkMargin;
        UpdateRowHeight();
        int32_t rh = m_rowHeight;
        const int32_t m8 = ScaledMetric(kMetricRowHeight);
        int32_t w = extra + 1;
        if (m_naturalRows)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                const YSharedCaption caption = GetItem(i).GetCaption();
                const YSize size = caption->GetSize(caption, drawer);
                rh = std::max(rh, size.height);
                w = std::max(w, size.width + extra);
            }
            SetItemHeight(0, false);
            SetColumnCount(1);
            width = std::max(w0, w);
            height = std::max(h0, count * rh);
            return;
        }
        int32_t f = rh - 2;
        for (int32_t i = 0; i < count; ++i)
        {
            const YSharedCaption caption = GetItem(i).GetCaption();
            const int32_t rowWidth = caption->GetWidthForHeight(caption, drawer, rh - 2) + extra;
            if (rowWidth > areaWidth)
            {
                f = 1;
                w = 1;
                break;
            }
            w = std::max(w, rowWidth);
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const YSharedCaption caption = GetItem(i).GetCaption();
            int32_t cw = 0;
            const int32_t ch = caption->GetHeightForWidth(caption, drawer, areaWidth - extra, &cw);
            f = std::max(f, ch);
            w = std::max(w, cw + extra);
        }
        const int32_t d = std::max({m8, f + 2, rh, 1});
        SetItemHeight(d, true);
        m_measuredItemHeight = d;
        const int32_t rowsThatFit = std::max(areaHeight / d, 1);
        int32_t columns = std::max(GetColumnCount(), (count + rowsThatFit - 1) / rowsThatFit);
        w += 4;
        columns = std::max(std::min(columns, areaWidth / w), 1);
        SetColumnCount(columns);
        width = std::max(w0, w * columns);
        // A menu still taller than the work area stands as high as it in whole rows and scrolls.
        const int32_t lines = (count + columns - 1) / columns;
        height = std::max(h0, d * std::min(lines, rowsThatFit));
    });
}

// --- Scrolling ----------------------------------------------------------------------------------

bool YMenu::CanScroll(int32_t direction) const noexcept
{
    const YScrollBar& bar = *m_scrollBar;
    return direction < 0 ? bar.GetPosition() > bar.GetMinimum()
                         : bar.GetPosition() < bar.GetMaximum() - bar.GetPage() + 1;
}

int32_t YMenu::GetEdgeStripHeight() const noexcept
{
    return std::max(m_rowHeight / 2, 4);
}

int32_t YMenu::EdgeDirection(YPoint point) const noexcept
{
    const YRect area = RowArea();
    if (point.x < area.left || point.x > area.right || point.y < area.top || point.y > area.bottom)
        return 0;
    const int32_t strip = GetEdgeStripHeight();
    if (point.y < area.top + strip && CanScroll(-1))
        return -1;
    if (point.y > area.bottom - strip && CanScroll(1))
        return 1;
    return 0;
}

void YMenu::ScrollRows(int32_t rows)
{
    if (m_rowHeight <= 0 || rows == 0)
        return;
    const int64_t target = int64_t(m_scrollBar->GetPosition()) + int64_t(rows) * m_rowHeight;
    if (!m_scrollBar->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX)), true))
        return;
    // The rows moved under a pointer that stood still: the row now under it becomes current.
    const int32_t row = HitTestItem(GetMousePositionInControl());
    if (row >= 0 && GetItem(row).IsEnabled())
        SetSelected(row, true);
    Invalidate();
}

void YMenu::OnTimer()
{
    const int32_t direction = EdgeDirection(GetMousePositionInControl());
    if (direction == 0 || !IsWindowVisible())
    {
        Stop();
        return;
    }
    ScrollRows(direction);
}

void YMenu::Paint(YDrawer& drawer)
{
    YListBox::Paint(drawer);
    if (!CanScroll(-1) && !CanScroll(1))
        return;
    YColor colour;
    drawer.GetStyleColor(colour, 1);
    const YRect area = RowArea();
    const int32_t strip = GetEdgeStripHeight();
    const int32_t cx = (area.left + area.right) / 2;
    // A triangle as high as the strip, pointing to the hidden rows.
    const auto arrow = [&](int32_t base, int32_t tip) {
        YPointArray points;
        const int32_t half = std::abs(tip - base);
        points.Add(YPoint{cx - half, base});
        points.Add(YPoint{cx + half, base});
        points.Add(YPoint{cx, tip});
        drawer.FillPolygon(points, colour, 1, YPoint{});
    };
    if (CanScroll(-1))
        arrow(area.top + strip - 1, area.top);
    if (CanScroll(1))
        arrow(area.bottom - strip + 1, area.bottom);
}

void YMenu::PaintItemCaption(YDrawer& drawer, const YSharedCaption& caption, const YRect& rect, uint8_t state)
{
    YRect rest = rect;
    if (m_hasSubmenuColumn)
    {
        const int32_t s = ArrowWidth(drawer);
        const int32_t index = HitTestItem({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        const YAlphaMask* const arrow = drawer.GetStyleIcon(kArrowIcon);
        if (arrow != nullptr && index >= 0 && GetItem(index).GetSubmenu() != nullptr)
        {
            YColor colour;
            drawer.GetStyleColor(colour, 1);
            drawer.PaintImageAligned({rect.right - m_arrowColumnWidth - s + 1, rect.top, rect.right, rect.bottom}, *arrow,
                                     {0, 0, arrow->GetWidth() - 1, arrow->GetHeight() - 1}, 0, colour, 1);
        }
        rest.right -= m_arrowColumnWidth + s;
    }
    YListBox::PaintItemCaption(drawer, caption, rest, state);
}

int32_t YMenu::GetCursor(int32_t x, int32_t y)
{
    return HitTestItem({x, y}) >= 0 ? kCursorLink : kCursorNo;
}

// --- Showing ------------------------------------------------------------------------------------

void YMenu::FitAt(YPoint point)
{
    MoveWindowTo(point);
    // Measured at the scale of the monitor it is on; moved to one of another density by the fit
    // (a menu grows and shrinks from its top left corner), it is measured there once more.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        const double scale = GetWindowScale();
        ComputeMinimalSize();
        SetWindowSize(GetMinimalWidth(), GetMinimalHeight());
        MoveWindowTo(point);
        if (GetWindowScale() == scale)
            break;
    }
}

void YMenu::PlaceAtPointer()
{
    PlaceAt(GetScreenMousePosition());
}

void YMenu::PlaceAt(YPoint point)
{
    // A menu made before its owner's window existed pops up over that window now.
    if (YControl* const ownerRoot = m_owner != nullptr ? m_owner->GetRoot() : nullptr;
        ownerRoot != nullptr && ownerRoot != this && ownerRoot->HasFlag(YControlFlag::HasSystemWindow) &&
        GetOwnerWindow() != ownerRoot)
    {
        SetOwnerWindow(ownerRoot);
        ShareStyle(*ownerRoot);
    }
    FitAt(point);
    m_chosenItem = nullptr;
    m_result = -1;
    m_childMenu = nullptr;
    m_parentMenu = nullptr;
    m_ownerControl = nullptr;
}

int32_t YMenu::Run()
{
    PlaceAtPointer();
    const int32_t count = GetCount();
    // A responder that keeps picking disabled rows cannot hold the menu open for ever.
    for (int32_t attempt = 0; attempt <= count; ++attempt)
    {
        const int32_t code = HasFlag(YControlFlag::HasSystemWindow) ? YControl::DoModal() : 0;
        if (code != 0)
            break;
        // Nobody gave the window input: the scripted answer picks a row as a click on it would.
        const int32_t row = YModalResponder::Answer(*this, -1);
        if (row < 0 || row >= count)
            break;
        SetSelected(row, false);
        ExecuteSelected();
        if (m_chosenItem != nullptr)
            break;
    }
    CloseChildren();
    return m_chosenItem != nullptr && m_result != -1 ? kChosen : kCancelled;
}

void YMenu::OpenWindow()
{
    PlaceAtPointer();
    YListBox::OpenWindow();
}

bool YMenu::LeavesInputTo(const YControl& window) const
{
    const YMenu* const top = const_cast<YMenu*>(this)->GetTopMenu();
    return top->m_ownerControl != nullptr && top->m_ownerControl->GetRoot() == &window;
}

void YMenu::OpenForBar(YControl& bar, YPoint point)
{
    PlaceAt(point);
    m_ownerControl = &bar;
    YListBox::OpenWindow();
    RepaintNow();
}

// --- Choosing and the chain ---------------------------------------------------------------------

void YMenu::OnSelectionChanged(YListEventArgs&)
{
    const int32_t current = GetSelected();
    if (current < 0 || current >= GetCount())
        return;
    const YMenuItem& row = GetItem(current);
    OpenSubmenu(row.IsEnabled() ? row.GetSubmenu() : nullptr, current);
}

void YMenu::ClickItem(YControlEvent& event, int32_t index)
{
    YListBox::ClickItem(event, index);
    if (event.kind == E::kLeftUp)
        ExecuteSelected();
}

void YMenu::ExecuteSelected()
{
    const int32_t current = GetSelected();
    if (current < 0 || current >= GetCount())
        return;
    YMenuItem& row = GetItem(current);
    if (row.GetSubmenu() != nullptr)
    {
        OpenSubmenu(row.IsEnabled() ? row.GetSubmenu() : nullptr, current);
        return;
    }
    if (!row.IsEnabled())
        return;
    YMenu* const top = GetTopMenu();
    top->m_chosenItem = &row;
    YMenuItemEventArgs args;
    args.item = &row;
    row.Chosen().PostEvent(args);
    top->m_result = static_cast<int64_t>(row.GetValue());
    top->CloseChain(kChosen);
}

void YMenu::CloseChildren()
{
    YMenu* child = m_childMenu;
    m_childMenu = nullptr;
    // A chain is short; the bound only guards against a cycle.
    for (int32_t depth = 0; depth < 64 && child != nullptr; ++depth)
    {
        YMenu* const next = child->m_childMenu;
        child->BeforeCloseWindow();
        child->m_childMenu = nullptr;
        child->m_parentMenu = nullptr;
        child = next;
    }
}

void YMenu::CloseChain(int32_t code)
{
    YMenu* const top = GetTopMenu();
    top->CloseChildren();
    if (top->m_ownerControl != nullptr)
    {
        YControlEvent closed;
        closed.window = top;
        closed.kind = E::kMenuClosed;
        closed.other = top;
        closed.flag = code;
        top->m_ownerControl->SendEvent(closed);
        return;
    }
    top->CloseWithResult(code);
}

void YMenu::OpenSubmenu(YMenu* submenu, int32_t index)
{
    if (submenu == m_childMenu)
        return;
    CloseChildren();
    m_childMenu = submenu;
    if (submenu == nullptr)
        return;
    submenu->SetOwnerWindow(this);
    ReadWindowPosition();
    const YRect row = GetItemRect(index);
    submenu->FitAt({GetX() + GetWidth(), GetY() + row.top});
    submenu->m_chosenItem = nullptr;
    submenu->m_childMenu = nullptr;
    submenu->m_parentMenu = this;
    submenu->ShowSystemWindow();
    ReturnActivation();
}

bool YMenu::IsInChain(const YControl* window) const
{
    for (const YMenu* m = m_childMenu; m != nullptr; m = m->m_childMenu)
        if (m == window)
            return true;
    for (const YMenu* m = m_parentMenu; m != nullptr; m = m->m_parentMenu)
        if (m == window)
            return true;
    return false;
}

// --- Keys and deactivation ----------------------------------------------------------------------

int32_t YMenu::OnKeyDown(YControlEvent& event)
{
    switch (event.code)
    {
    case kKeyEnter:
    case kKeySpace:
        ExecuteSelected();
        return 1;
    case kKeyEscape:
        m_result = -1;
        GetTopMenu()->m_result = -1;
        CloseChain(kCancelled);
        return 1;
    case kKeyLeft:
        if (m_parentMenu != nullptr)
        {
            YMenu* const parent = m_parentMenu;
            parent->m_childMenu = nullptr;
            m_parentMenu = nullptr;
            CloseChildren();
            BeforeCloseWindow();
            parent->ReturnActivation();
        }
        else if (m_ownerControl != nullptr)
            m_ownerControl->SendEvent(event);
        return 1;
    case kKeyRight:
    {
        const int32_t current = GetSelected();
        if (current >= 0 && current < GetCount() && GetItem(current).GetSubmenu() != nullptr)
        {
            const YMenuItem& row = GetItem(current);
            OpenSubmenu(row.IsEnabled() ? row.GetSubmenu() : nullptr, current);
            if (m_childMenu != nullptr)
                m_childMenu->ReturnActivation();
        }
        else if (m_ownerControl != nullptr)
            m_ownerControl->SendEvent(event);
        return 1;
    }
    default:
        return YListBox::OnEvent(event);
    }
}

int32_t YMenu::OnEvent(YControlEvent& event)
{
    if (event.kind == E::kWheel && GetCount() > 0)
    {
        // Up (a positive delta) shows earlier rows; a small delta counts as one notch.
        const int32_t notches = std::abs(event.code) >= 120 ? event.code / 120 : (event.code > 0 ? 1 : -1);
        ScrollRows(-notches * kWheelRows);
        return 1;
    }
    if (event.kind == E::kMouseMove && GetCount() > 0)
    {
        const int32_t handled = YListBox::OnEvent(event);
        if (EdgeDirection({event.x - GetWindowX(), event.y - GetWindowY()}) != 0)
        {
            if (!IsRunning())
                Start(kEdgeScrollPeriod);
        }
        else
            Stop();
        return handled;
    }
    const bool menuKey = event.code == kKeyEnter || event.code == kKeyEscape || event.code == kKeySpace ||
                         event.code == kKeyLeft || event.code == kKeyRight;
    if (event.kind == E::kKeyDown)
        return OnKeyDown(event);
    if (event.kind == E::kKeyUp && menuKey)
        return 1;
    if (event.kind == E::kActivation && event.flag == 0 && HasFlag(YControlFlag::CloseOnDeactivation))
    {
        YMenu* const top = GetTopMenu();
        // A chain that is already closing (its top window hiding) has nothing more to cancel.
        if (!top->HasFlag(YControlFlag::OpenedWindow) || top->m_ownerControl != nullptr ||
            IsInChain(event.other != nullptr ? event.other->GetRoot() : nullptr))
            return 1;
        top->m_result = -1;
        top->CloseChain(kCancelled);
        return 1;
    }
    return YListBox::OnEvent(event);
}
