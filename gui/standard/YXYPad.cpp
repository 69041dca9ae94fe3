/*
 * Edits two normalised values through one draggable point. The base class holds X as m_value and Y
 * as m_maxValue, and OnEvent turns pointer, wheel and key input into changes of one or both.
 * DisplayPoint maps the values to the picture, GetPointPosition turns that into pixels, and
 * GetPadRect supplies the rectangle that drawing, dragging and hit testing share. A left press
 * stores the start values and sets kDragging in padFlags; moves, Escape and the cursor depend on
 * that bit until a button release, a double-click or the loss of focus clears it.
 */
#include "gui/standard/YXYPad.h"

#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlFlag.h"
#include "graphics/text/YTextLayout.h"
#include "gui/styles/YStyle.h"
#include "parameters/values/YValue.h"

#include <cmath>

namespace
{
using E = YControlEvent;

constexpr int32_t kKeyBackspace = 8, kKeyEscape = 27, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyUp = 38,
                  kKeyRight = 39, kKeyDown = 40;
constexpr int32_t kCursorLink = 4, kCursorMove = 9, kCursorHollow = 13;
constexpr int32_t kTypeDisplay = 5;
/// A full range spans the pad, but never fewer pixels than this.
constexpr double kMinimalSpan = 200.0;

} // namespace

YXYPad::YXYPad(YControl* parent, const YString& id, const YString& xName, YValue* x, const YString& yName, YValue* y,
               bool ownsX, bool ownsY, int32_t cornerCount)
    : YValueControl(parent, id, x, ownsX, nullptr, false), m_xName(xName), m_yName(yName)
{
    // X and Y are independent, so the two value slots must not be read as the ordered ends of a
    // range.
    SetValueFlag(kUnorderedRange, true);
    SetMaxValue(y, ownsY);
    SetControlType(kTypeDisplay);
    // Centred in its cell.
    SetLayoutPlacement(0);
    SetFlag(YControlFlag::LayoutSaveRatioX, true);
    SetFlag(YControlFlag::LayoutSaveRatioY, true);
    SetCornerCount(cornerCount);
}

// Existing captions survive a change of count: resize keeps the first ones and the loop fills just
// the empty slots. The colours are replaced as a whole, so custom colours must be set after this
// call. An unchanged count returns early and leaves both alone.
void YXYPad::SetCornerCount(int32_t count)
{
    if (count == m_cornerCount)
        return;
    count = std::max(count, 0);
    displayFlags = static_cast<uint8_t>(count != 4 ? (displayFlags | kCircular) : (displayFlags & ~kCircular));
    cornerCaptions.resize(static_cast<size_t>(count));
    for (YSharedCaption& caption : cornerCaptions)
        if (!caption)
        {
            caption = YSharedCaption::Make();
            caption.Detach().SetPlacement(YCaption::kPlaceWhole);
        }
    cornerColors.assign(static_cast<size_t>(count), YColor());
    for (int32_t i = 0; i < count; ++i)
    {
        YColor colour = YColor::FromRGBA(0, 0, 0, 255);
        // Spreads the hues evenly: four corners get 0, 0.25, 0.5 and 0.75 of the colour circle, at
        // half saturation and half brightness.
        colour.FromHSVFloat(static_cast<float>(i) / static_cast<float>(count), 0.5f, 0.5f);
        cornerColors[static_cast<size_t>(i)] = colour;
    }
    m_cornerCount = count;
}

// The flags are switched even if the count is unchanged and SetCornerCount returns at once. Other
// bits, such as that of an ongoing drag, stay as they are.
void YXYPad::UseCorners(int32_t count)
{
    SetCornerCount(count);
    padFlags = static_cast<uint8_t>((padFlags & ~(kShowHint | kHintWithNames | kShowLabels)) | kShowCornerCaptions);
    displayFlags = static_cast<uint8_t>(displayFlags & ~kShowAxes);
}

void YXYPad::RefreshStyle()
{
    YValueControl::RefreshStyle();
    // The cached name was rendered with the previous style. An empty mask has width 0, which makes
    // the next PaintPad render it again.
    m_yNameMask.Clear();
}

YString YXYPad::GetValueName(bool second)
{
    return second ? m_yName : m_xName;
}

int32_t YXYPad::ScaleSize(int32_t length)
{
    return ScaleLength(length);
}

int32_t YXYPad::GetStyleMetric(int32_t index)
{
    YStyle* const style = GetStyle();
    if (style == nullptr)
        return 0;
    YStyle* const windowStyle = style->GetStyleForWindow(GetRoot());
    return windowStyle->ScaleX(windowStyle->GetMetric(index));
}

YRect YXYPad::GetPadRect()
{
    YRect rect = GetClientRect();
    if ((padFlags & (kShowLabels | kLabelsOutside)) == (kShowLabels | kLabelsOutside))
    {
        YFont* const font = GetFont();
        // The letter is measured for its line height alone. With a height of 14 and a scaled pixel
        // of 1, the left edge moves in by 15 for the Y name and the bottom edge moves up by 15 for
        // the X name; an empty name takes no strip.
        const int32_t h = font != nullptr ? YTextLayout::Measure(*font, YString("X")).height : 0;
        const int32_t s1 = ScaleSize(1);
        if (!m_yName.IsEmpty())
            rect.left += h + s1;
        if (!m_xName.IsEmpty())
            rect.bottom -= h + s1;
    }
    return rect;
}

void YXYPad::DisplayPoint(double& x, double& y)
{
    x = m_value->GetNormalized();
    y = m_maxValue->GetNormalized();
    if ((displayFlags & kInvertY) != 0)
        y = 1.0 - y;
    if ((displayFlags & kCircular) != 0)
    {
        // Maps the unit square to -1..1 around its centre and divides a point outside the unit
        // circle by its distance from the centre. For x = y = 1, s is 2 and k about 0.354, so both
        // become about 0.854. Inside the circle k = 0.5 just undoes the mapping. The stored values
        // are not touched.
        const double u = 2.0 * x - 1.0, v = 2.0 * y - 1.0, s = u * u + v * v;
        const double k = s > 1.0 ? 0.5 / std::sqrt(s) : 0.5;
        x = k * u + 0.5;
        y = k * v + 0.5;
    }
}

void YXYPad::GetPointPosition(double& x, double& y)
{
    if (m_value == nullptr || m_maxValue == nullptr)
    {
        x = y = -1.0;
        return;
    }
    const YRect r = GetPadRect();
    double px = 0.0, py = 0.0;
    DisplayPoint(px, py);
    // The right and bottom edges belong to the rectangle, hence the + 1: left 0 and right 199 make
    // a width of 200, and a position of 0.5 lands on pixel 100.
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    x = PixelAt(r.left + std::trunc(SafePosition(px) * w), r.left, r.right + 1);
    y = PixelAt(r.top + std::trunc(SafePosition(py) * h), r.top, r.bottom + 1);
}

bool YXYPad::InUpperHalf(YPoint point)
{
    const YRect r = GetPadRect();
    // Splits the pad along a 45-degree line through its top right corner. In a pad from 0 to 199
    // each way, (50, 50) gives 50 < 149 and picks Y, while (150, 150) gives 150 < 49, which fails,
    // and picks X. A point on the line counts as X.
    return (point.y - r.top) < (r.right - point.x);
}

int32_t YXYPad::GetCursor(int32_t, int32_t)
{
    if ((m_valueFlags & kTextEntry) != 0 && (GetModifierKeys() & E::kShift) != 0)
        return kCursorLink;
    return (padFlags & kDragging) != 0 ? kCursorHollow : kCursorMove;
}

int32_t YXYPad::OnEvent(YControlEvent& event)
{
    if (m_value == nullptr || m_maxValue == nullptr)
        return YValueControl::OnEvent(event);
    // The pad rectangle is relative to the control, so the event's point has to be made relative
    // before the two are compared.
    const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
    const uint8_t mods = event.modifiers;
    const bool dragging = (padFlags & kDragging) != 0;
    const bool textEntry = (m_valueFlags & kTextEntry) != 0;
    const auto clearDragging = [this] { padFlags = static_cast<uint8_t>(padFlags & ~kDragging); };
    // The half's value: Y (the second) in the upper/left half, X in the lower/right one.
    const bool half = InUpperHalf(point);
    switch (event.kind)
    {
    case E::kLeftDown:
        clearDragging();
        // Shift starts no drag here, because the release opens the text entry only when no drag is
        // active.
        if (textEntry && (mods & E::kShift) != 0)
            return 1;
        // A new drag starts unlocked. With Alt, the value of the other half is locked; the half is
        // decided once, at the press, so crossing the dividing line later does not switch the
        // edited value.
        padFlags = static_cast<uint8_t>((padFlags | kDragging) & ~(kLockX | kLockY));
        m_dragReference = point;
        // Escape and Backspace return to these two values during the drag.
        m_startX = m_value->GetNormalized();
        m_startY = m_maxValue->GetNormalized();
        if ((mods & E::kAlt) != 0)
            padFlags |= half ? kLockX : kLockY;
        return 1;
    case E::kRightDown:
    case E::kRightDoubleClick:
        return 1;
    case E::kMouseMove:
    {
        if (!dragging)
            break;
        const YRect r = GetPadRect();
        const double scale =
            (mods & E::kControl) != 0 || HasFlag(YControlFlag::MiddlePressed) ? 0.2 : 1.0;
        // A move is a step added to the present values, not an absolute position. On a pad 400
        // pixels wide, 40 pixels to the right add 0.1 to X, or 0.02 with Control. On a pad 100
        // pixels wide the minimal span of 200 applies, so 10 pixels add 0.05.
        const double dx = scale * (m_dragReference.x - point.x), dy = scale * (m_dragReference.y - point.y);
        const double width = std::max<double>(r.right - r.left + 1, kMinimalSpan);
        const double height = std::max<double>(r.bottom - r.top + 1, kMinimalSpan);
        double x = m_value->GetNormalized(), y = m_maxValue->GetNormalized();
        if ((padFlags & kLockX) == 0)
            x -= dx / width;
        // Window y grows downwards, so an upward move makes dy positive, and with kInvertY that
        // raises Y.
        if ((padFlags & kLockY) == 0)
            y += ((displayFlags & kInvertY) != 0 ? dy : -dy) / height;
        // The same pull as in DisplayPoint, applied to the new values. It can change both
        // coordinates, so a sideways drag along the rim moves Y as well. No flip of y is needed,
        // since the circle is symmetric about 0.5.
        if ((displayFlags & kCircular) != 0)
        {
            const double u = 2.0 * x - 1.0, v = 2.0 * y - 1.0, s = u * u + v * v;
            const double k = s > 1.0 ? 0.5 / std::sqrt(s) : 0.5;
            x = k * u + 0.5;
            y = k * v + 0.5;
        }
        // A locked value stays as it is.
        if ((padFlags & kLockX) == 0)
            SetNormalizedClamped(x, false);
        if ((padFlags & kLockY) == 0)
            SetNormalizedClamped(y, true);
        // The next step is measured from the reference that MovePointerTo returns, so that a
        // distance already applied is not counted twice.
        if (point.x != m_dragReference.x || point.y != m_dragReference.y)
            m_dragReference = MovePointerTo(m_dragReference, point, event.touch != 0);
        return 1;
    }
    case E::kLeftUp:
        // A release that ends a drag does not open the text entry, even if Shift is held by then.
        if (dragging)
            clearDragging();
        else if (textEntry && (mods & E::kShift) != 0)
            EnterValueAsText(half);
        return 1;
    case E::kRightUp:
        clearDragging();
        if ((mods & E::kControl) != 0)
        {
            if ((mods & E::kAlt) == 0)
            {
                m_value->Reset();
                m_maxValue->Reset();
            }
            else
                (half ? m_maxValue : m_value)->Reset();
        }
        ExecuteOnChange(*this);
        Actualise();
        return 1;
    case E::kLeftDoubleClick:
        clearDragging();
        if (!textEntry)
            break;
        EnterValueAsText(half);
        return 1;
    case E::kWheel:
    {
        if ((mods & (E::kControl | E::kAlt | E::kShift)) != 0)
            break;
        StepBy(4 * WheelNotches(event.code), half);
        return 1;
    }
    case E::kKeyDown:
    {
        const bool fine = (mods & E::kControl) != 0;
        switch (event.code)
        {
        case kKeyEscape:
        case kKeyBackspace:
            // Outside a drag there is nothing to restore and the key goes to the base class.
            // kDragging stays set, so the drag goes on from the restored values until the button
            // is released.
            if (!dragging)
                break;
            m_value->SetNormalized(m_startX);
            m_maxValue->SetNormalized(m_startY);
            ExecuteOnChange(*this);
            Actualise();
            return 1;
        case kKeyHome:
            SetNormalizedClamped(0.0, half);
            return 1;
        case kKeyEnd:
            SetNormalizedClamped(1.0, half);
            return 1;
        case kKeyLeft:
        case kKeyRight:
            // The arrows pick the value by direction, not by the half under the pointer: left and
            // right step X, up and down step Y. Control cuts the step to a tenth.
            StepBy((event.code == kKeyRight ? 1 : -1) * (fine ? 1 : 10), false);
            return 1;
        case kKeyUp:
        case kKeyDown:
            StepBy((event.code == kKeyUp ? 1 : -1) * (fine ? 1 : 10), true);
            return 1;
        default:
            break;
        }
        break;
    }
    case E::kKeyUp:
        if (IsStepKey(event.code))
            return 1;
        // Mirrors the key-down case: these two keys are consumed during a drag and passed on
        // otherwise.
        if ((event.code == kKeyEscape || event.code == kKeyBackspace) && dragging)
            return 1;
        break;
    case E::kFocusLost:
        clearDragging();
        break;
    default:
        break;
    }
    return YValueControl::OnEvent(event);
}

void YXYPad::GetHelpInfo(YHelpRecord& help)
{
    YValueControl::GetHelpInfo(help);
    // The lines that end in a blank go on with which half of the pad edits which value.
#define BRV_XY_HALVES                                                                                                  \
    "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. If it is in the "      \
    "upper/left half, only Y value will be edited."
    // The repeated sentence is a macro because adjacent string literals join at compile time,
    // which a named constant would not allow.
    AppendHelpEntry(
        help, nullptr, "XY pad lets you edit 2 values at once using the 2 dimensions of the screen.",
        {"<control>Click and drag using the left mouse button</control> to change the values.",
         "<control>Hold Alt and click and drag using the left mouse button</control> to change only one of the "
         "values. " BRV_XY_HALVES,
         "<control>Hold Ctrl and click and drag using the left mouse button</control>, or use <control>arrow "
         "keys</control> or <control>mouse wheel</control> to modify the values more precisely.",
         "<control>Click using the right mouse button</control> the select the default values.",
         "<control>Hold Alt and click using the right mouse button</control> the select the default value for one of "
         "the coordinates. " BRV_XY_HALVES,
         "<control>Home key</control> sets the minimal possible value, conversely <control>end key</control> sets the "
         "maximal one. " BRV_XY_HALVES,
         "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
         "dragging.",
         (m_valueFlags & kTextEntry) != 0
             ? "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
               "button</control> lets you edit the values as text. You can use the virtual keyboard or type on your "
               "computer keyboard. " BRV_XY_HALVES
             : nullptr});
#undef BRV_XY_HALVES
}
