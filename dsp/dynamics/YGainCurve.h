#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

class YEnvelope;

/// One processor of a transfer curve: a compressor acts above its threshold with its ratio, an
/// expander below it, each limited to a range.
struct YGainCurveProcessor
{
    /// Linear level of the threshold (above 0).
    double threshold = 1.0;
    /// Ratio; 1.7e308 (the top of the double range the owners use) means infinite; a negative
    /// ratio is an inverted one, whose curve falls above a compressor's threshold; 0 counts as 1.
    double ratio = 1.0;
    /// Knee width, carried into both smoothing widths of the points this processor makes.
    double knee = 0.0;
    /// Range in dB; exactly 96 (within 1e-10) means unlimited.
    double range = 96.0;
    /// True for a compressor, false for an expander.
    bool compress = true;
};

/// The gate of a transfer curve: below its threshold the curve falls in a straight line (in dB) to the
/// floor level, reached width dB below the threshold.
struct YGainCurveGate
{
    /// Linear level of the gate threshold.
    double threshold = 0.0;
    /// Knee width of the two gate points.
    double knee = 0.0;
    /// dB below the threshold at which the floor is reached.
    double width = 0.0;
    /// Linear output level below the gate (values below 1e-40 count as 1e-40).
    double floor = 0.0;
};

/// A breakpoint of the transfer curve while it is worked out in dB.
struct YCurveBreakpoint
{
    /// Input level, dB.
    double x = 0.0;
    /// Expander ratio acting below x; -1 for every other kind.
    double belowRatio = -1.0;
    /// Ratio of the span above x: the output rises by 1/ratio dB per input dB up to the next breakpoint.
    double ratio = 1.0;
    /// Knee width carried into the point.
    double knee = 0.0;
    /// Range, dB.
    double range = 96.0;
    /// Output level at x, dB.
    double y = 0.0;
    /// Whether the breakpoint is a compressor's threshold (not the base, the top, a range edge or
    /// an expander's breakpoint).
    bool compressor = false;
};

/// Breakpoints the builder's list holds without the heap: the base, the top and two per processor
/// (its own and a range edge) for up to five processors, and the two gate points.
constexpr int32_t kInlineBreakpoints = 14;

/// The most envelope points BuildGainCurve makes from a number of processors (with the gate and
/// the top point): what an owner reserves to rebuild its curve on the audio thread.
constexpr int32_t MostGainCurvePoints(int32_t processors) noexcept
{
    // Two breakpoints per processor, the base, the top and two gate points; the origin and the
    // point at +64 dB.
    return 2 * processors + 4 + 2;
}

/// The growable breakpoint list of the gain-curve builder.
using YCurveBreakpointArray = YSmallArray<YCurveBreakpoint, kInlineBreakpoints>;

/// Sorts the breakpoints by x, stably: keys within 1e-10 keep their order (a comparison with NaN too).
/// Up to kInlineBreakpoints the scratch is on the stack, so the sort never touches the heap.
void SortCurvePoints(YCurveBreakpointArray& points);

/// Builds the static transfer curve of a dynamics processor as the control points of an envelope
/// (output level as a function of detector level, both linear), from count processors, an optional
/// gate and the end level (dB) of the top breakpoint; addTop also adds a point at +64 dB on the
/// extension of the last span. The envelope is expected empty: points are appended. Returns the
/// smallest processor threshold (linear), 1.7e308 without processors. With up to five processors
/// the breakpoints never touch the heap, and an envelope whose points were reserved (emptied with
/// DeleteAllPoints) is refilled without it, so owners may rebuild their curve on the audio thread.
double BuildGainCurve(const YGainCurveProcessor* processors, int32_t count, const YGainCurveGate* gate,
                      YEnvelope& envelope, double endLevel, bool addTop);
