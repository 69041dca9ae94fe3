/*
 * Turns pointer, wheel and key events into changes of one normalised value, or of two when there
 * is a max value. A press that starts a drag saves the value's position in m_startPosition and
 * sets one bit of m_dragState. Moves then either ask the style for the position under the pointer
 * or count fine steps from m_anchor, until the release clears the bit. Escape and Backspace read
 * the saved position during a drag. Events that no branch consumes go on to
 * YValueControl::OnEvent().
 */
#include "gui/standard/YTracker.h"

#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlFlag.h"
#include "gui/styles/YStyle.h"
#include "parameters/values/YValue.h"

#include <cmath>

namespace
{
using E = YControlEvent;

constexpr int32_t kKeyBackspace = 8, kKeyEscape = 27;
constexpr int32_t kCursorArrow = 0, kCursorLink = 4, kCursorHollow = 13;
constexpr int32_t kMetricUnitAlphaTracker = 45, kMetricUnitColorizeTracker = 49;
// Masking with this lets a test ask for exactly one combination of the three keys, whatever other
// bits the event carries.
constexpr uint8_t kModifiers = E::kControl | E::kAlt | E::kShift;

} // namespace

YTracker::YTracker(YControl* parent, const YString& id, YValue* value, bool ownsValue, YValue* maxValue,
                   bool ownsMaxValue)
    : YValueControl(parent, id, value, ownsValue, maxValue, ownsMaxValue)
{
    SetControlType(kTypeTracker);
    SetFlag(YControlFlag::HoverFeedback, true);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    textOpacityMetric = kMetricUnitAlphaTracker;
    textTintMetric = kMetricUnitColorizeTracker;
}

// Takes a point in control coordinates. Without a style there is no text rectangle, so the answer
// is false and a plain press starts a drag even with text entry on.
bool YTracker::InText(YPoint point)
{
    YStyle* const style = GetStyle();
    if (style == nullptr)
        return false;
    YRect text;
    style->GetStyleForWindow(GetRoot())->GetTrackerValueButtonRect(text, this);
    return text.Contains(point.x, point.y);
}

// The result may lie outside 0..1 when the pointer leaves the bar, so callers pass it through
// SetNormalizedClamped(). Without a style it is 0.
double YTracker::PositionAt(YPoint point)
{
    YStyle* const style = GetStyle();
    return style != nullptr ? style->GetStyleForWindow(GetRoot())->GetTrackerValueAt(this, point) : 0.0;
}

void YTracker::FineStep(YPoint point, const YControlEvent& event)
{
    // Moving up gives a positive distance and raises the value. Three pixels up at window scale 2
    // make 4 * 3 / 2 = 6 steps, and at scale 1 they make 12.
    const int32_t d = m_anchor.y - point.y;
    const int32_t n = static_cast<int32_t>(std::nearbyint(4.0 * d / GetWindowScale()));
    if (n != 0)
    {
        const bool second = (event.modifiers & E::kAlt) != 0 && m_maxValue != nullptr;
        YValue* const target = second ? m_maxValue : m_value;
        if (target != nullptr)
        {
            // StepFine() decides only whether Actualise() runs; the change handler runs for every
            // non-zero step that has a target.
            if (target->StepFine(n))
                Actualise();
            ExecuteOnChange(*this);
        }
    }
    // The anchor is renewed after each move, sideways ones included, so the distance above covers
    // just the latest move and is not counted twice.
    if (point.x != m_anchor.x || point.y != m_anchor.y)
        m_anchor = MovePointerTo(m_anchor, point, event.touch != 0);
}

int32_t YTracker::OnEvent(YControlEvent& event)
{
    // The style's rectangles and positions are asked for in control coordinates, so the event's
    // window position is shifted first.
    const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
    const uint8_t mods = event.modifiers;
    const bool alt = (mods & E::kAlt) != 0;
    const bool shift = (mods & E::kShift) != 0;
    const bool control = (mods & E::kControl) != 0;
    const bool max = m_maxValue != nullptr;
    const bool textEntry = (m_valueFlags & kTextEntry) != 0;
    const auto clear = [this](uint8_t bits) { m_dragState = static_cast<uint8_t>(m_dragState & ~bits); };
    // Assigns instead of adding the bit, which ends a position drag. The two drag bits are
    // therefore not set together, and the move handler can test them one after the other.
    const auto fineStart = [&] {
        m_dragState = kFineDrag;
        m_anchor = point;
    };
    // The order sets the priority: Alt taps a time, Control drags finely, Shift or a press on the
    // text waits for the release, and anything else moves the handle at once.
    const auto leftPress = [&] {
        clear(kFineDrag);
        if (alt)
        {
            TapTime(true, false);
            return;
        }
        // Must come before the handle moves, since Escape restores this position. The Alt branch
        // has already left, so a tap does not overwrite it.
        if (m_value != nullptr)
            m_startPosition = m_value->GetNormalized();
        if (control)
        {
            fineStart();
            return;
        }
        // No drag bit is set here; the text entry opens on the release, which looks for the
        // absence of a drag.
        if (textEntry && (shift || InText(point)))
            return;
        m_dragState = kPositionDrag;
        SetNormalizedClamped(PositionAt(point), false);
    };
    const auto rightPress = [&] {
        clear(kFineDrag);
        if (alt && !control && !shift)
        {
            if (max)
                TapTime(true, true);
            return;
        }
        if (textEntry && (shift || InText(point)))
            return;
        if (max)
        {
            if (m_maxValue != nullptr)
                m_startPosition = m_maxValue->GetNormalized();
            m_dragState = kPositionDrag;
            SetNormalizedClamped(PositionAt(point), true);
        }
        else
            ResetOrShowMenu(&event);
    };
    switch (event.kind)
    {
    case E::kLeftDown:
        leftPress();
        return 1;
    case E::kMiddleDown:
        fineStart();
        if (m_value != nullptr)
            m_startPosition = m_value->GetNormalized();
        return 1;
    case E::kRightDown:
        rightPress();
        return 1;
    case E::kLeftUp:
        // A release that ends a position drag does nothing more, so letting go of the handle over
        // the text does not open the text entry.
        if ((m_dragState & kPositionDrag) != 0)
            clear(kPositionDrag);
        else if ((m_dragState & kFineDrag) == 0 && textEntry && (shift || InText(point)))
            EnterValueAsText(false);
        else if (alt)
            TapTime(false, false);
        // Cleared last because the text-entry test above still reads the bit.
        clear(kFineDrag);
        return 1;
    case E::kRightUp:
        // Without a max value the right button did its work on the press, so the release is just
        // consumed.
        if (!max)
            return 1;
        clear(kFineDrag);
        if ((m_dragState & kPositionDrag) != 0)
        {
            clear(kPositionDrag);
            return 1;
        }
        if (alt && !control && !shift)
            TapTime(false, true);
        else if (textEntry && (shift || InText(point)))
            EnterValueAsText(true);
        return 1;
    case E::kMiddleUp:
        clear(kFineDrag);
        return 1;
    // Without text entry a double-click counts as another press, so quick repeated clicks still
    // move the handle. With Alt it starts a new tap.
    case E::kLeftDoubleClick:
        clear(kFineDrag);
        if (alt)
            TapTime(true, false);
        else if (textEntry)
            EnterValueAsText(false);
        else
            leftPress();
        return 1;
    case E::kRightDoubleClick:
        clear(kFineDrag);
        if ((mods & kModifiers) == E::kAlt)
        {
            if (max)
                TapTime(true, true);
        }
        else if (textEntry)
            EnterValueAsText(true);
        else
            rightPress();
        return 1;
    case E::kMouseMove:
        if ((m_dragState & kFineDrag) != 0)
        {
            FineStep(point, event);
            return 1;
        }
        if ((m_dragState & kPositionDrag) != 0)
        {
            // The drag bit does not tell which button began the drag, so the pressed-button flags
            // choose the end to move: left for the first value, right for the max value.
            if (HasFlag(YControlFlag::LeftPressed))
            {
                SetNormalizedClamped(PositionAt(point), false);
                return 1;
            }
            if (HasFlag(YControlFlag::RightPressed) && max)
            {
                SetNormalizedClamped(PositionAt(point), true);
                return 1;
            }
        }
        break;
    case E::kWheel:
        // A wheel turn with Control, Alt or Shift held is left to the base class.
        if ((mods & kModifiers) != 0)
            break;
        // One notch is four steps of the first value, so two notches make eight.
        StepBy(4 * WheelNotches(event.code), false);
        return 1;
    case E::kKeyDown:
    {
        // Alt turns the keys to the max value only when there is one; otherwise they act on the
        // first value.
        const bool second = alt && max;
        switch (event.code)
        {
        case kKeyEscape:
        case kKeyBackspace:
            // Outside a drag there is no position to return to, so the key goes on to the base
            // class.
            if ((m_dragState & (kFineDrag | kPositionDrag)) == 0)
                break;
            if (YValue* const target = second ? m_maxValue : m_value)
                target->SetNormalized(m_startPosition);
            ExecuteOnChange(*this);
            Actualise();
            return 1;
        default:
            if (HandleStepKey(event.code, control, second))
                return 1;
            break;
        }
        break;
    }
    case E::kKeyUp:
        // Releases of step keys are consumed too, so the base class does not see them.
        if (IsStepKey(event.code))
            return 1;
        if ((event.code == kKeyEscape || event.code == kKeyBackspace) && (m_dragState & kFineDrag) != 0)
            return 1;
        break;
    default:
        break;
    }
    return YValueControl::OnEvent(event);
}

int32_t YTracker::GetCursor(int32_t x, int32_t y)
{
    // Tested before the drag bits, so the link cursor wins over the text even during a drag. The
    // point reaches InText() unshifted and must already be in control coordinates. Shift is asked
    // for directly because no event is at hand.
    if ((m_valueFlags & kTextEntry) != 0 && ((GetModifierKeys() & E::kShift) != 0 || InText(YPoint{x, y})))
        return kCursorLink;
    if ((m_dragState & kFineDrag) != 0)
        return kCursorHollow;
    if ((m_dragState & kPositionDrag) != 0)
        return kCursorArrow;
    return YValueControl::GetCursor(x, y);
}

void YTracker::GetHelpInfo(YHelpRecord& help)
{
    YValueControl::GetHelpInfo(help);
    const bool textEntry = (m_valueFlags & kTextEntry) != 0;
    const char* const description =
        "Slider is an alternative to knob control, which is used by dragging the handle horizontally. This way it is "
        "quicker to set the value roughly, but fine tuning is needed to get higher accuracy.";
    // The max value alone selects the wording: one value gets the menu and reset lines, while a
    // range describes the right button as moving its top limit.
    if (GetMaxValue() == nullptr)
    {
        AppendHelpEntry(
            help, "Tracker", description,
            {"<control>Click and drag using the left mouse button</control> to change the value.",
             "<control>Right mouse button</control> shows a menu with additional options. Hold "
             "<control>ctrl/cmd</control> to select the default value.",
             "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle "
             "mouse button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "
             "value more precisely.",
             "<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> "
             "setups the maximal one.",
             "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
             "dragging.",
             textEntry ? "<control>Shift + left mouse button or double-click</control> lets you edit the value as "
                         "text. You can use the virtual keyboard or type on your computer keyboard."
                       : nullptr,
             "<control>Alt + press then release</control> measures the time between the press and the release and "
             "applies it as a time/frequency tap. Usable only for certain values of course."});
        return;
    }
    AppendHelpEntry(
        help, "Interval tracker", description,
        {"<control>Click and drag using the left mouse button</control> to change the bottom limit.",
         textEntry ? "<control>Shift + left mouse button or double-click</control> lets you edit the bottom value as "
                     "text. You can use the virtual keyboard or type on your computer keyboard."
                   : nullptr,
         "<control>Click and drag using the right mouse button</control> to change the top limit.",
         textEntry ? "<control>Shift + right mouse button or double-click</control> lets you edit the top value as "
                     "text. You can use the virtual keyboard or type on your computer keyboard."
                   : nullptr,
         "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
         "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the bottom limit "
         "more precisely.",
         "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
         "dragging.",
         "<control>Home key</control> configures the minimal possible value, conversely <control>End key</control> "
         "sets the maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the top "
         "limit.",
         "<control>Alt + press then release</control> measures the time between the press and the release and applies "
         "it as time/frequency tap. Usable only for certain values of course."});
}
