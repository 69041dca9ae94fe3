#pragma once

#include "foundation/containers/YVariant.h"
#include "foundation/core/YColor.h"
#include "foundation/text/YHashedName.h"
#include "graphics/raster/YRect.h"
#include "graphics/raster/YSize.h"

#include <cstdint>
#include <vector>

class YDrawer;
class YStmlDocument;

/// One attribute of a markup tag: its name (compared without regard to case or accents) and its
/// value as the reader delivered it.
struct YStmlAttribute
{
    YHashedName name;
    YVariant value;
};

/// The attributes of one tag in markup order; later ones override earlier ones.
using YStmlAttributes = std::vector<YStmlAttribute>;

/// What one layout or paint pass of styled text works with; built by the caller on its stack.
struct YStmlPaintContext
{
    /// The document being drawn (its numbered images); may be null for a copied tree.
    YStmlDocument* document = nullptr;
    /// The drawer painted into; its style lookups answer for the control being painted.
    YDrawer* drawer = nullptr;
    /// The style font of runs whose font is the default (-1).
    int32_t fontIndex = 0;
    /// The colour of runs whose colour is the default (-1).
    YColor color;
};

/// A length written in markup: pixels before GUI scaling, a percentage of the space offered by
/// the parent, or a named style metric.
struct YStmlSize
{
    static constexpr int32_t kPixels = 0;
    static constexpr int32_t kPercent = 1;
    static constexpr int32_t kMetric = 2;

    int32_t kind = kPixels;
    int32_t value = 0;
    int32_t metric = 0;
};

/// The base of every styled-text element: layout, measurement and painting through a `YDrawer`,
/// and the background that every block element paints first. Geometry is in pixels of the
/// drawer's target, rectangles inclusive; lengths from the markup are scaled at layout and paint
/// time through the drawer's `ScaleX` and `ScaleY`. GUI thread only.
class YStmlElement
{
public:
    YStmlElement() = default;
    YStmlElement(const YStmlElement&) = default;
    YStmlElement& operator=(const YStmlElement&) = delete;
    virtual ~YStmlElement();

    /// A deep copy (children and runs cloned); the base gives none.
    virtual YStmlElement* Clone() const;
    /// Lays the element out for the offered size; stores and returns `layoutHeight`.
    virtual int32_t Layout(YStmlPaintContext& ctx, YSize available);
    /// The height needed at width; writes the width actually used to neededWidth.
    virtual int32_t MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth);
    /// The narrowest width the element can take.
    virtual int32_t GetMinWidth(YStmlPaintContext& ctx);
    /// The lowest height (for text, one line).
    virtual int32_t GetMinHeight(YStmlPaintContext& ctx);
    /// Paints into rect; selected means the element stands on a highlighted background.
    virtual void Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected);
    /// True when the height depends on the width.
    virtual bool IsWrapping() const;

    /// Paints the border (borderWidth one-pixel outlines of the text colour at borderAlpha) and the
    /// background (inverted, style text colour at `fillAlpha`, or `fill`) into rect, shrinks rect
    /// by the border, and returns the selection flag the content is painted with.
    bool PaintBackground(YStmlPaintContext& ctx, YRect& rect, bool selected, int32_t borderWidth, uint8_t borderAlpha);

    /// Applies "invert", "fillalpha" and "fill".
    void ParseBackgroundAttributes(const YStmlAttributes& attributes);

    /// Attribute value readers; none fails, malformed values read as far as they are valid.
    ///
    /// Optional minus, decimal digits up to the first other character; none gives 0. Values beyond
    /// the int32 range are held at its ends.
    static int32_t ParseDecimal(const YVariant& value);
    /// Optional minus, hexadecimal digits accumulated in 8 bits ("50" is 80, "ff" 255).
    static uint8_t ParseHexByte(const YVariant& value);
    /// The leading hexadecimal digits as a 0xAARRGGBB word (six digits give alpha 0).
    static YColor ParseHexColor(const YVariant& value);
    /// Empty: 0 pixels; leading digits: pixels, or a percentage when the value holds "%"; any
    /// other first character: a style metric name (index 0 when unknown). Lengths are held to
    /// `kMaxLength`.
    static YStmlSize ParseSize(const YVariant& value);
    /// "Left"/"Top" 0, "Center" 1, "Right"/"Bottom" 2; empty or unknown 1.
    static int32_t ParsePlacement(const YVariant& value, bool vertical);
    /// True when the attribute's name is the given lower-case name (case and accents ignored).
    static bool Is(const YStmlAttribute& attribute, const YHashedName& name) { return attribute.name == name; }

    /// The highlight contrast rule: dark colours become their brightest tint, bright ones black;
    /// alpha stays.
    static YColor HighlightContrast(YColor c);
    /// c with red, green and blue complemented when invert is set.
    static YColor Complemented(YColor c, bool invert);
    /// ((a + 1) x b) >> 8, the alpha product of the drawing code.
    static uint8_t MulAlpha(uint8_t a, uint8_t b) { return static_cast<uint8_t>(((a + 1) * b) >> 8); }
    /// The two-part gradient of c over rect: toward the middle row bright colours darken by 16,
    /// dark ones lighten.
    static void FillShadedGradient(YDrawer& drawer, const YRect& rect, YColor c);

    /// The largest length a markup value gives, in pixels or percent: larger values are held here,
    /// so that sums of a few lengths stay inside the int32 range.
    static constexpr int32_t kMaxLength = 1 << 20;

    /// The height computed by the last `Layout`; parents stack children by it.
    int32_t layoutHeight = 0;
    /// The background is drawn in the text colour.
    bool invert = false;
    /// When not 0, the background is the style text colour at this alpha.
    uint8_t fillAlpha = 0;
    /// Explicit background colour, used only when its alpha is not 0.
    YColor fill{0x00FFFFFFu};
};
