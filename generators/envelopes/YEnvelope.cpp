/*
 * Keeps the breakpoints of an envelope as a row of owned point objects, with editing, ordering,
 * range limiting, lookup and smoothing geometry on top. Objects taken out of the row normally move
 * to a spare row, and adding by value draws on that row before it allocates. LimitPoints brings
 * positions and values into the range and restores the order by x that the lookup relies on. A
 * value copy of the first points and a version number stand beside the row: whole-curve operations
 * such as Reset, Normalize, Scale and Move renew both, while adding, inserting or removing single
 * points touches neither.
 */
#include "generators/envelopes/YEnvelope.h"

#include "foundation/core/YGlobalRandom.h"

#include "generators/envelopes/YEnvelopeCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Serves both as the tolerance for "same x" or "same y" and as the gap kept between a free point
// and a pinned neighbour.
constexpr double kSamePosition = 1e-10;

// Grows a row's storage to hold m elements.
template <typename Row> void Reserve(Row& row, int32_t m)
{
    // Capacity is only ever raised here, so storage reserved earlier is kept and later adds within
    // it need no heap.
    if (row.Capacity() < Row::CapacityFor(m))
        row.SetCapacity(Row::CapacityFor(m));
}

// Either flag alone pins a point's x; the tie rule in TakesRight asks IsFullyFixed instead.
bool Pinned(const YEnvelopePoint& p)
{
    return (p.flags & (YEnvelopePoint::kFixedX | YEnvelopePoint::kLocked)) != 0;
}

} // namespace

int32_t YEnvelope::DrawVersion() noexcept
{
    // A draw of 0xFFFFFFFF would become -1, which is never handed out as a version, so it turns
    // into 0. Other draws with the top bit set give negative versions.
    const uint32_t draw = YGlobalRandom::Next();
    return draw == 0xFFFFFFFFu ? 0 : static_cast<int32_t>(draw);
}

YEnvelope::YEnvelope() : m_version(DrawVersion()) {}

YEnvelope::YEnvelope(int32_t version) : m_version(version == -1 ? 0 : version) {}

YEnvelope::~YEnvelope()
{
    // Each point object is owned by exactly one of the two rows, so both must be cleared. The sort
    // scratch only borrows pointers and owns nothing.
    m_points.Clear(false, true);
    m_spare.Clear(false, true);
}

// Construction duplicates the source's state, including version, lock, assignable mark and all
// flags; assignment is stricter and takes only some of these.
YEnvelope::YEnvelope(const YEnvelope& other)
    : m_baseY(other.m_baseY), m_overrideUnitsX(other.m_overrideUnitsX), m_overrideUnitsY(other.m_overrideUnitsY),
      m_snapToGridX(other.m_snapToGridX), m_snapToGridY(other.m_snapToGridY), m_drawingMode(other.m_drawingMode),
      m_assignable(other.m_assignable), m_version(other.m_version), m_lock(other.m_lock), m_minX(other.m_minX),
      m_maxX(other.m_maxX), m_minY(other.m_minY), m_maxY(other.m_maxY), m_flags(other.m_flags)
{
    CopyPoints(other);
    std::copy(std::begin(other.m_pointCache), std::end(other.m_pointCache), std::begin(m_pointCache));
}

YEnvelope& YEnvelope::operator=(const YEnvelope& other)
{
    if (this == &other)
        return *this;
    // Runs before the other fields are taken over; the destination's old points go to its spare
    // row and are reused for the copies. m_lock stays the destination's own.
    CopyPoints(other);
    m_minX = other.m_minX;
    m_maxX = other.m_maxX;
    m_minY = other.m_minY;
    m_maxY = other.m_maxY;
    m_baseY = other.m_baseY;
    m_overrideUnitsX = other.m_overrideUnitsX;
    m_overrideUnitsY = other.m_overrideUnitsY;
    m_drawingMode = other.m_drawingMode;
    m_snapToGridX = other.m_snapToGridX;
    m_snapToGridY = other.m_snapToGridY;
    // The copy is the destination's own curve: its owner decides whether it is published.
    m_flags = static_cast<uint8_t>(other.m_flags & (kSpareFlag | kRangesStored | kParameterEditsToCache));
    m_assignable = true;
    std::copy(std::begin(other.m_pointCache), std::end(other.m_pointCache), std::begin(m_pointCache));
    // The content changed, so the destination gets a freshly drawn number and not the source's.
    m_version = DrawVersion();
    return *this;
}

// Leaves two points at the ends of the x range, both with a fixed x, so EnforceOrder never moves
// them. The version advances twice: 5 becomes 7, and -3 becomes 0 and then 1.
void YEnvelope::Reset(double a, double b)
{
    DeleteAllPoints();
    BumpVersion();
    YEnvelopePoint first(m_minX, a);
    YEnvelopePoint last(m_maxX, b);
    first.flags |= YEnvelopePoint::kFixedX;
    last.flags |= YEnvelopePoint::kFixedX;
    AddPoint(first);
    AddPoint(last);
    RefreshPointCache();
    BumpVersion();
}

YEnvelopePoint& YEnvelope::AddPoint(std::unique_ptr<YEnvelopePoint> point)
{
    // Room is made while the unique_ptr still owns the point, so a failed growth cannot leak it.
    // The point goes to the end of the row whatever its x; keeping the order is up to the caller.
    Reserve(m_points, m_points.Count() + 1);
    return *m_points.Add(point.release());
}

YEnvelopePoint& YEnvelope::AddPoint(const YEnvelopePoint& point)
{
    if (m_spare.IsEmpty())
        return AddPoint(std::make_unique<YEnvelopePoint>(point));
    std::unique_ptr<YEnvelopePoint> kept(m_spare[m_spare.Count() - 1]);
    // The spare row must let go of the pointer without deleting it, because "kept" already owns
    // the object.
    m_spare.RemoveAt(m_spare.Count() - 1, false);
    *kept = point;
    return AddPoint(std::move(kept));
}

void YEnvelope::KeepSpare(YEnvelopePoint* point)
{
    Reserve(m_spare, m_spare.Count() + 1);
    m_spare.Add(point);
}

YEnvelopePoint& YEnvelope::InsertPoint(int32_t index, const YEnvelopePoint& point)
{
    Reserve(m_points, m_points.Count() + 1);
    auto copy = std::make_unique<YEnvelopePoint>(point);
    const int32_t at = m_points.InsertAt(index, copy.get());
    // Ownership is given up only after the row has taken the pointer, so the copy is freed if the
    // insertion throws. Unlike AddPoint by value, this always allocates a new object.
    copy.release();
    return *m_points[at];
}

void YEnvelope::ReservePoints(int32_t count)
{
    if (count <= 0)
        return;
    Reserve(m_points, count);
    Reserve(m_sortScratch, count);
    Reserve(m_spare, count);
    // Counts live and spare objects together: with count 8, three points and one spare, four
    // objects are created. Afterwards the row can be filled to count by AddPoint by value, and
    // sorted, without the heap.
    while (m_points.Count() + m_spare.Count() < count)
        m_spare.Add(new YEnvelopePoint());
}

void YEnvelope::DeleteAllPoints()
{
    Reserve(m_spare, m_spare.Count() + m_points.Count());
    for (YEnvelopePoint* point : m_points)
        m_spare.Add(point);
    // The objects now belong to the spare row, so the clear must not delete them.
    m_points.Clear(true, false);
}

void YEnvelope::CopyPoints(const YEnvelope& other)
{
    // Copying from itself would empty the source before it is read.
    if (this == &other)
        return;
    DeleteAllPoints();
    const int32_t n = other.PointCount();
    m_points.SetCapacity(decltype(m_points)::CapacityFor(n));
    for (int32_t i = 0; i < n; ++i)
        AddPoint(other.Point(i));
}

// With keepObject the point is neither deleted nor kept as a spare: the caller must already hold
// the pointer and becomes its owner.
void YEnvelope::RemovePoint(int32_t index, bool keepObject, bool shrink)
{
    YEnvelopePoint* point = index >= 0 && index < m_points.Count() ? m_points[index] : nullptr;
    m_points.RemoveAt(index, false);
    if (!keepObject)
        KeepSpare(point);
    if (shrink)
        ShrinkStorage();
}

void YEnvelope::ShrinkStorage()
{
    m_points.SetCapacity(decltype(m_points)::CapacityFor(m_points.Count()));
}

// Tells the merge whether the right run's point goes first. Positions within 1e-10 count as equal,
// and then the right one wins only if it is fully fixed and the left one is not; any other tie
// keeps the existing order, which makes the sort stable. A sort may thus leave x falling by up to
// 1e-10.
bool YEnvelope::TakesRight(const YEnvelopePoint& left, const YEnvelopePoint& right) noexcept
{
    const double d = left.x - right.x;
    if (d < -kSamePosition)
        return false;
    if (d > kSamePosition)
        return true;
    return right.IsFullyFixed() && !left.IsFullyFixed();
}

void YEnvelope::SortPoints()
{
    // Bottom-up merge sort of the pointers (runs of 1, 2, 4, ... merged into the scratch, which then
    // becomes the current row), in the envelope's own scratch, so a reserved envelope sorts without
    // the heap.
    const int32_t n = m_points.Count();
    if (n < 2)
        return;
    Reserve(m_sortScratch, n);
    YEnvelopePoint** from = m_points.Data();
    YEnvelopePoint** to = m_sortScratch.Data();
    for (int32_t width = 1; width < n; width *= 2)
    {
        for (int32_t start = 0; start < n; start += 2 * width)
        {
            // Clipping to n handles short last runs: for n = 5 and width 2, the run at 4 has mid =
            // end = 5, so its single pointer is just copied across.
            const int32_t mid = std::min(start + width, n);
            const int32_t end = std::min(start + 2 * width, n);
            int32_t a = start;
            int32_t b = mid;
            int32_t out = start;
            while (a < mid && b < end)
                to[out++] = TakesRight(*from[a], *from[b]) ? from[b++] : from[a++];
            while (a < mid)
                to[out++] = from[a++];
            while (b < end)
                to[out++] = from[b++];
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in the scratch. Five points take widths 1, 2
    // and 4, three passes, so the pointers are copied back.
    if (from != m_points.Data())
        std::memcpy(m_points.Data(), from, sizeof(YEnvelopePoint*) * static_cast<std::size_t>(n));
}

// Folds the exact bits of each x into one number. The subtraction between the exclusive-ors makes
// the order of the points count; y and flags play no part.
uint64_t YEnvelope::PositionHash() const noexcept
{
    uint64_t h = 0;
    for (int32_t i = 0; i < m_points.Count(); ++i)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &m_points[i]->x, sizeof bits);
        h = (h - 4886718345ull) ^ bits;
    }
    return h;
}

void YEnvelope::EnforceOrder() noexcept
{
    // Forward, then backward; points with FixedX or Locked never move and keep free neighbours
    // 1e-10 away.
    const int32_t n = m_points.Count();
    if (n < 2)
        return;
    // Each free point is raised to at least its left neighbour's x, already adjusted, so a push
    // carries on rightwards: free points at 3, 1, 2 become 3, 3, 3. Two free points may share an
    // x.
    for (int32_t i = 1; i < n; ++i)
    {
        YEnvelopePoint& p = *m_points[i];
        if (Pinned(p))
            continue;
        const YEnvelopePoint& left = *m_points[i - 1];
        p.x = std::max(p.x, left.x + (Pinned(left) ? kSamePosition : 0.0));
    }
    // Pulls back free points that lie too close to or beyond a pinned one on their right: a free
    // point at 2 before a pinned one at 1 ends at 1 - 1e-10. Running last, this pass wins where
    // the two conflict.
    for (int32_t i = n - 2; i >= 0; --i)
    {
        YEnvelopePoint& p = *m_points[i];
        if (Pinned(p))
            continue;
        const YEnvelopePoint& right = *m_points[i + 1];
        p.x = std::min(p.x, right.x - (Pinned(right) ? kSamePosition : 0.0));
    }
}

void YEnvelope::LimitPoints()
{
    const bool cached = IsPointCacheActive();
    // Must be taken before the clamping below, or the comparison at the end would miss the
    // positions it changed.
    const uint64_t before = cached ? PositionHash() : 0;
    bool decreased = false;
    double previous = 0.0;
    const int32_t n = m_points.Count();
    for (int32_t i = 0; i < n; ++i)
    {
        YEnvelopePoint& p = *m_points[i];
        p.x = std::max(std::min(p.x, m_maxX), m_minX);
        p.y = std::max(std::min(p.y, m_maxY), m_minY);
        // Noted before EnforceOrder, which would hide the wrong order by pushing points together.
        // Clamped positions are compared: in a range of 0 to 1, points at 5 and 3 both land on 1
        // and do not count as falling.
        if (i > 0 && p.x < previous)
            decreased = true;
        previous = p.x;
    }
    EnforceOrder();
    // A free point between two fixed points at one position is pushed past its left neighbour by
    // the backward pass; only sorting orders it then.
    for (int32_t i = 1; i < n && !decreased; ++i)
        decreased = m_points[i]->x < m_points[i - 1]->x;
    if (decreased)
    {
        SortPoints();
        // Sorting can bring a free point next to a fixed one: the passes once more keep it 1e-10
        // away, so limiting the result again changes nothing (a document loads the same twice).
        EnforceOrder();
        bool unordered = false;
        for (int32_t i = 1; i < n && !unordered; ++i)
            unordered = m_points[i]->x < m_points[i - 1]->x;
        if (unordered)
            SortPoints();
    }
    if (cached && PositionHash() != before)
        RefreshPointCache();
}

void YEnvelope::Normalize()
{
    LimitPoints();
    // LimitPoints renews the cache only when it is active and a position moved, and leaves the
    // version alone, so both are done here unconditionally.
    RefreshPointCache();
    BumpVersion();
}

// Compares neighbours only, so the points must be in order; the earlier one survives. After a
// removal the index stays, since the next point has moved into it. With equal y and x at 0,
// 0.6e-10 and 1.2e-10, the second goes and the third stays, being measured against the first.
void YEnvelope::RemoveDuplicatePoints()
{
    int32_t i = 1;
    while (i < m_points.Count())
    {
        const YEnvelopePoint& before = *m_points[i - 1];
        const YEnvelopePoint& p = *m_points[i];
        if (std::abs(p.x - before.x) <= kSamePosition && std::abs(p.y - before.y) <= kSamePosition)
            RemovePoint(i, false, false);
        else
            ++i;
    }
}

void YEnvelope::FitValuesToRange(bool keepFirst)
{
    const int32_t n = m_points.Count();
    if (n < 2)
        return;
    double lo = m_points[0]->y;
    double hi = lo;
    for (int32_t i = 1; i < n; ++i)
    {
        lo = std::min(lo, m_points[i]->y);
        hi = std::max(hi, m_points[i]->y);
    }
    // Values that are all practically equal stay as they are, which also keeps the division below
    // away from zero.
    if (!(lo < hi - 1e-10))
        return;
    // Maps the lowest value to m_minY and the highest to m_maxY: 2, 3, 4 in a range of 0 to 1 give
    // e = 0.5 and become 0, 0.5, 1. With keepFirst the first value still counts towards lo and hi
    // but is not changed.
    const double e = (m_maxY - m_minY) / (hi - lo);
    for (int32_t i = keepFirst ? 1 : 0; i < n; ++i)
        m_points[i]->y = (m_points[i]->y - lo) * e + m_minY;
}

double YEnvelope::Evaluate(double x) const
{
    // Builds the whole curve for a single value; for many positions, build one YEnvelopeCurve and
    // evaluate that.
    YEnvelopeCurve curve;
    curve.Build(*this, false, false);
    return curve.Evaluate(x);
}

// Returns 0 for an empty row, -1 left of the first point and the point count, not the last index,
// at or right of the last point. Among points sharing an x the last one is found: for 0, 1, 1, 2
// and x = 1 the result is 2.
int32_t YEnvelope::FindPointBefore(double x) const noexcept
{
    const int32_t n = m_points.Count();
    if (n == 0)
        return 0;
    if (x < m_points[0]->x)
        return -1;
    if (x >= m_points[n - 1]->x)
        return n;
    // The points are ordered: the last point at or left of x.
    int32_t lo = 0;
    int32_t hi = n - 1;
    // Throughout, the point at lo is at or left of x and the point at hi is right of it; the early
    // returns establish this.
    while (hi - lo > 1)
    {
        const int32_t mid = (lo + hi) / 2;
        if (m_points[mid]->x <= x)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Gives the widest span smoothing may cover around a point. A point at 4 between neighbours at 0
// and 10 gets the midpoints 2 and 7; if proportional, it gets half the distance to the nearer
// neighbour on both sides, 2 and 6.
void YEnvelope::SmoothingBounds(const YEnvelopePoint& point, const YEnvelopePoint* previous,
                                const YEnvelopePoint* next, double& left, double& right) noexcept
{
    const double x = point.x;
    if ((point.flags & YEnvelopePoint::kProportional) != 0)
    {
        double h = 1.7e308;
        if (previous != nullptr)
            h = std::min(h, (x - previous->x) / 2.0);
        if (next != nullptr)
            h = std::min(h, (next->x - x) / 2.0);
        left = x - h;
        right = x + h;
        return;
    }
    left = previous != nullptr ? (previous->x + x) / 2.0 : 0.0;
    right = next != nullptr ? (x + next->x) / 2.0 : 0.0;
    // A side without a neighbour mirrors the other: with x = 4 and right = 7, left becomes 1.
    if (previous == nullptr)
        left = 2.0 * x - right;
    if (next == nullptr)
        right = 2.0 * x - left;
}

void YEnvelope::GetSmoothingBounds(int32_t i, double& left, double& right) const noexcept
{
    const int32_t n = m_points.Count();
    SmoothingBounds(*m_points[i], i > 0 ? m_points[i - 1] : nullptr, i < n - 1 ? m_points[i + 1] : nullptr, left,
                    right);
}

void YEnvelope::GetSmoothingRange(int32_t i, double& left, double& right) const noexcept
{
    const YEnvelopePoint& p = *m_points[i];
    double a, b;
    GetSmoothingBounds(i, a, b);
    // With locked sides SmoothX1 governs both. For a point at 4 with bounds 2 and 7, SmoothX1 =
    // 0.5 and SmoothX2 = 1, the range is 3 to 7, or 3 to 5.5 when locked.
    const double r = (p.flags & YEnvelopePoint::kLockSides) != 0 ? p.SmoothX1 : p.SmoothX2;
    left = p.x + (a - p.x) * p.SmoothX1;
    right = p.x + (b - p.x) * r;
}

bool YEnvelope::IsFlatAt(double v) const noexcept
{
    // The negated test makes a NaN value count as not flat; an envelope without points counts as
    // flat at any v.
    for (int32_t i = 0; i < m_points.Count(); ++i)
        if (!(std::abs(m_points[i]->y - v) <= 1e-10))
            return false;
    return true;
}

void YEnvelope::ScaleX(double factor, bool ranges)
{
    for (int32_t i = 0; i < m_points.Count(); ++i)
        m_points[i]->x *= factor;
    // Without ranges the limits stay put and the points are not clamped to them, so they can lie
    // outside until LimitPoints runs. Scale and Move behave the same way.
    if (ranges)
    {
        m_minX *= factor;
        m_maxX *= factor;
    }
    RefreshPointCache();
    BumpVersion();
}

void YEnvelope::Scale(double factor, bool ranges)
{
    for (int32_t i = 0; i < m_points.Count(); ++i)
        m_points[i]->y *= factor;
    if (ranges)
    {
        m_minY *= factor;
        m_maxY *= factor;
    }
    RefreshPointCache();
    BumpVersion();
}

void YEnvelope::Move(double dx, double dy, bool ranges)
{
    for (int32_t i = 0; i < m_points.Count(); ++i)
    {
        m_points[i]->x += dx;
        m_points[i]->y += dy;
    }
    if (ranges)
    {
        m_minX += dx;
        m_maxX += dx;
        m_minY += dy;
        m_maxY += dy;
    }
    RefreshPointCache();
    BumpVersion();
}

int32_t YEnvelope::CountSelectedPoints() const noexcept
{
    int32_t count = 0;
    for (int32_t i = 0; i < m_points.Count(); ++i)
        if ((m_points[i]->flags & YEnvelopePoint::kSelected) != 0)
            ++count;
    return count;
}

void YEnvelope::SelectAllPoints() noexcept
{
    for (int32_t i = 0; i < m_points.Count(); ++i)
        m_points[i]->flags |= YEnvelopePoint::kSelected;
}

void YEnvelope::DeselectAllPoints() noexcept
{
    for (int32_t i = 0; i < m_points.Count(); ++i)
        m_points[i]->flags &= static_cast<uint8_t>(~YEnvelopePoint::kSelected);
}

void YEnvelope::DeleteSelectedPoints()
{
    constexpr uint8_t mask = YEnvelopePoint::kSelected | YEnvelopePoint::kFixedX | YEnvelopePoint::kFixedY;
    // Goes backwards so that a removal does not shift the points still to be visited. The mask
    // lets only selected points go that have neither x nor y fixed.
    for (int32_t i = m_points.Count() - 1; i >= 0; --i)
        if ((m_points[i]->flags & mask) == YEnvelopePoint::kSelected)
            RemovePoint(i, false, true);
}

void YEnvelope::RefreshPointCache() noexcept
{
    // Only the first kPointCacheSize points are mirrored, and entries beyond the point count keep
    // their old contents.
    const int32_t n = std::min(m_points.Count(), kPointCacheSize);
    for (int32_t i = 0; i < n; ++i)
        m_pointCache[i] = *m_points[i];
}

void YEnvelope::BumpVersion() noexcept
{
    if (m_version < 0)
        m_version = 0;
    else
        m_version = static_cast<int32_t>(static_cast<uint32_t>(m_version) + 1u);
}
