#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YPoint.h"

#include <cstdint>

class YDrawer;

class YFormatter;
class YXMLNode;

/// The readings that the description controls share for their attributes.

/// A colour text: RRGGBBAA for exactly eight characters, RRGGBB with alpha 255 otherwise, the
/// leading hexadecimal digits read (`YString::ToHexValue`; "#00FF00" is opaque black).
YColor ReadColorAttribute(const YString& text);
/// Two integers separated by a comma or, when the text holds none, a semicolon. Each starts from
/// its value in point; a number that is not there leaves it ("7" changes only x, "a,b" gives 0, 0).
void ReadPointAttribute(YStringRef text, YPoint& point);
/// The element's colour attribute name read by `ReadColorAttribute`, or the default when absent.
/// Returns out.
YColor& ReadColorAttribute(YXMLNode& element, YColor& out, const char* name, YColor defaultColor);
/// The element's point attribute name read by `ReadPointAttribute` from (0, 0), or the default when
/// absent. Returns out.
YPoint& ReadPointAttribute(YXMLNode& element, YPoint& out, const char* name, YPoint defaultPoint);
/// The dimming factor of a disabled description control: 30, replaced by the "disabledalpha" of
/// the element's parent when it has one, then by the element's own. Callers keep the low 8 bits.
int32_t ReadDisabledAlpha(YXMLNode& element);
/// An integer read from text the lenient way: an optional "-", then decimal digits up to the first
/// other character; no digits give 0. Wraps in 32 bits.
int32_t LeadingInt32(YStringRef text) noexcept;
/// Whether the element has the attribute name (its value is then the element's `GetAttribute`).
bool HasAttribute(YXMLNode& element, const char* name);
/// The element's integer attribute name, or the fallback when absent.
int32_t ReadIntAttribute(YXMLNode& element, const char* name, int32_t fallback);
/// The colour with its alpha replaced.
constexpr YColor ColorWithAlpha(YColor colour, uint8_t alpha) noexcept
{
    return YColor((colour.Value() & 0x00FFFFFFu) | (uint32_t{alpha} << 24));
}
/// Two alphas of a description combined: ((a + 1) x b) >> 8, so that 255 leaves the other as it is.
constexpr uint8_t CombineAlpha(uint32_t a, uint32_t b) noexcept
{
    return static_cast<uint8_t>(((a + 1) * b) >> 8);
}
/// Inserts a point into a message as its two numbers joined by a comma ("40,400") as the
/// formatter's next text argument. Returns the formatter.
YFormatter& ArgPoint(YFormatter& formatter, YPoint point);

/// Fills (0, 0, width - 1, height - 1) with colour, its alpha scaled by the control state's factor
/// (255 enabled, the disabled alpha otherwise), alpha-blended; nothing for a transparent colour.
void PaintBackgroundColor(YDrawer& drawer, int32_t width, int32_t height, YColor colour, uint8_t factor);
