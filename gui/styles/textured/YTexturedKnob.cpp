/*
 * Turns the XML description of a rotary control into images and measures, then draws the control
 * from them. Read loads the elements, points the body, centre and arc states at the record's own
 * valuePosition and defaultPosition, and fits the body images to the style's scale. Paint works
 * out a square box, writes the two positions and then paints the linked elements, which see them
 * through those pointers; the texts of a value control go on top. KnobSize and GetTextSize follow
 * the same rules as the painting, so both sides have to change together. After Read the record
 * must stay at its address.
 */
#include "gui/styles/textured/YTexturedKnob.h"

#include "foundation/core/YScopedLock.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YFont.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/standard/YKnob.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YStyledControl.h"
#include "gui/styles/textured/YTexturedTracker.h"
#include "gui/styles/YStyleNames.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

// GetAttribute takes no name: it relies on the HasAttribute call just before it to have found the
// attribute, so the two must stay paired.
int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetInt() : fallback;
}

double DoubleOr(YXMLNode& node, const char* name, double fallback)
{
    const YHashedName key = YHashedName::FromLiteral(name);
    return node.HasAttribute(key) ? node.GetAttribute().GetDouble() : fallback;
}

/// The colour with another alpha (0..255).
YColor OfAlpha(YColor colour, uint32_t alpha)
{
    // The alpha is shifted without a cap, so callers must pass 0..255; a larger value would lose
    // its high bits.
    return YColor((colour.Value() & 0x00FFFFFFu) | (alpha << 24));
}

// Flags are stored as integers: a number other than 0 is true, and the fallback is passed on as 1
// or 0.
bool BoolOr(YXMLNode& node, const char* name, bool fallback)
{
    return IntOr(node, name, fallback ? 1 : 0) != 0;
}

/// The child when the node has one, else null.
YXMLNode* Child(YXMLNode& node, const char* name)
{
    return node.FindSubItem(YString::FromLiteral(name).Ref());
}

// Sets the links on every state of the element, not just the normal one, so that each state an
// element may paint follows the value. The pointers are stored, not the numbers: a later write to
// the two positions is seen at the next paint without linking again.
void Link(YTexturedElement& element, const double* value, const double* defaultValue, bool arc, bool rotation,
          double baseAngle)
{
    for (YTexturedState& state : element.states)
    {
        state.valueLink = value;
        state.defaultLink = defaultValue;
        state.arc = arc ? 1 : 0;
        state.rotation = rotation ? 1 : 0;
        state.baseAngle = baseAngle;
    }
}

/// Resizes every normal-state image to the style's scale of its logical size; the oversampling
/// mark is kept.
void ScaleImages(YTexturedElement& element, YBaseStyle& style)
{
    // Only the bitmaps change. firstImageSize keeps the size found at reading, and KnobSize and
    // Paint divide that by the kept oversampling and scale it themselves; updating it here would
    // scale the box twice.
    for (auto& image : element.states[YTexturedElement::kNormal].images)
    {
        // A mark below 1 counts as 1, which also keeps the division valid. For example, a 128
        // pixel wide image with oversampling 2 has a logical width of 64 and becomes 96 wide at a
        // scale of 1.5.
        const int32_t o = std::max(image->layout.oversampling, 1);
        image->bitmap.Resize(YSize{style.ScaleX(image->bitmap.GetWidth() / o), style.ScaleY(image->bitmap.GetHeight() / o)},
                             1);
    }
}

} // namespace

void YTexturedKnob::Reset() noexcept
{
    main.Reset();
    centre.Reset();
    selector.Reset();
    valueButton.Reset();
}

void YTexturedKnob::Read(YXMLNode& node, YBaseStyle& style, bool isRotator)
{
    // The centre variant needs three things: an "image" child, the "hascenterimage" flag and an
    // "imagecenter" child. Clearing the flag first makes a repeated Read forget an earlier centre.
    // Without an "image" child, main keeps what it held before.
    hasCentre = false;
    if (YXMLNode* image = Child(node, "image"))
    {
        // A force of -1 makes YTexturedState::Read keep the bitmaps at file size while still
        // scaling the shape's measures. The choice between removing the oversampling and resizing
        // is made further down, once "enablemultiimage" is known.
        main.Read(*image, style, -1);
        YXMLNode* centreNode = Child(node, "imagecenter");
        if (BoolOr(node, "hascenterimage", false) && centreNode != nullptr)
        {
            hasCentre = true;
            centre.Read(*centreNode, style, -1);
        }
    }
    if (YXMLNode* pointer = Child(node, "selector"))
        selector.Read(*pointer, style, -1);
    enabled = IntOr(node, "enabled", 0);
    hasArc = BoolOr(node, "hasarc", false);
    // GetOrAddSubItem appends an empty child when there is none, so the arc is read from defaults
    // rather than skipped, and the node itself may grow.
    if (hasArc)
        arc.Read(*node.GetOrAddSubItem(YString::FromLiteral("imagearc")), style, 1);
    hasBackground = BoolOr(node, "hasbackground", false);
    if (hasBackground)
        background.Read(*node.GetOrAddSubItem(YString::FromLiteral("imagebackground")), style, 1);

    // The default is a quarter of pi, 45 degrees. It is the dead angle on each side of the bottom,
    // which leaves 360 - 2 * 45 = 270 degrees of travel.
    baseAngle = DoubleOr(node, "baseangle", 0.7853981633974483);
    selectorRatio = DoubleOr(node, "selectorratio", 0.5);
    valueButtonOn = BoolOr(node, "enablevaluebutton", false);
    pointerOn = BoolOr(node, "enablepointer", false);
    multiImage = BoolOr(node, "enablemultiimage", false);
    const bool rotation = BoolOr(node, "enablerotation", false);

    // Linking comes after the elements are read and after baseAngle is known, since the angle is
    // copied into each state. The non-null link also tells KnobSize and Paint to take the image as
    // square frames and use its width as the height.
    valuePosition = 0.0;
    defaultPosition = 0.0;
    Link(main, &valuePosition, &defaultPosition, false, rotation, baseAngle);
    if (hasCentre)
        Link(centre, &valuePosition, &defaultPosition, false, rotation, baseAngle);
    // The arc is linked with rotation off because YTexturedState::Paint tests rotation before arc;
    // with both on, the arc would be turned instead of cut to its sector.
    if (hasArc)
        Link(arc, &valuePosition, &defaultPosition, true, false, baseAngle);

    // The scale as a percentage picks one of three treatments. Frame strips drop their
    // oversampling up to 100 and keep all their pixels above it, to be stretched while painting.
    // Single images are resized at any scale but 100, where they stay as read.
    const int32_t s100 = style.ScaleX(100);
    if (multiImage && s100 <= 100)
    {
        main.RemoveOversampling();
        if (hasCentre)
            centre.RemoveOversampling();
    }
    else if (!multiImage && s100 != 100)
    {
        ScaleImages(main, style);
        if (hasCentre)
            ScaleImages(centre, style);
    }

    centreText = BoolOr(node, "centertext", true);
    upperCaseName = BoolOr(node, "uppercasename", true);
    valueButtonOffsetX = IntOr(node, "valuebuttonoffsetx", 0);
    valueButtonOffsetY = IntOr(node, "valuebuttonoffsety", 0);
    labelFont = YStyleNames::ReadFontSlot(node, "fontlabel", isRotator ? 4 : 1);
    unitsFont = YStyleNames::ReadFontSlot(node, "fontunits", 0);
    const YTexturedColorizing plain;
    labelColorizing.Read(node, plain, "label");
    unitsColorizing.Read(node, plain, "units");
    // Both numbers are stored as written in the style; PaintTexts clamps them when it uses them.
    valueAlpha = IntOr(node, "valuealpha", 255);
    valueLightness = IntOr(node, "valuelightness", 0);

    if (valueButtonOn)
    {
        valueButton.Read(*node.GetOrAddSubItem(YString::FromLiteral("valuebutton")), style, 0);
        valueButton.WidenValueButton(style);
    }
}

// For a 64 x 6400 strip with oversampling 2 the linked state selects the width: 64 / 2 = 32, which
// is then scaled. The full height would give the length of the strip, not the side of one frame.
int32_t YTexturedKnob::KnobSize(YBaseStyle& style) const noexcept
{
    const YTexturedState& normal = main.states[YTexturedElement::kNormal];
    if (normal.images.empty())
        return 0;
    const int32_t d = normal.valueLink != nullptr ? normal.firstImageSize.width : normal.firstImageSize.height;
    return style.ScaleY(d / std::max(normal.images[0]->layout.oversampling, 1));
}

void YTexturedKnob::Paint(YBaseStyle& style, YDrawer& drawer, YControl& control, uint8_t flags)
{
    const int32_t width = control.GetEffectiveWidth(), height = control.GetEffectiveHeight();
    const YTexturedState& normal = main.states[YTexturedElement::kNormal];
    int32_t fw = 0, fh = 0, o = 1;
    if (!normal.images.empty())
    {
        fw = normal.firstImageSize.width;
        fh = normal.valueLink != nullptr ? fw : normal.firstImageSize.height;
        o = std::max(normal.images[0]->layout.oversampling, 1);
    }
    // The knob box: hs pixels square, vertically centred, centre row j.
    const int32_t hs = style.ScaleY(fh / o);
    // Edges are inclusive. With a height of 50 and hs of 40, l is 5, bottomRow is 44 and j is 24,
    // rounded down.
    const int32_t l = (height - hs) / 2, bottomRow = l + hs - 1, j = (bottomRow + l) / 2;
    int32_t k, r, c2;
    if (valueButtonOn)
    {
        // The button is painted before the background and body, so these cover it where they meet.
        // It starts on the last column of the box and runs to the control's right edge, and the
        // box moves to the left edge.
        const YSize size = YTexturedTracker::ElementSize(valueButton);
        const int32_t vbh = style.ScaleY(size.height);
        const int32_t top = j - vbh / 2 + valueButtonOffsetY;
        valueButton.Paint(drawer, &control, YRect{hs - 1 + valueButtonOffsetX, top, width - 1, top + vbh - 1}, flags, 1);
        k = 0;
        r = hs - 1;
        c2 = hs - 1;
    }
    else
    {
        // c2 is k + r in both branches, twice the centre column, halved later for the pointer.
        // With a width of 100 and hs of 40, k is 30, r is 69, c2 is 99 and the centre column is
        // 49.
        k = (width - hs) / 2;
        r = k + hs - 1;
        c2 = hs - 1 + 2 * k;
    }
    if (hasBackground)
        background.Paint(drawer, &control, YRect{k, l, r, bottomRow}, flags, 1);
    // The image fitted into the box, its aspect kept.
    const int32_t a = fh / o, b = fw / o;
    int32_t fittedH = a, fittedW = b;
    // All four sizes must be non-zero before the divisions. The larger ratio decides, so the image
    // fits both ways: a 32 x 32 image in a box of 64 has ratios of 0.5, f is 2 and the fitted size
    // is 64 x 64.
    if (a != 0 && hs > 0 && r - k + 1 > 0 && b != 0)
    {
        const double f = 1.0 / std::max(static_cast<double>(a) / hs, static_cast<double>(b) / (r - k + 1));
        fittedH = static_cast<int32_t>(a * f);
        fittedW = static_cast<int32_t>(f * b);
    }
    const int32_t n = fittedH / 2;
    // For an even size j - n lands one row too high: with l of 5, j of 24 and a fitted height of
    // 40 it is 4. The maximum brings it back to the first row of the box.
    const int32_t top = std::max(j - n, l);
    const YRect box{k, top, r, top + fittedH - 1};
    const auto* styled = dynamic_cast<const YStyledControl*>(&control);
    double v = 0.0;
    const bool hasValue = styled != nullptr && styled->GetValuePosition(v);
    // Both positions must be stored before the next paint calls, as the linked states read them
    // there. A control without a value is drawn at 0 with the main image, even when a centre
    // variant exists.
    valuePosition = hasValue ? v : 0.0;
    defaultPosition = hasValue ? styled->GetDefaultPosition() : 0.0;
    if (hasValue && hasCentre && std::fabs(defaultPosition - 0.5) < 1e-5)
        centre.Paint(drawer, &control, box, flags, 1);
    else
        main.Paint(drawer, &control, box, flags, 1);
    if (hasArc)
        arc.Paint(drawer, &control, box, flags, 1);
    // With a baseAngle of pi/4, u runs from -pi/4 at value 0 through pi/2 at 0.5 to 5pi/4 at 1.
    // The minus signs on cosine and sine below turn that into offsets on a y-down screen.
    if (pointerOn)
    {
        // Linear over the live sector: lower left at 0, top at 0.5, lower right at 1 (y down).
        const double u = baseAngle - 1.5707963267948966 + (6.283185307179586 - 2.0 * baseAngle) * valuePosition;
        const int32_t cx = c2 / 2;
        const YTexturedState& pointer = selector.states[YTexturedElement::kNormal];
        int32_t pw = 0, ph = 0;
        if (!pointer.images.empty())
        {
            pw = pointer.firstImageSize.width;
            ph = pointer.valueLink != nullptr ? pw : pointer.firstImageSize.height;
        }
        // The radius is cut to whole pixels before the ratio is applied and rounded. At value 0
        // with a fitted width of 64 and a ratio of 0.5, 0.707 * 32 = 22.6 becomes 22, then 11
        // columns left of the centre.
        const int32_t x = cx - pw / 2 + static_cast<int32_t>(std::nearbyint(std::trunc(-std::cos(u) * (fittedW / 2)) * selectorRatio));
        const int32_t y = j - ph / 2 + static_cast<int32_t>(std::nearbyint(std::trunc(-std::sin(u) * n) * selectorRatio));
        selector.Paint(drawer, &control, YRect{x, y, x + pw - 1, y + ph - 1}, flags, 1);
    }
    if (auto* value = dynamic_cast<YValueControl*>(&control))
        PaintTexts(style, drawer, *value, flags);
}

void YTexturedKnob::GetTextSize(YControl& control, int32_t& width, int32_t& height) const
{
    auto* const value = dynamic_cast<YValueControl*>(&control);
    if (value == nullptr)
        return;
    // The caption lock is held until return, covering the update, both measurements and the
    // temporary change of the upper-case flag.
    YScopedLock lock(value->GetCaptionLock());
    value->Actualise();
    const auto* knob = dynamic_cast<const YKnob*>(&control);
    if (knob != nullptr && knob->knobStyle)
    {
        value->SetFont(unitsFont);
        int32_t textWidth = 0, textHeight = 0;
        // The qualified call skips virtual dispatch, so an override in the control's own class is
        // not entered. The units font has to be set before it.
        value->YValueControl::GetMinimalSize(textWidth, textHeight);
        width = std::max(width, textWidth);
        height = std::max(height, textHeight);
    }
    const bool upperCase = value->IsUpperCaseAllowed();
    value->SetUpperCaseAllowed(upperCase && upperCaseName);
    value->SetFont(labelFont);
    YSize name;
    // No drawer is at hand outside painting, so Measure supplies one. Without a name caption the
    // size keeps its initial value.
    YControlDrawer::Measure(control, [&](YDrawer& drawer) {
        if (const YSharedCaption caption = value->GetNameCaption())
            name = caption->GetSize(caption, drawer);
    });
    width = std::max(width, name.width);
    height = std::max(height, name.height);
    value->SetUpperCaseAllowed(upperCase);
}

void YTexturedKnob::PaintTexts(YBaseStyle& style, YDrawer& drawer, YValueControl& control, uint8_t flags)
{
    // The control is brought up to date before its captions are fetched, so the text drawn is that
    // of the current value.
    control.UpdateFromValue();
    const YSharedCaption name = control.GetNameCaption();
    YScopedLock lock(control.GetCaptionLock());
    const YSharedCaption valueText = *control.GetCaptionHandle();
    // The name above the middle row of the client rectangle, the value text below it.
    const YRect client = control.GetClientRect();
    const int32_t bx = name ? name->GetBorderX(drawer) : 0;
    // The middle row belongs to both halves: client rows 0 to 39 give 0 to 19 for the name and 19
    // to 39 for the value.
    const int32_t middle = (client.top + client.bottom) / 2;
    const YRect nameRect{client.left + bx, client.top, client.right - bx, middle};
    const YRect valueRect{client.left + bx, middle, client.right - bx, client.bottom};
    const uint8_t alignment = centreText ? 25 : 24;
    YColor base;
    style.GetColor(base, 1, &control, flags);
    // The control's own colorize takes precedence; the style's main colours are applied only when
    // ApplyColorize reports that it did nothing.
    const auto colourize = [&](YColor colour, const YTexturedColorizing& colorizing) {
        if (!colorizing.ApplyColorize(colour, control.GetColorize(), false))
            colour = colorizing.ApplyMainColors(colour, style, false);
        return colour;
    };
    const bool upperCase = control.IsUpperCaseAllowed();
    control.SetUpperCaseAllowed(upperCase && upperCaseName);
    drawer.AlignedTextOut(style.GetFont(labelFont, &control), nameRect, name.GetText(), alignment,
                          colourize(base, labelColorizing), 1);

    // Adding 1 before the shift keeps full strength exact: 255 with valueAlpha 255 gives 256 * 255
    // >> 8 = 255, and valueAlpha 128 gives 128.
    YColor shown = OfAlpha(base, ((uint32_t{base.Alpha()} + 1) * uint32_t(std::clamp(valueAlpha, 0, 255))) >> 8);
    // A lightness of 0 skips the trip through HSV, whose rounding could shift the colour.
    // Otherwise the sum is clamped, so 240 + 40 ends at 255 instead of wrapping.
    if (valueLightness != 0)
    {
        uint8_t h, s, v;
        shown.ToHSV(h, s, v);
        shown.FromHSV(h, s, static_cast<uint8_t>(std::clamp(int32_t{v} + valueLightness, 0, 255)));
    }
    // The value text is always fainter than the name's base colour: an alpha of 255 becomes 180
    // and 128 becomes 90. The units colour rules then work on this reduced colour.
    shown = OfAlpha(shown, (uint32_t{shown.Alpha()} * 180 + 180) >> 8);
    shown = colourize(shown, unitsColorizing);
    control.SetUpperCaseAllowed(false);
    const YFont& unitsFace = style.GetFont(unitsFont, &control);
    const auto* knob = dynamic_cast<const YKnob*>(&control);
    if (knob != nullptr && knob->knobStyle)
        drawer.AlignedTextOut(unitsFace, valueRect, valueText.GetText(), alignment, shown, 1);
    else
    {
        YClipGuard clip(drawer, valueRect, true);
        if (!clip.IsEmpty())
            drawer.AlignedTextOut(unitsFace, valueRect, valueText.GetText(), alignment, shown, 1);
    }
    // The flag belongs to the control, not to this record, so the value found on entry is put
    // back.
    control.SetUpperCaseAllowed(upperCase);
}
