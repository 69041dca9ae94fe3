/*
 * Changes a value by dragging, wheel, keys or text entry. A press calls StartDrag, which records
 * the anchor and the starting position; each move goes through DragTo, which turns the distance
 * into steps and sets a new anchor; a release, the mouse leaving or lost focus ends the drag. Alt
 * turns left and right clicks into tap timing, while Shift or a text entry area leaves a left
 * press idle so that its release can open the editor.
 */
#include "gui/standard/YDragValueControl.h"

#include "gui/controls/YControlEvent.h"
#include "parameters/values/YValue.h"

#include <cmath>

namespace
{
using E = YControlEvent;

constexpr int32_t kKeyBackspace = 8, kKeyEscape = 27;
constexpr int32_t kCursorLink = 4, kCursorArrowUpDown = 11, kCursorArrowLeftRight = 12, kCursorHollow = 13;

} // namespace

// Gives the quarter pixels of dragging needed for one step, so that a whole list takes about 1000.
// Ten items give 100 and 500 give 2; from 501 on the quotient drops below 2 and the result is 1,
// as it is without items.
int32_t YDragValueControl::StepDivisorFor(int32_t itemCount) noexcept
{
    if (itemCount <= 0)
        return 1;
    const int32_t divisor = 1000 / itemCount;
    return divisor >= 2 ? divisor : 1;
}

// A null value counts as having no items, which gives a divisor of 1.
YDragValueControl::YDragValueControl(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YValueControl(parent, id, value, ownsValue, nullptr, false),
      m_stepDivisor(StepDivisorFor(value != nullptr ? value->GetStepCount() : 0))
{
}

// No point counts as a text area here, which leaves Shift or a double click as the ways to the
// editor.
bool YDragValueControl::IsTextEntryArea(YPoint)
{
    return false;
}

void YDragValueControl::EndDrag()
{
    SetDragFlag(kDragging | kMiddleDrag, false);
}

void YDragValueControl::StartDrag(YPoint point, bool middle)
{
    SetDragFlag(kDragging, true);
    SetDragFlag(kMiddleDrag, middle);
    m_anchor = point;
    // Cleared so that a partial step left from an earlier drag does not leak into this one.
    m_remainder = 0;
    // This is the position that Escape and Backspace return to during the drag.
    if (m_value != nullptr)
        m_startPosition = m_value->GetNormalized();
}

void YDragValueControl::DragTo(YPoint point, const YControlEvent& event)
{
    // Right and up count as positive; y grows downward, hence the reversed subtraction.
    const int32_t d = (m_dragState & kHorizontalDrag) != 0 ? point.x - m_anchor.x : m_anchor.y - point.y;
    // Quarter pixels of design size; what does not make a whole step waits for the next move.
    const int32_t m = static_cast<int32_t>(std::nearbyint(4.0 * d / GetWindowScale())) + m_remainder;
    // With a divisor of 100 at scale 1, a move of 10 pixels gives 40 and no step; two more such
    // moves give 80 and then 120, so one step is made and 20 is carried on. The remainder keeps
    // its sign, so moving back uses it up first.
    int32_t q = m / m_stepDivisor;
    m_remainder = m - q * m_stepDivisor;
    // The speed-up applies only to a plain left drag with divisor 1: 10 pixels at scale 1 give 40,
    // raised to 160, or to 80 with gentle acceleration. Ctrl or the middle button keeps 40 for
    // finer control.
    if ((event.modifiers & E::kControl) == 0 && m_stepDivisor == 1 && (m_dragState & kMiddleDrag) == 0)
        q *= (m_dragState & kGentleAcceleration) != 0 ? 2 : 4;
    if (q != 0 && m_value != nullptr)
    {
        if (m_value->StepFine(q))
            Actualise();
        // Runs for every nonzero step, even when StepFine answered false; that answer decides only
        // about Actualise.
        ExecuteOnChange(*this);
    }
    // The next distance is measured from the point returned here, not from where the button went
    // down. Without this the distance already used would be counted again on each move.
    if (point.x != m_anchor.x || point.y != m_anchor.y)
        m_anchor = MovePointerTo(m_anchor, point, event.touch != 0);
}

void YDragValueControl::OpenEditor()
{
    // The chooser needs a value with discrete items, few enough for a divisor of at least 2, and
    // no second, maximum value; anything else is typed as text.
    if (m_stepDivisor >= 2 && m_value != nullptr && m_maxValue == nullptr && m_value->GetStepCount() > 0)
        ShowItemChooser();
    else
        EnterValueAsText(false);
}

int32_t YDragValueControl::OnEvent(YControlEvent& event)
{
    const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
    const uint8_t mods = event.modifiers;
    const bool alt = (mods & E::kAlt) != 0;
    const bool textEntry = (m_valueFlags & kTextEntry) != 0;
    const bool onlyControl = (mods & (E::kControl | E::kAlt | E::kShift)) == E::kControl;
    switch (event.kind)
    {
    case E::kLeftDown:
        // Drops a drag whose release never arrived, so that the coming release is not taken for
        // the end of that drag.
        SetDragFlag(kDragging, false);
        if (alt)
        {
            TapTime(true, false);
            return 1;
        }
        // No drag is started here, so the release finds IsDragging false and can open the editor.
        if (textEntry && ((mods & E::kShift) != 0 || IsTextEntryArea(point)))
            return 1;
        StartDrag(point, false);
        return 1;
    case E::kMiddleDown:
        StartDrag(point, true);
        return 1;
    case E::kMouseMove:
        if (!IsDragging())
            break;
        DragTo(point, event);
        return 1;
    case E::kLeftUp:
        // Tested first, so a release that ends a drag neither opens the editor nor ends a tap,
        // even if Shift or Alt was pressed meanwhile.
        if (IsDragging())
            EndDrag();
        else if (alt)
            TapTime(false, false);
        else if (textEntry && ((mods & E::kShift) != 0 || IsTextEntryArea(point)))
            OpenEditor();
        return 1;
    case E::kLeftDoubleClick:
        // The second press of a double click arrives as this event, so without Alt or text entry
        // it has to start a drag itself, as a single press would.
        EndDrag();
        if (alt)
            TapTime(true, false);
        else if (textEntry)
            OpenEditor();
        else
            StartDrag(point, false);
        return 1;
    case E::kRightDown:
    case E::kRightDoubleClick:
        EndDrag();
        if ((mods & (E::kControl | E::kAlt | E::kShift)) == E::kAlt)
        {
            TapTime(true, true);
            return 1;
        }
        break;
    case E::kRightUp:
        if (alt)
            TapTime(false, true);
        else if (m_value == nullptr)
        {
            // With no main value, the maximum is reset directly, with or without Ctrl, and no menu
            // opens.
            if (m_maxValue != nullptr)
            {
                const bool changed = m_maxValue->Reset();
                ExecuteOnChange(*this);
                if (changed)
                    Actualise();
            }
        }
        else if (onlyControl)
            ResetToDefault();
        else
            ShowContextMenu();
        return 1;
    case E::kMiddleUp:
        EndDrag();
        return 1;
    case E::kMouseLeave:
    case E::kFocusLost:
        EndDrag();
        break;
    case E::kWheel:
        // With a modifier held the wheel is left to the base control; otherwise each notch counts
        // as four steps.
        if ((mods & (E::kControl | E::kAlt | E::kShift)) != 0)
            break;
        StepBy(4 * WheelNotches(event.code), false);
        return 1;
    case E::kKeyDown:
        switch (event.code)
        {
        case kKeyEscape:
        case kKeyBackspace:
            if (!IsDragging())
                break;
            // The drag is not ended, so further moves continue from the restored position until
            // the button is released.
            if (m_value != nullptr)
                m_value->SetNormalized(m_startPosition);
            ExecuteOnChange(*this);
            Actualise();
            return 1;
        default:
            if (HandleStepKey(event.code, (mods & E::kControl) != 0, false))
                return 1;
            break;
        }
        break;
    case E::kKeyUp:
        // Consumes the releases of the step keys, and those of Escape and Backspace only while
        // dragging, to match how their presses are treated.
        if (IsStepKey(event.code) || ((event.code == kKeyEscape || event.code == kKeyBackspace) && IsDragging()))
            return 1;
        break;
    default:
        break;
    }
    return YValueControl::OnEvent(event);
}

int32_t YDragValueControl::GetCursor(int32_t x, int32_t y)
{
    // Mirrors the left press test in OnEvent, so the link cursor shows where a click would open
    // the editor. It comes before the drag test and therefore wins over the hollow cursor.
    if ((m_valueFlags & kTextEntry) != 0 && (((GetModifierKeys() & E::kShift) != 0) || IsTextEntryArea(YPoint{x, y})))
        return kCursorLink;
    if (IsDragging())
        return kCursorHollow;
    return (m_dragState & kHorizontalDrag) != 0 ? kCursorArrowLeftRight : kCursorArrowUpDown;
}

void YDragValueControl::GetHelpInfo(YHelpRecord& help)
{
    YValueControl::GetHelpInfo(help);
    // Without text entry the editor's help line is replaced by null, so the help does not offer an
    // action that OnEvent would ignore.
    const bool textEntry = (m_valueFlags & kTextEntry) != 0;
    AppendHelpEntry(
        help, GetHelpName(), GetHelpDescription(),
        {"<control>Click and drag using the left mouse button</control> to change the value.",
         "<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> "
         "to select the default value.",
         "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
         "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
         "precisely.",
         "<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> "
         "setups the maximal one.",
         "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
         "dragging.",
         textEntry ? "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
                     "button</control> lets you edit the value as text. You can use the virtual keyboard or type on "
                     "your computer keyboard. In some cases this shows a menu with all possible values instead."
                   : nullptr,
         "<control>Alt + press then release</control> measures the time between the press and the release and applies "
         "it as time/frequency tap. Usable only for certain values of course."});
}
