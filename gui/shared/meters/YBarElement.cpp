/*
 * Paints meter bars by cutting the stretch from start to end at the thresholds and giving each
 * piece its own colour.
 */
#include "gui/shared/meters/YBarElement.h"

#include "graphics/drawer/YDrawer.h"
#include "gui/shared/meters/YTextControl.h"
#include "gui/styles/YStyle.h"

#include <algorithm>

YColor YBarElement::SourceColor(YTextControl& strip, YDrawer& drawer, int32_t source, YColor colourOverride)
{
    // Stays fully transparent if the strip has no style; an override cannot make it visible, since
    // its alpha only scales this one.
    YColor s(0u);
    if (source == 1)
    {
        if (YStyle* style = strip.GetStyle())
            style->GetBarMeterColor(s, &strip);
    }
    else
        drawer.GetStyleColor(s, source);
    if (colourOverride.Alpha() == 0)
        return s;
    // Adding 1 makes an override alpha of 255 keep the source alpha: 200 * 256 >> 8 = 200, while
    // 127 gives 100.
    const auto alpha = static_cast<uint8_t>((uint32_t{s.Alpha()} * (uint32_t{colourOverride.Alpha()} + 1)) >> 8);
    return YColor::FromRGBA(colourOverride.Red(), colourOverride.Green(), colourOverride.Blue(), alpha);
}

void YTwoColorBar::Paint(YTextControl& strip, YDrawer& drawer)
{
    YColor first = SourceColor(strip, drawer, sources[0], overrides[0]);
    strip.PaintRange(drawer, start, std::min(threshold, end), first);
    if (end > threshold)
    {
        YColor second = SourceColor(strip, drawer, sources[1], overrides[1]);
        // A bar from 0.2 to 0.8 with threshold 0.5 changes colour at 0.5; one starting at 0.6
        // begins there in the second colour.
        strip.PaintRange(drawer, std::max(start, threshold), end, second);
    }
}

void YThreeColorBar::Paint(YTextControl& strip, YDrawer& drawer)
{
    YColor first = SourceColor(strip, drawer, sources[0], overrides[0]);
    strip.PaintRange(drawer, start, std::min(thresholds[0], end), first);
    if (end > thresholds[0])
    {
        YColor second = SourceColor(strip, drawer, sources[1], overrides[1]);
        // Expects the thresholds in rising order. With both at the default 0.5, a bar starting
        // below that has a middle piece of no length and goes from the first colour to the third.
        strip.PaintRange(drawer, std::max(start, thresholds[0]), std::min(end, thresholds[1]), second);
    }
    if (end > thresholds[1])
    {
        YColor third = SourceColor(strip, drawer, sources[2], overrides[2]);
        strip.PaintRange(drawer, std::max(start, thresholds[1]), end, third);
    }
}
