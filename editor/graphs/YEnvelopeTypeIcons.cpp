/*
 * Draws one small alpha mask for each envelope point type, showing the shape of its curve. Stairs
 * and pulses are fixed outlines; the others are sampled from Shape column by column and joined by
 * lines. DrawEnvelopeTypeIcons fills the caller's masks on its first call and leaves them alone
 * afterwards.
 */
#include "editor/graphs/YEnvelopeTypeIcons.h"

#include "graphics/raster/YAlphaMask.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr double kLeft = 3, kBottom = 45, kTop = 3, kRight = 45, kSpan = 42;
constexpr double kSame = 1e-10;

double Frac(double v) noexcept
{
    return v - std::floor(v);
}

// The power curve 1 - (1 - u^p)^(1/p) that the "Mode 3" and "Double 2" shapes are made of.
double PowerCurve(double u, double p, double inverse) noexcept
{
    // Rounding could push the inner difference just below zero, and a fractional power of a
    // negative number is not a number.
    return 1 - std::pow(std::max(0.0, 1 - std::pow(u, p)), inverse);
}

// The shape of a type over the unit square at sample j of 42 (u = j / 42).
double Shape(int32_t type, int32_t j) noexcept
{
    const double u = j / kSpan;
    switch (type)
    {
    case YEnvelopePoint::kMode1:
        return u * u;
    case YEnvelopePoint::kMode2:
        return u * u * u * u;
    case YEnvelopePoint::kMode3:
        return PowerCurve(u, 14.879731724872837, 0.06720551273974976);
    case YEnvelopePoint::kFree1:
    {
        // The quadratic Bezier from (0, 0) over (1, 0.6) to (1, 1), at the parameter of x = u.
        const double t = 1 - std::sqrt(1 - u);
        return 1.2 * t - 0.2 * t * t;
    }
    case YEnvelopePoint::kDouble1:
    {
        const auto g = [](double v) { return 0.9 * v * v * v * v + 0.1 * v; };
        // The second half is the first turned by 180 degrees. As g(1) is 1, both halves meet at
        // 0.5.
        return u < 0.5 ? 0.5 * g(2 * u) : 0.5 + 0.5 * (1 - g(1 - (2 * u - 1)));
    }
    case YEnvelopePoint::kDouble2:
        return u < 0.5 ? 0.5 * PowerCurve(2 * u, 6.578813478960581, 0.15200309344505006)
                       : 0.5 + 0.5 * PowerCurve(2 * u - 1, 0.30102999566398114, 3.321928094887363);
    case YEnvelopePoint::kSmooth1:
    case YEnvelopePoint::kSmooth2:
        return 3 * u * u * u - 4 * u * u + 2 * u;
    case YEnvelopePoint::kSaw:
        // One tooth takes 14 samples, so the 42 samples hold three.
        return Frac(j / 14.0);
    case YEnvelopePoint::kTriangles:
        // The factor is 2.5 / 42: two and a half periods, so the shape starts at the bottom and
        // would end at the top. The sine below has the same period.
        return 1 - std::abs(2 * Frac(j * 0.05952380952380952) - 1);
    case YEnvelopePoint::kSines:
        return 0.5 + 0.5 * std::sin(j * 0.3739991254273563 - std::numbers::pi / 2);
    default:
        return 0;
    }
}

// Every outline starts at the bottom left and is closed to the top right, so callers list only the
// corners between.
void Outline(YAlphaMask& mask, std::initializer_list<YDoublePoint> points)
{
    YDoublePoint pen{kLeft, kBottom};
    for (const YDoublePoint& p : points)
    {
        mask.AddLine(pen, p, 255);
        pen = p;
    }
    mask.AddLine(pen, YDoublePoint{kRight, kTop}, 255);
}

void DrawIcon(YAlphaMask& mask, int32_t type)
{
    mask.Create(YSize{kEnvelopeTypeIconSize, kEnvelopeTypeIconSize});
    mask.Fill(0);
    if (type == YEnvelopePoint::kStairs)
    {
        Outline(mask, {{13.5, 45}, {13.5, 31.14}, {24, 31.14}, {24, 17.28}, {34.5, 17.28}, {34.5, 3}});
        return;
    }
    if (type == YEnvelopePoint::kPulses)
    {
        Outline(mask, {{3, 3}, {13.5, 3}, {13.5, 45}, {24, 45}, {24, 3}, {34.5, 3}, {34.5, 45}, {45, 45}});
        return;
    }
    const bool handleDot = type == YEnvelopePoint::kMode1 || type == YEnvelopePoint::kMode2 ||
                           type == YEnvelopePoint::kMode3 || type == YEnvelopePoint::kDouble1 ||
                           type == YEnvelopePoint::kDouble2;
    YDoublePoint pen{kLeft, kBottom};
    // Stops one sample short of the right edge, so the shapes end at x = 44.
    for (int32_t j = 1; j <= 41; ++j)
    {
        const YDoublePoint p{j + kLeft, kBottom - kSpan * Shape(type, j)};
        if (std::abs(p.x - pen.x) >= kSame || std::abs(p.y - pen.y) >= kSame)
            mask.AddLine(pen, p, 255);
        pen = p;
        // Sample 21 is the middle of the 42, at x = 3 + 21 = 24, so the dot sits on the curve.
        if (j == 21 && handleDot)
            mask.AddDot(YPoint{24, static_cast<int32_t>(p.y)}, 2, 255);
    }
    // This shape rises almost entirely in its last column: at sample 41 it has reached only about
    // 0.08. Without the closing line the rise would be missing from the icon.
    if (type == YEnvelopePoint::kMode3 && (std::abs(pen.x - kRight) >= kSame || std::abs(pen.y - kTop) >= kSame))
        mask.AddLine(pen, YDoublePoint{kRight, kTop}, 255);
    if (type == YEnvelopePoint::kFree1)
        mask.AddDot(YPoint{45, 37}, 2, 255);
}

} // namespace

void DrawEnvelopeTypeIcons(YAlphaMask (&masks)[YEnvelopePoint::kTypeCount])
{
    // The first mask's width doubles as the mark that the whole set is drawn, so the caller must
    // keep the array between calls to gain from it.
    if (masks[0].GetWidth() > 0)
        return;
    for (int32_t type = 0; type < YEnvelopePoint::kTypeCount; ++type)
        DrawIcon(masks[type], type);
}
