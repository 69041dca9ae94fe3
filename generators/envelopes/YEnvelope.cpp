#include "generators/envelopes/YEnvelope.h"

#include "foundation/core/YGlobalRandom.h"

#include "generators/envelopes/YEnvelopeCurve.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kSamePosition = 1e-10;

// The versions of different envelopes must almost never meet, so each starts from a draw of the
// framework's random generator.
int32_t DrawVersion()
{
    const uint32_t draw = YGlobalRandom::Next();
    return draw == 0xFFFFFFFFu ? 0 : static_cast<int32_t>(draw);
}

// True when the right candidate must come before the left one.
bool TakeRight(const YEnvelopePoint& left, const YEnvelopePoint& right)
{
    const double d = left.x - right.x;
    if (d < -kSamePosition)
        return false;
    if (d > kSamePosition)
        return true;
    return right.IsFullyFixed() && !left.IsFullyFixed();
}

bool Pinned(const YEnvelopePoint& p)
{
    return (p.flags & (YEnvelopePoint::kFixedX | YEnvelopePoint::kLocked)) != 0;
}

} // namespace

YEnvelope::YEnvelope() : m_version(DrawVersion()) {}

YEnvelope::~YEnvelope() = default;

YEnvelope::YEnvelope(const YEnvelope& other)
    : m_assignable(other.m_assignable), m_drawingMode(other.m_drawingMode), m_snapToGridX(other.m_snapToGridX),
      m_snapToGridY(other.m_snapToGridY), m_overrideUnitsX(other.m_overrideUnitsX),
      m_overrideUnitsY(other.m_overrideUnitsY), m_version(other.m_version), m_minX(other.m_minX),
      m_maxX(other.m_maxX), m_minY(other.m_minY), m_maxY(other.m_maxY), m_lock(other.m_lock),
      m_rangesStored(other.m_rangesStored)
{
    m_points.reserve(other.m_points.size());
    for (const auto& p : other.m_points)
        m_points.push_back(std::make_unique<YEnvelopePoint>(*p));
}

YEnvelope& YEnvelope::operator=(const YEnvelope& other)
{
    if (this == &other)
        return *this;
    std::vector<std::unique_ptr<YEnvelopePoint>> points;
    points.reserve(other.m_points.size());
    for (const auto& p : other.m_points)
        points.push_back(std::make_unique<YEnvelopePoint>(*p));
    m_points = std::move(points);
    m_minX = other.m_minX;
    m_maxX = other.m_maxX;
    m_minY = other.m_minY;
    m_maxY = other.m_maxY;
    m_overrideUnitsX = other.m_overrideUnitsX;
    m_overrideUnitsY = other.m_overrideUnitsY;
    m_drawingMode = other.m_drawingMode;
    m_snapToGridX = other.m_snapToGridX;
    m_snapToGridY = other.m_snapToGridY;
    m_rangesStored = other.m_rangesStored;
    // The copy is the destination's own curve: its owner decides whether it is published.
    m_assignable = true;
    m_version = DrawVersion();
    return *this;
}

void YEnvelope::Reset(double a, double b)
{
    m_points.clear();
    BumpVersion();
    auto first = std::make_unique<YEnvelopePoint>(m_minX, a);
    auto last = std::make_unique<YEnvelopePoint>(m_maxX, b);
    first->flags |= YEnvelopePoint::kFixedX;
    last->flags |= YEnvelopePoint::kFixedX;
    m_points.push_back(std::move(first));
    m_points.push_back(std::move(last));
    BumpVersion();
}

YEnvelopePoint& YEnvelope::AddPoint(std::unique_ptr<YEnvelopePoint> point)
{
    m_points.push_back(std::move(point));
    return *m_points.back();
}

YEnvelopePoint& YEnvelope::AddPoint(const YEnvelopePoint& point)
{
    if (m_spare.empty())
        return AddPoint(std::make_unique<YEnvelopePoint>(point));
    std::unique_ptr<YEnvelopePoint> kept = std::move(m_spare.back());
    m_spare.pop_back();
    *kept = point;
    return AddPoint(std::move(kept));
}

void YEnvelope::ReservePoints(int32_t count)
{
    if (count <= 0)
        return;
    const std::size_t n = static_cast<std::size_t>(count);
    m_points.reserve(n);
    m_sortScratch.reserve(n);
    m_spare.reserve(n);
    while (m_points.size() + m_spare.size() < n)
        m_spare.push_back(std::make_unique<YEnvelopePoint>());
}

void YEnvelope::KeepSpare(std::unique_ptr<YEnvelopePoint> point)
{
    m_spare.push_back(std::move(point));
}

void YEnvelope::DeleteAllPoints()
{
    m_spare.reserve(m_spare.size() + m_points.size());
    for (std::unique_ptr<YEnvelopePoint>& point : m_points)
        KeepSpare(std::move(point));
    m_points.clear();
}

void YEnvelope::SortPoints()
{
    // Bottom-up merge sort of the pointers: stable, with the fully-fixed-first rule for equal x.
    const std::size_t n = m_points.size();
    if (n < 2)
        return;
    m_sortScratch.resize(n);
    auto* from = &m_points;
    auto* to = &m_sortScratch;
    for (std::size_t width = 1; width < n; width *= 2)
    {
        for (std::size_t start = 0; start < n; start += 2 * width)
        {
            const std::size_t mid = std::min(start + width, n);
            const std::size_t end = std::min(start + 2 * width, n);
            std::size_t a = start;
            std::size_t b = mid;
            std::size_t out = start;
            while (a < mid && b < end)
                (*to)[out++] = TakeRight(*(*from)[a], *(*from)[b]) ? std::move((*from)[b++]) : std::move((*from)[a++]);
            while (a < mid)
                (*to)[out++] = std::move((*from)[a++]);
            while (b < end)
                (*to)[out++] = std::move((*from)[b++]);
        }
        std::swap(from, to);
    }
    if (from != &m_points)
        m_points.swap(m_sortScratch);
    // Only emptied places are left in the scratch; its room stays for the next sort.
    m_sortScratch.clear();
}

void YEnvelope::LimitPoints()
{
    bool decreased = false;
    double previous = 0.0;
    for (std::size_t i = 0; i < m_points.size(); ++i)
    {
        YEnvelopePoint& p = *m_points[i];
        p.x = std::max(std::min(p.x, m_maxX), m_minX);
        p.y = std::max(std::min(p.y, m_maxY), m_minY);
        if (i > 0 && p.x < previous)
            decreased = true;
        previous = p.x;
    }
    const std::size_t n = m_points.size();
    if (n >= 2)
    {
        for (std::size_t i = 1; i < n; ++i)
        {
            YEnvelopePoint& p = *m_points[i];
            if (Pinned(p))
                continue;
            const YEnvelopePoint& before = *m_points[i - 1];
            const double bound = before.x + (Pinned(before) ? kSamePosition : 0.0);
            p.x = std::max(p.x, bound);
        }
        for (std::size_t i = n - 1; i-- > 0;)
        {
            YEnvelopePoint& p = *m_points[i];
            if (Pinned(p))
                continue;
            const YEnvelopePoint& after = *m_points[i + 1];
            const double bound = after.x - (Pinned(after) ? kSamePosition : 0.0);
            p.x = std::min(p.x, bound);
        }
    }
    if (decreased)
        SortPoints();
}

void YEnvelope::RemoveDuplicatePoints()
{
    std::size_t i = 1;
    while (i < m_points.size())
    {
        const YEnvelopePoint& before = *m_points[i - 1];
        const YEnvelopePoint& p = *m_points[i];
        if (std::abs(p.x - before.x) <= kSamePosition && std::abs(p.y - before.y) <= kSamePosition)
        {
            KeepSpare(std::move(m_points[i]));
            m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
            ++i;
    }
}

double YEnvelope::Evaluate(double x) const
{
    YEnvelopeCurve curve;
    curve.Build(*this, false, false);
    return curve.Evaluate(x);
}

void YEnvelope::BumpVersion() noexcept
{
    if (m_version < 0)
        m_version = 0;
    else
        m_version = static_cast<int32_t>(static_cast<uint32_t>(m_version) + 1u);
}
