// The XY pad's picture: axes, grid and labels, the circle of a circular pad, a line from each
// corner to the point as strong as the corner's weight, the corner captions, the point and the
// hint with both values.
#include "gui/standard/YXYPad.h"

#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"
#include "modulation/multiparameters/XYPadBankWeights.h"
#include "parameters/values/YValue.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kBlend = 1;

// Replaces the top byte, which holds the alpha, and keeps the lower 24 bits of colour. The alpha
// is clamped first, so 300 becomes 255 instead of spilling over.
YColor WithAlpha(YColor colour, int32_t alpha)
{
    return YColor((colour.Value() & 0x00FFFFFFu) | (uint32_t(std::clamp(alpha, 0, 255)) << 24));
}

// The rectangle's edges are inclusive, so callers draw a line one pixel thick by passing the same
// left and right, or the same top and bottom.
void FillLine(YDrawer& drawer, YRect rect, YColor colour)
{
    drawer.FillRectangle(rect, colour, kBlend);
}

void Arrow(YDrawer& drawer, YPoint tip, YPoint a, YPoint b, const YPen& pen)
{
    drawer.Line(a, tip, pen);
    drawer.Line(b, tip, pen);
}

} // namespace

// The order of the corners is a contract: PaintPad pairs position i with weight i, colour i and
// caption i. Both arrays must have room for count entries.
void YXYPad::ComputeCornerPositions(int32_t count, double* x, double* y) noexcept
{
    constexpr double kPi = 3.14159265358979323846;
    if (count == 4)
    {
        // The order is top left, top right, bottom left, bottom right, so bit 0 of the index means
        // right and bit 1 means bottom.
        static constexpr double kX[4] = {0, 1, 0, 1}, kY[4] = {0, 0, 1, 1};
        std::copy(kX, kX + 4, x);
        std::copy(kY, kY + 4, y);
        return;
    }
    const double step = count == 3 ? -2.0 * kPi / 3.0 : 2.0 * kPi / std::max(count, 1);
    // Three corners start at the top, (0.5, 0), and go on to the lower left, about (0.067, 0.75),
    // and the lower right, about (0.933, 0.75). Other counts start at the right, (1, 0.5), and run
    // clockwise on the screen, because y points down.
    const double start = count == 3 ? -kPi / 2.0 : 0.0;
    for (int32_t i = 0; i < count; ++i)
    {
        const double angle = std::fabs(step) < 1e-10 ? start : start + i * step;
        x[i] = (std::cos(angle) + 1.0) * 0.5;
        y[i] = (std::sin(angle) + 1.0) * 0.5;
    }
}

void YXYPad::Paint(YDrawer& drawer)
{
    PaintPad(drawer, GetStyleColor(1), true, true);
}

void YXYPad::PaintGrid(YDrawer& drawer, YColor colour, const YRect& r)
{
    // Gives the grid 5/32 of the colour's alpha: 255 becomes 1280 >> 5 = 40. Adding 5 before the
    // shift makes full alpha come out exact.
    const YColor grid = WithAlpha(colour, (5 * colour.Alpha() + 5) >> 5);
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    for (int32_t k = 0; k <= 4; ++k)
    {
        const int32_t x = r.left + k * w / 4;
        FillLine(drawer, YRect{x, r.top, x, r.bottom}, grid);
    }
    for (int32_t k = 0; k <= 4; ++k)
    {
        // Rows are counted up from the bottom edge, so the first one lies exactly on r.bottom
        // whatever the rounding of the quarters.
        const int32_t y = r.bottom - k * h / 4;
        FillLine(drawer, YRect{r.left, y, r.right, y}, grid);
    }
}

YPoint YXYPad::PaintPad(YDrawer& drawer, YColor colour, bool colouredCorners, bool drawPoint)
{
    if (m_value == nullptr || m_maxValue == nullptr)
        return YPoint{0, 0};
    const YRect r = GetPadRect();
    YFont* const font = GetFont();
    double px = 0.0, py = 0.0;
    GetPointPosition(px, py);
    const YPoint p{static_cast<int32_t>(px), static_cast<int32_t>(py)};
    const int32_t n = m_cornerCount;
    // This return also guards the code below: max_element over an empty weight array would give an
    // iterator that must not be read.
    if (n < 3)
        return YPoint{0, 0};
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    const int32_t alpha = colour.Alpha();

    // The weights the engine mixes with, the strongest corner at 1.
    std::vector<double> weights(static_cast<size_t>(n)), cx(static_cast<size_t>(n)), cy(static_cast<size_t>(n));
    double dx = 0.0, dy = 0.0;
    // DisplayPoint answers with y downwards, as ComputeCornerPositions does, so the weights belong
    // to the point as it is drawn, circle pull included.
    DisplayPoint(dx, dy);
    XYPadBankWeights(n, dx, dy, *m_weightExponent, weights.data());
    ComputeCornerPositions(n, cx.data(), cy.data());
    // Scales the weights so that the strongest line gets its full alpha: 0.5, 0.25 and 0.25 become
    // 1, 0.5 and 0.5. Weights that are all close to zero are left alone, which avoids a division
    // by zero.
    const double strongest = *std::max_element(weights.begin(), weights.end());
    if (strongest > 1e-10)
        for (double& weight : weights)
            weight /= strongest;

    YPen pen;
    pen.colour = colour;
    const bool circular = (displayFlags & kCircular) != 0;
    const bool origin = std::fabs(originX) >= 1e-10 || std::fabs(originY) >= 1e-10;
    // The pixel column and row where the axes cross. With kInvertY the row is measured from the
    // bottom: originY 0.5 in a height of 200 with the bottom at 199 gives 99.
    const int32_t e = PixelAt(originX * w, 0, w) + r.left;
    const int32_t f = (displayFlags & kInvertY) != 0 ? r.bottom - PixelAt(originY * h, 0, h) : r.top + PixelAt(originY * h, 0, h);
    if (!circular)
    {
        if ((displayFlags & kShowAxes) != 0)
        {
            const int32_t k = ScaleSize(2);
            // Axes that cross inside the pad get an arrow at both ends. Axes along the left and
            // bottom edges get one each, at the top and at the right.
            if (origin)
            {
                FillLine(drawer, YRect{e, r.top, e, r.bottom}, colour);
                FillLine(drawer, YRect{r.left, f, r.right, f}, colour);
                Arrow(drawer, {e, r.top}, {e - k, r.top + k}, {e + k, r.top + k}, pen);
                Arrow(drawer, {e, r.bottom}, {e - k, r.bottom - k}, {e + k, r.bottom - k}, pen);
                Arrow(drawer, {r.right, f}, {r.right - k, f - k}, {r.right - k, f + k}, pen);
                Arrow(drawer, {r.left, f}, {r.left + k, f - k}, {r.left + k, f + k}, pen);
            }
            else
            {
                FillLine(drawer, YRect{r.left, r.top, r.left, r.bottom}, colour);
                FillLine(drawer, YRect{r.left, r.bottom, r.right, r.bottom}, colour);
                Arrow(drawer, {r.left, r.top}, {r.left - k, r.top + k}, {r.left + k, r.top + k}, pen);
                Arrow(drawer, {r.right, r.bottom}, {r.right - k, r.bottom - k}, {r.right - k, r.bottom + k}, pen);
            }
        }
        PaintGrid(drawer, colour, r);
        if ((padFlags & kShowLabels) != 0 && font != nullptr)
        {
            // Width 0 means that the mask was not rendered yet or was cleared by RefreshStyle.
            // Otherwise the cached picture is reused from one paint to the next.
            if (!m_yName.IsEmpty() && m_yNameMask.GetWidth() == 0)
                font->RenderTextToAlphaMask(m_yName, m_yNameMask, true);
            const YRect client = GetClientRect();
            const bool outside = (padFlags & kLabelsOutside) != 0;
            // With a crossing point set, the inside labels are confined to the quadrant above and
            // to the right of it, two pixels clear of the axes.
            const YRect inside = origin ? YRect{e + 2, r.top + 2, r.right - 2, f - 2}
                                        : YRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            if (!m_xName.IsEmpty())
                drawer.AlignedTextOut(*font, outside ? YRect{r.left, r.bottom, client.right, client.bottom} : inside,
                                      m_xName, 2 + 4 + 16, colour, kBlend);
            if (!m_yName.IsEmpty())
            {
                const YRect part{0, 0, m_yNameMask.GetWidth() - 1, m_yNameMask.GetHeight() - 1};
                // Outside labels go into the strips that GetPadRect cut off the client rectangle,
                // the Y name to the left of the pad and the X name below it.
                drawer.PaintImageAligned(outside ? YRect{client.left, client.top, r.left, r.bottom} : inside, m_yNameMask,
                                         part, 1 + 8, colour, kBlend);
            }
        }
    }
    // Multiplying by 50 and adding 50 before the shift turns an alpha of 255 into exactly 50; the
    // hint text further down uses 150 in the same way.
    if (n != 4)
        drawer.Circle(YPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, std::min(w, h) / 2,
                      WithAlpha(colour, (alpha * 50 + 50) >> 8), kBlend);

    for (int32_t i = 0; i < n; ++i)
    {
        const size_t u = static_cast<size_t>(i);
        YColor corner = colour;
        if (colouredCorners && cornerColors[u].Alpha() != 0)
            corner = cornerColors[u];
        const YPoint c{PixelAt(cx[u] * w + r.left, r.left, r.right + 1), PixelAt(cy[u] * h + r.top, r.top, r.bottom + 1)};
        if (n != 4)
            drawer.FillCircle(c, ScaleSize(6), corner, kBlend);
        if (weights[u] < 1e-5)
            continue;
        // The line's alpha is the weight times the corner's own alpha: weight 0.5 with alpha 255
        // gives 127. Lines that would come out fully transparent are skipped.
        const int32_t a = static_cast<int32_t>(std::clamp(weights[u] * corner.Alpha(), 0.0, 255.0));
        if (a == 0)
            continue;
        YPen line;
        line.colour = WithAlpha(corner, a);
        drawer.Line(c, p, line);
    }

    if ((padFlags & kShowCornerCaptions) != 0)
        for (int32_t i = 0; i < n; ++i)
        {
            const YSharedCaption& caption = cornerCaptions[static_cast<size_t>(i)];
            if (!caption)
                continue;
            const YSize s = caption->GetSize(caption, drawer);
            YRect place;
            if (n == 4)
            {
                // Follows the corner order of ComputeCornerPositions: index 2 has bit 0 clear and
                // is at least 2, so it is the bottom left. The caption sits flush in that corner.
                const bool right = (i & 1) != 0, bottom = i >= 2;
                place = YRect{right ? r.right - s.width : r.left, bottom ? r.bottom - s.height : r.top,
                              right ? r.right : r.left + s.width, bottom ? r.bottom : r.top + s.height};
            }
            else
            {
                // Beside its point, towards the middle of the pad, so it stays inside.
                const size_t u = static_cast<size_t>(i);
                const int32_t x = PixelAt(cx[u] * w + r.left, r.left, r.right + 1);
                const int32_t y = PixelAt(cy[u] * h + r.top, r.top, r.bottom + 1);
                const int32_t gap = ScaleSize(8);
                // For three corners, the top one (0.5, 0) has its caption centred below it, and
                // the lower left one (0.067, 0.75) has it to the right and above. The band from
                // 0.4 to 0.6 counts as the middle.
                const int32_t left = cx[u] < 0.4 ? x + gap : cx[u] > 0.6 ? x - gap - s.width : x - s.width / 2;
                const int32_t top = cy[u] < 0.5 ? y + gap : y - gap - s.height;
                place = YRect{left, top, left + s.width, top + s.height};
            }
            caption->Paint(caption, drawer, place, -1, 255);
        }

    // Drawn after the lines and captions, so the point stays visible on top of them.
    if (drawPoint)
        drawer.FillCircle(p, ScaleSize(4), colour, kBlend);

    if ((padFlags & kShowHint) != 0 && font != nullptr)
    {
        const YString xText = m_value->GetDisplayText(), yText = m_maxValue->GetDisplayText();
        const YString text = (padFlags & kHintWithNames) != 0
                                 ? YFormatter(YString("{0} = {1}\n{2} = {3}").Ref()).Arg(m_xName.Ref()).Arg(xText.Ref())
                                       .Arg(m_yName.Ref()).Arg(yText.Ref()).GetResult()
                                 : YFormatter(YString("{0}\n{1}").Ref()).Arg(xText.Ref()).Arg(yText.Ref()).GetResult();
        const int32_t th = YTextLayout::Measure(*font, text).height;
        const int32_t mid = (r.top + r.bottom) / 2, gap = 4 * ScaleSize(4);
        const YColor hint = WithAlpha(colour, (alpha * 150 + 150) >> 8);
        // The hint goes into the half that the point is not in, so the two do not overlap. The gap
        // keeps it away from the middle, but its box stays at least 5/4 of the text height: a text
        // 40 pixels high gets 50 or more, even on a small pad.
        if (p.y >= mid)
            drawer.AlignedTextOut(*font, YRect{r.left, r.top, r.right, std::max(mid - gap, r.top + 5 * th / 4)}, text,
                                  1 + 4, hint, kBlend);
        else
            drawer.AlignedTextOut(*font, YRect{r.left, std::min(mid + gap, r.bottom - 5 * th / 4), r.right, r.bottom},
                                  text, 1, hint, kBlend);
    }
    return p;
}
