/*
 * Checks the traces behind a follower's level display, first the arithmetic on its own and then a
 * whole modulator fed with a sine. The follower passes levels to its sources only while the meters
 * are attached; each source gathers samples into pixels and keeps them in a ring. Three sources
 * share that pixel rate but record different things: level, threshold and detector magnitude.
 */
#include "modulation/modulators/YLFOLevelSource.h"

#include "modulation/links/YParameterLink.h"
#include "modulation/modulators/YLFO.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

TEST(YLFOLevelSourceTest, TheMeterScaleAndTheSmoothingFollowTheirFormulas)
{
    // The scale is 1 + log10(level) / 4: 0.1 gives 1 - 0.25 = 0.75. Levels are floored at 1e-20,
    // so 0 gives 1 - 5 = -4 instead of minus infinity.
    EXPECT_DOUBLE_EQ(YLFOLevelSource::LevelPosition(1.0), 1.0);
    EXPECT_NEAR(YLFOLevelSource::LevelPosition(0.1), 0.75, 1e-12);
    EXPECT_NEAR(YLFOLevelSource::LevelPosition(1e-20), -4.0, 1e-12);
    EXPECT_NEAR(YLFOLevelSource::LevelPosition(0.0), -4.0, 1e-12);

    YLFOLevelSource detector(YLFOLevelSource::kDetectorTrace, "Detector");
    EXPECT_NEAR(detector.GetCoefficients()[1], std::exp(-10.0 / 2560.0), 1e-15);
    // The second coefficient is exp(-10 / T), so T = 100 gives exp(-0.1). A time of 0 would divide
    // by zero; it gives the pair 1 and 0 instead, which means no smoothing.
    detector.SetTimeConstant(0.0);
    EXPECT_DOUBLE_EQ(detector.GetCoefficients()[0], 1.0);
    EXPECT_DOUBLE_EQ(detector.GetCoefficients()[1], 0.0);
    detector.SetTimeConstant(100.0);
    EXPECT_NEAR(detector.GetCoefficients()[1], std::exp(-0.1), 1e-15);
    EXPECT_EQ(detector.GetHoldLength(), 200);

    // One side of zero gives the smallest and the largest magnitude; a crossing 0 and the largest.
    struct Case
    {
        double a, b, low, high;
    };
    for (const Case c : {Case{0.2, 0.5, 0.2, 0.5}, Case{-0.5, -0.2, 0.2, 0.5}, Case{-0.3, 0.6, 0.0, 0.6},
                         Case{-0.7, 0.6, 0.0, 0.7}})
    {
        detector.SetMinMax(c.a, c.b);
        // The low end is read back squared, the level as a plain magnitude: -0.5 to -0.2 gives
        // 0.04 and 0.5.
        EXPECT_NEAR(detector.GetLowSquared(), c.low * c.low, 1e-15) << c.a << " " << c.b;
        EXPECT_NEAR(detector.GetLevel(), c.high, 1e-15) << c.a << " " << c.b;
    }

    // A new write position keeps the values in their age order behind it.
    std::vector<float> ring = {0, 1, 2, 3, 4};
    // The write position is also where the oldest value lies, so the age order here is 3, 4, 0, 1,
    // 2. Moved to position 1, the 3 lands at index 1 and the newest, 2, wraps round to index 0.
    int32_t position = 3;
    YLFOLevelSource::SetPosition(ring, position, 1);
    EXPECT_EQ(ring, (std::vector<float>{2, 3, 4, 0, 1}));
    EXPECT_EQ(position, 1);
    // A negative position is ignored, while 5, one past the last index, empties the ring.
    YLFOLevelSource::SetPosition(ring, position, -1);
    EXPECT_EQ(position, 1);
    YLFOLevelSource::SetPosition(ring, position, 5);
    EXPECT_TRUE(ring.empty());
}

TEST(YLFOLevelSourceTest, AFollowerFeedsItsLevelDisplayWhileTheGraphRecords)
{
    YTestSectionHost host;
    host.m_sideChainMode = 1;
    const int32_t target = host.AddTarget("Drive");
    YLFO lfo(&host);
    auto link = std::make_unique<YParameterLink>(&host);
    link->SetTarget(target);
    lfo.AddLink(std::move(link));
    lfo.BindLinks();
    lfo.SetMode(YLFO::kEnvelope);
    lfo.Setup(48000.0, 2);
    YLFOFollower& f = lfo.Follower();
    EXPECT_EQ(f.m_meters.GetShownChannels(), 1);
    // 240 samples at 48000 Hz are 5 ms a pixel, so each block of 480 samples below completes two
    // pixels.
    EXPECT_EQ(f.m_levelSource.GetSamplesPerPixel(), 240);
    EXPECT_DOUBLE_EQ(f.m_lowerBound.Position(), YLFOLevelBound::PositionOf(-50.0));
    EXPECT_DOUBLE_EQ(YLFOLevelBound::ValueAt(f.m_upperBound.Position()), 0.0);

    // 1000 Hz at 48000 Hz takes 48 samples a cycle. The buffer holds ten whole cycles, so
    // repeating it joins without a jump.
    std::vector<float> sine(480);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0));
    float* channels[2] = {sine.data(), sine.data()};
    // Not attached to an editor: nothing is recorded.
    lfo.ProcessBlock(channels, 480, 2);
    EXPECT_EQ(f.m_levelSource.GetValuePosition(), 0);
    EXPECT_EQ(f.m_detectorSource.GetValuePosition(), 0);

    f.m_meters.m_attached = true;
    for (int32_t block = 0; block < 100; ++block)
        lfo.ProcessBlock(channels, 480, 2);
    // Two pixels a block: the level trace shows the detector's level on the meter scale, the
    // threshold trace the output as 0..1, the detector trace the largest magnitude.
    EXPECT_EQ(f.m_levelSource.GetValuePosition(), 200 % YLFOLevelSource::kHistoryLength);
    EXPECT_EQ(f.m_thresholdSource.GetValuePosition(), 200 % YLFOLevelSource::kHistoryLength);
    const float level = f.m_levelSource.ValueAt(199);
    // The sine's RMS is 0.5 / sqrt(2) = 0.354 and its square root 0.595, which the meter scale
    // puts at about 0.944.
    EXPECT_NEAR(level, YLFOLevelSource::LevelPosition(std::sqrt(0.5 / std::sqrt(2.0))), 0.01);
    const float threshold = f.m_thresholdSource.ValueAt(199);
    EXPECT_NEAR(threshold, host.Normalized(target), 0.01);
    EXPECT_NEAR(f.m_detectorSource.GetLevel(), 0.5, 1e-3);
    EXPECT_NEAR(f.m_detectorSource.LevelAt(199), 0.5, 1e-3);

    // The graph's settings go with the follower's: "Meters2" inside "Envelope".
    f.m_meters.m_secondsPerPixel = 0.01;
    YXMLNode node(nullptr, YString("LFO0"));
    lfo.StoreSettings(YStoreContext{YStoreContext::kSave, &node});
    YXMLNode* meters = node.FindSubItem(YString("Envelope").Ref())->FindSubItem(YString("Meters2").Ref());
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ(meters->GetAttributeString(YHashedName::FromLiteral("SecondsPerPixel"), YString()), YString("0.01"));
}
