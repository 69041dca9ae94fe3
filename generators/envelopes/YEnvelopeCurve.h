#pragma once

#include "generators/envelopes/YCurveSegment.h"

#include <cstdint>
#include <vector>

class YEnvelope;

/// An envelope made cheap to evaluate: a row of segments, each valid up to its end x, with a search
/// hint that makes evaluation along increasing or slowly moving x a constant-time step.
///
/// A curve remembers the envelope and version it was built from and rebuilds only when either
/// changed. A curve belongs to one thread at a time: evaluation moves its search hint.
class YEnvelopeCurve
{
public:
    /// End of the last segment: every finite x is served.
    static constexpr double kFarEnd = 1.7e308;

    /// An empty curve, built from nothing.
    YEnvelopeCurve() = default;

    /// Copies the segments, the search state and the range; the copy counts as built from nothing, so
    /// it evaluates like the source but rebuilds on its next Build.
    YEnvelopeCurve(const YEnvelopeCurve& other);
    YEnvelopeCurve& operator=(const YEnvelopeCurve& other);

    /// Rebuilds the segments from the envelope when force is set or the envelope or its version differ
    /// from the last build (a version of 0 always rebuilds); returns whether it rebuilt. Always resets
    /// the search hint to segment 0 and the last query to the envelope's MinX. useLivePoints is accepted
    /// for the editors' calls; the curve always reads the live points. Allocates when the segment row
    /// grows. Throws YException "Invalid control point type." for a type outside 0..12.
    bool Build(const YEnvelope& envelope, bool useLivePoints, bool force);

    /// Value at x (below kFarEnd). Moves the search hint. Audio thread; never allocates, never waits.
    double Evaluate(double x) noexcept { return m_segments[static_cast<std::size_t>(SegmentAt(x))].Evaluate(x); }

    /// Index of the segment serving x, found from the previous one; stores it and x for the next call.
    /// Audio thread; never allocates, never waits.
    int32_t SegmentAt(double x) noexcept;

    /// out[i] = value at in[i], run by run through the segments. Audio thread; never allocates, never waits.
    void Process(float* out, const float* in, int32_t count) const noexcept;

    /// Frees the segments; the curve counts as built from nothing.
    void Clear();

    /// Number of segments (0 before the first Build).
    int32_t SegmentCount() const noexcept { return static_cast<int32_t>(m_segments.size()); }
    /// Segment i, unchecked.
    const YCurveSegment& Segment(int32_t i) const noexcept { return m_segments[static_cast<std::size_t>(i)]; }
    /// Index of the segment found last.
    int32_t SearchIndex() const noexcept { return m_searchIndex; }
    /// x of the previous evaluation.
    double LastX() const noexcept { return m_lastX; }

private:
    std::vector<YCurveSegment> m_segments;
    int32_t m_builtVersion = -1;
    const YEnvelope* m_builtFrom = nullptr;
    double m_lastX = 0.0;
    int32_t m_searchIndex = 0;
    double m_minX = 0.0;
    double m_maxX = 1.0;
};
