/*
 * Turns a control rectangle and up to two positions between 0 and 1 into pixels, then paints the
 * track, the filled span, the value button and the pointers. GetGeometry eats into the rectangle
 * from the outside: value button, border, half a pointer, value border. Paint calls it first, maps
 * the positions onto the remaining travel with PixelAt and paints from back to front. Rectangles
 * include their right and bottom pixels, hence the +1 and -1 terms. Read leaves vertical alone, so
 * it has to be set separately before geometry or painting is asked for.
 */
#include "gui/styles/textured/YTexturedTracker.h"

#include "graphics/drawer/YClipGuard.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YBaseStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    // GetAttribute takes no key: it relies on the HasAttribute call just before it on the same
    // node, so the two must stay together.
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

YXMLNode& Child(YXMLNode& node, const char* name)
{
    return *node.GetOrAddSubItem(YString::FromLiteral(name));
}

/// Paints the element over the whole rect with the drawer's clip narrowed to part; nothing when
/// that leaves no pixel.
void PaintUnder(YTexturedElement& element, YDrawer& drawer, const YControl* control, const YRect& rect,
                const YRect& part, uint8_t flags)
{
    // Paint may ask for a part that does not exist: with s at rect.left, the stretch before the
    // span runs from left to left - 1 and counts as empty.
    if (part.IsEmpty())
        return;
    YClipGuard clip(drawer, part, true);
    if (!clip.IsEmpty())
        element.Paint(drawer, control, rect, flags, 1);
}

} // namespace

// Only the four elements are emptied; the border sizes, the switches and vertical keep their
// values.
void YTexturedTracker::Reset() noexcept
{
    main.Reset();
    selector.Reset();
    valueButton.Reset();
    pointer.Reset();
}

void YTexturedTracker::Read(YXMLNode& node, YBaseStyle& style)
{
    main.Read(Child(node, "image"), style, 0);
    selector.Read(Child(node, "selector"), style, 0);
    selectorOverlay = IntOr(node, "selectoroverlay", 0);
    borderSize = IntOr(node, "bordersize", 0);
    valueBorderSize = IntOr(node, "valuebordersize", 0);
    valueButtonOn = IntOr(node, "enablevaluebutton", 0) != 0;
    if (valueButtonOn)
    {
        valueButton.Read(Child(node, "valuebutton"), style, 0);
        valueButton.WidenValueButton(style);
    }
    pointerOn = IntOr(node, "enablepointer", 0) != 0;
    // With pointers off, the resize settings and the pointer element keep their former contents,
    // so code that uses them has to test pointerOn first.
    if (pointerOn)
    {
        resizePointerX = IntOr(node, "resizepointerx", 1);
        resizePointerY = IntOr(node, "resizepointery", 1);
        pointer.Read(Child(node, "pointer"), style, 0);
    }
}

YSize YTexturedTracker::ElementSize(const YTexturedElement& element) noexcept
{
    const YTexturedState& normal = element.states[YTexturedElement::kNormal];
    return YSize{normal.shape.width, normal.valueLink != nullptr ? normal.shape.width : normal.shape.height};
}

void YTexturedTracker::GetGeometry(YBaseStyle& style, YRect& rect, YSize& pointerSize, YRect& button, int32_t& start,
                                   int32_t& end, bool withValueButton) const
{
    // Starts as an empty rectangle, which Paint takes as "no button"; it stays so when the button
    // is off or a horizontal track is too short for it.
    button = YRect{0, 0, -1, -1};
    if (withValueButton && valueButtonOn)
    {
        const YSize size = ElementSize(valueButton);
        if (vertical)
        {
            // The button is at least 16 scaled pixels high. With bottom 99 and m = 16 it covers
            // rows 83 to 99 and the track then ends at row 82.
            const int32_t m = std::max(style.ScaleY(16), size.height);
            button = YRect{rect.left, rect.bottom - m, rect.right, rect.bottom};
            rect.bottom = rect.bottom - m - 1;
        }
        else if (size.width * 1.3 <= double(rect.right - rect.left + 1))
        {
            // Reached only when the rectangle is at least 1.3 times as wide as the button: a
            // button of 20 pixels needs 26, otherwise the track keeps the full width.
            button = YRect{rect.right - size.width, rect.top, rect.right, rect.bottom};
            rect.right = rect.right - size.width - 1;
        }
    }
    if (vertical)
    {
        rect.top += borderSize;
        rect.bottom -= borderSize;
        // Value 0 lies at the bottom, so start is greater than end here and every inset below is
        // applied with the opposite sign.
        start = rect.bottom;
        end = rect.top;
    }
    else
    {
        rect.left += borderSize;
        rect.right -= borderSize;
        start = rect.left;
        end = rect.right;
    }
    YSize size{0, 0};
    if (pointerOn)
    {
        size = ElementSize(pointer);
        if (!vertical)
        {
            const int32_t track = rect.bottom - rect.top + 1;
            if (resizePointerY != 0 && size.height < track)
            {
                // Widens the pointer in proportion to its growth in height, rounding in integers:
                // 10 x 20 on a track 40 high gives (11 * 40 - 1) / 20 = 21 wide. The zero test
                // guards the division.
                if (resizePointerX != 0 && size.height != 0)
                    size.width = ((size.width + 1) * track - 1) / size.height;
                size.height = track;
            }
            // Half a pointer is kept free at both ends so that it stays on the track: with a track
            // from 0 to 99 and a pointer 10 wide, the travel is 5 to 94.
            start += size.width / 2;
            end -= size.width / 2;
        }
        else
        {
            const int32_t track = rect.right - rect.left + 1;
            if (resizePointerX != 0 && size.width < track)
            {
                if (resizePointerY != 0 && size.width != 0)
                    size.height = (track * (size.height + 1) - 1) / size.width;
                size.width = track;
            }
            start -= size.height / 2;
            end += size.height / 2;
        }
    }
    pointerSize = size;
    if (vertical)
    {
        // The value border shortens the travel alone; rect is untouched, so the track is still
        // painted there.
        start -= valueBorderSize;
        end += valueBorderSize;
    }
    else
    {
        start += valueBorderSize;
        end -= valueBorderSize;
    }
}

int32_t YTexturedTracker::PixelAt(int32_t start, int32_t end, double t) noexcept
{
    // The cast truncates towards zero, which means towards start in both directions: from 10 to
    // 110, t = 0.5 gives 10 + 49 = 59; from 110 to 10 it gives 110 - 50 = 60.
    return start + static_cast<int32_t>(double(end - start - 1) * t);
}

bool YTexturedTracker::Paint(YBaseStyle& style, YControl& control, YDrawer& drawer, double lower, double upper,
                             YRect rect, uint8_t flags, bool withValueButton)
{
    YSize pointerSize;
    YRect button;
    int32_t start = 0, end = 0;
    GetGeometry(style, rect, pointerSize, button, start, end, withValueButton);

    const bool hasLower = lower != kNoValue, hasUpper = upper != kNoValue;
    // s and e bound the span in screen order, left to right or top to bottom. A missing position
    // leaves its side at the track's edge; in a vertical record the upper value therefore sets s,
    // the top.
    int32_t s = vertical ? rect.top : rect.left;
    int32_t e = vertical ? rect.bottom : rect.right;
    if (!vertical)
    {
        if (hasLower)
            s = PixelAt(start, end, lower);
        if (hasUpper)
            e = PixelAt(start, end, upper);
    }
    else
    {
        if (hasUpper)
            s = PixelAt(start, end, upper);
        if (hasLower)
            e = PixelAt(start, end, lower);
    }

    if (!button.IsEmpty())
        valueButton.Paint(drawer, &control, button, flags, 1);

    if (pointerOn && resizePointerY == 0)
    {
        // A pointer that is not fitted to the track leaves the track at its own thickness,
        // centred: 10 rows inside 0 to 39 become rows 15 to 24.
        const YSize size = ElementSize(main);
        if (!vertical)
        {
            rect.top = (rect.top + rect.bottom - size.height + 1) / 2;
            rect.bottom = rect.top + size.height - 1;
        }
        else
        {
            rect.left = (rect.left + rect.right - size.width + 1) / 2;
            rect.right = rect.left + size.width - 1;
        }
    }

    if (selectorOverlay != 0)
        main.Paint(drawer, &control, rect, flags, 1);
    else if (!vertical)
    {
        // Without overlay the track is left out beneath the selector, so a translucent selector
        // does not show it. Both pieces are laid out over the full rect and merely clipped, which
        // keeps the image aligned across the gap.
        PaintUnder(main, drawer, &control, rect, YRect{rect.left, rect.top, s - 1, rect.bottom}, flags);
        PaintUnder(main, drawer, &control, rect, YRect{e + 1, rect.top, rect.right, rect.bottom}, flags);
    }
    else
    {
        PaintUnder(main, drawer, &control, rect, YRect{rect.left, e + 1, rect.right, rect.bottom}, flags);
        PaintUnder(main, drawer, &control, rect, YRect{rect.left, rect.top, rect.right, s - 1}, flags);
    }
    const YRect span = vertical ? YRect{rect.left, s, rect.right, e} : YRect{s, rect.top, e, rect.bottom};
    // The selector is also laid out over the whole track, so a changing value uncovers more of it
    // instead of stretching it.
    PaintUnder(selector, drawer, &control, rect, span, flags);

    if (!pointerOn || control.GetControlType() == 21)
        return true;
    // The content has to be painted before the pointers to lie beneath them; the false returned at
    // the end tells the caller not to paint it again.
    control.Paint(drawer);
    const int32_t pw = pointerSize.width, ph = pointerSize.height;
    const auto pointerAt = [&](int32_t at) {
        if (!vertical)
        {
            const int32_t top = (rect.top + rect.bottom - ph + 1) / 2;
            return YRect{at - pw / 2, top, at - pw / 2 + pw - 1, top + ph - 1};
        }
        const int32_t left = (rect.left + rect.right - pw + 1) / 2;
        return YRect{left, at - ph / 2, left + pw - 1, at - ph / 2 + ph - 1};
    };
    if (hasUpper)
        pointer.Paint(drawer, &control, pointerAt(vertical ? s : e), flags, 1);
    if (hasLower)
        pointer.Paint(drawer, &control, pointerAt(vertical ? e : s), flags, 1);
    return false;
}
