#pragma once

#include "foundation/containers/YSmallArray.h"
#include "generators/envelopes/YCurveSegment.h"
#include "generators/envelopes/YEnvelopePoint.h"

#include <cstdint>

class YEnvelope;

/// An envelope made cheap to evaluate: a row of segments, each valid up to its end x, with a search
/// hint that makes evaluation along increasing or slowly moving x a constant-time step.
///
/// Building turns the point types into segment shapes, the "Smooth" types into cubic pieces whose
/// slopes come from their neighbours, and rounds the corners of points with smoothing widths with
/// quadratic or cubic joins. A curve remembers the envelope and version it was built from and
/// rebuilds only when either changed. A curve belongs to one thread at a time: evaluation moves its
/// search hint.
class YEnvelopeCurve
{
public:
    /// End of the last segment: every finite x is served.
    static constexpr double kFarEnd = 1.7e308;

    /// An empty curve, built from nothing.
    YEnvelopeCurve() = default;

    /// Copies the segments, the search state, the range and zeroFromX; the copy counts as built from
    /// nothing, so it evaluates like the source but rebuilds on its next Build.
    YEnvelopeCurve(const YEnvelopeCurve& other);
    YEnvelopeCurve& operator=(const YEnvelopeCurve& other);
    /// The same copy, keeping this curve's room for segments: it allocates only when the other curve
    /// has more segments than that room holds, so a reserved curve can take copies on the audio thread.
    void CopyKeepingRoom(const YEnvelopeCurve& other);
    /// Makes room for a number of segments (never shrinks).
    void ReserveSegments(int32_t count);

    /// Rebuilds the segments from the envelope when force is set or the envelope or its version differ
    /// from the last build (a version of 0 always rebuilds); returns whether it rebuilt. Holds the
    /// envelope's lock (shared) throughout; throws "Could not acquire lock." when it refuses. Always
    /// resets the search hint to segment 0 and the last query to the envelope's MinX. Processing
    /// (useLivePoints false) takes position, value, curvature and smoothing of the first 32 points from
    /// the point cache while the envelope's PointCacheActive is set; editors pass true. Allocates only
    /// while the rows grow beyond what they held (8 points, segments and splines fit inside the curve).
    /// Throws YException "Invalid control point type." for a type outside 0..12; the curve then counts
    /// as built from nothing and evaluates to 0. With lockHeld the caller already holds the
    /// envelope's lock (the audio thread, which only tries it) and Build takes it no more.
    bool Build(const YEnvelope& envelope, bool useLivePoints, bool force, bool lockHeld = false);

    /// Value at x (below kFarEnd); 0 before the first Build. Moves the search hint.
    /// Audio thread; never allocates, never waits.
    double Evaluate(double x) noexcept
    {
        return m_segments.IsEmpty() ? 0.0 : m_segments[SegmentAt(x)].Evaluate(x);
    }

    /// Index of the segment serving x, found from the previous one; stores it and x for the next call.
    /// Audio thread; never allocates, never waits.
    int32_t SegmentAt(double x) noexcept;

    /// out[i] = value at in[i], run by run through the segments' float map kernels (out may be in).
    /// Audio thread; never allocates, never waits.
    void Process(float* out, const float* in, int32_t count) const noexcept
    {
        int32_t segment = 0;
        Process(out, in, count, segment);
    }
    /// The same values, the search for the first one starting at segment (any value: it is held to
    /// the row), which then holds the segment of the last one. A caller that keeps it from block to
    /// block finds a slowly moving input's segment at once; the outputs never depend on it.
    /// Audio thread; never allocates, never waits.
    void Process(float* out, const float* in, int32_t count, int32_t& segment) const noexcept;

    /// out[i] = value at start + i step through the segments' float fill kernels; remembers the x after
    /// the last value (GridEnd). Audio thread; never allocates, never waits.
    void RenderGrid(float* out, double start, double step, int32_t count) noexcept;

    /// The smoothing interval (a, b) of working point f of the last build: widths as fractions of the
    /// way to the neighbours' midpoints (Proportional: of the smaller half-distance), clamped to 0..1.
    void GetSmoothingRange(int32_t f, double& a, double& b) const noexcept;

    /// Frees the rows; the curve counts as built from nothing.
    void Clear();
    /// Makes room for builds from up to points points (their segments, corner joins and splines), so
    /// that rebuilding such curves on the audio thread never allocates. Allocates.
    void ReserveFor(int32_t points);

    /// Number of segments (0 before the first Build).
    int32_t SegmentCount() const noexcept { return m_segments.Count(); }
    /// Segment i, unchecked.
    const YCurveSegment& Segment(int32_t i) const noexcept { return m_segments[i]; }
    /// Index of the segment found last.
    int32_t SearchIndex() const noexcept { return m_searchIndex; }
    /// x of the previous evaluation.
    double LastX() const noexcept { return m_lastX; }
    /// The smallest x from which the curve stays 0; kFarEnd when it does not end at 0 (builds from two
    /// or more points).
    double ZeroFromX() const noexcept { return m_zeroFromX; }
    /// The x after the last value of the last RenderGrid.
    double GridEnd() const noexcept { return m_gridEnd; }
    /// The envelope's x range at the last Build.
    double MinX() const noexcept { return m_minX; }
    double MaxX() const noexcept { return m_maxX; }

private:
    /// A "Smooth 1" or "Smooth 2" segment waiting for its neighbours: its placeholder segment, the type
    /// and four points (the one two before the end point or the first, start, end, and the one after the
    /// end point or the last).
    struct YSplineJob
    {
        int32_t segment;
        int32_t type;
        double x[4];
        double y[4];
    };

    /// Everything but the segments: search hint, range and zeroFromX; the copy counts as built from
    /// nothing.
    void CopySearchStateFrom(const YEnvelopeCurve& other) noexcept;
    void BuildSegments(int32_t n);
    void ResolveSplines();
    void SmoothCorners(int32_t n);
    /// The block forms' search: the segment whose float interval holds x, from segment h (last is
    /// the last segment's index); the interval's lower and upper ceilings.
    [[gnu::always_inline]] inline int32_t CeilingSearch(float x, int32_t h, int32_t last) const noexcept;
    [[gnu::always_inline]] inline float LowCeiling(int32_t h) const noexcept;
    [[gnu::always_inline]] inline float HighCeiling(int32_t h, int32_t last) const noexcept;
    /// Process past a first run (of segment h) shorter than the block.
    [[gnu::noinline]] void MapRuns(float* out, const float* in, int32_t count, int32_t h, int32_t run,
                                   int32_t& segment) const noexcept;

    YSmallArray<YEnvelopePoint, 8> m_points;
    YSmallArray<YSplineJob, 8> m_splineJobs;
    YSmallArray<YCurveSegment, 8> m_segments;
    int32_t m_builtVersion = -1;
    const YEnvelope* m_builtFrom = nullptr;
    double m_lastX = 0.0;
    int32_t m_searchIndex = 0;
    double m_minX = 0.0;
    double m_maxX = 1.0;
    double m_zeroFromX = kFarEnd;
    double m_gridEnd = 0.0;
};
