// The sizing and arranging of the control tree: minimal sizes bottom up, places top down through
// each control's layouts, and the placing of a control inside a cell.
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControlListener.h"
#include "gui/layouts/YLayout.h"
#include "gui/styles/YStyle.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// Stands for "no maximum" in m_maximalWidth and m_maximalHeight. It has to be tested before
// scaling, so that ScaleX and ScaleY never get INT32_MAX to multiply.
constexpr int32_t kNoLimit = INT32_MAX;

/// The window's style instance of a control, or null.
YStyle* StyleOf(const YControl& control)
{
    // A control without a style is normal here, so callers test the result and then work with
    // unscaled, borderless sizes.
    YStyle* const style = control.GetStyle();
    return style != nullptr ? style->GetStyleForWindow(control.GetRoot()) : nullptr;
}

int32_t Positive(int32_t v) noexcept
{
    return v > 0 ? v : 0;
}

} // namespace

// A visible client control that resizes in both directions settles the answer at once. One that
// resizes in a single direction adds nothing, and the result is then the union of the layouts'
// modes, or 0 without layouts.
int32_t YControl::GetResizeMode()
{
    UpdateBorder();
    if (m_clientControl != nullptr && m_clientControl->IsVisible() &&
        m_clientControl->GetResizeMode() == (kResizeX | kResizeY))
        return kResizeX | kResizeY;
    int32_t mode = 0;
    for (YLayout* layout : m_layouts)
        mode |= layout->GetResizeMode();
    return mode;
}

// The first argument selects the question: 0 passes a width and expects the height it needs, 1
// passes a height and expects the width. This base version only throws, so a control needs its own
// version before it is measured as plastic.
int32_t YControl::ComputePlasticSize(int32_t, int32_t)
{
    throw YException("Service \"compute plastic control size\" is not implemented.", 1);
}

void YControl::ComputeMinimalSize()
{
    // The children are measured before anything else is added up, because the client control, the
    // inner part and the layouts' cells are judged by minimal sizes that must already be current.
    UpdateBorder();
    YStyle* const style = StyleOf(*this);
    if (style != nullptr)
        style->CreateWindowFrame(this);
    for (YControl* child : m_children)
        child->ComputeMinimalSize();

    YLayout::Sizes s;
    if (HasFlag(YControlFlag::MeasureLayouts))
        for (YLayout* layout : m_layouts)
            layout->MeasureMinimalWidth(*this, s);

    // The minimal client size covers the layouts' share too, so only the part not yet in s.w is
    // demanded. With no style, a minimum of 200 and s.w of 50, s.cw becomes at least 150; with s.w
    // of 250 it demands nothing.
    if (m_minimalClientWidth != 0)
        s.cw = std::max(s.cw, std::max(0, (style != nullptr ? style->ScaleX(m_minimalClientWidth) : m_minimalClientWidth) - s.w));
    if (m_minimalClientHeight != 0)
        s.ch = std::max(s.ch, std::max(0, (style != nullptr ? style->ScaleY(m_minimalClientHeight) : m_minimalClientHeight) - s.h));

    // Records that a client control or a positioned child occupies the middle. If it stays false
    // and the control has no full minimum of its own, the gaps are taken off again further down.
    bool claimed = false;
    YControl* const client = m_clientControl;
    if (HasFlag(YControlFlag::MeasureLayouts) && client != nullptr && client->IsVisible())
    {
        int32_t cw, ch;
        // A plastic client has no single minimal size, so two candidates are tried: its minimal
        // height with the width that follows, and its minimal width with the height that follows.
        // The one adding less to width plus height wins, the second on a tie. From 100 x 50, a
        // candidate of 140 x 60 grows by 50 and beats 120 x 90, which grows by 60.
        if (client->HasFlag(YControlFlag::Plastic))
        {
            const auto inner = [&](bool vertical, int32_t v) { return style != nullptr ? style->SubtractBorder(client, vertical, v) : v; };
            const auto outer = [&](bool vertical, int32_t v) { return style != nullptr ? style->AddBorder(client, vertical, v) : v; };
            const int32_t h1 = std::max(s.ch, client->GetMinimalHeight());
            const int32_t w1 = std::max(s.cw, outer(false, client->ComputePlasticSize(1, inner(true, h1))));
            const int32_t w2 = std::max(s.cw, client->GetMinimalWidth());
            const int32_t h2 = std::max(s.ch, outer(true, client->ComputePlasticSize(0, inner(false, w2))));
            const int32_t growA = Positive(w1 - s.cw) + Positive(h1 - s.ch);
            const int32_t growB = Positive(w2 - s.cw) + Positive(h2 - s.ch);
            if (growA < growB)
                cw = w1, ch = h1;
            else
                cw = w2, ch = h2;
        }
        else if (client->IsCollapsed())
        {
            cw = std::max(s.cw, client->GetCollapsedWidth());
            ch = std::max(s.ch, client->GetCollapsedHeight());
        }
        else
        {
            cw = std::max(s.cw, client->GetMinimalWidth());
            ch = std::max(s.ch, client->GetMinimalHeight());
        }
        s.cw = cw + 2 * client->GetEffectiveBorderX();
        s.ch = ch + 2 * client->GetEffectiveBorderY();
        claimed = true;
    }

    // Kept apart from the client size and applied only after the frame is added, because it bounds
    // the outer size of this control.
    int32_t floorWidth = 0, floorHeight = 0;
    for (YControl* child : m_children)
    {
        if (child->IsVisible() && child->HasFlag(YControlFlag::InnerPart))
        {
            floorWidth = child->GetMinimalWidth();
            floorHeight = child->GetMinimalHeight();
        }
    }

    if (HasFlag(YControlFlag::IncludePositionedChildren))
    {
        for (YControl* child : m_children)
        {
            // Positions of the remaining children count from the layout rectangle's corner, so X
            // plus width is the client width needed: a child at 30 with width 100 asks for 130.
            if (!child->IsVisible() || child->HasFlag(YControlFlag::PlacedByParent) || child->HasFlag(YControlFlag::OverlayControl))
                continue;
            s.cw = std::max(s.cw, child->GetX() + child->GetEffectiveWidth());
            s.ch = std::max(s.ch, child->GetY() + child->GetEffectiveHeight());
            claimed = true;
        }
    }

    bool ownMinimal;
    if (HasFlag(YControlFlag::PlasticAdaptSize))
    {
        FitPlasticSize(s.cw, s.ch);
        ownMinimal = false;
    }
    else
    {
        int32_t mw = 0, mh = 0;
        GetMinimalSize(mw, mh);
        s.cw = std::max(s.cw, mw);
        s.ch = std::max(s.ch, mh);
        // Both directions must be non-zero to count as an own minimum; 80 x 0 does not.
        ownMinimal = mw != 0 && mh != 0;
    }
    if (!ownMinimal && !claimed)
    {
        s.w -= s.gl + s.gr;
        s.h -= s.gt + s.gb;
    }

    // From here on size is the whole control. The style's smallest size is applied first, since
    // GetContentRect then derives the final size from it.
    YSize size{s.w + s.cw, s.h + s.ch};
    if (style != nullptr)
    {
        YSize smallest;
        style->GetBorderOverhang(smallest, this);
        size.width = std::max(size.width, smallest.width);
        size.height = std::max(size.height, smallest.height);
        YSize outer;
        style->GetContentRect(outer, this, size, 0);
        size = outer;
    }
    // The collapsed size is fetched before it is read, and it can only raise the result.
    if (IsCollapsed())
    {
        FetchCollapsedSize();
        size.width = std::max(size.width, GetCollapsedWidth());
        size.height = std::max(size.height, GetCollapsedHeight());
    }
    size.width = std::max(size.width, floorWidth);
    size.height = std::max(size.height, floorHeight);
    AdjustMinimalSize(size.width, size.height);
    // The maximum comes after every floor and so wins over them: with no style, an inner part 300
    // wide under a maximum of 200 gives 200.
    if (m_maximalWidth != kNoLimit)
        size.width = std::min(size.width, style != nullptr ? style->ScaleX(m_maximalWidth) : m_maximalWidth);
    if (m_maximalHeight != kNoLimit)
        size.height = std::min(size.height, style != nullptr ? style->ScaleY(m_maximalHeight) : m_maximalHeight);

    // When the result is not stored, the steps below go on with the old m_minimalWidth and
    // m_minimalHeight, since they read the members and not size.
    const bool keep = HasFlag(YControlFlag::KeepMinimalSize);
    if (HasFlag(YControlFlag::AutoDetectMinimalWidth) && !keep)
        m_minimalWidth = size.width;
    if (HasFlag(YControlFlag::AutoDetectMinimalHeight) && !keep)
        m_minimalHeight = size.height;
    if (HasFlag(YControlFlag::MinimalSizeIntoLayoutRatio))
        SetLayoutRatio(m_minimalWidth, m_minimalHeight);

    if (HasFlag(YControlFlag::AutoSize))
    {
        // A window whose initial size is still to be found takes its content's size in both
        // directions; afterwards it only grows where its size does not follow the content.
        const bool fresh = IsRoot() && HasFlag(YControlFlag::InitialSizePending);
        int32_t w = HasFlag(YControlFlag::WidthFollowsMinimal) || fresh ? m_minimalWidth : std::max(GetWidth(), m_minimalWidth);
        int32_t h = HasFlag(YControlFlag::HeightFollowsMinimal) || fresh ? m_minimalHeight : std::max(GetHeight(), m_minimalHeight);
        // A root window is pinned to its minimal size in each direction in which its content
        // cannot resize, even if it was larger before.
        if (IsRoot() && !HasFlag(YControlFlag::NoResizeModeClamp) && HasFlag(YControlFlag::AskResizeMode))
        {
            const int32_t mode = GetResizeMode();
            if ((mode & kResizeX) == 0)
                w = m_minimalWidth;
            if ((mode & kResizeY) == 0)
                h = m_minimalHeight;
        }
        SetSize(w, h);
    }
}

// Searches for a size whose proportions come close to the screen's, by narrowing the span between
// a narrow, tall point and a wide, low one. The arguments are lower bounds on entry and are only
// ever raised.
void YControl::FitPlasticSize(int32_t& width, int32_t& height)
{
    struct Point
    {
        int32_t w, h;
    };
    // The flag holds just for the search and is cleared on both ways out. Left set after an
    // exception, it would make PlaceInRect stretch the control over its cell.
    SetFlag(YControlFlag::Plastic, true);
    const auto p0 = [this](int32_t w) { return ComputePlasticSize(0, w); };
    const auto p1 = [this](int32_t h) { return ComputePlasticSize(1, h); };
    Point result;
    try
    {
        int32_t wA = width, ignored = height;
        GetMinimalSize(wA, ignored);
        wA = std::max(width, wA);
        Point a{wA, p0(wA)};
        const YSize screen = GetScreenSize();
        if (screen.width < 1 || screen.height < 1)
            result = a; // no screen to take proportions from
        else
        {
            const int32_t side = std::min(screen.width, screen.height);
            // Weight that turns a height into the width wanted for it. With a scale of 1, a 1920 x
            // 1080 screen gives 1, a square; a 1080 x 1920 screen gives 0.5625, a shape as tall as
            // the screen's.
            const double r = side * double(m_plasticScale) / screen.height;
            YStyle* const style = StyleOf(*this);
            const int32_t s = style != nullptr ? style->SubtractBorder(this, false, side) : side;
            // The wide end: the height needed at the screen's shorter side, then the width which
            // that height really takes.
            const int32_t hB = p0(s);
            Point b{p1(hB), hB};
            const auto midpoint = [&]() {
                Point m;
                // Averages the two heights and converts the result to a trial width: heights 400
                // and 100 with r = 1 try width 250. The second call then fits the width to the
                // height found.
                m.h = p0(static_cast<int32_t>(std::lround((a.h + b.h) * r)) / 2);
                m.w = p1(m.h);
                // Landing on an end again would stall the search, so the middle of the two widths
                // is tried instead.
                if (m.w == a.w || m.w == b.w)
                {
                    m.h = p0((a.w + b.w) / 2);
                    m.w = p1(m.h);
                }
                return m;
            };
            // Distance from the wanted shape as a factor of at least 1, where 1 is exact. With r =
            // 1, both 200 x 400 and 400 x 200 give 2, so too tall and too wide compare fairly.
            const auto folded = [r](const Point& p) {
                const double q = p.h * r / std::max(p.w, 1);
                return q < 1.0 ? 1.0 / q : q;
            };
            // Each round replaces the end farther from the wanted shape. The fixed count bounds
            // the cost, as a midpoint takes two to four ComputePlasticSize calls.
            for (int i = 0; i < 3; ++i)
            {
                const Point m = midpoint();
                if (folded(a) <= folded(b))
                    b = m;
                else
                    a = m;
            }
            const Point m = midpoint();
            result = folded(b) < folded(a) ? b : m;
        }
    }
    catch (...)
    {
        SetFlag(YControlFlag::Plastic, false);
        throw;
    }
    SetFlag(YControlFlag::Plastic, false);
    width = std::max(width, result.w);
    height = std::max(height, result.h);
}

// Does nothing until the root window is realized, so it may be called while the tree is still
// being built.
void YControl::Relayout()
{
    const YControl* const root = GetRoot();
    if (root == nullptr || !root->HasFlag(YControlFlag::Realized))
        return;
    ArrangeSubtree();
}

// Parents go first, because a child's Arrange reads the parent's visible, client and layout
// rectangles and its window position. Hidden children are skipped with their whole subtree and
// keep their old rectangles.
void YControl::ArrangeSubtree()
{
    Arrange();
    for (YControl* child : m_children)
        if (child->IsVisible())
            child->ArrangeSubtree();
    SetFlag(YControlFlag::Arranged, true);
}

void YControl::Arrange()
{
    UpdateBorder();
    for (YControlListener* listener : m_listeners)
        listener->OnOwnerArranged();
    if (YStyle* const style = StyleOf(*this))
        style->CreateWindowFrame(this);
    SetFlag(YControlFlag::StyleAttached, true);
    ComputeRectangles();

    const YControl* const parent = GetParent();
    const int32_t w = GetEffectiveWidth();
    const int32_t h = GetEffectiveHeight();
    if (parent == nullptr || IsRoot())
    {
        // Rectangles include their right and bottom edges, hence the -1: a width of 100 spans 0 to
        // 99.
        SetVisibleRect({0, 0, w - 1, h - 1});
        return;
    }
    int32_t ox = m_x, oy = m_y;
    YRect clip = parent->GetVisibleRect();
    // Overlay controls skip the offsets and the parent's area, and are clipped only by what is
    // visible of the parent.
    if (!HasFlag(YControlFlag::OverlayControl))
    {
        const bool placed = HasFlag(YControlFlag::PlacedByParent);
        if (!placed || !HasFlag(YControlFlag::PlacedWithoutOffset))
        {
            ox += m_positionOffsetX;
            oy += m_positionOffsetY;
        }
        // A control placed by its parent already has its position in the parent's coordinates and
        // may lie outside the space the layouts left over, so it is clipped by the client
        // rectangle. Others count from the layout rectangle and are clipped by it.
        const YRect area = placed ? parent->GetClientRect() : parent->GetLayoutRect();
        if (!placed)
        {
            ox += area.left;
            oy += area.top;
        }
        clip = area.Intersection(clip);
    }
    const YRect visible = YRect{ox, oy, ox + w - 1, oy + h - 1}.Intersection(clip);
    // Moves the result back to the control's own coordinates: a control at 80 with width 50,
    // clipped at 99, is visible from 0 to 19.
    SetVisibleRect({visible.left - ox, visible.top - oy, visible.right - ox, visible.bottom - oy});
}

// Builds on the parent's stored window position, which must be current. The offset rules have to
// match those in Arrange, or the visible rectangle and the window position would disagree.
void YControl::ComputeWindowPosition() noexcept
{
    const YControl* const parent = GetParent();
    if (parent == nullptr || IsRoot())
    {
        SetWindowPosition(0, 0);
        return;
    }
    int32_t x = parent->GetWindowX() + m_x;
    int32_t y = parent->GetWindowY() + m_y;
    if (!HasFlag(YControlFlag::OverlayControl))
    {
        const bool placed = HasFlag(YControlFlag::PlacedByParent);
        if (!placed || !HasFlag(YControlFlag::PlacedWithoutOffset))
        {
            x += m_positionOffsetX;
            y += m_positionOffsetY;
        }
        if (!placed)
        {
            const YRect area = parent->GetLayoutRect();
            x += area.left;
            y += area.top;
        }
    }
    SetWindowPosition(x, y);
}

void YControl::ComputeRectangles()
{
    if (!IsVisible())
        return;
    YRect control{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
    YRect layout = control;
    if (YStyle* const style = StyleOf(*this))
        style->GetClientRect(this, control, layout);
    SetClientRect(layout);
    // Must precede the placing of the client control, whose own window position is built on this
    // one.
    ComputeWindowPosition();
    for (YControl* child : m_children)
        if (child->IsCollapsed())
            child->FetchCollapsedSize();
    // Each layout takes its part and hands on what remains, so the order of m_layouts decides who
    // gets the outer edges.
    YRect rest = layout;
    for (YLayout* each : m_layouts)
        rest = each->Arrange(*this, rest);
    // Set before the client control is placed, since its ComputeWindowPosition may read this
    // rectangle.
    SetLayoutRect(rest);
    SetControlRect(control.Intersection(rest));
    if (m_clientControl != nullptr)
        m_clientControl->PlaceInRect(rest);
}

void YControl::PlaceInRect(const YRect& cell)
{
    const int32_t bx = m_effectiveBorderX;
    const int32_t by = m_effectiveBorderY;
    const bool ratioX = HasFlag(YControlFlag::LayoutSaveRatioX);
    const bool ratioY = HasFlag(YControlFlag::LayoutSaveRatioY);
    // Space inside the borders, with inclusive edges: a cell from 0 to 99 and a border of 5 leave
    // 90.
    const int32_t fillWidth = cell.right - cell.left - 2 * bx + 1;
    const int32_t fillHeight = cell.bottom - cell.top - 2 * by + 1;
    int32_t x, y, w, h;
    if (ratioX && ratioY && m_minimalWidth > 0 && m_minimalHeight > 0)
    {
        // Cross products find the tighter direction without rounding, in 64 bits because they can
        // exceed 32. A 200 x 100 space with a minimal size of 40 x 30 gives min(6000, 4000), so w
        // = 4000 / 30 = 133 and h = 4000 / 40 = 100.
        const int64_t v = std::min(int64_t(fillWidth) * m_minimalHeight, int64_t(fillHeight) * m_minimalWidth);
        w = static_cast<int32_t>(v / m_minimalHeight);
        h = static_cast<int32_t>(v / m_minimalWidth);
        x = std::max(cell.left + bx, (cell.left + cell.right) / 2 - (w + 1) / 2);
        y = std::max(cell.top + by, (cell.top + cell.bottom) / 2 - (h + 1) / 2);
    }
    else if (ratioX || ratioY || m_layoutPlacement == 16)
    {
        x = cell.left + bx;
        y = cell.top + by;
        w = fillWidth;
        h = fillHeight;
    }
    else
    {
        const bool plastic = HasFlag(YControlFlag::Plastic);
        // A zero ratio keeps the control's own width and aligns it: bit 1 left, bit 2 right,
        // otherwise centred. In a cell from 0 to 99, a width of 20 starts at 40 when centred, or
        // at 75 on the right with a border of 5.
        if (m_layoutRatioX == 0 && !plastic)
        {
            w = GetWidth();
            if ((m_layoutPlacement & 1) != 0)
                x = cell.left + bx;
            else if ((m_layoutPlacement & 2) != 0)
                x = cell.right + 1 - bx - w;
            else
                x = cell.left + (cell.right + 1 - cell.left - w) / 2;
        }
        else
        {
            x = cell.left + bx;
            w = fillWidth;
        }
        if (m_layoutRatioY == 0 && !plastic)
        {
            // Alignment uses the effective height, while the height to be stored is read again
            // below, so that aligning does not alter it.
            h = GetEffectiveHeight();
            if ((m_layoutPlacement & 4) != 0)
                y = cell.top + by;
            else if ((m_layoutPlacement & 8) != 0)
                y = cell.bottom + 1 - by - h;
            else
                y = cell.top + (cell.bottom + 1 - cell.top - h) / 2;
            h = GetHeight();
        }
        else
        {
            y = cell.top + by;
            h = fillHeight;
        }
    }
    SetPosition(x, y);
    // A collapsed control keeps its stored height, even where the cell would have stretched it.
    StoreSize(w, IsCollapsed() ? GetHeight() : h);
    ComputeWindowPosition();
}
