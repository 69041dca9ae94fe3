// Window state: where a window was, how large, maximized or collapsed, and the state of the
// controls inside, stored in an element of the document tree and in the window's state file.
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "gui/styles/YStyle.h"
#include "gui/windows/YWindowSystem.h"
#include "gui/windows/YWindowsModule.h"
#include "runtime/files/YDataFolders.h"
#include "runtime/files/YFile.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Built on the first call and shared from then on. StoreWindowState and LoadWindowState both go
// through these keys, so a changed literal no longer matches state files already written.
const YHashedName& CollapsedKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("collapsed");
    return s_key;
}
const YHashedName& PositionKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("WindowPos");
    return s_key;
}
const YHashedName& SizeKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("WindowSize");
    return s_key;
}
const YHashedName& MaximizedKey()
{
    static const YHashedName s_key = YHashedName::FromLiteral("maximized");
    return s_key;
}

/// "x,y" of two decimal integers.
YString FormatIntPair(int32_t a, int32_t b)
{
    return YString((std::to_string(a) + "," + std::to_string(b)).c_str());
}

/// Reads "x,y" (or "x;y", the older separator): two decimal integers with an optional sign,
/// blanks around them allowed. The file lies outside the program, so anything else (words,
/// fractions, numbers beyond 32 bits, a third number) leaves the pair unread.
bool ParseIntPair(const YString& text, int32_t& a, int32_t& b)
{
    // One running index is advanced by both lambdas. The results reach a and b after the whole
    // text has passed, so the caller's values survive a text that fails halfway, such as "12,x".
    const std::u16string units = text.ToStdU16();
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < units.size() && (units[i] == u' ' || units[i] == u'\t'))
            ++i;
    };
    const auto number = [&](int32_t& out) {
        blanks();
        bool negative = false;
        if (i < units.size() && (units[i] == u'-' || units[i] == u'+'))
            negative = units[i++] == u'-';
        const std::size_t first = i;
        int64_t value = 0;
        while (i < units.size() && units[i] >= u'0' && units[i] <= u'9')
        {
            // The bound is checked after each digit, so value is at most 2147483647 before the
            // next multiplication and the 64-bit sum cannot overflow, however many digits follow.
            value = value * 10 + (units[i++] - u'0');
            if (value > 2147483647)
                return false;
        }
        // A sign or separator without digits is no number: "-,5" and ",5" both end here.
        if (i == first)
            return false;
        out = static_cast<int32_t>(negative ? -value : value);
        blanks();
        return true;
    };
    int32_t x = 0, y = 0;
    if (!number(x) || i >= units.size() || (units[i] != u',' && units[i] != u';'))
        return false;
    ++i;
    if (!number(y) || i != units.size())
        return false;
    a = x;
    b = y;
    return true;
}

} // namespace

double YControl::GetWindowScale() const
{
    YStyle* const style = GetStyle();
    const double scale = style != nullptr ? style->GetStyleForWindow(GetRoot())->GetScale() : 1.0;
    // A scale of zero or less becomes 1.0, because StoreWindowState divides by this value.
    return scale > 0.0 ? scale : 1.0;
}

int32_t YControl::ScaleLength(int32_t length) const
{
    YStyle* const style = GetStyle();
    return style != nullptr ? style->GetStyleForWindow(GetRoot())->ScaleX(length) : length;
}

// Writes this control's state into node, then lets the children that take part write into
// sub-items named by their ids. The result tells the calling parent whether to keep the sub-item
// it made for this control.
bool YControl::StoreWindowState(YXMLNode& node)
{
    bool stored = false;
    if (HasFlag(YControlFlag::Collapsable))
    {
        node.SetAttribute(CollapsedKey(), YVariant(int32_t{IsCollapsed() ? 1 : 0}));
        stored = true;
    }
    if (IsRoot())
    {
        if (HasFlag(YControlFlag::SaveWindowPos))
        {
            node.SetAttribute(PositionKey(), YVariant(FormatIntPair(m_x, m_y)));
            stored = true;
        }
        if (HasFlag(YControlFlag::SaveWindowSize))
        {
            // Sizes are stored free of the window's scale and multiplied back by LoadWindowState:
            // 600 pixels at scale 1.5 are stored as 400 and come back as 600 at 1.5, or as 800 at
            // 2.0.
            const double factor = 1.0 / GetWindowScale();
            // Round half to even, as the processor rounds by default.
            const auto design = [factor](int32_t pixels) {
                // At scale 2.0, 5 pixels give 2.5 and are stored as 2, while 7 pixels give 3.5 and
                // are stored as 4.
                return static_cast<int32_t>(std::nearbyint(pixels * factor));
            };
            node.SetAttribute(SizeKey(), YVariant(FormatIntPair(design(GetEffectiveWidth()), design(GetEffectiveHeight()))));
            // The mark is removed rather than set to 0, so a node used again does not keep it from
            // an earlier store.
            if (IsWindowMaximized())
                node.SetAttribute(MaximizedKey(), YVariant(int32_t{1}));
            else
                node.RemoveAttribute(MaximizedKey());
        }
    }
    if (HasFlag(YControlFlag::SaveSubControlState))
    {
        for (YControl* child : m_children)
        {
            // Without an id there is no name for a sub-item, so such a child is passed over with
            // its whole subtree. LoadWindowState applies the same test.
            if (!child->HasFlag(YControlFlag::EnableSaveState) || child->m_id.IsEmpty())
                continue;
            YXMLNode* const sub = node.GetOrAddSubItem(child->m_id);
            // The sub-item must exist before the child can write into it. If the child reports
            // nothing stored, it is deleted again, which also clears an older entry of that id.
            if (child->StoreWindowState(*sub))
                stored = true;
            else
                sub->Delete();
        }
    }
    return stored;
}

void YControl::LoadWindowState(YXMLNode& node)
{
    // The collapse state comes first because the maximize test and the final height below ask
    // IsCollapsed. A node without the attribute leaves a collapsable control expanded.
    if (HasFlag(YControlFlag::Collapsable))
    {
        int32_t collapsed = 0;
        // GetAttribute takes no key and reads what the preceding HasAttribute found, so the two
        // calls must stay together, here and below.
        if (node.HasAttribute(CollapsedKey()))
            collapsed = node.GetAttribute().GetInt();
        SetCollapsedState(collapsed != 0);
    }
    if (IsRoot() && (HasFlag(YControlFlag::SaveWindowPos) || HasFlag(YControlFlag::SaveWindowSize)))
    {
        // Frame flag 0x02: the frame offers the maximize button.
        const bool maximizable = (m_frameFlags & 0x02) != 0 && !IsCollapsed() && HasFlag(YControlFlag::ResizableX) &&
                                 HasFlag(YControlFlag::ResizableY);
        // A window restored as maximized takes neither position nor size from the node.
        if (maximizable && node.HasAttribute(MaximizedKey()) && node.GetAttribute().GetInt() != 0)
        {
            if (GetWindowSystem() != nullptr)
                MaximizeWindow();
            SetFlag(YControlFlag::PositionRestored, true);
        }
        else if (int32_t x = 0, y = 0;
                 node.HasAttribute(PositionKey()) && ParseIntPair(node.GetAttribute().GetString(), x, y))
        {
            if (!HasFlag(YControlFlag::MinimalSizeValid))
                ComputeMinimalSize();
            int32_t width = GetWidth(), height = GetHeight();
            // A missing, unreadable or non-positive size leaves the present width and height in
            // use; the position is still restored.
            if (int32_t w = 0, h = 0;
                node.HasAttribute(SizeKey()) && ParseIntPair(node.GetAttribute().GetString(), w, h) && w > 0 && h > 0)
            {
                const double scale = GetWindowScale();
                width = static_cast<int32_t>(std::min<double>(std::lround(w * scale), 2147483647.0));
                height = static_cast<int32_t>(std::min<double>(std::lround(h * scale), 2147483647.0));
                // The window's own limits hold whatever the file says.
                width = std::max(m_minimalWidth, std::min(width, m_maximalWidth));
                // The minimum is applied last and wins if the limits contradict each other: 50
                // with a maximum of 80 and a minimum of 100 gives 100.
                height = std::max(m_minimalHeight, std::min(height, m_maximalHeight));
            }
            // Without a window system the area stays the window's own rectangle, and the shifts
            // below have nothing to correct.
            YRect area{x, y, x + width - 1, y + height - 1};
            if (YWindowSystem* const ws = GetWindowSystem())
            {
                const YPoint corner{x, y};
                ws->GetWorkArea(area, &corner);
            }
            YRect r{x, y, static_cast<int32_t>(std::min<int64_t>(int64_t{x} + width - 1, 2147483647)),
                    static_cast<int32_t>(std::min<int64_t>(int64_t{y} + height - 1, 2147483647))};
            // With the area's right edge at 1919, x = 1800 and width 400 give 1800..2199; the
            // excess of 280 moves the window to 1520..1919 with its width kept.
            if (r.right > area.right)
            {
                r.left -= r.right - area.right;
                r.right = area.right;
            }
            if (r.bottom > area.bottom)
            {
                r.top -= r.bottom - area.bottom;
                r.bottom = area.bottom;
            }
            if (r.left < area.left)
            {
                r.right += area.left - r.left;
                r.left = area.left;
            }
            if (r.top < area.top)
            {
                r.bottom += area.top - r.top;
                r.top = area.top;
            }
            // A window larger than the area still sticks out after the shifts and is cut: width
            // 2200 in an area 0..1919 has become 0..2199 and ends as 0..1919.
            r.right = std::min(r.right, area.right);
            r.bottom = std::min(r.bottom, area.bottom);
            // The fitting above used the full height; the collapsed height is now measured from
            // the fitted top.
            if (IsCollapsed())
                r.bottom = r.top + GetCollapsedHeight() - 1;
            if (GetWindowSystem() != nullptr)
            {
                ApplyWindowRect(r);
                KeepOnScreen();
            }
            else
            {
                SetPosition(r.left, r.top);
                SetSize(r.right - r.left + 1, r.bottom - r.top + 1);
            }
            SetFlag(YControlFlag::PositionRestored, true);
        }
    }
    if (HasFlag(YControlFlag::SaveSubControlState))
        for (YControl* child : m_children)
        {
            if (!child->HasFlag(YControlFlag::EnableSaveState) || child->m_id.IsEmpty())
                continue;
            if (YXMLNode* const sub = node.FindSubItem(child->m_id.Ref()))
                child->LoadWindowState(*sub);
            else
                child->ResetWindowState();
        }
}

// Passes the reset down to the children that take part in saving and changes no field of this
// control. Unlike loading, it does not ask for SaveSubControlState.
void YControl::ResetWindowState()
{
    for (YControl* child : m_children)
        if (child->HasFlag(YControlFlag::EnableSaveState) && !child->m_id.IsEmpty())
            child->ResetWindowState();
}

YString YControl::GetWindowStateFileName() const
{
    // An id of "Main" gives "Window_Main.winstate". Windows with equal ids under the same module
    // base name share one file.
    YString name = YString::FromLiteral("Window_");
    name.Append(m_id);
    name.Append(YString::FromLiteral(".winstate"));
    if (m_module != nullptr && !m_module->GetBaseName().IsEmpty())
        return YDataFolders::GetDataPath_File_User(m_module->GetBaseName(), name, false);
    return YDataFolders::GetDataPath_File_User(name, false);
}

// Returns 0 on success and 1 when a YException ends the store or the write. BeforeCloseWindow
// ignores the result, so such a failure does not stop a window from closing.
int32_t YControl::SaveWindowStateFile()
{
    try
    {
        YXMLNode document;
        document.SetName(YString::FromLiteral("ControlState"));
        StoreWindowState(document);
        // Written beside the old file and renamed over it, so a failed write keeps the old state.
        document.SaveToFile(GetWindowStateFileName(), true);
        return 0;
    }
    catch (const YException&)
    {
        return 1;
    }
}

int32_t YControl::LoadWindowStateFile()
{
    try
    {
        const YString path = GetWindowStateFileName();
        if (!YFile::Exists(path))
            return 1;
        YXMLNode document;
        // The document is read before LoadWindowState touches any control, so a load that throws
        // here leaves the window as it was.
        document.LoadFromFile(path);
        LoadWindowState(document);
        return 0;
    }
    catch (const YException&)
    {
        return 1;
    }
}

bool YControl::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    if (!YPresetable::SavePreset(element, name, info))
        return false;
    // Forced on so that the children's state enters the preset even if the control does not save
    // it otherwise; both ways out put the old value back. A root may write position and size here
    // too, but LoadPreset does not apply them.
    const bool sub = HasFlag(YControlFlag::SaveSubControlState);
    SetFlag(YControlFlag::SaveSubControlState, true);
    try
    {
        StoreWindowState(*element.GetOrAddSubItem(YString::FromLiteral("state")));
    }
    catch (...)
    {
        SetFlag(YControlFlag::SaveSubControlState, sub);
        throw;
    }
    SetFlag(YControlFlag::SaveSubControlState, sub);
    return true;
}

bool YControl::LoadPreset(YXMLNode& element)
{
    YControl* const root = GetRoot();
    const bool realized = root->HasFlag(YControlFlag::Realized);
    std::vector<std::pair<YControl*, bool>> collapsed;
    // The lambda gets itself as an argument because it cannot name itself for the recursion. The
    // list holds plain pointers, so the controls must live until their states are put back below.
    const auto remember = [&collapsed](YControl& control, const auto& self) -> void {
        collapsed.emplace_back(&control, control.IsCollapsed());
        for (YControl* child : control.m_children)
            self(*child, self);
    };
    remember(*this, remember);
    const bool position = HasFlag(YControlFlag::SaveWindowPos);
    const bool size = HasFlag(YControlFlag::SaveWindowSize);
    const bool sub = HasFlag(YControlFlag::SaveSubControlState);
    const auto restore = [&] {
        SetFlag(YControlFlag::SaveWindowPos, position);
        SetFlag(YControlFlag::SaveWindowSize, size);
        SetFlag(YControlFlag::SaveSubControlState, sub);
        root->SetFlag(YControlFlag::Realized, realized);
    };
    // No relayout while loading; a preset neither moves nor resizes the window.
    root->SetFlag(YControlFlag::Realized, false);
    SetFlag(YControlFlag::SaveWindowPos, false);
    SetFlag(YControlFlag::SaveWindowSize, false);
    SetFlag(YControlFlag::SaveSubControlState, true);
    try
    {
        // An element without "state" gets an empty one here; the children that take part then find
        // no sub-item and are reset.
        LoadWindowState(*element.GetOrAddSubItem(YString::FromLiteral("state")));
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
    // Presets keep the collapse states as they are.
    for (const auto& [control, state] : collapsed)
        control->SetCollapsedState(state);
    Actualise();
    if (realized)
    {
        if (IsRoot())
            Realize();
        else if (IsVisible())
        {
            Invalidate();
            Relayout();
        }
    }
    return true;
}
