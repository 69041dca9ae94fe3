#include "generators/envelopes/YEnvelopeCurve.h"

#include "foundation/containers/YMergeSort.h"
#include "foundation/core/YException.h"
#include "foundation/core/YLock.h"
#include "foundation/core/YScopedLock.h"
#include "generators/envelopes/YEnvelope.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{

// Points closer than this in x make a zero-width step instead of a shaped segment.
constexpr double kSameX = 1e-8;
constexpr double kTiny = 1e-10;
// Smoothing widths below this leave a corner as it is.
constexpr double kNoSmoothing = 0.00001;
// The slopes of "Smooth 2" need neighbours at least this far apart.
constexpr double kSplineGap = 1e-6;
// Placeholders of splines end here until they are resolved.
constexpr double kPlaceholderEnd = -YEnvelopeCurve::kFarEnd;

// Lane k all ones when value k of the four at in lies in [low, high) (NaN lies nowhere): below high
// and not below low, so that both tests leave the bounds' registers as they are.
inline __m128 Inside(const float* in, __m128 low, __m128 high) noexcept
{
    const __m128 x = _mm_loadu_ps(in);
    return _mm_andnot_ps(_mm_cmplt_ps(x, low), _mm_cmplt_ps(x, high));
}

// Bit k set when value k of the four at in lies in [low, high).
inline uint32_t InsideMask(const float* in, __m128 low, __m128 high) noexcept
{
    return static_cast<uint32_t>(_mm_movemask_ps(Inside(in, low, high)));
}

// The sixteen values at in, bit k set when value k lies in [low, high).
inline uint32_t InsideMask16(const float* in, __m128 low, __m128 high) noexcept
{
    return InsideMask(in, low, high) | (InsideMask(in + 4, low, high) << 4) | (InsideMask(in + 8, low, high) << 8) |
           (InsideMask(in + 12, low, high) << 12);
}

// Whether every value after in[0] of a block of seventeen or more lies in [low, high): the usual
// block, whose run is then the block. Every value below high (false for a NaN) and the least of
// them not below low, sixteen values per step; the last values are told by the sixteen that end
// the block.
[[gnu::always_inline]] inline bool AllInside(const float* in, int32_t count, __m128 low, __m128 high) noexcept
{
    __m128 below = _mm_castsi128_ps(_mm_set1_epi32(-1));
    __m128 least = _mm_loadu_ps(in + 1);
    const auto sixteen = [&](const float* at) {
        for (int32_t k = 0; k < 16; k += 4)
        {
            const __m128 x = _mm_loadu_ps(at + k);
            below = _mm_and_ps(below, _mm_cmplt_ps(x, high));
            least = _mm_min_ps(least, x);
        }
    };
    // The steps from in + 1 while they start before the last sixteen, then the last sixteen.
    const float* const tail = in + count - 16;
    const float* at = in + 1;
    for (; at < tail; at += 16)
        sixteen(at);
    sixteen(tail);
    return _mm_movemask_ps(below) == 0xF && _mm_movemask_ps(_mm_cmplt_ps(least, low)) == 0;
}

// The length of the run that in[0] starts (always at least 1, even for a NaN) and that the
// following values in [low, high) continue; sixteen values per step. The last values of a block
// of sixteen or more are told by the sixteen that end it (of a shorter one, by eight, four and
// then the four that end it), those among them that the run holds already counted inside.
[[gnu::always_inline]] inline int32_t RunLength(const float* in, int32_t count, float low, float high) noexcept
{
    int32_t run = 1;
    const __m128 lowBound = _mm_set1_ps(low);
    const __m128 highBound = _mm_set1_ps(high);
    // The value-by-value search below gives the same run when every value lies inside.
    if (count >= 17 && AllInside(in, count, lowBound, highBound))
        return count;
    for (; run + 16 <= count; run += 16)
    {
        const __m128 a = Inside(in + run, lowBound, highBound);
        const __m128 b = Inside(in + run + 4, lowBound, highBound);
        const __m128 c = Inside(in + run + 8, lowBound, highBound);
        const __m128 d = Inside(in + run + 12, lowBound, highBound);
        if (_mm_movemask_ps(_mm_and_ps(_mm_and_ps(a, b), _mm_and_ps(c, d))) != 0xF)
        {
            const auto mask = [](__m128 v) { return static_cast<uint32_t>(_mm_movemask_ps(v)); };
            const uint32_t inside = mask(a) | (mask(b) << 4) | (mask(c) << 8) | (mask(d) << 12);
            return run + std::countr_one(inside);
        }
    }
    if (run == count)
        return run;
    if (count >= 16)
    {
        // 1 <= run - from <= 15.
        const int32_t from = count - 16;
        const uint32_t held = (1u << (run - from)) - 1u;
        const uint32_t inside = InsideMask16(in + from, lowBound, highBound) | held;
        return inside == 0xFFFFu ? count : from + std::countr_one(inside);
    }
    if (run + 8 <= count)
    {
        const uint32_t inside = InsideMask(in + run, lowBound, highBound) |
                                (InsideMask(in + run + 4, lowBound, highBound) << 4);
        if (inside != 0xFFu)
            return run + std::countr_one(inside);
        run += 8;
    }
    if (run + 4 <= count)
    {
        const uint32_t inside = InsideMask(in + run, lowBound, highBound);
        if (inside != 0xFu)
            return run + std::countr_one(inside);
        run += 4;
    }
    if (run < count && count >= 4)
    {
        const int32_t from = count - 4;
        const uint32_t held = (1u << (run - from)) - 1u;
        const uint32_t inside = InsideMask(in + from, lowBound, highBound) | held;
        return inside == 0xFu ? count : from + std::countr_one(inside);
    }
    while (run < count && in[run] >= low && in[run] < high)
        ++run;
    return run;
}

// The slope of "Smooth 2" at b between its neighbours a and c: the mean of the two chord slopes,
// but 0 at a valley or a flat point (b not above its lower neighbour), so the curve never dips below
// it, and 0 where a neighbour is missing (repeated) or too close.
double SplineSlope(double xa, double ya, double xb, double yb, double xc, double yc) noexcept
{
    if (std::abs(xa - xb) >= kSplineGap && std::abs(xb - xc) >= kSplineGap && yb - kTiny > std::min(ya, yc))
        return 0.5 * ((yc - yb) / (xc - xb) + (yb - ya) / (xb - xa));
    return 0.0;
}

// Empties a row but keeps its storage, so that rebuilding a curve of the same size allocates nothing.
template <typename Row> void Empty(Row& row)
{
    row.Append(-row.Count(), {});
}

// Grows a row's storage to hold m elements.
template <typename Row> void Reserve(Row& row, int32_t m)
{
    if (row.Capacity() < Row::CapacityFor(m))
        row.SetCapacity(Row::CapacityFor(m));
}

double Clamp01(double w) noexcept
{
    return w > 0.0 ? (w < 1.0 ? w : 1.0) : 0.0;
}

} // namespace

YEnvelopeCurve::YEnvelopeCurve(const YEnvelopeCurve& other)
    : m_segments(other.m_segments), m_lastX(other.m_lastX), m_searchIndex(other.m_searchIndex),
      m_minX(other.m_minX), m_maxX(other.m_maxX), m_zeroFromX(other.m_zeroFromX)
{
}

void YEnvelopeCurve::ReserveSegments(int32_t count)
{
    const int32_t wanted = decltype(m_segments)::CapacityFor(count);
    if (wanted > m_segments.Capacity())
        m_segments.SetCapacity(wanted);
}

void YEnvelopeCurve::CopyKeepingRoom(const YEnvelopeCurve& other)
{
    if (this == &other)
        return;
    if (other.m_segments.Count() > m_segments.Capacity())
    {
        *this = other;
        return;
    }
    while (m_segments.Count() > 0)
        m_segments.RemoveAt(m_segments.Count() - 1, false);
    for (const YCurveSegment& segment : other.m_segments)
        m_segments.Add(segment);
    CopySearchStateFrom(other);
}

void YEnvelopeCurve::CopySearchStateFrom(const YEnvelopeCurve& other) noexcept
{
    m_lastX = other.m_lastX;
    m_searchIndex = other.m_searchIndex;
    m_minX = other.m_minX;
    m_maxX = other.m_maxX;
    m_zeroFromX = other.m_zeroFromX;
    m_builtVersion = -1;
    m_builtFrom = nullptr;
}

YEnvelopeCurve& YEnvelopeCurve::operator=(const YEnvelopeCurve& other)
{
    if (this != &other)
    {
        m_segments = other.m_segments;
        CopySearchStateFrom(other);
    }
    return *this;
}

bool YEnvelopeCurve::Build(const YEnvelope& envelope, bool useLivePoints, bool force, bool lockHeld)
{
    // Held to the end, so the points cannot change under the build (an editor holds it exclusively).
    YScopedLock hold(lockHeld ? nullptr : envelope.GetLock(), true, YLock::kShared);
    m_searchIndex = 0;
    m_lastX = envelope.MinX();
    m_minX = envelope.MinX();
    m_maxX = envelope.MaxX();
    if (!force && envelope.Version() != 0 && envelope.Version() == m_builtVersion && &envelope == m_builtFrom)
        return false;
    // Until the row is complete the curve counts as built from nothing, so a build that throws is
    // redone by the next Build. The rows keep their storage: rebuilding a curve of the same size
    // allocates nothing.
    m_builtVersion = -1;
    m_builtFrom = nullptr;
    m_zeroFromX = kFarEnd;
    Empty(m_segments);
    Empty(m_splineJobs);
    Empty(m_points);
    const int32_t n = envelope.PointCount();
    if (n == 0)
        m_segments.Add(YCurveSegment::Constant((envelope.MaxY() + envelope.MinY()) / 2.0, kFarEnd));
    else if (n == 1)
        m_segments.Add(YCurveSegment::Constant(envelope.Point(0).y, kFarEnd));
    else
    {
        Reserve(m_points, n);
        for (int32_t i = 0; i < n; ++i)
            m_points.Add(envelope.Point(i));
        if (!useLivePoints && envelope.IsPointCacheActive())
        {
            // Published points move through their parameters: positions, values, curvatures and
            // smoothing come from the cache; flags and types stay the live points'.
            const int32_t cached = std::min(n, YEnvelope::kPointCacheSize);
            bool ordered = true;
            for (int32_t i = 0; i < cached; ++i)
            {
                const YEnvelopePoint& from = envelope.CachedPoint(i);
                YEnvelopePoint& to = m_points[i];
                to.x = from.x;
                to.y = from.y;
                to.c = from.c;
                to.SmoothX1 = from.SmoothX1;
                to.SmoothX2 = from.SmoothX2;
                if (i > 0 && to.x < m_points[i - 1].x)
                    ordered = false;
            }
            if (n > cached && m_points[cached].x < m_points[cached - 1].x)
                ordered = false;
            if (!ordered)
                YMergeSort(m_points.Data(), n, [](const YEnvelopePoint& left, const YEnvelopePoint& right) {
                    return YEnvelope::TakesRight(left, right);
                });
        }
        try
        {
            BuildSegments(n);
        }
        catch (...)
        {
            Empty(m_segments);
            throw;
        }
        ResolveSplines();
        SmoothCorners(n);
    }
    m_builtVersion = envelope.Version();
    m_builtFrom = &envelope;
    return true;
}

void YEnvelopeCurve::BuildSegments(int32_t n)
{
    Reserve(m_segments, n + 1);
    m_segments.Add(YCurveSegment::Constant(m_points[0].y, m_points[0].x));
    for (int32_t i = 1; i < n; ++i)
    {
        const YEnvelopePoint& p = m_points[i - 1];
        const YEnvelopePoint& q = m_points[i];
        if (std::abs(q.x - p.x) <= kSameX)
        {
            // A zero-width piece: the value jumps at q.
            m_segments.Add(YCurveSegment::Constant(p.y, q.x));
            continue;
        }
        const YEnvelopePointTypeInfo* info = YEnvelopePoint::TypeInfo(p.type);
        if (info == nullptr)
            throw YException("Invalid control point type.");
        const bool integral = (p.flags & YEnvelopePoint::kIntegralCurvature) != 0;
        switch (p.type)
        {
        case YEnvelopePoint::kStairs:
            m_segments.Add(YCurveSegment::Stairs(p, q, p.c, integral));
            continue;
        case YEnvelopePoint::kPulses:
            m_segments.Add(YCurveSegment::Pulses(p, q, p.c, integral));
            continue;
        case YEnvelopePoint::kSaw:
            m_segments.Add(YCurveSegment::Saw(p, q, p.c, integral));
            continue;
        case YEnvelopePoint::kTriangles:
            m_segments.Add(YCurveSegment::Triangles(p, q, p.c, integral));
            continue;
        case YEnvelopePoint::kSines:
            m_segments.Add(YCurveSegment::Sines(p, q, p.c, integral));
            continue;
        case YEnvelopePoint::kSmooth1:
        case YEnvelopePoint::kSmooth2:
        {
            const YEnvelopePoint& before = m_points[std::max(i - 2, 0)];
            const YEnvelopePoint& after = m_points[std::min(i + 1, n - 1)];
            YSplineJob job{m_segments.Count(), p.type, {before.x, p.x, q.x, after.x}, {before.y, p.y, q.y, after.y}};
            m_splineJobs.Add(job);
            m_segments.Add(YCurveSegment::Constant(0.0, kPlaceholderEnd));
            continue;
        }
        default:
            break;
        }
        const bool curved = (info->usesCx && std::abs(p.cx) >= kTiny) || (info->usesC && std::abs(p.c) >= kTiny);
        if (std::abs(q.y - p.y) < kTiny)
            m_segments.Add(YCurveSegment::Constant(p.y, q.x));
        else if (!curved)
            m_segments.Add(YCurveSegment::Linear(p, q));
        else if (p.type == YEnvelopePoint::kMode1)
            m_segments.Add(YCurveSegment::Quadratic(p, q, p.c));
        else if (p.type == YEnvelopePoint::kMode2)
            m_segments.Add(YCurveSegment::Quartic(p, q, p.c));
        else if (p.type == YEnvelopePoint::kMode3)
            m_segments.Add(YCurveSegment::Power(p, q, p.c));
        else if (p.type == YEnvelopePoint::kFree1)
            m_segments.Add(YCurveSegment::Free(p, q, p.cx, p.c));
        else if (p.type == YEnvelopePoint::kDouble1)
            m_segments.Add(YCurveSegment::DoubleQuartic(p, q, p.c));
        else
            m_segments.Add(YCurveSegment::DoublePower(p, q, p.c));
    }
    m_segments.Add(YCurveSegment::Constant(m_points[n - 1].y, kFarEnd));
}

void YEnvelopeCurve::ResolveSplines()
{
    // In the order they were made, so that a spline's left neighbour is always final.
    for (const YSplineJob& job : m_splineJobs)
    {
        const double xb = job.x[1];
        const double xc = job.x[2];
        double s1 = 0.0;
        double s2 = 0.0;
        if (job.type == YEnvelopePoint::kSmooth1)
        {
            // Continue the slopes of shaped neighbours; a neighbouring spline counts as flat.
            s1 = m_segments[job.segment - 1].SlopeLeft(xb);
            const YCurveSegment& right = m_segments[job.segment + 1];
            s2 = right.End() == kPlaceholderEnd ? 0.0 : right.SlopeRight(xc);
        }
        else
        {
            s1 = SplineSlope(job.x[0], job.y[0], xb, job.y[1], xc, job.y[2]);
            s2 = SplineSlope(xb, job.y[1], xc, job.y[2], job.x[3], job.y[3]);
        }
        m_segments[job.segment] = YCurveSegment::Cubic(xb, job.y[1], s1, xc, job.y[2], s2);
    }
}

void YEnvelopeCurve::SmoothCorners(int32_t n)
{
    m_zeroFromX = kFarEnd;
    bool nonzero = false;
    for (int32_t f = n - 1; f >= 0; --f)
    {
        const YEnvelopePoint& p = m_points[f];
        if ((f > 0 && std::abs(p.x - m_points[f - 1].x) <= kSameX) ||
            (f < n - 1 && std::abs(m_points[f + 1].x - p.x) <= kSameX))
            continue;
        nonzero = nonzero || std::abs(p.y) >= kTiny;
        if (!nonzero)
            m_zeroFromX = p.x;
        if (!(std::abs(p.SmoothX2) >= kNoSmoothing || std::abs(p.SmoothX1) >= kNoSmoothing))
            continue;
        double a = 0.0;
        double b = 0.0;
        GetSmoothingRange(f, a, b);
        // Negative widths count as none: there is no interval to round over.
        if (!(b - a > kTiny))
            continue;
        // Segment f ends at the point, segment f + 1 starts there.
        const double ya = m_segments[f].Evaluate(a);
        const double yb = m_segments[f + 1].Evaluate(b);
        if (std::abs(ya - yb) < kTiny && std::abs(ya - p.y) < kTiny)
            continue;
        const double sa = m_segments[f].SlopeLeft(a);
        const double sb = m_segments[f + 1].SlopeRight(b);
        bool quadratic = false;
        double d = 0.0;
        if (p.smoothingType == 0 && std::abs(sa - sb) >= kTiny)
        {
            // Distance from a to where the two tangents cross; inside the interval the join is the
            // quadratic Bezier curve over that crossing.
            d = ((ya - yb) + (b - a) * sb) / (sb - sa);
            quadratic = d >= kTiny && d <= (b - kTiny) - a;
        }
        const YCurveSegment join = quadratic ? YCurveSegment::Bezier(a, ya, a + d, ya + sa * d, b, yb)
                                             : YCurveSegment::Cubic(a, ya, sa, b, yb, sb);
        m_segments.InsertAt(std::min(f + 1, m_segments.Count()), join);
        m_segments[f].SetEnd(a);
        nonzero = nonzero || std::abs(yb) >= kTiny;
        if (!nonzero)
            m_zeroFromX = b;
    }
}

void YEnvelopeCurve::GetSmoothingRange(int32_t f, double& a, double& b) const noexcept
{
    const int32_t n = m_points.Count();
    const YEnvelopePoint& p = m_points[f];
    const double x = p.x;
    // Widths beyond 0..1 would carry a join past the midpoint into a neighbour's.
    const double w1 = Clamp01(p.SmoothX1);
    const double w2 = (p.flags & YEnvelopePoint::kLockSides) != 0 ? w1 : Clamp01(p.SmoothX2);
    double left, right;
    YEnvelope::SmoothingBounds(p, f > 0 ? &m_points[f - 1] : nullptr, f < n - 1 ? &m_points[f + 1] : nullptr, left,
                               right);
    a = x + (left - x) * w1;
    b = x + (right - x) * w2;
}

int32_t YEnvelopeCurve::SegmentAt(double x) noexcept
{
    int32_t h = m_searchIndex;
    // Written so that a NaN as the previous query also searches back: a NaN leaves the hint on the
    // last segment, and the next finite query must not stay there.
    if (!(x >= m_lastX))
        while (h > 0 && x < m_segments[h - 1].End())
            --h;
    const int32_t last = m_segments.Count() - 1;
    // The last segment ends at kFarEnd; the bound also keeps a NaN or infinite query inside the row.
    while (h < last && !(x < m_segments[h].End()))
        ++h;
    m_searchIndex = h;
    m_lastX = x;
    return h;
}

void YEnvelopeCurve::Process(float* out, const float* in, int32_t count, int32_t& segment) const noexcept
{
    const int32_t last = m_segments.Count() - 1;
    if (last < 0)
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = 0.0f;
        return;
    }
    int32_t h = std::clamp(segment, 0, last);
    if (count <= 0)
    {
        segment = h;
        return;
    }
    // An input that moves slowly stays in one segment for the whole block: its first run is the
    // block, and the block takes the segment's map alone. A first input inside the last block's
    // segment is what the search would find there (both of its loops stop at once).
    float low = LowCeiling(h);
    float high = HighCeiling(h, last);
    if (!(in[0] >= low && in[0] < high))
    {
        h = CeilingSearch(in[0], h, last);
        low = LowCeiling(h);
        high = HighCeiling(h, last);
    }
    const int32_t run = RunLength(in, count, low, high);
    if (run < count)
    {
        MapRuns(out, in, count, h, run, segment);
        return;
    }
    segment = h;
    m_segments[h].MapFloat(out, in, count);
}

int32_t YEnvelopeCurve::CeilingSearch(float x, int32_t h, int32_t last) const noexcept
{
    // Float inputs are told from the segments' ends by the ends' float ceilings. The ceilings never
    // fall along the row, so the search ends at the first segment whose ceiling lies above x
    // wherever it starts.
    while (h > 0 && x < m_segments[h - 1].EndCeiling())
        --h;
    while (h < last && !(x < m_segments[h].EndCeiling()))
        ++h;
    return h;
}

float YEnvelopeCurve::LowCeiling(int32_t h) const noexcept
{
    return h > 0 ? m_segments[h - 1].EndCeiling() : std::numeric_limits<float>::lowest();
}

float YEnvelopeCurve::HighCeiling(int32_t h, int32_t last) const noexcept
{
    return h < last ? m_segments[h].EndCeiling() : std::numeric_limits<float>::infinity();
}

void YEnvelopeCurve::MapRuns(float* out, const float* in, int32_t count, int32_t h, int32_t run,
                             int32_t& segment) const noexcept
{
    // Run by run from the first one, segment h's: each next run's segment is searched from the last.
    const int32_t last = m_segments.Count() - 1;
    m_segments[h].MapFloat(out, in, run);
    for (int32_t i = run; i < count; i += run)
    {
        h = CeilingSearch(in[i], h, last);
        run = RunLength(in + i, count - i, LowCeiling(h), HighCeiling(h, last));
        m_segments[h].MapFloat(out + i, in + i, run);
    }
    segment = h;
}

void YEnvelopeCurve::RenderGrid(float* out, double start, double step, int32_t count) noexcept
{
    double x = start;
    const int32_t last = m_segments.Count() - 1;
    if (last < 0)
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = 0.0f;
        m_gridEnd = start + count * step;
        return;
    }
    int32_t h = 0;
    while (h < last && !(x < m_segments[h].End()))
        ++h;
    int32_t done = 0;
    while (done < count)
    {
        const int32_t remaining = count - done;
        int32_t k = remaining;
        if (h < last)
        {
            // The grid points left of the segment's end; a step that is 0, negative or NaN never leaves it.
            const double q = std::ceil((m_segments[h].End() - x) / step);
            if (q >= 0.0 && q < static_cast<double>(remaining))
                k = static_cast<int32_t>(q);
        }
        m_segments[h].FillFloat(out + done, x, step, k);
        x += k * step;
        done += k;
        if (k < remaining)
            ++h;
    }
    m_gridEnd = x;
}

void YEnvelopeCurve::ReserveFor(int32_t points)
{
    if (points <= 0)
        return;
    Reserve(m_points, points);
    Reserve(m_splineJobs, points);
    // Every point may add a smoothing join beside its own segment, and the curve has an end piece
    // on either side.
    Reserve(m_segments, 2 * points + 2);
}

void YEnvelopeCurve::Clear()
{
    m_segments.Clear();
    m_splineJobs.Clear();
    m_points.Clear();
    m_builtFrom = nullptr;
    m_builtVersion = -1;
}
