/*
 * Rebuilds an envelope as a staircase from an array of values, holding the lock throughout. The
 * change event is left to the caller.
 */
#include "editor/graphs/YEnvelopeSteps.h"

#include "foundation/core/YScopedLock.h"
#include "generators/envelopes/YEnvelope.h"

void FillEnvelopeWithSteps(YEnvelope& envelope, YLock* lock, int32_t count, const double* values)
{
    if (count < 1)
        return;
    YScopedLock hold(lock);
    const int32_t old = envelope.PointCount();
    // Read before the points are deleted. A single old point counts as the first only.
    const uint8_t firstFixed = old > 0 ? envelope.Point(0).flags & YEnvelopePoint::kFixedX : 0;
    const uint8_t lastFixed = old > 1 ? envelope.Point(old - 1).flags & YEnvelopePoint::kFixedX : 0;
    envelope.DeleteAllPoints();
    envelope.BumpVersion();
    envelope.ReservePoints(count + 1);
    const double minX = envelope.MinX(), width = envelope.MaxX() - minX;
    for (int32_t i = 0; i <= count; ++i)
    {
        // With four steps over 0 to 1, x is 0, 0.25, 0.5, 0.75 and 1, and values[3] serves the
        // last two.
        YEnvelopePoint point(i * width / count + minX, values[i < count ? i : count - 1]);
        point.type = YEnvelopePoint::kStairs;
        envelope.AddPoint(point);
    }
    envelope.Point(0).flags = static_cast<uint8_t>((envelope.Point(0).flags & ~YEnvelopePoint::kFixedX) | firstFixed);
    YEnvelopePoint& last = envelope.Point(count);
    last.flags = static_cast<uint8_t>((last.flags & ~YEnvelopePoint::kFixedX) | lastFixed);
}
