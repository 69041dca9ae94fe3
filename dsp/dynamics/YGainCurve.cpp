#include "dsp/dynamics/YGainCurve.h"

#include "foundation/containers/YMergeSort.h"
#include "generators/envelopes/YEnvelope.h"

#include <algorithm>
#include <cmath>

namespace
{

// Levels in dB are ln(level) x 20/ln(10), and back exp(dB x ln(10)/20).
constexpr double kToDecibels = 8.685889638065037;
constexpr double kFromDecibels = 0.11512925464970228;
// The floor of every transfer curve.
constexpr double kFloor = -140.0;
constexpr double kNoRange = 96.0;
constexpr double kInfinite = 1.7e308;
constexpr double kTiny = 1e-10;
// +64 dB, the extra top point.
constexpr double kTopLevel = 1584.893192461113;
// Two compressors whose thresholds lie closer than this (dB) share the curve above the upper one,
// so that moving one threshold past the other moves the curve continuously.
constexpr double kHandOverWidth = 3.0;

double Decibels(double level)
{
    return std::log(level) * kToDecibels;
}

double Linear(double decibels)
{
    return decibels <= -139.9999999999 ? 0.0 : std::exp(decibels * kFromDecibels);
}

YCurveBreakpoint Breakpoint(double x, double belowRatio, double ratio, double knee, double range, double y)
{
    YCurveBreakpoint b;
    b.x = x;
    b.belowRatio = belowRatio;
    b.ratio = ratio;
    b.knee = knee;
    b.range = range;
    b.y = y;
    return b;
}

// Removes the elements 1 .. last (nothing when last < 1).
void RemoveAfterFirst(YCurveBreakpointArray& list, int32_t last)
{
    for (int32_t i = 1; i <= last && list.Count() > 1; ++i)
        list.RemoveAt(1);
}

void AddToY(YCurveBreakpointArray& list, int32_t end, double amount)
{
    for (int32_t i = 0; i < end; ++i)
        list[i].y += amount;
}

// The ratio of a slope (dB out per dB in); a flat slope is the infinite ratio.
double RatioOfSlope(double slope)
{
    return std::abs(slope) * kInfinite < 1.0 ? kInfinite : 1.0 / slope;
}

// A compressor cur less than kHandOverWidth (and less than prev's range) above the compressor prev
// takes the curve over by a share s rising from 1/2 at equal thresholds to 1 at that distance:
// the slope above cur is s/ratio + (1 - s)/prev.ratio, its range s range + (1 - s) prev.range,
// and the slope that resumes above that range s/prev.ratio + (1 - s)/ratio. At equal thresholds
// either order gives the same curve; from the full distance on, cur owns the span above it alone,
// the slope below it resuming above its range.
void HandOver(const YCurveBreakpoint& prev, YCurveBreakpoint& cur, double& resume, double& range)
{
    const double width = std::min(kHandOverWidth, prev.range);
    const double distance = cur.x - prev.x;
    if (!(width > 0.0) || !(distance < width))
        return;
    const double share = 0.5 + 0.5 * std::max(distance, 0.0) / width;
    const double own = cur.ratio;
    cur.ratio = RatioOfSlope(share / own + (1.0 - share) / prev.ratio);
    resume = RatioOfSlope(share / prev.ratio + (1.0 - share) / own);
    range = share * cur.range + (1.0 - share) * prev.range;
}

// Walks the sorted breakpoints upwards, giving each its output level and shaping the expanders.
void Walk(YCurveBreakpointArray& list)
{
    int32_t m = 1;
    while (m < list.Count())
    {
        YCurveBreakpoint& prev = list[m - 1];
        YCurveBreakpoint& cur = list[m];
        const double d = (cur.x - prev.x) / prev.ratio;
        cur.y = prev.y + d;
        if (cur.belowRatio > 0.0)
        {
            const double s = cur.belowRatio;
            const double lowEdge = std::abs(cur.range - kNoRange) >= kTiny ? cur.x - cur.range : kFloor;
            if (prev.x < lowEdge - kTiny || std::abs(prev.ratio - 1.0) >= kTiny)
            {
                // The expansion reaches down to the midpoint toward the breakpoint below, or its range edge.
                const double e = std::max(lowEdge, (prev.x + cur.x) / 2.0);
                const double yy = cur.y + (e - cur.x) * s;
                if (yy > kFloor)
                {
                    cur.ratio = prev.ratio;
                    const double adjust = std::min(yy - prev.y - d / 2.0, 0.0);
                    const YCurveBreakpoint edge = Breakpoint(e, s, s, cur.knee, kNoRange, yy);
                    list.InsertAt(m, edge);
                    AddToY(list, m, adjust);
                    m += 2;
                }
                else
                {
                    // The expansion hits the floor first.
                    const YCurveBreakpoint low =
                        Breakpoint(cur.x + (kFloor - cur.y) / s, s, cur.ratio, cur.knee, kNoRange, kFloor);
                    RemoveAfterFirst(list, m - 1);
                    list.InsertAt(1, low);
                    m = 3;
                }
            }
            else
            {
                // No range edge above prev and a unity span: the expander line runs down to prev.
                const double yp = cur.y - (cur.x - prev.x) * s;
                if (yp >= kFloor)
                {
                    prev.ratio = s;
                    AddToY(list, m, yp - prev.y);
                    m += 1;
                }
                else
                {
                    const YCurveBreakpoint low =
                        Breakpoint(cur.x + (kFloor - cur.y) / s, s, s, cur.knee, cur.range, kFloor);
                    list.InsertAt(m, low);
                    RemoveAfterFirst(list, m - 1);
                    m = 3;
                }
            }
        }
        else
        {
            // Above a compressor's range the slope of the span below it resumes.
            const bool rising = cur.ratio > 0.0;
            double resume = prev.ratio;
            double range = cur.range;
            if (cur.compressor && prev.compressor)
                HandOver(prev, cur, resume, range);
            if (rising && m < list.Count() - 1 && cur.x + range < list[m + 1].x - kTiny)
            {
                const YCurveBreakpoint edge = Breakpoint(cur.x + range, -1.0, resume, cur.knee, kNoRange, cur.y);
                list.InsertAt(m + 1, edge);
            }
            m += 1;
        }
    }
}

// Nothing goes below the floor: the first span that reaches it starts where it crosses it.
void ApplyFloor(YCurveBreakpointArray& list)
{
    int32_t j = 0;
    while (j < list.Count() && !(list[j].y + kTiny >= kFloor))
        ++j;
    if (j == list.Count() || j == 0)
        return;
    YCurveBreakpoint& a = list[j - 1];
    const YCurveBreakpoint& b = list[j];
    a.x = a.x + (b.x - a.x) * (kFloor - a.y) / (b.y - a.y);
    for (int32_t i = 0; i < j; ++i)
        list[i].y = kFloor;
}

void ApplyGate(YCurveBreakpointArray& list, const YGainCurveGate& gate)
{
    const double a = Decibels(gate.threshold);
    const double b = Decibels(std::max(gate.floor, 1e-40));
    const int32_t count = list.Count();
    int32_t t = 1;
    if (count > 2)
    {
        t = count - 1;
        for (int32_t i = 1; i <= count - 2; ++i)
            if (a <= list[i].x + kTiny)
            {
                t = i;
                break;
            }
    }
    const int32_t p = t - 1;
    const YCurveBreakpoint below = list[p];
    const YCurveBreakpoint above = list[t];
    RemoveAfterFirst(list, p);
    // Two breakpoints at one level (processors sharing a threshold) leave no span to interpolate:
    // the curve's value there is the lower breakpoint's.
    const double span = above.x - below.x;
    const double atThreshold =
        std::abs(span) < kTiny ? below.y : below.y + (above.y - below.y) * (a - below.x) / span;
    list.InsertAt(1, Breakpoint(a, -1.0, 1.0, gate.knee, kNoRange, atThreshold));
    list.InsertAt(1, Breakpoint(a - gate.width, -1.0, 1.0, gate.knee, kNoRange, b));
    list[0].y = std::min(list[0].y, b);
}

} // namespace

void SortCurvePoints(YCurveBreakpointArray& points)
{
    const auto takeRight = [](const YCurveBreakpoint& left, const YCurveBreakpoint& right) {
        return YTakeRightBeyondTolerance()(left.x, right.x);
    };
    if (points.Count() <= kInlineBreakpoints)
    {
        // The builder's own lists: a small scratch on the stack (the heap and the thread's sort
        // buffer stay untouched on the audio thread).
        alignas(YCurveBreakpoint) unsigned char scratch[sizeof(YCurveBreakpoint) * kInlineBreakpoints];
        YMergeSortWithScratch(points.Data(), points.Count(), scratch, takeRight);
        return;
    }
    YMergeSort(points.Data(), points.Count(), takeRight);
}

double BuildGainCurve(const YGainCurveProcessor* processors, int32_t count, const YGainCurveGate* gate,
                      YEnvelope& envelope, double endLevel, bool addTop)
{
    YEnvelopePoint& origin = envelope.AddPoint(YEnvelopePoint(0.0, 0.0));
    origin.flags &= static_cast<uint8_t>(~(YEnvelopePoint::kFixedX | YEnvelopePoint::kFixedY));

    YCurveBreakpointArray list;
    // Every processor may add a range edge, the gate two points.
    const int32_t most = 2 * count + 4;
    if (most > kInlineBreakpoints)
        list.SetCapacity(YCurveBreakpointArray::CapacityFor(most));
    list.Add(Breakpoint(kFloor, -1.0, 1.0, 0.0, kNoRange, kFloor));
    double smallestThreshold = kInfinite;
    for (int32_t i = 0; i < count; ++i)
    {
        const YGainCurveProcessor& p = processors[i];
        // A negative ratio is an inverted one: above a compressor's threshold the output falls by
        // 1/|ratio| dB per input dB. A ratio of 0 (or NaN) would divide the walk's slopes by zero:
        // it counts as 1, no change of level.
        const double ratio = (p.ratio > 0.0 || p.ratio < 0.0) ? p.ratio : 1.0;
        // Only the top of the range is an infinite ratio: a ratio of 20 is 20 : 1.
        const double r = ratio >= kInfinite ? kInfinite : ratio;
        const double x = Decibels(p.threshold);
        if (p.compress)
            list.Add(Breakpoint(x, -1.0, r, p.knee, p.range, 0.0)).compressor = true;
        else
            list.Add(Breakpoint(x, r, 1.0, p.knee, p.range, 0.0));
        smallestThreshold = std::min(smallestThreshold, p.threshold);
    }
    list.Add(Breakpoint(endLevel, -1.0, 1.0, 0.0, kNoRange, 0.0));

    SortCurvePoints(list);
    Walk(list);
    ApplyFloor(list);
    if (gate != nullptr)
        ApplyGate(list, *gate);

    const int32_t n = list.Count();
    envelope.ReservePoints(envelope.PointCount() + n + 1);
    for (int32_t i = 0; i < n; ++i)
    {
        YEnvelopePoint& point = envelope.AddPoint(YEnvelopePoint(Linear(list[i].x), Linear(list[i].y)));
        point.SmoothX1 = list[i].knee;
        point.SmoothX2 = list[i].knee;
    }
    if (addTop && n >= 2 && std::abs(list[n - 1].x - list[n - 2].x) >= kTiny)
    {
        const YCurveBreakpoint& last = list[n - 1];
        const YCurveBreakpoint& before = list[n - 2];
        const double y = last.y + (64.0 - last.x) * (last.y - before.y) / (last.x - before.x);
        envelope.AddPoint(YEnvelopePoint(kTopLevel, std::exp(kFromDecibels * y)));
    }
    envelope.SortPoints();
    envelope.RemoveDuplicatePoints();
    if (envelope.PointCount() > 0)
    {
        envelope.Point(0).flags |= YEnvelopePoint::kFixedX;
        envelope.Point(envelope.PointCount() - 1).flags |= YEnvelopePoint::kFixedX;
    }
    return smallestThreshold;
}
