/*
 * Turns a value and its range into a fraction for the style and a percentage text for display.
 * Paint writes just the text; the style gets the fraction through GetProgress. The owner writes
 * the public fields directly, and both results are computed from them on each call.
 */
#include "gui/standard/YProgressBar.h"

#include "foundation/core/YClampedCast.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YTextLayout.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

namespace
{

constexpr int32_t kMetricUnitAlphaProgressBar = 46;
/// Single line, centred both ways.
constexpr uint8_t kCentredLine = 25;

void ReadDouble(YXMLNode& node, const char* name, double& field)
{
    // GetAttribute takes no name and relies on the HasAttribute call before it. An absent
    // attribute leaves the field as it was.
    if (node.HasAttribute(YHashedName::FromLiteral(name)))
        field = node.GetAttribute().GetDouble();
}

} // namespace

YProgressBar::YProgressBar(YControl* parent, const YString& id) : YControl(parent, id)
{
    SetControlType(kTypeProgressBar);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetFlag(YControlFlag::TabStop, false);
}

void YProgressBar::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    ReadDouble(node, "min", minimum);
    ReadDouble(node, "max", maximum);
    ReadDouble(node, "value", value);
}

double YProgressBar::GetFraction(double x) const noexcept
{
    const double range = maximum - minimum;
    // The absolute value admits reversed ranges: from 100 down to 0, a value of 25 gives 0.75. An
    // empty range counts as finished instead of dividing by zero.
    return std::fabs(range) >= 1e-10 ? (x - minimum) / range : 1.0;
}

YString YProgressBar::GetPercentText() const
{
    const double range = maximum - minimum;
    const double percent = std::fabs(range) >= 1e-10 ? (value - minimum) * 100.0 / range : 100.0;
    return YString(std::to_string(RoundedInt32(percent)).c_str()).Append(YString::FromLiteral("%"));
}

void YProgressBar::GetMinimalSize(int32_t& width, int32_t& height)
{
    // Without a font the size stays 0 x 0. The measured text is fixed, so the minimal size does
    // not change as the value advances.
    width = height = 0;
    if (const YFont* const font = GetFont())
    {
        const YSize size = YTextLayout::Measure(*font, YString::FromLiteral("100%"));
        width = size.width;
        height = size.height;
    }
}

void YProgressBar::Paint(YDrawer& drawer)
{
    const YFont* const font = GetFont();
    if (font == nullptr)
        return;
    YColor colour;
    drawer.GetStyleColor(colour, 1);
    // Scales the colour's alpha by the style metric, where the + 1 makes 255 with a metric of 128
    // give exactly 128.
    const uint32_t alpha = ((uint32_t(colour.Alpha()) + 1) * uint32_t(drawer.GetStyleMetric(kMetricUnitAlphaProgressBar))) >> 8;
    colour = YColor((colour.Value() & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24));
    YRect client = GetClientRect();
    YDrawer::AlignedTextOut(drawer, *font, client, GetPercentText(), kCentredLine, colour, 1);
}

void YProgressBar::GetHelpInfo(YHelpRecord& help)
{
    YControl::GetHelpInfo(help);
    AppendHelpEntry(help, "Progress-bar",
                    "Progress bar shows the state during a time-consuming operation. The operation is finished when "
                    "the progress percentage reaches 100%.",
                    {});
}
