/*
 * Lets the bar graph work on a float array by overriding its count and value accessors, so
 * dragging, resetting and events stay those of the base. Painting is done anew here: each octave
 * gets its band first, then the bar, then the label on top. Label pictures are cached between
 * paints, so repainting during a drag renders no text again.
 */
#include "editor/generators/YHarmonicGraph.h"

#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YFont.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{

constexpr int32_t kMaxHarmonics = 256;
constexpr int32_t kAlphaBlend = 1;
constexpr uint8_t kBarOpacity = 220;
/// Label placement of `PaintImageAligned`: the bottom of the box.
constexpr int32_t kAlignBottom = 16;

bool IsOctave(int32_t i) noexcept
{
    // Bar i stands for harmonic i + 1, so indices 0, 1, 3 and 7 are octaves.
    return std::has_single_bit(static_cast<uint32_t>(i + 1));
}

YColor WithAlpha(YColor colour, uint32_t alpha) noexcept
{
    // The limit keeps an alpha above 255 from losing its high bits in the shift.
    return YColor((colour.Value() & 0xFFFFFFu) | (std::min<uint32_t>(alpha, 255) << 24));
}

} // namespace

YHarmonicGraph::YHarmonicGraph()
{
    SetRange(0.0, 1.0);
    SetDefaultValue(0.0);
    SetBarOpacity(kBarOpacity);
}

int32_t YHarmonicGraph::GetCount() const noexcept
{
    if (m_harmonics == nullptr || m_harmonicCount == nullptr)
        return 0;
    // The count comes from outside through a pointer; the limit keeps every index within the 256
    // entries the array must have.
    return std::clamp(*m_harmonicCount, 0, kMaxHarmonics);
}

YString YHarmonicGraph::LabelOf(int32_t i)
{
    if (i == 0)
        return YString("Fundamental");
    if (i < 0 || !IsOctave(i))
        return YString();
    // For i = 3 the harmonic is 4, its bit width 3, and the label reads "+2 oct".
    return YFormatter(YString("{0+} oct")).ArgInt(std::bit_width(static_cast<uint32_t>(i + 1)) - 1).GetResult();
}

const YAlphaMask* YHarmonicGraph::LabelMask(YDrawer& drawer, int32_t i, const YString& text)
{
    auto at = std::lower_bound(m_labels.begin(), m_labels.end(), i,
                               [](const std::unique_ptr<Label>& label, int32_t index) { return label->index < index; });
    if (at == m_labels.end() || (*at)->index != i)
    {
        auto label = std::make_unique<Label>();
        label->index = i;
        // Inserting at the search position keeps the list sorted, which the next binary search
        // relies on. The labels are held by pointer, so a returned mask stays in place when the
        // vector grows.
        at = m_labels.insert(at, std::move(label));
    }
    Label& label = **at;
    if (label.text != text || label.mask.GetWidth() == 0)
    {
        const YFont* const font = drawer.GetStyleFont(0);
        if (font == nullptr)
            return nullptr;
        font->RenderTextToAlphaMask(text, label.mask, true);
        // The text is recorded only after rendering, so a label that found no font is tried again
        // at the next paint.
        label.text = text;
        ++m_labelRenders;
    }
    return &label.mask;
}

void YHarmonicGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    const int32_t count = GetCount();
    const Columns c = MapColumns(owner);
    const double w = count > 0 ? c.span / count : 0;
    if (count < 1 || w < 1)
        return;
    const YRect& plot = owner.GetGraphRect();
    YClipGuard clip(drawer, plot, true);
    if (clip.IsEmpty())
        return;

    YColor bar;
    drawer.GetStyleColor(bar, GetColorIndex());
    bar = WithAlpha(bar, ((bar.Alpha() + 1) * kBarOpacity) >> 8);
    YColor highlight;
    drawer.GetStyleColor(highlight, kHighlightColorIndex);
    YColor octave = bar;
    // A nearly transparent highlight leaves the octave bars in the plain bar colour.
    if (highlight.Alpha() > 2)
    {
        // An opaque highlight gives 256 * 70 >> 8 = 70, so the mix is about 70 parts highlight to
        // 185 parts bar in each channel. The alpha stays the bar's.
        const uint32_t weight = ((highlight.Alpha() + 1) * 70) >> 8;
        const auto mix = [&](int32_t shift) {
            const uint32_t h = (highlight.Value() >> shift) & 0xFF, a = (bar.Value() >> shift) & 0xFF;
            return ((h * weight + a * (255 - weight)) >> 8) << shift;
        };
        octave = YColor(mix(0) | mix(8) | mix(16) | (bar.Value() & 0xFF000000u));
    }
    const YColor band = WithAlpha(highlight, ((highlight.Alpha() + 1) * 100) >> 8);
    const int32_t inset = drawer.ScaleX(5);
    const auto row = [&](double v) { return static_cast<int32_t>(std::lround(RowOf(owner, v))); };
    const int32_t base = row(GetDefaultValue());
    const int32_t origin = static_cast<int32_t>(std::floor(c.origin));
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t left = origin + static_cast<int32_t>(i * w);
        const int32_t right = origin + static_cast<int32_t>((i + 1) * w) - 1;
        if (right < plot.left || left > plot.right)
            continue;
        const bool isOctave = IsOctave(i);
        if (isOctave)
        {
            // The band takes the bar's full width, including the outer columns that the bar itself
            // leaves free from 3 columns on.
            YRect column{left, plot.top, right, plot.bottom};
            drawer.FillRectangle(column, band, kAlphaBlend);
        }
        const int32_t x0 = right - left + 1 >= 3 ? left + 1 : left;
        const int32_t x1 = right - left + 1 >= 3 ? right - 1 : right;
        const YColor colour = isOctave ? octave : bar;
        const int32_t y = row(ReadValue(i));
        YRect rect{x0, std::max(std::min(base, y), plot.top), x1, std::min(std::max(base, y), plot.bottom)};
        if (!rect.IsEmpty())
            drawer.FillRectangle(rect, colour, kAlphaBlend);
        const YString text = LabelOf(i);
        // Only octaves have a label, which limits the cache to 9 entries for 256 harmonics.
        if (text.IsEmpty())
            continue;
        // The weights for red, green and blue add up to 65535, so the shift brings the sum back to
        // 0..254. White gives 254 and gets black ink; a colour below 128 gets white ink.
        const uint32_t luminance =
            (19595u * ((colour.Value() >> 16) & 0xFF) + 38469u * ((colour.Value() >> 8) & 0xFF) +
             7471u * (colour.Value() & 0xFF)) >> 16;
        const YColor ink = WithAlpha(YColor(luminance >= 128 ? 0x000000u : 0xFFFFFFu), colour.Alpha());
        if (const YAlphaMask* mask = LabelMask(drawer, i, text))
            drawer.PaintImageAligned(YRect{left, plot.top + inset, right, plot.bottom - inset}, *mask,
                                     YRect{0, 0, mask->GetWidth() - 1, mask->GetHeight() - 1}, kAlignBottom, ink,
                                     kAlphaBlend);
    }
}
