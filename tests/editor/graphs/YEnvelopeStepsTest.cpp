/*
 * Fills one envelope three times in a row, with four steps over 0 to 1, two over -2 to 6 and then
 * none, where the points and flags left by one fill are the input of the next.
 */
#include "editor/graphs/YEnvelopeSteps.h"

#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelope.h"

#include <gtest/gtest.h>

namespace
{

TEST(EnvelopeSteps, AStaircaseOfOnePointPerStepAndAClosingOne)
{
    YCriticalSection lock;
    YEnvelope envelope;
    envelope.SetLock(&lock);
    envelope.SetRangeX(0, 1);
    envelope.Reset(0, 1); // first and last point fixed in x
    // The other 28 values are 0, so a closing point taken from values[4] would show as 0 and not
    // as the repeated 0.6.
    const double values[32] = {0.1, 0.9, 0.4, 0.6};
    const int32_t version = envelope.Version();
    FillEnvelopeWithSteps(envelope, &lock, 4, values);
    ASSERT_EQ(envelope.PointCount(), 5);
    const double x[] = {0, 0.25, 0.5, 0.75, 1}, y[] = {0.1, 0.9, 0.4, 0.6, 0.6};
    for (int32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const YEnvelopePoint& p = envelope.Point(i);
        EXPECT_DOUBLE_EQ(p.x, x[i]);
        EXPECT_DOUBLE_EQ(p.y, y[i]);
        EXPECT_EQ(p.type, YEnvelopePoint::kStairs);
        EXPECT_EQ(p.c, 0);
        // The ends keep the fixed x they had before the fill; inner points get the default flags
        // alone.
        EXPECT_EQ(p.flags, (i == 0 || i == 4 ? YEnvelopePoint::kFixedX : 0) | YEnvelopePoint::kDefaultFlags);
    }
    EXPECT_NE(envelope.Version(), version);

    // Free ends stay free; a range from -2 to 6 spreads the steps over it.
    envelope.Point(0).flags &= ~YEnvelopePoint::kFixedX;
    envelope.Point(4).flags &= ~YEnvelopePoint::kFixedX;
    envelope.SetRangeX(-2, 6);
    FillEnvelopeWithSteps(envelope, &lock, 2, values);
    ASSERT_EQ(envelope.PointCount(), 3);
    // A step is (6 - -2) / 2 = 4 wide, which puts the points at -2, 2 and 6.
    EXPECT_DOUBLE_EQ(envelope.Point(1).x, 2);
    EXPECT_DOUBLE_EQ(envelope.Point(2).x, 6);
    EXPECT_DOUBLE_EQ(envelope.Point(2).y, 0.9);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(envelope.Point(i).flags & YEnvelopePoint::kFixedX, 0) << i;

    FillEnvelopeWithSteps(envelope, &lock, 0, values);
    EXPECT_EQ(envelope.PointCount(), 3) << "no steps change nothing";
}

} // namespace
