#include "generators/envelopes/YEnvelopeCurve.h"

#include "foundation/core/YException.h"
#include "generators/envelopes/YEnvelope.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{

// Points closer than this in x make a zero-width step instead of a shaped segment.
constexpr double kSameX = 1e-8;
constexpr double kTiny = 1e-10;

// The smallest float at or above v (+infinity above the largest float). For every float x, x >= v
// exactly when x >= FloatCeiling(v), and x < v exactly when x < FloatCeiling(v): a run of float
// inputs is told from segment bounds in double by float comparisons.
float FloatCeiling(double v) noexcept
{
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v)
        f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

// The length of the run that in[0] starts (always at least 1, even for a NaN) and that the
// following values in [low, high) continue; four values per comparison.
int32_t RunLength(const float* in, int32_t count, float low, float high) noexcept
{
    int32_t run = 1;
    const __m128 lowBound = _mm_set1_ps(low);
    const __m128 highBound = _mm_set1_ps(high);
    for (; run + 4 <= count; run += 4)
    {
        const __m128 x = _mm_loadu_ps(in + run);
        const int32_t inside = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(x, lowBound), _mm_cmplt_ps(x, highBound)));
        if (inside != 0xF)
            return run + std::countr_one(static_cast<uint32_t>(inside));
    }
    while (run < count && in[run] >= low && in[run] < high)
        ++run;
    return run;
}

} // namespace

YEnvelopeCurve::YEnvelopeCurve(const YEnvelopeCurve& other)
    : m_segments(other.m_segments), m_lastX(other.m_lastX), m_searchIndex(other.m_searchIndex),
      m_minX(other.m_minX), m_maxX(other.m_maxX)
{
}

YEnvelopeCurve& YEnvelopeCurve::operator=(const YEnvelopeCurve& other)
{
    if (this != &other)
    {
        m_segments = other.m_segments;
        m_lastX = other.m_lastX;
        m_searchIndex = other.m_searchIndex;
        m_minX = other.m_minX;
        m_maxX = other.m_maxX;
        m_builtVersion = -1;
        m_builtFrom = nullptr;
    }
    return *this;
}

bool YEnvelopeCurve::Build(const YEnvelope& envelope, bool /*useLivePoints*/, bool force)
{
    m_searchIndex = 0;
    m_lastX = envelope.MinX();
    m_minX = envelope.MinX();
    m_maxX = envelope.MaxX();
    if (!force && envelope.Version() != 0 && envelope.Version() == m_builtVersion && &envelope == m_builtFrom)
        return false;
    // A build that throws leaves the curve built from nothing, so the next Build starts afresh.
    m_builtVersion = -1;
    m_builtFrom = nullptr;
    m_segments.clear();
    const int32_t n = envelope.PointCount();
    if (n == 0)
        m_segments.push_back(YCurveSegment::Constant((envelope.MaxY() + envelope.MinY()) / 2.0, kFarEnd));
    else if (n == 1)
        m_segments.push_back(YCurveSegment::Constant(envelope.Point(0).y, kFarEnd));
    else
    {
        m_segments.reserve(static_cast<std::size_t>(n) + 1);
        m_segments.push_back(YCurveSegment::Constant(envelope.Point(0).y, envelope.Point(0).x));
        for (int32_t i = 1; i < n; ++i)
        {
            const YEnvelopePoint& p = envelope.Point(i - 1);
            const YEnvelopePoint& q = envelope.Point(i);
            if (p.type < 0 || p.type > YEnvelopePoint::kSines)
            {
                m_segments.clear();
                throw YException("Invalid control point type.");
            }
            if (std::abs(q.x - p.x) <= kSameX || std::abs(q.y - p.y) < kTiny)
            {
                m_segments.push_back(YCurveSegment::Constant(p.y, q.x));
                continue;
            }
            const bool curved = std::abs(p.c) >= kTiny;
            if (curved && p.type == YEnvelopePoint::kMode1)
                m_segments.push_back(YCurveSegment::Quadratic(p, q, p.c));
            else if (curved && p.type == YEnvelopePoint::kMode2)
                m_segments.push_back(YCurveSegment::Quartic(p, q, p.c));
            else if (curved && p.type == YEnvelopePoint::kMode3)
                m_segments.push_back(YCurveSegment::Power(p, q, p.c));
            else
                m_segments.push_back(YCurveSegment::Linear(p, q));
        }
        m_segments.push_back(YCurveSegment::Constant(envelope.Point(n - 1).y, kFarEnd));
    }
    m_builtVersion = envelope.Version();
    m_builtFrom = &envelope;
    return true;
}

int32_t YEnvelopeCurve::SegmentAt(double x) noexcept
{
    int32_t h = m_searchIndex;
    // Written so that a NaN as the previous query also searches back: a NaN leaves the hint on the
    // last segment, and the next finite query must not stay there.
    if (!(x >= m_lastX))
        while (h > 0 && x < m_segments[static_cast<std::size_t>(h - 1)].end)
            --h;
    const int32_t last = static_cast<int32_t>(m_segments.size()) - 1;
    // The last segment ends at kFarEnd; the bound also keeps a NaN or infinite query inside the row.
    while (h < last && !(x < m_segments[static_cast<std::size_t>(h)].end))
        ++h;
    m_searchIndex = h;
    m_lastX = x;
    return h;
}

void YEnvelopeCurve::Process(float* out, const float* in, int32_t count) const noexcept
{
    const int32_t last = static_cast<int32_t>(m_segments.size()) - 1;
    if (last < 0)
        return;
    int32_t h = 0;
    int32_t i = 0;
    while (i < count)
    {
        const double x = in[i];
        while (h > 0 && x < m_segments[static_cast<std::size_t>(h - 1)].end)
            --h;
        while (h < last && !(x < m_segments[static_cast<std::size_t>(h)].end))
            ++h;
        const double low = h > 0 ? m_segments[static_cast<std::size_t>(h - 1)].end : -kFarEnd;
        const double high = h < last ? m_segments[static_cast<std::size_t>(h)].end : kFarEnd * 2.0;
        const int32_t run = RunLength(in + i, count - i, FloatCeiling(low), FloatCeiling(high));
        m_segments[static_cast<std::size_t>(h)].MapFloat(out + i, in + i, run);
        i += run;
    }
}

void YEnvelopeCurve::Clear()
{
    m_segments.clear();
    m_segments.shrink_to_fit();
    m_builtFrom = nullptr;
    m_builtVersion = -1;
}
