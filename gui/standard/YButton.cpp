/*
 * Implements a push button that can also act as a switch or as one choice of a group. Mouse and
 * Enter events set the held flags, and a completed press ends in Click, which toggles the state,
 * posts the events and may close the window with a modal result. The switch state lives in
 * m_switched or, once a group value is bound, in an integer shared by the group. GetState merges
 * switch and held flags into the pressed look that PaintBackground draws.
 */
#include "gui/standard/YButton.h"

#include "foundation/core/YScopedLock.h"
#include "gui/controls/YControlEvent.h"
#include "graphics/drawer/YDrawer.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

using E = YControlEvent;

constexpr int32_t kCursorLink = 4;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kIconProcess = 113;

bool ReadBool(YXMLNode& node, const char* name, bool& out)
{
    // GetAttribute takes no name and reads the attribute that HasAttribute has just found, so the
    // two calls must stay together. A missing attribute leaves out untouched.
    if (!node.HasAttribute(YHashedName::FromLiteral(name)))
        return false;
    out = node.GetAttribute().GetBool();
    return true;
}

/// The "modalvalue" names; any other name, or "none", gives 0.
int32_t ModalValueOf(const YString& name)
{
    // The index is the modal value itself, so \"yes\" gives 3; the order of the names matters.
    static const char* const kNames[] = {"none", "ok", "cancel", "yes", "no"};
    for (int32_t i = 1; i < 5; ++i)
        if (name.CompareNoCase(0, YString(kNames[i]).Ref(), 0, 2147483647) == 0)
            return i;
    return 0;
}

} // namespace

YButton::YButton(YControl* parent, const YString& id, const YSharedCaption& caption) : YButtonBase(parent, id)
{
    m_switchedCaption = YSharedCaption::Make();
    m_alternateCaption = YSharedCaption::Make();
    m_fittingCaption = YSharedCaption::Make();
    m_captionHandle = caption;
    InitDefaults();
    OnCaptionChanged(m_captionHandle);
}

YButton::YButton(YControl* parent, const YString& id, Kind kind) : YButton(parent, id, YSharedCaption::Make())
{
    // Both tables are indexed by kind and must follow the order of the enumeration from kOk to
    // kNo. Close shares the cancel result.
    static const char* const kTexts[] = {"Ok", "Cancel", "Close", "Yes", "No"};
    static const int32_t kModal[] = {kModalOk, kModalCancel, kModalCancel, kModalYes, kModalNo};
    if (kind >= kOk && kind <= kNo)
    {
        SetCaption(MakeSharedCaption(kTexts[kind], 24));
        modalValue = kModal[kind];
    }
    else if (kind == kProcess)
        SetCaption(MakeSharedIconTextCaption(YString("Process"), kIconProcess, 1));
    SetMinimalClientSize(GetMinimalClientWidth(), std::max(GetMinimalClientHeight(), 24));
}

YButton::YButton(YControl* parent, const YString& id, const YSharedCaption& caption, int8_t* flag)
    : YButton(parent, id, caption)
{
    // This must follow the delegated constructor, whose InitDefaults turns switchable off and sets
    // m_switched to 0.
    switchable = true;
    if (m_switched.BindIfChanged(YBoolRef(flag)))
        Invalidate();
}

YButton::~YButton() = default;

void YButton::InitDefaults()
{
    switchable = unswitchable = useFittingCaption = colored = absoluteHighlightAlpha = false;
    toggleOnClick = true;
    m_hasSwitchedCaption = m_mousePressed = m_enterHeld = m_defaultButton = false;
    m_switched.Set(0);
    m_groupValue = nullptr;
    m_switchedValue = 0;
    m_unswitchedValue = -1;
    m_nextInGroup = nullptr;
    pressedLevel = 255;
    opacity = 255;
    // -1 leaves the inversion to the pressed state; 0 and 1 force it in PaintBackground.
    highlightMode = -1;
    m_alternate.Set(0);
    highlightColorIndex = -1;
    highlightColor = YColor(0x00FFFFFFu);
    modalValue = kModalNone;
    SetControlType(kTypeButton);
    SetFlag(YControlFlag::HoverFeedback, true);
}

bool YButton::IsSwitched() const noexcept
{
    // In a group the state is derived from the shared value, so buttons with different switched
    // values cannot be on together.
    if (m_groupValue != nullptr)
        return *m_groupValue == m_switchedValue;
    return m_switched.Get() != 0;
}

// Makes this button the group's choice; m_groupValue must not be null. Clicking the current choice
// changes nothing unless unswitchable is set, which writes m_unswitchedValue instead.
void YButton::SelectInGroup()
{
    if (*m_groupValue == m_switchedValue)
    {
        if (unswitchable)
        {
            *m_groupValue = m_unswitchedValue;
            Invalidate();
        }
        return;
    }
    // Runs before the shared value changes, because it looks for the buttons showing the old one:
    // going from 2 to 5 repaints those whose switched value is 2. The test against this ends the
    // walk when the links form a ring.
    for (YButton* other = m_nextInGroup; other != nullptr && other != this; other = other->m_nextInGroup)
        if (other->m_switchedValue == *m_groupValue)
            other->Invalidate();
    *m_groupValue = m_switchedValue;
    Invalidate();
}

void YButton::SetSwitched(bool on)
{
    if (m_groupValue != nullptr)
    {
        SelectInGroup();
        return;
    }
    if ((m_switched.Get() != 0) == on)
        return;
    m_switched.Set(on ? 1 : 0);
    Invalidate();
}

void YButton::SetSwitchedValue(int32_t value)
{
    m_switchedValue = value;
    Invalidate();
}

void YButton::SetUnswitchedValue(int32_t value)
{
    m_unswitchedValue = value;
    Invalidate();
}

void YButton::BindGroupValue(int32_t* value)
{
    m_groupValue = value;
    Invalidate();
}

void YButton::SetStyleKind(bool framed)
{
    // The control type decides how PaintBackground works: framed buttons use the base class, the
    // others draw just a highlight.
    SetControlType(framed ? kTypeButton : kTypeNoBackground);
}

void YButton::ReplaceCaption(YSharedCaption& slot, const YSharedCaption& caption)
{
    // GetCaption holds the same lock while it chooses, so it cannot pick up a caption in
    // mid-replacement.
    YScopedLock lock(m_lock);
    YSharedCaption taken = caption;
    slot = std::move(taken);
    OnCaptionChanged(slot);
}

void YButton::SetSwitchedCaption(const YSharedCaption& caption)
{
    ReplaceCaption(m_switchedCaption, caption);
    m_hasSwitchedCaption = true;
    Invalidate();
}

void YButton::ClearSwitchedCaption()
{
    // The caption stays in its slot; dropping the flag is enough for GetCaption to pass it over.
    m_hasSwitchedCaption = false;
    Invalidate();
}

void YButton::SetAlternateCaption(const YSharedCaption& caption)
{
    ReplaceCaption(m_alternateCaption, caption);
    Invalidate();
}

void YButton::SetFittingCaption(const YSharedCaption& caption)
{
    ReplaceCaption(m_fittingCaption, caption);
    Invalidate();
}

void YButton::MakeDefaultButton()
{
    // Guards against registering the button twice.
    if (m_defaultButton)
        return;
    m_defaultButton = true;
    SetFont(1);
    AddDefaultButton(*this);
}

void YButton::OnCaptionChanged(YSharedCaption& handle)
{
    // An empty handle gets a fresh caption first, so that there is one to place.
    if (!handle)
        handle = YSharedCaption::Make();
    handle.Detach().SetPlacement(0);
}

// Picks by precedence: the fitting caption if it is enabled and fits, then the alternate, the
// switched and the plain one. A fitting caption of 60 x 12 wins in 80 x 20, but in 50 x 20 the
// choice moves on.
YSharedCaption YButton::GetCaption(YDrawer* drawer, YSize size)
{
    YScopedLock lock(m_lock);
    if (useFittingCaption && drawer != nullptr && size.width > 0 && m_fittingCaption)
    {
        const YSize fit = m_fittingCaption->GetSize(m_fittingCaption, *drawer);
        if (fit.width <= size.width && fit.height <= size.height)
            return m_fittingCaption;
    }
    if (m_alternate.Get() != 0)
        return m_alternateCaption;
    if (m_hasSwitchedCaption && m_switched.Get() != 0)
        return m_switchedCaption;
    return m_captionHandle;
}

uint8_t YButton::GetState()
{
    // The base class's pressed bit is masked out and decided here instead, so a switched-on button
    // looks pressed without being held.
    uint8_t state = static_cast<uint8_t>(YStatic::GetState() & (kVisualEnabled | kVisualFocused | kVisualHot));
    if (IsSwitched() || m_mousePressed || m_enterHeld)
        state |= kVisualPressed;
    return state;
}

void YButton::Arrange()
{
    YButtonBase::Arrange();
    // A new arrangement drops a press in progress; the mouse release that follows then finds
    // m_mousePressed false and does not click.
    m_mousePressed = false;
    m_enterHeld = false;
}

// Lays the button out again after a change of its held state. Nothing happens until the root is
// realized; a button that is itself the root is realized again instead.
void YButton::RelayoutPressed()
{
    YControl* const root = GetRoot();
    if (root == nullptr || !root->HasFlag(YControlFlag::Realized))
        return;
    if (IsRoot())
        Realize();
    else if (IsVisible())
    {
        Invalidate();
        Relayout();
    }
}

void YButton::Click(YPoint position)
{
    // The state changes before any event is sent, so listeners read the new one.
    if (switchable && toggleOnClick)
    {
        if (m_groupValue != nullptr)
            SelectInGroup();
        else
        {
            m_switched.Set(m_switched.Get() != 0 ? 0 : 1);
            Invalidate();
        }
    }
    YControlEventArgs args;
    args.control = this;
    // Posted for each click, switchable or not, and before the position is filled in; the click
    // event carries x and y.
    GetEvent(kChange).PostEvent(args);
    args.x = position.x;
    args.y = position.y;
    if (modalValue == kModalNone)
    {
        m_clickEvent.PostEvent(args);
        return;
    }
    // With a modal value the click listeners run at once, ahead of the closing of the window
    // below.
    m_clickEvent.ExecuteImmediately(args);
    YControl* const root = GetRoot();
    if (root != nullptr && root->HasFlag(YControlFlag::HasSystemWindow))
        root->CloseWithResult(modalValue);
}

bool YButton::OnPress(YPoint)
{
    return true;
}

void YButton::OnRelease(YPoint position)
{
    const YRect client = GetClientRect();
    // The position is in window coordinates and the edges are inclusive: for a button at x 100
    // with a client area of 0..79, 179 still clicks and 180 does not. Releasing outside abandons
    // the click.
    const int32_t x = position.x - GetWindowX();
    const int32_t y = position.y - GetWindowY();
    if (x >= client.left && x <= client.right && y >= client.top && y <= client.bottom)
        Click(position);
}

// Enter clicks on its release, so the press needs no action here.
void YButton::OnKeyPress(YPoint) {}

void YButton::OnKeyRelease(YPoint position)
{
    Click(position);
}

int32_t YButton::OnEvent(YControlEvent& event)
{
    const YPoint position{event.x, event.y};
    switch (event.kind)
    {
    case E::kLeftDown:
    case E::kLeftDoubleClick:
        // A press with Ctrl and Alt but without Shift is consumed and does not start a click.
        if ((event.modifiers & (E::kControl | E::kAlt | E::kShift)) == (E::kControl | E::kAlt))
            return 1;
        m_mousePressed = true;
        // A false result cancels the press, and the later release then does nothing.
        if (!OnPress(position))
            m_mousePressed = false;
        Invalidate();
        return 1;
    case E::kLeftUp:
        if (m_mousePressed)
        {
            // The held flag is cleared before the click, so listeners do not see the button as
            // still held.
            m_mousePressed = false;
            RelayoutPressed();
            OnRelease(position);
        }
        return 1;
    case E::kKeyDown:
        if (event.code != kKeyEnter)
            break;
        m_enterHeld = true;
        RelayoutPressed();
        OnKeyPress(position);
        return 1;
    case E::kKeyUp:
        if (event.code != kKeyEnter)
            break;
        if (m_enterHeld)
        {
            m_enterHeld = false;
            RelayoutPressed();
        }
        // Runs even when m_enterHeld is already false, for example after Arrange has reset it.
        OnKeyRelease(position);
        return 1;
    default:
        break;
    }
    return YButtonBase::OnEvent(event);
}

// Handles Enter arriving as a window event much as OnEvent does, except that OnKeyPress runs
// before m_enterHeld is set. Other events go to the base class.
int32_t YButton::OnWindowEvent(YControlEvent& event)
{
    const YPoint position{event.x, event.y};
    if (event.kind == E::kKeyDown && event.code == kKeyEnter)
    {
        OnKeyPress(position);
        m_enterHeld = true;
        RelayoutPressed();
        return 1;
    }
    if (event.kind == E::kKeyUp && event.code == kKeyEnter)
    {
        m_enterHeld = false;
        RelayoutPressed();
        OnKeyRelease(position);
        return 1;
    }
    return YButtonBase::OnWindowEvent(event);
}

int32_t YButton::GetCursor(int32_t, int32_t)
{
    return kCursorLink;
}

bool YButton::PaintBackground(YDrawer& drawer)
{
    if (GetControlType() != kTypeNoBackground)
    {
        // Chosen at each paint, so the colour follows a group value that another button has
        // changed.
        if (switchable && colored)
            SetColorize(YColor(IsSwitched() ? 0xFF00FF00u : 0xFFFF0000u));
        return YButtonBase::PaintBackground(drawer);
    }
    if (opacity == 0)
        return true;
    const uint8_t state = GetState();
    const bool down = (state & kVisualPressed) != 0;
    if (pressedLevel == 255)
        SetInvertedColors(down);
    // Comes after the pressed inversion and overrides it. Mode 1 inverts when InvertedWorking is
    // clear, mode 0 when it is set.
    if (highlightMode == 0 || highlightMode == 1)
        SetInvertedColors((highlightMode == 1) != HasFlag(YControlFlag::InvertedWorking));
    // An own colour with a non-zero alpha comes first, then the style colour index; with neither,
    // style colour 1 is used.
    const bool custom = highlightColor.Alpha() != 0 || highlightColorIndex != -1;
    YColor colour;
    if (!custom)
        drawer.GetStyleColor(colour, 1);
    else if (highlightColor.Alpha() != 0)
        colour = highlightColor;
    else
        drawer.GetStyleColor(colour, highlightColorIndex);
    const uint32_t a0 = colour.Alpha();
    const bool fixedAlpha = highlightColor.Alpha() != 0 && absoluteHighlightAlpha;
    uint32_t a = 0;
    if (down)
    {
        if (pressedLevel == 0)
            return true;
        // For an opaque colour at pressedLevel 255, a is 255 and the reduction below makes it 230;
        // at level 128 the steps give 128 and 115.
        a = ((a0 + 1) * pressedLevel) >> 8;
        if (!custom)
            colour = ContrastColor(colour);
        if (!fixedAlpha)
            a = (a * 230 + 230) >> 8;
    }
    else if ((state & kVisualHot) != 0)
        a = ((a0 + 1) * (fixedAlpha ? 100u : 30u)) >> 8;
    else
        a = fixedAlpha ? a0 : 0;
    // Applies the opacity and skips a fill whose alpha would be 0. An idle button with a = 0 and
    // opacity 255 gives t = 255, below 256, so nothing is drawn; the maximum, 256 * 255, still
    // fits the alpha byte after the shift.
    const uint32_t t = (a + 1) * opacity;
    if ((t & 0xFF00u) == 0)
        return true;
    YRect all{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
    drawer.FillRectangle(all, YColor((colour.Value() & 0x00FFFFFFu) | ((t >> 8) << 24)), 1);
    return true;
}

void YButton::ReadAttributes(YXMLNode& node)
{
    YButtonBase::ReadAttributes(node);
    ReadBool(node, "switchable", switchable);
    ReadBool(node, "unswitchable", unswitchable);
    ReadBool(node, "buttoncolored", colored);
    bool on = false;
    if (ReadBool(node, "switched", on))
    {
        if (m_groupValue != nullptr)
            SelectInGroup();
        else if ((m_switched.Get() != 0) != on)
        {
            m_switched.Set(on ? 1 : 0);
            Invalidate();
        }
    }
    if (node.HasAttribute(YHashedName::FromLiteral("switchedvalue")))
        SetSwitchedValue(node.GetAttribute().GetInt());
    if (node.HasAttribute(YHashedName::FromLiteral("unswitchedvalue")))
        SetUnswitchedValue(node.GetAttribute().GetInt());
    if (node.HasAttribute(YHashedName::FromLiteral("modalvalue")))
        modalValue = ModalValueOf(node.GetAttribute().GetString());
    bool background = true;
    if (ReadBool(node, "showbackground", background))
        SetStyleKind(background);
}

bool YButton::StoreWindowState(YXMLNode& node)
{
    bool stored = YButtonBase::StoreWindowState(node);
    // Plain push buttons have no state worth keeping; the result tells whether anything was
    // written here or by the base class.
    if (m_groupValue != nullptr || switchable)
    {
        node.SetAttribute(YHashedName::FromLiteral("switched"), YVariant(static_cast<int8_t>(IsSwitched() ? 1 : 0)));
        stored = true;
    }
    return stored;
}

void YButton::LoadWindowState(YXMLNode& node)
{
    YButtonBase::LoadWindowState(node);
    const bool has = node.HasAttribute(YHashedName::FromLiteral("switched"));
    if (m_groupValue != nullptr)
    {
        // A stored 0 is ignored in a group, since the button stored as 1 sets the shared value.
        if (has && node.GetAttribute().GetInt() != 0)
            SelectInGroup();
        return;
    }
    if (!switchable)
        return;
    // Without a stored attribute the current state stands in, so the comparison below changes
    // nothing.
    const bool on = has ? node.GetAttribute().GetInt() != 0 : m_switched.Get() != 0;
    if ((m_switched.Get() != 0) != on)
    {
        m_switched.Set(on ? 1 : 0);
        Invalidate();
    }
}
