/*
 * Turns clicks, Enter, attributes and saved window state into a check state kept behind a bound
 * reference. User changes go through Toggle or ResetToDefault, which write the state, repaint,
 * apply the group rule and then run the change event. SetCheckState does the same without the
 * event, and loading or resetting the window state only writes. The state is held to 0..2 both
 * when written and when read, because a bound byte can be changed from elsewhere.
 */
#include "gui/standard/YCheckBox.h"

#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "gui/controls/YControlEvent.h"
#include "graphics/names/YStdNames.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YRadioGroup.h"
#include "gui/standard/YValueControl.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

using E = YControlEvent;

constexpr int32_t kCursorLink = 4;
constexpr int32_t kKeyEnter = 13;

int32_t IconOf(const char* name)
{
    return YStdNames::Icons().Find(YString::FromLiteral(name));
}

} // namespace

YCheckBox::YCheckBox(YControl* parent, const YString& id, const YSharedCaption& caption, const YBoolRef& state)
    : YStatic(parent, id, caption)
{
    m_state.Bind(state);
    // Writing the value back corrects a bound byte outside the range at once: -1 becomes 1 and 7
    // becomes 2. The default taken next is therefore the state found at construction.
    WriteState(m_state.Get());
    m_defaultState = GetCheckState();
    SetControlType(kTypeCheckBox);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetFlag(YControlFlag::HoverFeedback, true);
    SetCaptionOpacity(180);
}

YCheckBox::~YCheckBox() = default;

int32_t YCheckBox::GetCheckState() const noexcept
{
    return HeldState(m_state.Get());
}

YSharedCaption YCheckBox::GetStateImage(int32_t state) const
{
    if (state < 0 || state > 2)
        throw YException(YString("YCheckBox::GetStateImage"), YString("Invalid checkbox state to get image to."), 2);
    return m_hasImage[state] ? m_images[state] : YSharedCaption();
}

void YCheckBox::SetStateImage(int32_t state, const YSharedCaption& image)
{
    if (state < 0 || state > 2)
        return;
    m_images[state] = image;
    m_hasImage[state] = static_cast<bool>(image);
    Invalidate();
}

void YCheckBox::ApplyGroupRule()
{
    if (m_radioGroup != nullptr)
        m_radioGroup->Select(*this);
}

void YCheckBox::SetCheckState(int32_t state)
{
    state = HeldState(state);
    // Compares the raw stored value, not the held one, so a bound byte of 5 still differs from a
    // requested 2 and is rewritten.
    const bool differs = m_state.Get() != state;
    // Set before the early return, so asking for the current state also counts as a change.
    m_state.SetChanged(true);
    if (!differs)
        return;
    WriteState(state);
    Invalidate();
    ApplyGroupRule();
}

void YCheckBox::SetChecked(bool checked) noexcept
{
    YStatic::SetChecked(checked);
    SetCheckState(checked ? 1 : 0);
}

void YCheckBox::SetStateReference(const YBoolRef& state)
{
    // Both are read before the bind, which replaces them. Rebinding the same byte with the same
    // state then stays silent, while another byte repaints and applies the group rule even at an
    // equal state.
    const int8_t* const byte = m_state.GetPointer();
    const int32_t before = GetCheckState();
    m_state.Bind(state);
    if (m_state.Get() != HeldState(m_state.Get()))
        WriteState(m_state.Get());
    if (m_state.GetPointer() == byte && GetCheckState() == before)
        return;
    Invalidate();
    ApplyGroupRule();
}

void YCheckBox::Toggle()
{
    const int32_t s = GetCheckState();
    // A two-state box treats any nonzero state as on, so 2 goes to 0; a three-state one wraps from
    // 2 to (2 + 1) % 3 = 0.
    const int32_t n = threeState ? (s + 1) % 3 : (s == 0 ? 1 : 0);
    m_state.SetChanged(true);
    if (n != s)
    {
        WriteState(n);
        Invalidate();
        ApplyGroupRule();
    }
    YValueControl::ExecuteOnChange(*this);
}

bool YCheckBox::ResetToDefault(const YControlEvent* event)
{
    // Exactly Ctrl is required: Ctrl with Shift opens the menu, as a plain right click does. A
    // null event skips the test, which lets the menu's own row reset without opening the menu
    // again.
    if (event != nullptr && (event->modifiers & (E::kControl | E::kAlt | E::kShift)) != E::kControl)
        return ShowContextMenu();
    // SetDefaultState stores its value as given, so it is held here before comparing: a default of
    // -1 counts as 1.
    if (HeldState(m_defaultState) == GetCheckState())
        return false;
    WriteState(m_defaultState);
    Invalidate();
    ApplyGroupRule();
    YValueControl::ExecuteOnChange(*this);
    Actualise();
    return true;
}

bool YCheckBox::ShowContextMenu()
{
    YMenu menu(this, YString("CheckBoxMenu"));
    menu.AddItem(new YMenuItem(YString("Default value"), YString("Resets the parameter to its default value."),
                               IconOf("reset"), 1));
    if (!GetHelp().IsEmpty())
        menu.AddItem(new YMenuItem(YString("Help"), YString("Displays information about the parameter."),
                                   IconOf("help"), 2));
    if (menu.Run() != YMenu::kChosen)
        return false;
    if (menu.GetChosenValue() == 1)
        ResetToDefault(nullptr);
    // Choosing the default row answers true even when the state was already the default, which is
    // why ResetToDefault's own answer is not used.
    return menu.GetChosenValue() == 1 || menu.GetChosenValue() == 2;
}

int32_t YCheckBox::OnEvent(YControlEvent& event)
{
    switch (event.kind)
    {
    case E::kLeftDown:
    {
        const YRect client = GetClientRect();
        const int32_t x = event.x - GetWindowX();
        const int32_t y = event.y - GetWindowY();
        // All four edges count as inside. A press beyond them is still consumed but toggles
        // nothing.
        if (x >= client.left && x <= client.right && y >= client.top && y <= client.bottom)
            Toggle();
        return 1;
    }
    case E::kLeftDoubleClick:
        // The second press of a double click toggles nothing more.
        return 1;
    case E::kRightUp:
        ResetToDefault(&event);
        return 1;
    case E::kKeyDown:
        if (event.code != kKeyEnter)
            break;
        Toggle();
        return 1;
    case E::kKeyUp:
        // The release is consumed like the press, so the base control does not see half of a
        // keystroke.
        if (event.code != kKeyEnter)
            break;
        return 1;
    default:
        break;
    }
    return YStatic::OnEvent(event);
}

int32_t YCheckBox::GetCursor(int32_t, int32_t)
{
    return kCursorLink;
}

void YCheckBox::ReadAttributes(YXMLNode& node)
{
    YStatic::ReadAttributes(node);
    if (node.HasAttribute(YHashedName::FromLiteral("threestate")))
        threeState = node.GetAttribute().GetBool();
    if (node.HasAttribute(YHashedName::FromLiteral("default")))
        m_defaultState = HeldState(node.GetAttribute().GetInt());
    // Goes through SetCheckState, so the group rule applies but no change event runs while
    // attributes are read.
    if (node.HasAttribute(YHashedName::FromLiteral("check")))
        SetCheckState(node.GetAttribute().GetInt());
    if (node.HasAttribute(YHashedName::FromLiteral("radiobutton")))
        radioButton = node.GetAttribute().GetBool();
}

bool YCheckBox::StoreWindowState(YXMLNode& node)
{
    YStatic::StoreWindowState(node);
    node.SetAttribute(YHashedName::FromLiteral("check"), YVariant(static_cast<int32_t>(GetCheckState())));
    return true;
}

void YCheckBox::LoadWindowState(YXMLNode& node)
{
    YStatic::LoadWindowState(node);
    const bool has = node.HasAttribute(YHashedName::FromLiteral("check"));
    // A stored value is held to the range too, so 9 loads as 2.
    WriteState(has ? node.GetAttribute().GetInt() : m_defaultState);
}

void YCheckBox::ResetWindowState()
{
    YStatic::ResetWindowState();
    WriteState(m_defaultState);
}
