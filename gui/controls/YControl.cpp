/*
 * Builds and tears down the nodes of the control tree, keeps their parent, root and child links
 * consistent, and answers questions about size, style and state. Every node stores its own root
 * pointer, so moving a control rewrites the root of its whole subtree, while the focused control,
 * the default buttons and a window's own style sit on the root. A dying control first unhooks
 * itself from the window list, its root, its owner and its parent, because these hold plain
 * pointers to it. Layouts belong to the control that lists them and only place its children.
 * Values read from other threads are relaxed atomics: each is read whole, but several of them are
 * not read as one consistent set.
 */
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControlListener.h"
#include "gui/controls/YPaintTarget.h"
#include "gui/layouts/YLayout.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindows.h"
#include "gui/windows/YWindowsModule.h"

#include <algorithm>
#include <cmath>

namespace
{

/// The flags that are on in a new control.
constexpr YControlFlag kDefaultOn[] = {
    YControlFlag::Enabled,
    YControlFlag::Showable,
    YControlFlag::Visible,
    YControlFlag::TabStop,
    YControlFlag::CloseOnEscape,
    YControlFlag::AutoDetectMinimalWidth,
    YControlFlag::AutoDetectMinimalHeight,
    YControlFlag::AutoSize,
    YControlFlag::IncludePositionedChildren,
    YControlFlag::MeasureLayouts,
    YControlFlag::PressFeedback,
    YControlFlag::TextShadow,
    YControlFlag::UpperCaseAllowed,
    YControlFlag::CaptionUpperCase,
    YControlFlag::F1Help,
    YControlFlag::HelpEntry,
    YControlFlag::ToolBarHelp,
    YControlFlag::WriteChildren,
    YControlFlag::WriteAsChild,
    YControlFlag::MouseInput,
    YControlFlag::EnablingPasses,
    YControlFlag::ResizableX,
    YControlFlag::ResizableY,
    YControlFlag::AskResizeMode,
    YControlFlag::DragAnywhere,
    YControlFlag::OwnFrame,
    YControlFlag::SizeGrip,
    YControlFlag::MoveToScreenCenter,
    YControlFlag::AutoSaveState,
    YControlFlag::SaveWindowPos,
    YControlFlag::SaveWindowSize,
    YControlFlag::EnableSaveState,
    YControlFlag::SaveSubControlState,
};

// HasFlag and SetFlag pick the word with bit >> 6 and the position with bit & 63, so flag 70 is
// bit 6 of word 1. A flag numbered 128 or more would index past m_flagWords.
static_assert(static_cast<uint32_t>(YControlFlag::Count) <= 128, "the flags fit two words");

} // namespace

YControl::YControl()
{
    // The member initialisers already make the control its own root without a parent; this adds
    // the default flags and the placeholder id.
    ResetAttributes();
}

YControl::YControl(YControl* parent, const YString& id) : YControl()
{
    m_id = id;
    if (parent == nullptr)
        return;
    m_module = parent->m_module;
    m_colorize = parent->m_colorize;
    // A child of the window host takes only its module and colour. It stays its own root and is
    // not in the host's child list, so deleting the host's children does not delete it.
    if (parent->HasFlag(YControlFlag::WindowHost))
        return;
    m_parent.store(parent, std::memory_order_relaxed);
    // One store is enough here, without PropagateRoot, because a control under construction has no
    // children yet.
    m_root.store(parent->GetRoot(), std::memory_order_relaxed);
    parent->m_children.Add(this);
    // The window's measure no longer holds what it now holds: it is measured again when next
    // realized (a window realized while it was being filled would otherwise open at the size of
    // its first few controls).
    parent->GetRoot()->SetFlag(YControlFlag::MinimalSizeValid, false);
}

YControl::~YControl()
{
    // No relayout or painting of the window runs on a half-destroyed tree.
    YControl* const root = GetRoot();
    // While a subtree below the root is deleted, the outermost destructor clears the flag; the
    // nested ones find it off and leave it alone. So the window stays marked not shown until the
    // outermost call restores it in its last step.
    const bool rootShown = root != nullptr && root != this && root->HasFlag(YControlFlag::Shown);
    if (rootShown)
        root->SetFlag(YControlFlag::Shown, false);
    YControlEventArgs args;
    args.control = this;
    // Run at once rather than posted, since the argument carries a pointer to this control.
    // Handlers run before any link, child or layout is taken away, so they can still read the
    // whole subtree.
    m_events[kDestroyed].ExecuteImmediately(args);
    if (HasFlag(YControlFlag::InRepaintQueue))
        if (YWindows* const windows = YWindows::Get())
            windows->RemoveFromRepaintQueue(*this);
    if (YWindows* const windows = YWindows::Get())
    {
        if (IsRoot())
            windows->RemoveWindow(*this);
        // The window manager keeps these as plain pointers, which would dangle once the control is
        // gone.
        if (windows->dragSource == this)
            windows->dragSource = nullptr;
        if (windows->exclusiveWindow == this)
            windows->exclusiveWindow = nullptr;
    }
    // All children are told before the first is deleted, so each can still reach its parent and
    // its siblings.
    for (YControl* child : m_children)
        child->OnParentDestroying();
    // Must run before LeaveParent: it climbs from the focused control through the parent links to
    // find out whether the focus lies inside this subtree.
    LeaveWindowLinks();
    // Owned windows outlive their owner only as hidden windows without one.
    if (m_popupOwner != nullptr)
        for (int32_t i = m_popupOwner->m_popups.Count() - 1; i >= 0; --i)
            if (m_popupOwner->m_popups[i] == this)
                m_popupOwner->m_popups.RemoveAt(i);
    for (YControl* owned : m_popups)
    {
        // Cleared first, because the owned window lives on and its destructor would otherwise
        // search the m_popups list of a deleted owner.
        owned->m_popupOwner = nullptr;
        owned->HideSubtreeWindows();
    }
    m_popups.Clear(true, false);
    // First child first; a child leaves the array as it goes.
    while (m_children.Count() > 0)
        delete m_children[0];
    m_clientControl = nullptr;
    // The layouts go after the children: each child's LeaveParent calls RemoveControl on the
    // layout that places it, so that layout must still exist then.
    DeleteLayouts();
    // This removes the control from the parent's child list, which is what lets the parent's
    // deletion loops move on to the next child.
    LeaveParent();
    LeaveCollapseRing();
    m_attachments.Clear();
    delete m_paintTarget;
    m_paintTarget = nullptr;
    if (rootShown)
        root->SetFlag(YControlFlag::Shown, true);
}

void YControl::LeaveWindowLinks() noexcept
{
    YControl* const root = GetRoot();
    // The window's focus goes only with the focused control itself or a control holding it.
    if (root != nullptr && root != this && root->m_focusedControl != nullptr)
        for (const YControl* c = root->m_focusedControl; c != nullptr; c = c->GetParent())
            if (c == this)
            {
                // With the focus on a knob inside a panel, deleting the panel meets itself on the
                // second step and drops the focus. Deleting a neighbouring panel climbs to the
                // root without a match and the focus stays.
                root->m_focusedControl = nullptr;
                break;
            }
    // The tab ring closes over the gap.
    if (m_nextInTabRing != nullptr && m_previousInTabRing != nullptr && m_nextInTabRing != this)
    {
        // In a ring A, B, C, removing B links A to C and C back to A. A neighbour is changed only
        // while it still points here, so a link that has been rebuilt since is left as it is.
        if (m_previousInTabRing->m_nextInTabRing == this)
            m_previousInTabRing->m_nextInTabRing = m_nextInTabRing;
        if (m_nextInTabRing->m_previousInTabRing == this)
            m_nextInTabRing->m_previousInTabRing = m_previousInTabRing;
    }
    m_nextInTabRing = m_previousInTabRing = nullptr;
    m_focusChild = m_hoverChild = m_captureChild = nullptr;
    // AddDefaultButton does not look for duplicates, so the loop goes through the whole list
    // instead of stopping at the first match; counting down keeps the remaining indexes valid
    // after a removal.
    if (root != nullptr && root != this)
        for (int32_t i = root->m_defaultButtons.Count() - 1; i >= 0; --i)
            if (root->m_defaultButtons[i] == this)
                root->m_defaultButtons.RemoveAt(i);
    if (m_buddy != nullptr && m_buddy->m_buddy == this)
        m_buddy->m_buddy = nullptr;
    m_buddy = nullptr;
    // Touch contacts that the window routes to this control.
    if (root != nullptr && root->HasFlag(YControlFlag::HasSystemWindow))
        if (YWin32WindowData* const data = YWin32WindowSystem::FindWindowData(root))
            for (YControl*& target : data->pointerTargets)
                if (target == this)
                    target = nullptr;
}

void YControl::RefreshStyle()
{
    // A control without the flag ends the walk, so its children are not visited. Clearing the flag
    // below makes a second call do nothing until the flag is set again.
    if (!HasFlag(YControlFlag::StyleAttached))
        return;
    SetFlag(YControlFlag::StyleAttached, false);
    if (YStyle* const style = GetStyle())
        style->GetStyleForWindow(GetRoot())->RefreshControl(this);
    for (YControl* child : m_children)
        child->RefreshStyle();
}

void YControl::UpdateBorder()
{
    YPoint styleBorder;
    if (YStyle* const style = GetStyle())
        style->GetStyleForWindow(GetRoot())->GetDefaultLayoutBorder(styleBorder, this);
    // The larger border wins, they are not added: a layout border of 4 with a style border of 6
    // gives 6, and one of 10 gives 10. The layout border itself is kept, so repeated calls do not
    // accumulate.
    m_effectiveBorderX = std::max(m_layoutBorderX, styleBorder.x);
    m_effectiveBorderY = std::max(m_layoutBorderY, styleBorder.y);
}

void YControl::AdjustMinimalSize(int32_t&, int32_t&) {}

void YControl::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
}

uint8_t YControl::GetState()
{
    uint8_t state = 0;
    if (IsEnabledInTree())
        state |= kVisualEnabled;
    if (IsFocused())
        state |= kVisualFocused;
    // Hot and pressed each need the real condition and the matching feedback flag. HoverFeedback
    // is not among the default flags, so a new control does not report hot until it is switched
    // on. An enabled, focused and pressed control gives 1 + 2 + 8 = 11.
    if (HasFlag(YControlFlag::HoverFeedback) && HasFlag(YControlFlag::MouseInside))
        state |= kVisualHot;
    if (HasFlag(YControlFlag::LeftPressed) && HasFlag(YControlFlag::PressFeedback))
        state |= kVisualPressed;
    return state;
}

bool YControl::PaintBackground(YDrawer& drawer)
{
    YStyle* const style = GetStyle();
    // Without a style there is no standard look to draw, but true still lets Paint draw the
    // content.
    if (style == nullptr)
        return true;
    return style->GetStyleForWindow(GetRoot())->PaintControl(this, drawer, GetState());
}

void YControl::Paint(YDrawer&) {}

void YControl::Invalidate()
{
    InvalidateRect(GetVisibleRect());
}

void YControl::Actualise()
{
    Invalidate();
}

void YControl::ResetState()
{
    // Writes through m_collapseLink, so when the state is shared the other controls linked to it
    // expand too. Only the state changes here; nothing is laid out.
    SetCollapsedState(false);
    SetFlag(YControlFlag::Enabled, true);
    OnResetState();
    for (YControl* child : m_children)
        child->ResetState();
}

bool YControl::OnCloseRequest()
{
    return true;
}

void YControl::OnFrameDrag(YPoint p, int32_t edges, bool)
{
    // Keeps the distance from the mouse to the far edge, so the edge does not jump to the pointer
    // when the drag starts. At width 400 with the mouse at 395 the base is 5; moving the mouse to
    // 450 then asks for 455.
    m_frameDragStart[0] = (edges & 3) != 0 ? GetEffectiveWidth() - p.x : 0;
    m_frameDragStart[1] = (edges & 12) != 0 ? GetEffectiveHeight() - p.y : 0;
    // Both the edges and the bases must be stored before the next call, which reads them from the
    // members.
    m_frameDrag = static_cast<uint8_t>(edges);
    ComputeFrameDragRect(p);
}

void YControl::ComputeFrameDragRect(YPoint p)
{
    // One axis: the near edge follows the mouse with the far edge pinned, the far edge follows it
    // from the drag base; the extent stays within the minimal and the allowed maximal one.
    const auto axis = [](int32_t position, int32_t extent, int32_t minimal, int32_t maximal, bool resizable, bool nearEdge,
                         bool farEdge, int32_t mouse, int32_t base, int32_t& outPosition, int32_t& outExtent) {
        outPosition = position;
        if (nearEdge)
        {
            // Position 100, extent 400 and mouse 30 give position 130 and extent 370, so the far
            // edge stays at 500. With a minimal extent of 300 and the mouse at 150, the extent
            // would be 250; the position is then set to 200 and the extent to 300, again ending at
            // 500.
            outPosition = position + mouse;
            outExtent = extent - mouse;
            if (outExtent < minimal)
            {
                outPosition = position + extent - minimal;
                outExtent = minimal;
            }
        }
        else if (farEdge)
            outExtent = base + mouse;
        else
            outExtent = extent;
        // The outer max lets the minimal extent win where the maximal one is smaller. An axis that
        // is not resizable uses the minimal extent as its maximum too and so comes out at exactly
        // that.
        outExtent = std::max(minimal, std::min(outExtent, resizable ? maximal : minimal));
    };
    int32_t x, y, w, h;
    axis(m_x, GetWidth(), m_minimalWidth, m_maximalWidth, HasFlag(YControlFlag::ResizableX), (m_frameDrag & 1) != 0,
         (m_frameDrag & 2) != 0, p.x, m_frameDragStart[0], x, w);
    axis(m_y, GetHeight(), m_minimalHeight, m_maximalHeight, HasFlag(YControlFlag::ResizableY), (m_frameDrag & 4) != 0,
         (m_frameDrag & 8) != 0, p.y, m_frameDragStart[1], y, h);
    // Right and bottom are inclusive: x 100 with width 300 ends at 399.
    m_frameDragRect = {x, y, x + w - 1, y + h - 1};
}

void YControl::AdjustWindowRect(YRect&) {}

YSize YControl::FitIntoWorkArea(YSize asked, YSize area)
{
    // Each side is cut on its own, so proportions are not kept: 1200 x 900 on an area of 1024 x
    // 1000 becomes 1024 x 900.
    return {std::min(asked.width, area.width), std::min(asked.height, area.height)};
}

YSize YControl::GetRescaledSize(double factor)
{
    // Rounded rather than truncated: 300 x (1 / 1.5) is a hair below 200 in doubles, and a window
    // moved to another screen and back would lose a pixel each way.
    return {static_cast<int32_t>(std::lround(GetWidth() * factor)), static_cast<int32_t>(std::lround(GetHeight() * factor))};
}

int32_t YControl::GetResizeBorder()
{
    return m_resizeBorder;
}

bool YControl::AcceptFiles(const YStringArray& files)
{
    YControl* const parent = GetParent();
    return parent != nullptr && parent->AcceptFiles(files);
}

void YControl::SetChecked(bool checked) noexcept
{
    // The other bits of the state byte are kept. Only the bit is stored; a caller that wants the
    // change seen must repaint.
    m_state = static_cast<uint8_t>(checked ? (m_state | kChecked) : (m_state & ~kChecked));
}

bool YControl::IsShownInTree() const noexcept
{
    for (const YControl* control = this; control != nullptr; control = control->GetParent())
        if (!control->IsVisible())
            return false;
    return true;
}

void YControl::ResetAttributes()
{
    // Saved because both flag words are zeroed next. Losing it on the window host would make
    // controls created under it ordinary children instead of roots.
    const bool host = HasFlag(YControlFlag::WindowHost);
    // This also drops running state such as Shown, HasSystemWindow and StyleAttached, not just
    // settings, so the call suits a control that is not yet in use.
    m_flagWords[0].store(0, std::memory_order_relaxed);
    m_flagWords[1].store(0, std::memory_order_relaxed);
    for (YControlFlag flag : kDefaultOn)
        SetFlag(flag, true);
    SetFlag(YControlFlag::WindowHost, host);
    m_id = YString::FromLiteral("IDNotDefined");
    m_width.store(0, std::memory_order_relaxed);
    m_height.store(0, std::memory_order_relaxed);
    m_minimalWidth = m_minimalHeight = 0;
    m_maximalWidth = m_maximalHeight = 2147483647;
    m_minimalClientWidth = m_minimalClientHeight = 0;
    m_collapsedWidth.store(0, std::memory_order_relaxed);
    m_collapsedHeight.store(0, std::memory_order_relaxed);
    m_layoutRatioX = m_layoutRatioY = 100;
    m_layoutBorderX = m_layoutBorderY = 0;
    m_layoutPlacement = 1;
    m_controlType = kTypeControl;
    m_captionType = 0;
    m_font = 0;
    m_frameFlags = 0x1F;
    m_colorize = YColor(0x808080);
    m_resizeBorder = 24;
    m_modalResult = 0;
    m_frameDrag = 0;
    m_frameDragStart[0] = m_frameDragStart[1] = 0;
    m_frameDragSize[0] = m_frameDragSize[1] = 0;
    m_frameDragRect = YRect{};
    m_focusedControl = m_focusChild = m_hoverChild = m_captureChild = nullptr;
}

void YControl::LeaveParent() noexcept
{
    YControl* const parent = GetParent();
    if (parent == nullptr)
        return;
    // A child is placed either by a layout or as the client control. Whichever placed it has to
    // forget it here, or the next arrangement would use a stale pointer.
    if (m_placingLayout != nullptr)
    {
        m_placingLayout->RemoveControl(*this);
        m_placingLayout = nullptr;
    }
    else if (parent->m_clientControl == this)
    {
        parent->m_clientControl = nullptr;
        SetFlag(YControlFlag::PlacedByParent, false);
    }
    for (int32_t i = 0; i < parent->m_children.Count(); ++i)
    {
        if (parent->m_children[i] == this)
        {
            parent->m_children.RemoveAt(i);
            break;
        }
    }
    YControl* const root = parent->GetRoot();
    if (root != nullptr && root != this)
    {
        // These links name a direct child, so the parent is the one node whose links can point
        // here; the ancestors above it point to their own children.
        for (YControl** path : {&parent->m_focusChild, &parent->m_hoverChild, &parent->m_captureChild})
            if (*path == this)
                *path = nullptr;
        if (root->m_focusedControl == this)
            root->m_focusedControl = nullptr;
    }
    // m_root still names the old window at this point. SetParent rewrites it right afterwards for
    // the whole subtree.
    m_parent.store(nullptr, std::memory_order_relaxed);
}

void YControl::PropagateRoot(YControl* root) noexcept
{
    m_root.store(root, std::memory_order_relaxed);
    for (YControl* child : m_children)
        child->PropagateRoot(root);
}

void YControl::ResetFocusState() noexcept
{
    m_focusedControl = nullptr;
    m_positionOffsetX = m_positionOffsetY = 0;
    m_nextInTabRing = m_previousInTabRing = nullptr;
    m_focusChild = m_hoverChild = m_captureChild = nullptr;
    m_defaultButtons.Clear(true, false);
}

// The new parent must not lie inside this control's own subtree: the links would form a cycle and
// PropagateRoot would recurse without end. Passing the current parent changes nothing, not even
// the place among the siblings.
void YControl::SetParent(YControl* parent)
{
    if (parent == GetParent())
        return;
    // Must come before the links change, because RefreshStyle finds the style through the current
    // root; after the move it would address the new window's style.
    RefreshStyle();
    LeaveParent();
    if (parent != nullptr)
    {
        m_parent.store(parent, std::memory_order_relaxed);
        parent->m_children.Add(this);
        PropagateRoot(parent->GetRoot());
        parent->GetRoot()->SetFlag(YControlFlag::MinimalSizeValid, false);
    }
    else
        PropagateRoot(this);
    YControl* const root = GetRoot();
    // The root of the tree now joined, or this control itself when it was separated, loses its
    // focus, tab ring and default buttons, which then have to be set up again.
    root->ResetFocusState();
    bool files = false;
    // The lambda receives itself as a parameter because a lambda held in an auto variable cannot
    // name itself in its own body. The result is passed on to the root, where this method only
    // ever switches the flag on.
    const auto anyAccepts = [&files](const YControl& control, const auto& self) -> void {
        files = files || control.HasFlag(YControlFlag::AcceptsFiles);
        for (const YControl* child : control.m_children)
            self(*child, self);
    };
    anyAccepts(*this, anyAccepts);
    if (files)
        root->SetFlag(YControlFlag::AcceptsFiles, true);
}

int32_t YControl::CountDescendants() const noexcept
{
    int32_t count = 0;
    for (const YControl* child : m_children)
        count += 1 + child->CountDescendants();
    return count;
}

void YControl::SortChildren()
{
    // Keys 2, 0, 0 become 0, 0, 2 with the two zeros in their old order. As every key starts at 0,
    // nothing moves until one is set. The order matters beyond looks, since hit testing takes the
    // first child that fits.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const YControl* a, const YControl* b) { return a->m_orderKey < b->m_orderKey; });
}

void YControl::ReleaseCapturePath() noexcept
{
    // Clears only the links from here to the root; the system's own mouse capture is not released.
    for (YControl* control = this; control != nullptr; control = control->GetParent())
        control->m_captureChild = nullptr;
}

bool YControl::DestroyChildren(int32_t first)
{
    YControl* const root = GetRoot();
    // For a root there is no path above to clear, and its own link is reset at the end of this
    // method.
    if (m_captureChild != nullptr && !IsRoot())
        ReleaseCapturePath();
    SetClientControl(nullptr);
    // Done before the deletions, as it also resets m_placingLayout in the children; otherwise
    // their LeaveParent would call into a deleted layout. Kept children lose their layout as well.
    DeleteLayouts();
    if (first <= 0)
    {
        first = 0;
        SetFlag(YControlFlag::StyleAttached, false);
    }
    bool focusedGone = false;
    int32_t index = first;
    while (index < m_children.Count())
    {
        YControl* const child = m_children[index];
        // The index advances only past a kept child, since a deleted one removes itself from the
        // list and the next moves into its place. With first 1 and children a, b, c (kept), d, the
        // loop deletes b, steps over c, deletes d and leaves a and c.
        if (first > 0 && child->HasFlag(YControlFlag::Kept))
        {
            ++index;
            continue;
        }
        if (child->m_captureChild != nullptr)
            child->ReleaseCapturePath();
        if (child->DestroyChildren(0))
            focusedGone = true;
        if (root->m_focusedControl == child)
            focusedGone = true;
        delete child;
    }
    root->m_focusedControl = nullptr;
    m_positionOffsetX = m_positionOffsetY = 0;
    m_nextInTabRing = m_previousInTabRing = nullptr;
    m_focusChild = m_hoverChild = m_captureChild = nullptr;
    m_defaultButtons.Clear(true, false);
    return focusedGone;
}

void YControl::DeleteLayouts()
{
    for (int32_t i = 0; i < m_layouts.Count(); ++i)
        delete m_layouts[i];
    m_layouts.Clear(true, false);
    // Only this control's layouts place its children.
    for (YControl* child : m_children)
        child->m_placingLayout = nullptr;
}

void YControl::AddLayout(YLayout* layout)
{
    m_layouts.Add(layout);
}

void YControl::SetClientControl(YControl* child)
{
    // Clearing before setting matters when the current client control is passed again: it ends
    // with the flag on.
    if (m_clientControl != nullptr)
        m_clientControl->SetFlag(YControlFlag::PlacedByParent, false);
    m_clientControl = child;
    if (child != nullptr)
        child->SetFlag(YControlFlag::PlacedByParent, true);
}

int32_t YControl::GetContainerType() const noexcept
{
    for (const YControl* control = GetParent(); control != nullptr; control = control->GetParent())
    {
        switch (control->m_controlType)
        {
        // Window, panel, control, display, editor, edit and menu: the kinds of container whose
        // own knob and rotator looks the style may hold.
        case 2: case 3: case 4: case 5: case 6: case 17: case 23:
            return control->m_controlType;
        default:
            break;
        }
    }
    return 2;
}

YStyle* YControl::GetStyle() const noexcept
{
    const YControl* const root = GetRoot();
    if (root != nullptr && root->m_style != nullptr)
        return root->m_style;
    // The fallback uses this control's own module pointer, not the root's.
    return m_module != nullptr ? m_module->GetStyle() : nullptr;
}

void YControl::SetStyle(YStyle* style)
{
    if (!IsRoot())
        return;
    // Must run before m_style is replaced, because GetStyle still has to return the old style
    // whose resources are dropped.
    RefreshStyle();
    m_style = style;
    // The style makes its instance for this window now, before the window is measured with it.
    if (style != nullptr)
        style->GetStyleForWindow(this);
    RequestLayout();
}

void YControl::ShareStyle(const YControl& other)
{
    YStyle* const style = other.GetStyle();
    // Compares the styles in force, so a tree that already shows this style, even through its
    // module, is not laid out again.
    if (style != GetStyle())
        SetStyle(style);
}

YFont* YControl::GetFont()
{
    YStyle* const style = GetStyle();
    return style != nullptr ? &style->GetStyleForWindow(GetRoot())->GetFont(m_font, this) : nullptr;
}

YColor YControl::GetStyleColor(int32_t index)
{
    YColor colour;
    if (YStyle* const style = GetStyle())
        style->GetStyleForWindow(GetRoot())->GetColor(colour, index, this, GetState());
    return colour;
}

void YControl::SetCaption(const YString& text, int32_t captionType)
{
    if (captionType == m_captionType && text == m_caption)
        return;
    m_caption = text;
    m_captionType = captionType;
    // GetCaption builds this object once and keeps it, so any code that changes m_caption must
    // release it too, or the old text would still be shown.
    m_captionObject.Release();
    if (IsRoot() && HasFlag(YControlFlag::HasSystemWindow))
        if (YWindowSystem* const ws = GetWindowSystem())
            ws->UpdateTitle(this);
    RequestLayout();
}

void YControl::SetCaptionType(int32_t type)
{
    m_captionType = type;
    RequestLayout();
}

YSharedCaption YControl::GetCaption()
{
    if (!m_captionObject)
        m_captionObject = MakeSharedCaption(m_caption, 0);
    return m_captionObject;
}

void YControl::SetHelp(const YString& text)
{
    m_help = text;
    if (!text.IsEmpty())
    {
        SetFlag(YControlFlag::UseParentHelp, false);
        // The default frame flags 0x1F already contain 0x08, so this matters after SetFrameFlags
        // took the bit out. An empty help text leaves both settings as they are.
        m_frameFlags = static_cast<uint8_t>(m_frameFlags | 0x08);
    }
}

void YControl::AddListener(YControlListener* element)
{
    m_listeners.Add(element);
    element->owner = this;
    // Copied once on attaching; a later SetColorize on the control does not reach the element.
    if (!element->colourSet)
        element->colour = m_colorize;
}

void YControl::RemoveListener(YControlListener* element) noexcept
{
    // Detaches the element without deleting it, and takes out every entry if it was added more
    // than once.
    for (int32_t i = m_listeners.Count() - 1; i >= 0; --i)
        if (m_listeners[i] == element)
        {
            m_listeners.RemoveAt(i);
            element->owner = nullptr;
        }
}

void YControl::SetPosition(int32_t x, int32_t y) noexcept
{
    m_x = x;
    m_y = y;
}

int32_t YControl::GetEffectiveWidth() const noexcept
{
    const int32_t width = GetWidth();
    // A control of 300 x 200 with collapsed size 120 x 20 measures 300 x 20 while collapsed: the
    // width never shrinks, whereas the height is replaced.
    return IsCollapsed() ? std::max(width, m_collapsedWidth.load(std::memory_order_relaxed)) : width;
}

int32_t YControl::GetEffectiveHeight() const noexcept
{
    return IsCollapsed() ? m_collapsedHeight.load(std::memory_order_relaxed) : GetHeight();
}

void YControl::SetMinimalSize(int32_t width, int32_t height) noexcept
{
    m_minimalWidth = width;
    m_minimalHeight = height;
}

void YControl::SetMaximalSize(int32_t width, int32_t height) noexcept
{
    m_maximalWidth = width;
    m_maximalHeight = height;
}

void YControl::SetCollapsedSize(int32_t width, int32_t height) noexcept
{
    m_collapsedWidth.store(width, std::memory_order_relaxed);
    m_collapsedHeight.store(height, std::memory_order_relaxed);
}

void YControl::SetWindowPosition(int32_t x, int32_t y) noexcept
{
    // Two separate stores: a reader on another thread may see the new x together with the old y.
    m_windowX.store(x, std::memory_order_relaxed);
    m_windowY.store(y, std::memory_order_relaxed);
}

bool YControl::IsCollapsed() const noexcept
{
    // The link names the control's own m_collapse or a state shared with others, so reading
    // m_collapse directly would miss a shared collapse.
    return m_collapseLink.load(std::memory_order_relaxed)->collapsed.load(std::memory_order_relaxed) != 0;
}

void YControl::SetCollapsedState(bool collapsed) noexcept
{
    m_collapseLink.load(std::memory_order_relaxed)->collapsed.store(collapsed ? 1 : 0, std::memory_order_relaxed);
}
