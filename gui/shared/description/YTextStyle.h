#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"
#include "graphics/text/YFont.h"

#include <cstdint>

class YDrawer;
class YXMLNode;

/// How a description control shows its texts: font, colour, placement, spacing, and how a text is
/// rewritten first (upper case, units and decimals cut, chosen characters made line breaks). Read
/// once from the control's element, completed from the template element that "fonttemplate" names
/// among the element's siblings; lengths are at scale 1 and multiplied by the control's scale pair.
/// A plain member of its control: never copied, never shared.
class YTextStyle
{
public:
    /// The text layout flags the style holds: left, centred or right, each vertically centred.
    static constexpr uint8_t kLayoutLeft = 8, kLayoutCenter = 9, kLayoutRight = 10;

    YTextStyle() = default;
    YTextStyle(const YTextStyle&) = delete;
    YTextStyle& operator=(const YTextStyle&) = delete;

    /// Every setting from the element, or its template, or the default; the font is loaded by the
    /// next `SetScale`. Never fails: malformed numbers are read up to their first odd character.
    void ReadDescription(YXMLNode& element);
    /// Makes the font current for the scale pair: reloaded only when it has no face or the scale
    /// has moved by 1e-10 or more (a family the system lacks falls back to "Roboto"; when that
    /// fails too the font is left without a face, so texts draw nothing), then the scaled letter
    /// spacing, vertical shift and vertical space set. Never throws: controls call it while
    /// painting. Allocates only when it reloads.
    void SetScale(double x, double y);
    /// The text as the style shows it: " # " to one blank, "^" to line breaks, then upper case,
    /// the space characters to line breaks, the units (from the first blank) and the decimals
    /// (from the first "." to the next blank) cut, as the flags ask.
    YString TransformText(YString text) const;
    /// Draws the text the way of every description control: `SetScale`, the colour dimmed by the
    /// disabled alpha when not enabled, the extent (width x height) shifted by the scaled shift,
    /// the layout flags, blend mode 1. Nothing for a colour of alpha 0. The text is drawn as given
    /// (callers transform it first).
    void DrawText(YDrawer& drawer, int32_t width, int32_t height, const YString& text, bool enabled, double scaleX,
                  double scaleY);
    /// The same in the rectangle area (control pixels, before the shift) instead of the extent.
    void DrawText(YDrawer& drawer, const YRect& area, const YString& text, bool enabled, double scaleX, double scaleY);

    const YString& GetFamily() const noexcept { return m_family; }
    double GetHeight() const noexcept { return m_height; }
    double GetWidth() const noexcept { return m_width; }
    bool IsBold() const noexcept { return m_bold; }
    bool IsItalic() const noexcept { return m_italic; }
    double GetLetterSpacing() const noexcept { return m_letterSpacing; }
    int32_t GetVerticalShift() const noexcept { return m_verticalShift; }
    int32_t GetVerticalSpace() const noexcept { return m_verticalSpace; }
    YColor GetColor() const noexcept { return m_color; }
    uint8_t GetLayout() const noexcept { return m_layout; }
    YPoint GetShift() const noexcept { return m_shift; }
    uint8_t GetDisabledAlpha() const noexcept { return m_disabledAlpha; }
    /// The dimming factor of the control's disabled look, which its reader may set before the
    /// style reads its own attributes.
    void SetDisabledAlpha(uint8_t alpha) noexcept { m_disabledAlpha = alpha; }
    bool IsUpperCase() const noexcept { return m_upperCase; }
    bool IsSpaceNewline() const noexcept { return m_spaceIsNewline; }
    bool IsRemoveUnits() const noexcept { return m_removeUnits; }
    bool IsRemoveDecimals() const noexcept { return m_removeDecimals; }
    const YString& GetSpaceChars() const noexcept { return m_spaceChars; }
    /// The font as the last `SetScale` left it.
    const YFont& GetFont() const noexcept { return m_font; }

private:
    bool m_spaceIsNewline = false;
    bool m_upperCase = false;
    bool m_removeUnits = false;
    bool m_removeDecimals = false;
    YString m_spaceChars = YString::FromLiteral(" ");
    YString m_family = YString::FromLiteral("Roboto");
    double m_height = 20.0;
    double m_width = 0.0;
    bool m_bold = false;
    bool m_italic = false;
    double m_letterSpacing = 0.0;
    int32_t m_verticalShift = 0;
    int32_t m_verticalSpace = 0;
    YColor m_color = YColor::FromRGBA(0, 0, 0, 255);
    uint8_t m_layout = kLayoutCenter;
    YPoint m_shift{};
    uint8_t m_disabledAlpha = 30;
    double m_fontScaleX = 0.0;
    double m_fontScaleY = 0.0;
    YFont m_font;
};
