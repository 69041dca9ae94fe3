/*
 * Plays blocks through a compressor module inside a plug-in host whose follower transform switch
 * is on, and treats points of the followers' curves as host parameters. A test finds a parameter
 * by the end of its name, sets it at a normalised position and renders until the level has
 * settled. It then compares the last output sample with the closed-form CompressorGain, or reads
 * the point back. The save and load test uses two hosts, while the allocation and macro link tests
 * work on parameter indexes directly.
 */
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "modulation/links/YParameterLink.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// 94 x 512 = 48128 samples, so the last sample of a run is read after the followers have had a
// second to settle.
constexpr int32_t kSecondBlocks = 94; // just over one second of 512-frame blocks at 48 kHz

// The switch has to go in through the host's constructor, which stores it before the plug-in is
// attached; the module defines its parameters with the switch already in place.
YSharedPluginSettings::FeatureSwitches TransformSwitch()
{
    YSharedPluginSettings::FeatureSwitches features;
    features.ferroluneAutomateFollowerTransform = true;
    return features;
}

// A host whose module's curve is logarithmic, so processor 1 (threshold 0.25, ratio 4) follows
// CompressorGain exactly.
void LogarithmicCurve(YCompressorModuleHost& host)
{
    host.Choose("General parameters - Mode", host.Module().m_shapeMode, "Logarithmic");
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. An unknown name gives -1,
// outside the normalised range 0 to 1, so the caller's own comparison fails as well instead of
// reading a record at index -1.
double HostValue(YCompressorModuleHost& host, const std::string& name)
{
    const int32_t index = host.Index(name);
    EXPECT_GE(index, 0) << name;
    return index >= 0 ? host.plugin->GetParameterRecord(index).parameter->GetNormalized() : -1.0;
}

} // namespace

TEST(YMultiFollowerCompressorTransformPointsTest, TheSwitchAddsFivePointsOfEveryCurveToTheHostList)
{
    YCompressorModuleHost plain;
    YCompressorModuleHost automated(512, TransformSwitch());
    EXPECT_EQ(plain.Index("Follower 1 - Transformation - Point 1 X"), -1);
    // Eight curves, five host-automatable points of four parameters each.
    EXPECT_EQ(automated.plugin->GetHostParameterCount(), plain.plugin->GetHostParameterCount() + 8 * 5 * 4);
    for (int32_t k = 1; k <= 4; ++k)
        for (const char* curve : {"Transformation", "Input transformation"})
        {
            const std::string group = "Follower " + std::to_string(k) + " - " + curve + " - ";
            for (const char* last : {"Point 1 X", "Point 5 smoothness"})
            {
                const int32_t index = automated.Index(group + last);
                EXPECT_GE(index, 0) << group << last;
                EXPECT_LT(index, automated.plugin->GetHostParameterCount()) << group << last;
            }
            // Point 6 still has a parameter record, placed behind the host's part of the list.
            // Since the host count is positive, this bound also rejects the -1 of a name that is
            // not found.
            const int32_t behind = automated.Index(group + "Point 6 X");
            EXPECT_GE(behind, automated.plugin->GetHostParameterCount()) << group;
        }
    // The curves are straight lines (0, 0) to (1, 1): their end points read back as such.
    EXPECT_DOUBLE_EQ(HostValue(automated, "Follower 2 - Transformation - Point 2 X"), 1.0);
    EXPECT_DOUBLE_EQ(HostValue(automated, "Follower 2 - Transformation - Point 2 Y"), 1.0);
    EXPECT_DOUBLE_EQ(HostValue(automated, "Follower 2 - Transformation - Point 1 Y"), 0.0);
}

TEST(YMultiFollowerCompressorTransformPointsTest, MovingAnEndPointFromTheHostBendsTheFollowersLevel)
{
    // Both curves run from (0, 0) to (1, 1); the end point's Y at 0.5 halves every level below 1,
    // before the follower (input) or after it (output). Processor 1 then sees a level of a / 2.
    const double threshold = ToDb(0.25);
    for (const char* curve : {"Transformation", "Input transformation"})
        for (const float level : {0.6f, 0.9f})
        {
            YCompressorModuleHost host(512, TransformSwitch());
            LogarithmicCurve(host);
            YMultiFollowerCompressorModule& m = host.Module();
            // Both curves are switched on in every case. The one that is not moved stays the
            // identity, so the level is halved once and not twice.
            m.m_followerStates[0].transformOn = 1;
            m.m_followerStates[0].transformInOn = 1;
            // Two blocks run first, so the point moves under a module that is already processing.
            host.Play(2, [=](int64_t) { return level; });
            host.SetNormalized(std::string("Follower 1 - ") + curve + " - Point 2 Y", 0.5);
            const std::vector<float> out = host.Play(kSecondBlocks, [=](int64_t) { return level; });
            // Level 0.6 is seen as 0.3, which is 1.58 dB above the threshold; at 4 : 1 the gain is
            // -1.19 dB, or 0.872, and the output is about 0.523. Level 0.9 is seen as 0.45 and
            // comes out at about 0.579. The gain applies to the full level, because the curve
            // bends the detector's level and not the signal.
            const double expected = level * CompressorGain(0.5 * level, threshold, 4.0);
            EXPECT_NEAR(out.back(), expected, 2e-4 * expected) << curve << " " << level;
            EXPECT_NEAR(HostValue(host, std::string("Follower 1 - ") + curve + " - Point 2 Y"), 0.5, 1e-12);
        }
}

TEST(YMultiFollowerCompressorTransformPointsTest, MovedPointsTravelWithTheHostState)
{
    const float level = 0.8f;
    YCompressorModuleHost first(512, TransformSwitch());
    LogarithmicCurve(first);
    first.Module().m_followerStates[0].transformOn = 1;
    first.Run();
    first.SetNormalized("Follower 1 - Transformation - Point 2 Y", 0.4);
    // The curvature belongs to the segment that starts at point 1, so together with the end point
    // it sets the whole curve.
    first.SetNormalized("Follower 1 - Transformation - Point 1 curvature", 0.75);
    first.Run();
    const std::string chunk = SaveChunk(first.adapter);

    // The second host gets neither the Logarithmic mode nor transformOn from the test. Both have
    // to arrive with the chunk, or the closed form at the end would not hold for it.
    YCompressorModuleHost second(512, TransformSwitch());
    ASSERT_TRUE(LoadChunk(second.adapter, chunk));
    EXPECT_NEAR(HostValue(second, "Follower 1 - Transformation - Point 2 Y"), 0.4, 1e-9);
    EXPECT_NEAR(HostValue(second, "Follower 1 - Transformation - Point 1 curvature"), 0.75, 1e-9);
    // Taken after the load, because loading builds the chain anew and a module reference from
    // before would no longer be the one in the cell.
    const YEnvelope& curve = second.Module().m_followerStates[0].transform;
    // Names count points from 1 and the envelope from 0: "Point 2" is Point(1).
    EXPECT_NEAR(curve.Point(1).y, 0.4, 1e-9);
    // The normalised curvature 0.75 stands for 0.5 on the envelope, with 0.5 as the straight line.
    EXPECT_NEAR(curve.Point(0).c, 0.5, 1e-9);
    // Both modules now process alike.
    first.SetNormalized("Follower 1 - Transformation - Point 1 curvature", 0.5);
    // A straight segment again, so that level 0.8 maps to 0.4 x 0.8 = 0.32 and the closed form
    // applies: the expected output is about 0.665.
    second.SetNormalized("Follower 1 - Transformation - Point 1 curvature", 0.5);
    const std::vector<float> a = first.Play(kSecondBlocks, [=](int64_t) { return level; });
    const std::vector<float> b = second.Play(kSecondBlocks, [=](int64_t) { return level; });
    const double expected = level * CompressorGain(0.4 * level, ToDb(0.25), 4.0);
    EXPECT_NEAR(a.back(), expected, 2e-4 * expected);
    EXPECT_NEAR(b.back(), expected, 2e-4 * expected);
}

TEST(YMultiFollowerCompressorTransformPointsTest, AutomatedPointsNeitherAllocateNorFreePerBlock)
{
    YCompressorModuleHost host(512, TransformSwitch());
    YMultiFollowerCompressorModule& m = host.Module();
    m.m_followerStates[0].transformOn = 1;
    m.m_followerStates[0].transformInOn = 1;
    // Indexes are looked up before counting starts, since Index builds strings for the names it
    // compares.
    const int32_t out = host.Index("Follower 1 - Transformation - Point 2 Y");
    const int32_t in = host.Index("Follower 1 - Input transformation - Point 1 curvature");
    ASSERT_GE(out, 0);
    ASSERT_GE(in, 0);
    auto signal = [](int64_t t) { return static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(t))); };
    // Warm-up blocks take whatever the first blocks allocate out of the count. They also leave the
    // last block of the sine in the host's inputs, which Run then repeats.
    host.Play(8, signal);
    YAllocationCounter counter;
    for (int32_t b = 0; b < 32; ++b)
    {
        // Every block gets new values, up to 0.92 and 0.81, so no update can be skipped as
        // unchanged. The plug-in is called directly, and Run is used instead of Play, because
        // SetNormalized and Play build strings and vectors that would be counted.
        host.plugin->SetParameterFromHost(0, out, 0.3 + 0.02 * b);
        host.plugin->SetParameterFromHost(0, in, 0.5 + 0.01 * b);
        host.Run();
    }
    EXPECT_EQ(counter.HeapCalls(), 0);
}

TEST(YMultiFollowerCompressorTransformPointsTest, AMacroControlOnAPointLinksTheCurve)
{
    YCompressorModuleHost host(512, TransformSwitch());
    YMultiFollowerCompressorModule& m = host.Module();
    YGeneratorParameter& points = m.m_followerStates[1].transformPoints;
    EXPECT_FALSE(points.IsAnyLinked(*host.plugin));

    const int32_t index = host.Index("Follower 2 - Transformation - Point 2 Y");
    ASSERT_GE(index, 0);
    ASSERT_GT(host.plugin->GetMultiParameterCount(), 0);
    YMultiParameter& multi = *host.plugin->GetMultiParameter(0);
    // The link finds its target by the parameter's full name, so the name is set before the target
    // is resolved. After the move the macro control owns the link, and binding comes last.
    auto link = std::make_unique<YParameterLink>(host.plugin);
    link->SetParameterName(host.plugin->GetParameterName(index, true));
    link->ResolveTarget();
    multi.AddLink(std::move(link));
    multi.BindLinks();
    EXPECT_TRUE(points.IsAnyLinked(*host.plugin));
    // The link counts for the output curve it points into and leaves the same follower's input
    // curve unlinked.
    EXPECT_FALSE(m.m_followerStates[1].transformInPoints.IsAnyLinked(*host.plugin));
    // An envelope the user may not assign counts as unlinked.
    m.m_followerStates[1].transform.m_assignable = false;
    EXPECT_FALSE(points.IsAnyLinked(*host.plugin));
}
