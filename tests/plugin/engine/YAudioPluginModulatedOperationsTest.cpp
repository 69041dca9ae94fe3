/*
 * Checks the plug-in's block operations for width, gain, squared gain, balance and dry/wet mix
 * against values worked out by hand. A helper builds a parameter that either holds one value or
 * ramps across the block, and a fixture supplies a plug-in with two stereo pairs of constant
 * samples. Each test passes both to an operation and reads single samples back. As the input is
 * constant, a sample's expected value follows from the parameter's value at that index alone. The
 * operations write into the fixture's buffers, so nearly every check starts from a new one.
 */
#include "plugin/YAudioPlugin.h"

#include "parameters/base/YParameterModulation.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// A modulation object: its presence makes a parameter move within the block.
class TestModulation : public YParameterModulation
{
public:
    // Writes nothing, since no test here saves a parameter's state.
    void Store(const YStoreContext&) override {}
};

/// A parameter over min..max; with perSample it gets a modulation object and ramps from `from`
/// to `value` over the block, else it holds `value`.
std::unique_ptr<YParameterDouble> Parameter(double min, double max, double value, bool perSample = false,
                                            double from = 0.0)
{
    auto p = std::make_unique<YParameterDouble>(YValueReference<double>(value), min, max);
    p->Init(nullptr, YString("P"), YString(), YString());
    p->SetBoth(value);
    // Sample i of a ramp has the value from + (value - from) * i / 64: sample 0 is exactly `from`,
    // sample 32 is halfway, and `value` itself is not reached within the block. A held parameter
    // starts at its own value, so it has no distance to ramp.
    p->SetRampStart(perSample ? from : value);
    if (perSample)
        p->SetModulation(std::make_unique<TestModulation>());
    return p;
}

/// A stereo pair (0.5, 0.25) and a second pair (0.125 each) of 64 samples.
struct Pairs
{
    Pairs()
    {
        // Two active channels are a precondition of the balance, which copies its input at a count
        // of 1.
        plugin.m_activeChannelCount = 2;
        for (int c = 0; c < 2; ++c)
        {
            a[c].assign(64, c == 0 ? 0.5f : 0.25f);
            // The second pair is not zero, so a result that replaces it, adds to it or leaves it
            // alone can be told apart.
            b[c].assign(64, 0.125f);
            pa[c] = a[c].data();
            pb[c] = b[c].data();
        }
    }

    YTestPlugin plugin;
    std::vector<float> a[2];
    std::vector<float> b[2];
    // These hold addresses inside `a` and `b`, so the vectors must keep their size once the
    // constructor has run.
    float* pa[2];
    float* pb[2];
};

// Turns decibels into an amplitude factor: 0 gives 1, and -6 gives about 0.501.
float Db(double db)
{
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

} // namespace

// A width w mixes the channels as left = (1 + w/2) L - (w/2) R, and the mirror image for right.
// With w = 1 that is 1.5 * 0.5 - 0.5 * 0.25 = 0.625 on the left and 0.375 - 0.25 = 0.125 on the
// right, before the loudness correction.
TEST(YAudioPluginModulatedOperationsTest, WidthKeepsTheLoudness)
{
    struct Case
    {
        double width;
        float left;
        float right;
    };
    const Case cases[] = {
        {1.0, 0.625f * Db(-4.3), 0.125f * Db(-4.3)}, // double width, 4.3 dB down
        {-1.0, 0.375f * Db(2.3), 0.375f * Db(2.3)},  // mono, 2.3 dB up
        {0.0, 0.5f, 0.25f},
    };
    for (const Case& c : cases)
    {
        Pairs f;
        auto width = Parameter(-1.0, 1.0, c.width);
        f.plugin.ApplyModulatedWidth(*width, f.pa, 64);
        EXPECT_NEAR(f.a[0][30], c.left, 1e-6) << c.width;
        EXPECT_NEAR(f.a[1][30], c.right, 1e-6) << c.width;
    }

    // Per sample: from -1 to 1 over 64 samples, each chunk of 16 with its first value.
    Pairs f;
    // The ramp gains 2/64 per sample, so the chunks starting at 0, 16, 32 and 48 take the widths
    // -1, -0.5, 0 and 0.5.
    auto width = Parameter(-1.0, 1.0, 1.0, true, -1.0);
    f.plugin.ApplyModulatedWidth(*width, f.pa, 64);
    // Sample 15 is the last of its chunk and still uses the width of sample 0.
    EXPECT_NEAR(f.a[0][15], 0.375f * Db(2.3), 1e-6);                      // chunk 0: -1
    EXPECT_NEAR(f.a[0][20], (0.75f * 0.5f + 0.25f * 0.25f) * Db(1.15), 1e-6); // chunk 1: -0.5
    EXPECT_NEAR(f.a[1][20], (0.75f * 0.25f + 0.25f * 0.5f) * Db(1.15), 1e-6);
    // Width 0 has unit gain and no crossfeed, hence the exact comparison.
    EXPECT_EQ(f.a[0][40], 0.5f); // chunk 2: 0
    // For positive widths the correction is 0.55 w² - 4.85 w decibels: -4.3 at w = 1 and -2.2875
    // at w = 0.5. Negative widths follow another law, 2.3 dB at -1 and 1.15 dB at -0.5.
    EXPECT_NEAR(f.a[0][63], (1.25f * 0.5f - 0.25f * 0.25f) * static_cast<float>(std::pow(10.0, (0.55 * 0.25 - 4.85 * 0.5) / 20.0)),
                1e-6); // chunk 3: 0.5
}

TEST(YAudioPluginModulatedOperationsTest, GainFromDecibels)
{
    struct Case
    {
        double db;
        double factor;
        // Number of channels written; with 1, the right target keeps its 0.125.
        int32_t limit;
        float left;
        float right;
    };
    const Case cases[] = {
        {0.0, 1.0, 2, 0.5f, 0.25f},                        // a copy
        {1.0, 1.0, 2, 0.5f * 1.1220185f, 0.25f * 1.1220185f},
        {0.0, 2.0, 2, 1.0f, 0.5f},
        {-6.0, 1.0, 1, 0.5f * Db(-6.0), 0.125f},           // one channel only
    };
    for (const Case& c : cases)
    {
        Pairs f;
        auto gain = Parameter(-24.0, 24.0, c.db);
        f.plugin.ApplyModulatedGain(*gain, f.pa, f.pb, 64, c.factor, c.limit);
        EXPECT_NEAR(f.b[0][9], c.left, 1e-6) << c.db << " " << c.factor;
        EXPECT_NEAR(f.b[1][9], c.right, 1e-6) << c.db << " " << c.factor;
    }
    // In place at unity nothing moves; per sample the gain follows the decibels.
    Pairs f;
    auto unity = Parameter(-24.0, 24.0, 0.0);
    // Source and target are the same buffers here, so the operation must cope with full overlap.
    f.plugin.ApplyModulatedGain(*unity, f.pa, f.pa, 64, 1.0, 2);
    EXPECT_EQ(f.a[0][0], 0.5f);
    // The ramp climbs 0.1 dB per sample, which gives 3.2 dB at sample 32. The factor of 2 applies
    // on top, so sample 0 is already 0.5 * 2 = 1.
    auto moving = Parameter(-24.0, 24.0, 6.4, true, 0.0);
    f.plugin.ApplyModulatedGain(*moving, f.pa, f.pb, 64, 2.0, 2);
    EXPECT_NEAR(f.b[0][0], 1.0f, 1e-6);
    EXPECT_NEAR(f.b[1][32], 0.25f * 2.0f * Db(3.2), 1e-5);
}

TEST(YAudioPluginModulatedOperationsTest, SquaredGainAddsOrReplaces)
{
    struct Case
    {
        double value;
        bool add;
        float left; // source 0.5 into 0.125
    };
    // The value is squared before it scales the source: 0.5 gives 0.25 * 0.5 = 0.125, and 2 gives
    // 4 * 0.5 = 2. Adding puts the former 0.125 on top.
    const Case cases[] = {{0.5, false, 0.125f}, {0.5, true, 0.25f}, {1.0, false, 0.5f}, {1.0, true, 0.625f},
                          {2.0, false, 2.0f}};
    for (const Case& c : cases)
    {
        Pairs f;
        auto gain = Parameter(0.0, 2.0, c.value);
        f.plugin.ApplyModulatedSquaredGain(*gain, f.pa, f.pb, 64, c.add);
        EXPECT_FLOAT_EQ(f.b[0][5], c.left) << c.value << " " << c.add;
    }
    for (bool add : {false, true})
    {
        Pairs f;
        auto gain = Parameter(0.0, 2.0, 1.0, true, 0.0); // 0 to 1 over the block
        f.plugin.ApplyModulatedSquaredGain(*gain, f.pa, f.pb, 64, add);
        // At sample 32 the value is 0.5, so the gain is 0.25. Squaring the end value and ramping
        // the result would give 0.5 instead.
        EXPECT_NEAR(f.b[0][32], (add ? 0.125f : 0.0f) + 0.5f * 0.25f, 1e-6) << add;
        // The gain starts at 0: replacing must silence the target, while adding must leave it as
        // it was.
        EXPECT_NEAR(f.b[1][0], add ? 0.125f : 0.0f, 1e-7) << add;
    }
}

TEST(YAudioPluginModulatedOperationsTest, BalanceWithLevelPerBlockAndPerSample)
{
    // The level's factor at 0 dB, taken relative to 6 dB: about 0.501. It is blended in by the
    // distance from the centre, so a pan of 0.5 scales by about 0.751 and a pan of 0 by 1.
    const double k0 = std::pow(10.0, -6.0 / 20.0);
    struct Case
    {
        double pan;
        double level;
        bool add;
        float left;
        float right;
    };
    // Panning moves a channel's share to the other side instead of dropping it. At 0.5 half of the
    // left goes over: 0.5 - 0.25 = 0.25 and 0.25 + 0.25 = 0.5. At -1 the left holds 0.75 and the
    // right 0, each plus the 0.125 already there. A level of 6 adds no scaling.
    const Case cases[] = {
        {0.5, 6.0, false, 0.25f, 0.5f},
        {0.5, 0.0, false, 0.25f * static_cast<float>((k0 - 1.0) * 0.5 + 1.0),
         0.5f * static_cast<float>((k0 - 1.0) * 0.5 + 1.0)},
        {-1.0, 6.0, true, 0.875f, 0.125f},
        {0.0, 0.0, false, 0.5f, 0.25f}, // centred: a copy whatever the level
        {0.0, 0.0, true, 0.625f, 0.375f},
    };
    for (const Case& c : cases)
    {
        Pairs f;
        auto pan = Parameter(-1.0, 1.0, c.pan);
        auto level = Parameter(-12.0, 12.0, c.level);
        f.plugin.ApplyModulatedBalance(*pan, *level, f.pa, f.pb, 64, c.add);
        EXPECT_NEAR(f.b[0][11], c.left, 1e-6) << c.pan << " " << c.level << " " << c.add;
        EXPECT_NEAR(f.b[1][11], c.right, 1e-6) << c.pan << " " << c.level << " " << c.add;
    }

    // The pan moves from 0 to 1 across the block, the level stays at 0 dB.
    Pairs f;
    auto pan = Parameter(-1.0, 1.0, 1.0, true, 0.0);
    auto level = Parameter(-12.0, 12.0, 0.0);
    f.plugin.ApplyModulatedBalance(*pan, *level, f.pa, f.pb, 64, false);
    EXPECT_FLOAT_EQ(f.b[0][0], 0.5f);
    const float scale = static_cast<float>((k0 - 1.0) * 0.5 + 1.0);
    // Halfway the pan is 0.5, so the result must match the block value's case with the same pan
    // and level.
    EXPECT_NEAR(f.b[0][32], 0.25f * scale, 1e-6);
    EXPECT_NEAR(f.b[1][32], 0.5f * scale, 1e-6);

    // Another channel count: copied.
    Pairs g;
    g.plugin.m_activeChannelCount = 1;
    // The pan still ramps here, yet the channel count decides first. One channel is copied and the
    // second target keeps its 0.125.
    g.plugin.ApplyModulatedBalance(*pan, *level, g.pa, g.pb, 64, false);
    EXPECT_EQ(g.b[0][3], 0.5f);
    EXPECT_EQ(g.b[1][3], 0.125f);
}

// A pan that is not a number balances at the centre on every road, with the level's law or without:
// a block value through the pan-law kernel, values per sample through the loop of the moving
// pan, and the parameter roads of the stages. The pair comes out as it went in, never as NaN audio.
TEST(YAudioPluginModulatedOperationsTest, ANaNPanBalancesAtTheCentre)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The balance cases above scale at level 0 and not at 6; 9 lies beyond that point.
    for (const double level : {0.0, 6.0, 9.0})
        for (const bool add : {false, true})
        {
            const float left = add ? 0.625f : 0.5f;
            const float right = add ? 0.375f : 0.25f;
            const std::string what = "level " + std::to_string(level) + (add ? " adding" : "");
            const auto expectCentre = [&](const Pairs& f, const char* road) {
                // Steps of 9 run from sample 0 to sample 63, so both ends of the block are
                // covered.
                for (int32_t i = 0; i < 64; i += 9)
                {
                    EXPECT_EQ(f.b[0][i], left) << what << " " << road << " at " << i;
                    EXPECT_EQ(f.b[1][i], right) << what << " " << road << " at " << i;
                }
            };
            {
                Pairs f;
                auto pan = Parameter(-1.0, 1.0, 0.5);
                // Set after the helper has stored a valid 0.5, so the NaN replaces the value the
                // operation reads.
                pan->SetApplied(nan);
                auto law = Parameter(-12.0, 12.0, level);
                f.plugin.ApplyModulatedBalance(*pan, *law, f.pa, f.pb, 64, add);
                expectCentre(f, "block value");
            }
            {
                Pairs f;
                auto pan = Parameter(-1.0, 1.0, 0.5, true, 0.0);
                pan->SetApplied(nan);
                // Both ends of the ramp are NaN, so no sample gets a usable pan.
                pan->SetRampStart(nan);
                auto law = Parameter(-12.0, 12.0, level);
                f.plugin.ApplyModulatedBalance(*pan, *law, f.pa, f.pb, 64, add);
                expectCentre(f, "per sample");
            }
            {
                Pairs f;
                auto pan = Parameter(-1.0, 1.0, 0.5);
                pan->SetApplied(nan);
                auto law = Parameter(-12.0, 12.0, level);
                f.plugin.ApplyBalanceWidthParameters(*pan, *law, f.pa[0], f.pa[1], f.pb[0], f.pb[1], 64, add);
                expectCentre(f, "parameter");
            }
        }
}

TEST(YAudioPluginModulatedOperationsTest, DryWetMixesIntoTheWetChannels)
{
    struct Case
    {
        double mix;
        bool equalPower;
        float left; // dry 0.5, wet 0.125
    };
    const float root = 0.7071068f;
    // Equal power weighs both signals by 0.7071 at the middle, linear by mix and 1 - mix: 0.125 *
    // 0.25 + 0.5 * 0.75 = 0.40625. At the ends both laws pass one signal unchanged.
    const Case cases[] = {{0.5, true, (0.5f + 0.125f) * root}, {0.25, false, 0.125f * 0.25f + 0.5f * 0.75f},
                          {1.0, true, 0.125f},                 {0.0, false, 0.5f},
                          {0.0, true, 0.5f}};
    for (const Case& c : cases)
    {
        Pairs f;
        auto mix = Parameter(0.0, 1.0, c.mix);
        f.plugin.ApplyModulatedDryWet(*mix, f.pa, f.pb, 64, c.equalPower);
        EXPECT_NEAR(f.b[0][17], c.left, 1e-6) << c.mix << " " << c.equalPower;
        EXPECT_EQ(f.a[0][17], 0.5f) << "the dry signal stays";
    }
    for (bool equalPower : {false, true})
    {
        Pairs f;
        auto mix = Parameter(0.0, 1.0, 1.0, true, 0.0); // 0 to 1 over the block
        f.plugin.ApplyModulatedDryWet(*mix, f.pa, f.pb, 64, equalPower);
        EXPECT_NEAR(f.b[0][0], 0.5f, 1e-6) << equalPower;
        // At sample 32 the mix is 0.5, giving about 0.442 with equal power and 0.3125 without.
        const float half = equalPower ? (0.5f + 0.125f) * root : 0.5f * (0.5f + 0.125f);
        EXPECT_NEAR(f.b[0][32], half, 1e-6) << equalPower;
        EXPECT_NEAR(f.b[1][32], equalPower ? (0.25f + 0.125f) * root : 0.5f * (0.25f + 0.125f), 1e-6) << equalPower;
    }
}
