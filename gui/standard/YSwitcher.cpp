/*
 * Steps a bound value from buttons, wheel and keys, and opens a chooser on a click. A step that
 * moves the value is followed by `Actualise` and then the change event, while a step that moves
 * nothing stays silent. Mouse events outside the client rectangle, and events with no use here, go
 * on to the base class.
 */
#include "gui/standard/YSwitcher.h"

#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlFlag.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YRepeaterButton.h"
#include "parameters/values/YValue.h"


namespace
{
using E = YControlEvent;

constexpr int32_t kKeyEnter = 13, kKeyUp = 38, kKeyDown = 40;
constexpr int32_t kCursorLink = 4;
constexpr int32_t kMetricUnitAlphaSwitcher = 44, kMetricUnitColorizeSwitcher = 48;
/// Standard icons of the arrows, and the buttons' control type.
constexpr int32_t kIconRightTriangle = 8, kIconLeftTriangle = 9;
constexpr uint8_t kModifiers = E::kControl | E::kAlt | E::kShift;

} // namespace

YSwitcher::YSwitcher(YControl* parent, const YString& id, YValue* value, bool ownsValue, bool withButtons)
    : YValueControl(parent, id, value, ownsValue, nullptr, false)
{
    SetControlType(kTypeSwitcher);
    SetFlag(YControlFlag::TabStop, true);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    textOpacityMetric = kMetricUnitAlphaSwitcher;
    textTintMetric = kMetricUnitColorizeSwitcher;
    // Without buttons both pointers stay null, which is why `OnEvent` tests `m_right` before using
    // it.
    if (!withButtons)
        return;
    // Side layouts arrange in the order they were added: "Right" takes the rightmost strip,
    // "Left" the one beside it, the text the rest.
    const auto make = [this](const char* name, int32_t icon, void (YSwitcher::*handler)(YControlEventArgs&)) {
        auto* const button = new YRepeaterButton(this, YString(name), MakeSharedIconCaption(icon, 0));
        button->SetControlType(kTypeNoBackground);
        button->GetClickEvent().AddListener(this, handler);
        button->SetFlag(YControlFlag::UseParentHelp, true);
        (new YSideLayout(*this, YSideLayout::kRight))->AddControl(*button);
        return button;
    };
    m_right = make("Right", kIconRightTriangle, &YSwitcher::OnRightClicked);
    m_left = make("Left", kIconLeftTriangle, &YSwitcher::OnLeftClicked);
}

void YSwitcher::Step(int32_t n)
{
    // The value reports whether it moved, so at either end of its range no refresh and no event
    // follow.
    if (m_value == nullptr || !m_value->Step(n, 0))
        return;
    Actualise();
    ExecuteOnChange(*this);
}

void YSwitcher::OnRightClicked(YControlEventArgs&)
{
    Step(1);
}

void YSwitcher::OnLeftClicked(YControlEventArgs&)
{
    Step(-1);
}

int32_t YSwitcher::GetCursor(int32_t x, int32_t y)
{
    return m_value != nullptr ? kCursorLink : YValueControl::GetCursor(x, y);
}

int32_t YSwitcher::OnEvent(YControlEvent& event)
{
    const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
    const YRect client = GetClientRect();
    const bool inside = client.Contains(point.x, point.y);
    const bool arrows = m_right != nullptr && m_right->IsVisible();
    // This comparison counts on the mouse kinds being numbered up to `kWheel`; key and focus
    // events must lie above it to skip the inside test.
    const bool mouse = event.kind <= E::kWheel;
    if (mouse && !inside)
        return YValueControl::OnEvent(event);
    switch (event.kind)
    {
    case E::kLeftDown:
    case E::kLeftDoubleClick:
        // The press is only consumed here and the chooser opens on the release. With visible
        // arrows and no value there is nothing to choose, so both go to the base class.
        if (m_value != nullptr || !arrows)
            return 1;
        break;
    case E::kLeftUp:
        if (m_value != nullptr || !arrows)
        {
            ShowItemChooser();
            return 1;
        }
        break;
    case E::kRightUp:
        ResetOrShowMenu(&event);
        return 1;
    case E::kWheel:
    {
        // A wheel turn with a modifier held is left to the base class.
        if ((event.modifiers & kModifiers) != 0)
            break;
        const int32_t n = WheelNotches(event.code);
        // The wheel uses `StepFine`, unlike the buttons and keys, which go through `Step`. The
        // event is consumed even when no value is bound or the value did not move.
        if (n != 0 && m_value != nullptr && m_value->StepFine(n))
        {
            Actualise();
            ExecuteOnChange(*this);
        }
        return 1;
    }
    case E::kKeyDown:
        if (event.code == kKeyUp || event.code == kKeyDown)
        {
            Step(event.code == kKeyUp ? 1 : -1);
            return 1;
        }
        if (event.code == kKeyEnter && m_value != nullptr)
        {
            ShowItemChooser();
            return 1;
        }
        break;
    case E::kKeyUp:
        // The releases of the keys handled above are consumed too, so the base class does not get
        // a release whose press it never saw.
        if (event.code == kKeyUp || event.code == kKeyDown || (event.code == kKeyEnter && m_value != nullptr))
            return 1;
        break;
    default:
        break;
    }
    return YValueControl::OnEvent(event);
}

void YSwitcher::GetHelpInfo(YHelpRecord& help)
{
    YValueControl::GetHelpInfo(help);
    AppendHelpEntry(
        help, "Switcher", "Switcher is an alternative to a tracker or knob control, but it has a limited set of values.",
        {"<control>Left mouse button</control> shows a menu with list of all possible values. This function might be "
         "unavailable in certain cases when the number of possible values is too high.",
         "<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> "
         "to select the default value.",
         "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in the control and "
         "<control>mouse-wheel</control> increase or decrease the value."});
}
