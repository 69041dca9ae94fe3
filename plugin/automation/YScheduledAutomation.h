#pragma once

#include <cstdint>

/// One scheduled point of a parameter: a sample offset from the start of the current block at the
/// processing rate (negative once passed) and a normalised value 0..1.
struct YAutomationPoint
{
    int32_t offset = 0;
    double value = 0.0;
};

/// The pending points of one parameter, from the value it had when the first point arrived to
/// the last value scheduled. Records are linked into a plug-in's active list or its free pool and
/// hold all their points inline, so scheduling never allocates once a record exists.
struct YScheduledAutomation
{
    /// Points a record holds; a 65th point of a block replaces the 64th.
    static constexpr int32_t kMaxPoints = 64;
    /// The offset of a point scheduled without one: reached at the end of the next block.
    static constexpr int32_t kNoOffset = 2147483647;

    /// The record's value at offset 0 (the current position): point 0's value while point 0 lies
    /// ahead; otherwise the line from point 0 (offset A, value P) to point 1 (offset B, value Q)
    /// at 0, held at Q from B on: P + min(B - A, -A) (Q - P) / (B - A), clamped to 0..1.
    /// Audio thread; never allocates, never waits.
    double ValueNow() const noexcept
    {
        const YAutomationPoint& p0 = points[0];
        if (p0.offset > 0)
            return Clamp01(p0.value);
        const YAutomationPoint& p1 = points[1];
        // From B on the line is held at Q; testing it first also keeps two points that share an
        // offset from dividing by zero.
        if (p1.offset <= 0)
            return Clamp01(p1.value);
        const double span = static_cast<double>(p1.offset) - static_cast<double>(p0.offset);
        const double along = -static_cast<double>(p0.offset);
        return Clamp01(p0.value + along * (p1.value - p0.value) / span);
    }

    /// Offset of the record's next event: point 0's while it lies ahead, else point 1's. A stepped
    /// record's next event is its first point ahead (the largest int32 when none is).
    int32_t NextEvent() const noexcept
    {
        if (stepped == 0)
            return points[0].offset > 0 ? points[0].offset : points[1].offset;
        for (int32_t i = 1; i < count; ++i)
            if (points[i].offset > 0)
                return points[i].offset;
        return kNoOffset;
    }

    /// For a stepped record: the points reached (offset 0 or less) after point 0 are passed, the
    /// latest of them becoming point 0; true when one was, point 0 then holds the value that
    /// applies from here on. Audio thread; never allocates, never waits.
    bool PassReachedSteps() noexcept
    {
        int32_t k = 0;
        while (k + 1 < count && points[k + 1].offset <= 0)
            ++k;
        if (k == 0)
            return false;
        for (int32_t i = k; i < count; ++i)
            points[i - k] = points[i];
        count = static_cast<int8_t>(count - k);
        return true;
    }

    /// The value of the last point.
    double LastValue() const noexcept { return points[count > 0 ? count - 1 : 0].value; }

    /// Moves every point's offset back by n samples.
    void Advance(int32_t n) noexcept
    {
        for (int32_t i = 0; i < count; ++i)
            points[i].offset -= n;
    }

    /// Drops point 0; the others move down by one.
    void DropFirst() noexcept
    {
        for (int32_t i = 1; i < count; ++i)
            points[i - 1] = points[i];
        --count;
    }

    static double Clamp01(double v) noexcept { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

    YScheduledAutomation* previous = nullptr;
    YScheduledAutomation* next = nullptr;
    int32_t index = -1;               ///< host parameter index
    YAutomationPoint points[kMaxPoints];
    int8_t count = 0;                 ///< 2..64 while active
    uint8_t fine = 0;                 ///< the parameter asked for fine sub-blocks
    /// The parameter holds steps (choice, integer, bool, switch): it keeps each value until the
    /// next point and takes that point's value from its offset on, instead of ramping between them.
    uint8_t stepped = 0;
};
