/*
 * Checks an output stage's sound against reference formulas worked in double, on two roads: blocks
 * run straight through a host, and blocks run by a plug-in that holds the stage. The helpers at
 * the top give the expected pair for panorama and widening, and one table of settings feeds both
 * steady-signal checks. The roads differ in order and law: the state road applies the panorama
 * before the left and right gains and widens by another formula, so their expected values aren't
 * interchangeable. Later cases cover ramps between blocks, the bit-exact copy at rest, stored
 * values and heap use.
 */
#include "midi/processor/YMIDINoteEvent.h"
#include "modulation/links/YParameterLink.h"
#include "modules/outputstage/YOutputStageModule.h"
#include "parameters/base/YParameterModulation.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/modules/detail/YChainPlugin.h"
#include "tests/modules/detail/YChainStage.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/modules/detail/YStillModulation.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using Host = YStageHost<YOutputStageModule>;

// Turns decibels into a linear factor: 0 gives exactly 1, 20 gives 10 and -6 gives about 0.501.
double DB(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

/// The balance with law of the output stage, from its formulas: k = 10^((law - 6)/20), s = 1 when
/// k is 1 within 1e-5, else 1 + (k - 1)|p|.
void Pan(double p, double law, double l, double r, double& outL, double& outR)
{
    // The default law of 6 dB gives k = 1, so the panorama adds no gain of its own. A law of 12 dB
    // gives k = 1.995, and with p = 0.3 the scale s is 1 + 0.995 * 0.3 = 1.299.
    const double k = DB(law - 6.0);
    const double s = std::fabs(k - 1.0) < 1e-5 ? 1.0 : 1.0 + (k - 1.0) * std::fabs(p);
    if (p < 0.0)
    {
        // The side turned away from fades out and is added to the other: p = -0.5 gives l + 0.5 r
        // on the left and 0.5 r on the right. l and r are copies, so a caller may pass the same
        // variables as input and output.
        outL = s * (l + std::fabs(p) * r);
        outR = s * (1.0 - std::fabs(p)) * r;
    }
    else
    {
        // The centre, p = 0, lands here and gives l and r back unchanged, since s is 1 there for
        // any law.
        outL = s * (1.0 - p) * l;
        outR = s * (r + p * l);
    }
}

/// The normalised widening of the output stage: w = x + 1, c = 0.5 / sqrt(0.5 w^2 + 0.5).
void Widen(double x, double l, double r, double& outL, double& outR)
{
    // x = -1 gives w = 0 and c = 0.707, so both sides become 0.707 (l + r), which is mono. x = 0
    // gives w = 1 and c = 0.5, which returns the input. x = 2 gives w = 3 and c = 0.224.
    const double w = x + 1.0;
    const double c = 0.5 / std::sqrt(0.5 * w * w + 0.5);
    outL = c * ((1.0 + w) * l + (1.0 - w) * r);
    outR = c * ((1.0 + w) * r + (1.0 - w) * l);
}

// One row of the table below. The rows are filled by position, so changing the order of the fields
// silently gives the numbers to other parameters.
struct Setting
{
    // Printed when a check fails, to tell which row it was.
    const char* name;
    // Volume is a linear travel from 0 to 1 that the stage squares; the gains and the law are in
    // decibels, panorama runs from -1 to 1 and widening from -1 to 2.
    double volume, gain, panorama, law, gainLeft, gainRight, widening;
};

/// Settings of the stages, each checked on a steady pair.
const Setting kSettings[] = {
    {"defaults", 1, 0, 0, 6, 0, 0, 0},
    {"volume 0.5", 0.5, 0, 0, 6, 0, 0, 0},
    {"gain -6 dB", 1, -6, 0, 6, 0, 0, 0},
    {"gain +24 dB", 1, 24, 0, 6, 0, 0, 0},
    {"left gain +6 dB", 1, 0, 0, 6, 6, 0, 0},
    {"right gain -12 dB", 1, 0, 0, 6, 0, -12, 0},
    {"pan -1, law 6 dB", 1, 0, -1, 6, 0, 0, 0},
    {"pan +1, law 0 dB", 1, 0, 1, 0, 0, 0, 0},
    {"pan -0.5, law 6 dB", 1, 0, -0.5, 6, 0, 0, 0},
    {"pan 0.3, law 12 dB", 1, 0, 0.3, 12, 0, 0, 0},
    {"pan -0.7, law -12 dB", 1, 0, -0.7, -12, 0, 0, 0},
    {"widening -1 (mono)", 1, 0, 0, 6, 0, 0, -1},
    {"widening +0.5", 1, 0, 0, 6, 0, 0, 0.5},
    {"widening +1", 1, 0, 0, 6, 0, 0, 1},
    {"widening +2", 1, 0, 0, 6, 0, 0, 2},
    {"everything", 0.8, 3, 0.25, 3, -2, 1.5, 0.5},
};

/// The widening of the state road: the plain width (c = 0.5), then both channels by
/// 10^(e/20) dB, e = 0.55 x^2 - 4.85 x from x = 0 up and -2.3 x below.
void WidenKeepingLoudness(double x, double l, double r, double& outL, double& outR)
{
    const double w = x + 1.0;
    // Both branches give 0 dB at x = 0, so the curve has no step there. x = -1 gives +2.3 dB, x =
    // 1 gives 0.55 - 4.85 = -4.3 dB and x = 2 gives 2.2 - 9.7 = -7.5 dB.
    const double e = x >= 0.0 ? 0.55 * x * x - 4.85 * x : -2.3 * x;
    const double k = DB(e);
    outL = k * 0.5 * ((1.0 + w) * l + (1.0 - w) * r);
    outR = k * 0.5 * ((1.0 + w) * r + (1.0 - w) * l);
}

using StillModulation = YStillModulation;

/// The output stage inside a modular plug-in, driven through the plug-in's state road as a
/// plug-in that keeps one state record per run drives it: the record sized and laid out, the run
/// begun, then per block the update and the record's block.
struct StateRoad
{
    // Builds the plug-in with the stage in its first slot and leaves the record begun, so a case
    // only has to set values and call Block.
    StateRoad()
    {
        auto* plugin = new YChainPlugin([](YChainPlugin& m) { m.Put(0, 0, "VolPan"); });
        adapter.AttachStereo(plugin);
        chain = plugin;
        stage = &static_cast<YOutputStageModule&>(*chain->GetProcessor(0)->m_plugin);
        // With a null record the call only tells the size; the second call, given the memory, lays
        // the record out and must report the same size.
        const int32_t size = chain->StateSize(nullptr);
        // Rounds the bytes up to whole 8-byte words: 20 bytes need 3 words, and 16 also take 3,
        // with one to spare. The uint64_t elements keep the record aligned to 8 bytes.
        record.assign(static_cast<std::size_t>(size) / 8 + 1, 0);
        EXPECT_EQ(chain->StateSize(record.data()), size);
        // Comes after the layout call, because the run begins inside a record that is already laid
        // out.
        EXPECT_TRUE(chain->StateBegin(YMIDINoteEvent(), record.data()));
    }
    // The body of a destructor runs before the members go, so the record's memory and the adapter
    // both still exist while the record is released.
    ~StateRoad() { YAudioPluginModular::ReleaseStateRecord(record.data()); }

    /// One block of frames of the constant pair (l, r); the result of the record's block.
    int32_t Block(float l, float r, int32_t frames = 256)
    {
        // The outputs are cleared as well, so samples left from an earlier block can't pass for a
        // result. These assignments may allocate, which is why the allocation case calls
        // BlockInPlace instead.
        in[0].assign(static_cast<std::size_t>(frames), l);
        in[1].assign(static_cast<std::size_t>(frames), r);
        out[0].assign(static_cast<std::size_t>(frames), 0.0f);
        out[1].assign(static_cast<std::size_t>(frames), 0.0f);
        return BlockInPlace(frames);
    }
    /// One block of the current buffers, without touching the heap.
    int32_t BlockInPlace(int32_t frames)
    {
        // The second pair of inputs repeats the first. The pointer arrays live on the stack and
        // the buffers must already hold at least the given number of frames.
        float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        // The cases set parameters directly between blocks, so the update has to run before the
        // block that is to be heard with them.
        chain->UpdateIfChanged();
        return chain->ProcessVoice(48000.0, record.data(), inputs, outputs, frames, true);
    }

    // Declared first and therefore destroyed last, after the record and the buffers.
    YRecordingAdapter adapter;
    YChainPlugin* chain = nullptr;
    YOutputStageModule* stage = nullptr;
    // Sized once in the constructor. It must not be resized later: a reallocation would move a
    // record that has already been laid out and begun.
    std::vector<uint64_t> record;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

} // namespace

TEST(YOutputStageModuleTest, DefaultsPassTheInputForAnyChannelCount)
{
    for (int32_t channels : {1, 2})
    {
        Host host(256, 48000.0, channels);
        // The phase offset c gives the two channels different signals, so an exchange of channels
        // would show.
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t i = 0; i < 256; ++i)
                host.in[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = std::sin(0.01f * i + c);
        host.Run();
        // Compares the floats without tolerance, though a negative zero would still equal a
        // positive one; the case with the copy at rest compares the bits.
        EXPECT_EQ(host.out, host.in) << channels << " channels";
        EXPECT_EQ(host.module->GetLatency(), 0);
        EXPECT_EQ(host.module->GetTailLength(), 0);
    }
}

TEST(YOutputStageModuleTest, StagesMeetTheirFormulasOnSteadySignals)
{
    // The two sides differ in size and sign, so a swap or a wrong sign in the mix shows up. Both
    // values are exact in float, so the casts lose nothing.
    const double l = 0.5;
    const double r = -0.25;
    for (const Setting& s : kSettings)
    {
        // A new host per row keeps ramps and values of one row out of the next.
        Host host;
        YOutputStageModule& m = *host.module;
        host.Set("Volume", m.m_volume, s.volume);
        host.Set("Gain", m.m_gain, s.gain);
        host.Set("Panorama", m.m_panorama, s.panorama);
        host.Set("Panorama law", m.m_panoramaLaw, s.law);
        host.Set("Gain left", m.m_gainLeft, s.gainLeft);
        host.Set("Gain right", m.m_gainRight, s.gainRight);
        host.Set("Widening", m.m_widening, s.widening);
        host.Fill(0, static_cast<float>(l));
        host.Fill(1, static_cast<float>(r));
        // The formulas describe a stage whose ramps have ended, so the samples are read only after
        // settling.
        host.Settle();

        // Output gain, volume, left and right gains, panorama, widening, in that order.
        const double g = DB(s.gain) * s.volume * s.volume;
        // Volume enters squared: 0.5 gives a factor of 0.25. The side gains come before the
        // panorama here, so the part moved to the other side already carries the gain of the side
        // it came from.
        double left = l * g * DB(s.gainLeft);
        double right = r * g * DB(s.gainRight);
        Pan(s.panorama, s.law, left, right, left, right);
        // At 0 the formula would return its input, so leaving it out changes nothing but rounding.
        if (s.widening != 0.0)
            Widen(s.widening, left, right, left, right);
        // The tolerance is absolute up to a level of 1 and grows with the level above it: at +24
        // dB the left side is about 7.92 and 1.6e-5 is allowed.
        EXPECT_NEAR(host.out[0][200], left, 2e-6 * std::max(1.0, std::fabs(left))) << s.name;
        EXPECT_NEAR(host.out[1][200], right, 2e-6 * std::max(1.0, std::fabs(right))) << s.name;
    }
}

// Right gain, panorama and widening are set far from rest, yet the expected value holds only
// volume, gain and left gain: 0.5 * 0.25 * 1.995 * 0.708 = 0.177. A panorama of 1 would have
// silenced the channel.
TEST(YOutputStageModuleTest, AMonoModuleAppliesOnlyTheGains)
{
    Host host(256, 48000.0, 1);
    YOutputStageModule& m = *host.module;
    host.Set("Volume", m.m_volume, 0.5);
    host.Set("Gain", m.m_gain, 6.0);
    host.Set("Gain left", m.m_gainLeft, -3.0);
    host.Set("Gain right", m.m_gainRight, 12.0);
    host.Set("Panorama", m.m_panorama, 1.0);
    host.Set("Widening", m.m_widening, -1.0);
    host.Fill(0, 0.5f);
    host.Settle();
    EXPECT_NEAR(host.out[0][100], 0.5 * 0.25 * DB(6.0) * DB(-3.0), 1e-6);
}

TEST(YOutputStageModuleTest, AGainChangeRampsAcrossOneBlockAndHoldsAfterwards)
{
    Host host;
    host.Fill(0, 1.0f);
    host.Fill(1, 1.0f);
    // This block ends at 0 dB, which gives the next one a known start for its ramp.
    host.Run();
    host.module->m_gain.SetBoth(-24.0);
    host.Run();
    const double target = DB(-24.0);
    // The ramp is linear in the factor, not in decibels, and starts on the old value. Sample 128
    // stands at 0.532, and the target is first reached on the first sample of the following block.
    EXPECT_NEAR(host.out[0][0], 1.0, 1e-6);
    for (int32_t i = 1; i < 256; ++i)
        EXPECT_NEAR(host.out[0][static_cast<std::size_t>(i)], 1.0 + (target - 1.0) * i / 256.0, 1e-5) << i;
    host.Run();
    // Steps of 51 reach both sample 0 and sample 255.
    for (int32_t i = 0; i < 256; i += 51)
        EXPECT_NEAR(host.out[1][static_cast<std::size_t>(i)], target, 1e-7) << i;
    EXPECT_NEAR(target, 0.0631, 1e-4);
}

TEST(YOutputStageModuleTest, ValueTexts)
{
    Host host;
    YOutputStageModule& m = *host.module;
    // Half the travel reads as -12 dB because the volume is squared: 20 log10(0.25) = -12.04.
    m.m_volume.SetBoth(0.5);
    EXPECT_EQ(Narrow(m.m_volume.GetDisplayText()), "-12.0 dB");
    m.m_volume.SetBoth(0.0);
    EXPECT_EQ(Narrow(m.m_volume.GetDisplayText()), "silence");
    m.m_widening.SetBoth(-1.0);
    EXPECT_EQ(Narrow(m.m_widening.GetDisplayText()), "Mono");
    m.m_widening.SetBoth(0.5);
    EXPECT_EQ(Narrow(m.m_widening.GetDisplayText()), "50.0%");
    // The range runs from -1 to 2, so the neutral 0 lies at (0 + 1) / 3.
    EXPECT_NEAR(m.m_widening.GetDefaultNormalized(), 1.0 / 3.0, 1e-12) << "the neutral width at a third of the travel";
    m.m_gain.SetBoth(-3.5);
    EXPECT_EQ(Narrow(m.m_gain.GetDisplayText()), "-3.50 dB");
    EXPECT_EQ(Narrow(m.m_gain.GetName(true)), "Output");
    EXPECT_EQ(Narrow(m.m_gain.GetName(false)), "Gain");
    m.m_panorama.SetBoth(-0.25);
    EXPECT_EQ(Narrow(m.m_panorama.GetDisplayText()), "25% left");
}

TEST(YOutputStageModuleTest, StoredKeysDefaultsAndRoundTrip)
{
    Host host;
    YOutputStageModule& m = *host.module;
    // This array and the five after it are parallel: index i means the same parameter in all of
    // them, so a new parameter needs an entry in each.
    YParameterDouble* parameters[] = {&m.m_volume,   &m.m_gain,      &m.m_panorama, &m.m_panoramaLaw,
                                      &m.m_gainLeft, &m.m_gainRight, &m.m_widening};
    const char* keys[] = {"Volume", "Gain", "Panorama", "PanoramaLaw", "GainLeft", "GainRight", "Widening"};
    const double defaults[] = {1, 0, 0, 6, 0, 0, 0};
    const double mins[] = {0, -24, -1, -12, -24, -24, -1};
    const double maxs[] = {1, 24, 1, 12, 24, 24, 2};
    const double values[] = {0.7, -5, 0.4, 2, 3, -4, 1.5};
    for (int32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(Narrow(parameters[i]->GetId()), keys[i]);
        EXPECT_DOUBLE_EQ(parameters[i]->Value().GetDefault(), defaults[i]) << keys[i];
        EXPECT_DOUBLE_EQ(parameters[i]->Value().GetMin(), mins[i]) << keys[i];
        EXPECT_DOUBLE_EQ(parameters[i]->Value().GetMax(), maxs[i]) << keys[i];
        // A step is a 4000th of the range, for Gain 48 * 0.00025 = 0.012 dB.
        EXPECT_DOUBLE_EQ(parameters[i]->Value().GetInc(), 0.00025 * (maxs[i] - mins[i])) << keys[i];
    }

    // A value at its default leaves no attribute, so an absent key has to mean the default when
    // loading.
    YXMLNode fresh(nullptr, YString("settings"));
    m.StoreLock(YStoreContext{YStoreContext::kSave, &fresh});
    for (const char* key : keys)
        EXPECT_FALSE(fresh.HasAttribute(StoredKey(key))) << key << " at its default";

    // None of these values equals its default, so all seven keys must now be written.
    for (int32_t i = 0; i < 7; ++i)
        parameters[i]->SetBoth(values[i]);
    YXMLNode saved(nullptr, YString("settings"));
    m.StoreLock(YStoreContext{YStoreContext::kSave, &saved});
    for (const char* key : keys)
        EXPECT_TRUE(saved.HasAttribute(StoredKey(key))) << key;

    // Loading into a second stage, itself at its defaults, means the values can only come from the
    // saved node. Flags without kSave make the call a load.
    Host other;
    other.module->StoreLock(YStoreContext{0, &saved});
    YOutputStageModule& o = *other.module;
    YParameterDouble* loaded[] = {&o.m_volume,   &o.m_gain,      &o.m_panorama, &o.m_panoramaLaw,
                                  &o.m_gainLeft, &o.m_gainRight, &o.m_widening};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(loaded[i]->Value().Get(), values[i]) << keys[i];
}

TEST(YOutputStageModuleTest, BlocksNeverAllocate)
{
    Host host;
    YOutputStageModule& m = *host.module;
    host.Fill(0, 0.3f);
    host.Fill(1, -0.2f);
    // Two blocks run before the counting, so work done only at the start isn't held against later
    // blocks.
    host.Run();
    host.Run();
    for (int32_t b = 0; b < 8; ++b)
    {
        // Over the eight passes the panorama crosses the centre, from -0.7 to 0.7, and the
        // widening goes from -0.5 to 1.25, so both branches of each are run.
        host.Set("Gain", m.m_gain, -3.0 * b);
        host.Set("Panorama", m.m_panorama, 0.2 * b - 0.7);
        host.Set("Panorama law", m.m_panoramaLaw, b - 4.0);
        host.Set("Widening", m.m_widening, 0.25 * b - 0.5);
        // Created after the values are set, so only the block itself is measured.
        YAllocationCounter counter;
        host.Run();
        EXPECT_EQ(counter.HeapCalls(), 0) << b;
    }
}

TEST(YOutputStageModuleTest, TheStateRoadMeetsItsFormulas)
{
    // Output gain, volume, panorama with law, left and right gains, then the widening with its
    // loudness kept.
    const double l = 0.5;
    const double r = -0.25;
    for (const Setting& s : kSettings)
    {
        StateRoad road;
        YOutputStageModule& m = *road.stage;
        m.m_volume.SetBoth(s.volume);
        m.m_gain.SetBoth(s.gain);
        m.m_panorama.SetBoth(s.panorama);
        m.m_panoramaLaw.SetBoth(s.law);
        m.m_gainLeft.SetBoth(s.gainLeft);
        m.m_gainRight.SetBoth(s.gainRight);
        m.m_widening.SetBoth(s.widening);
        // One block is enough and even sample 0 must be right: values set before the first block
        // apply at once, without a ramp.
        ASSERT_EQ(road.Block(static_cast<float>(l), static_cast<float>(r)), 0) << s.name;

        const double g = DB(s.gain) * s.volume * s.volume;
        double left = l * g;
        double right = r * g;
        Pan(s.panorama, s.law, left, right, left, right);
        // The side gains follow the panorama on this road, so what has moved across takes the gain
        // of the side it arrives on. With a centred panorama both orders give the same.
        left *= DB(s.gainLeft);
        right *= DB(s.gainRight);
        if (s.widening != 0.0)
            WidenKeepingLoudness(s.widening, left, right, left, right);
        for (std::size_t i : {std::size_t{0}, std::size_t{100}, std::size_t{255}})
        {
            EXPECT_NEAR(road.out[0][i], left, 2e-6 * std::max(1.0, std::fabs(left))) << s.name;
            EXPECT_NEAR(road.out[1][i], right, 2e-6 * std::max(1.0, std::fabs(right))) << s.name;
        }
    }
}

TEST(YOutputStageModuleTest, TheStateRoadRampsAModulatedValueFromItsLastBlock)
{
    // A modulated Gain runs per sample from the value the previous block ended on; an unmodulated
    // one takes its new value for the whole block.
    for (const bool modulated : {true, false})
    {
        StateRoad road;
        YOutputStageModule& m = *road.stage;
        if (modulated)
            m.m_gain.SetModulation(std::make_unique<StillModulation>());
        // The first block has no earlier value to ramp from, so it stands at -6 dB throughout,
        // modulated or not.
        m.m_gain.SetBoth(-6.0);
        road.Block(1.0f, 1.0f);
        for (int32_t i = 0; i < 256; i += 51)
            ASSERT_NEAR(road.out[0][static_cast<std::size_t>(i)], DB(-6.0), 1e-6) << modulated << " " << i;
        m.m_gain.SetBoth(-18.0);
        road.Block(1.0f, 1.0f);
        for (int32_t i = 0; i < 256; i += 17)
        {
            // This ramp is linear in decibels, unlike the one on the direct road: sample 128
            // stands at -12 dB, a factor of 0.251.
            const double decibels = modulated ? -6.0 - 12.0 * i / 256.0 : -18.0;
            EXPECT_NEAR(road.out[1][static_cast<std::size_t>(i)], DB(decibels), 2e-6) << modulated << " " << i;
        }
        // With no further change the modulated gain has arrived and both variants hold -18 dB.
        road.Block(1.0f, 1.0f);
        for (int32_t i = 0; i < 256; i += 51)
            EXPECT_NEAR(road.out[0][static_cast<std::size_t>(i)], DB(-18.0), 1e-6) << modulated << " " << i;
    }
}

TEST(YOutputStageModuleTest, TheStateRoadNeverAllocates)
{
    StateRoad road;
    YOutputStageModule& m = *road.stage;
    m.m_gain.SetModulation(std::make_unique<StillModulation>());
    m.m_widening.SetModulation(std::make_unique<StillModulation>());
    m.m_panorama.SetModulation(std::make_unique<StillModulation>());
    // These calls also size the buffers to 256 frames, which BlockInPlace reuses below without
    // touching them.
    road.Block(0.3f, -0.2f);
    road.Block(0.3f, -0.2f);
    for (int32_t b = 0; b < 8; ++b)
    {
        m.m_gain.SetBoth(-3.0 * b);
        m.m_panorama.SetBoth(0.2 * b - 0.7);
        m.m_panoramaLaw.SetBoth(b - 4.0);
        m.m_widening.SetBoth(0.25 * b - 0.5);
        m.m_volume.SetBoth(1.0 - 0.1 * b);
        YAllocationCounter counter;
        EXPECT_EQ(road.BlockInPlace(256), 0);
        EXPECT_EQ(counter.HeapCalls(), 0) << b;
    }
}

TEST(YOutputStageModuleTest, AMacroControlledGainRampsFromTheLastSubBlockOnThePluginsRoad)
{
    // Macro control 1 drives the stage's Gain, which carries a modulation object; the host moves the
    // macro control every block of one sub-block. Each block's gain runs linearly from the value the
    // previous block ended on.
    constexpr int32_t kFrames = 64;
    auto* plugin = new YChainPlugin([](YChainPlugin& m) { m.Put(0, 0, "VolPan"); });
    YRecordingAdapter adapter;
    adapter.AttachStereo(plugin);
    YOutputStageModule& stage = static_cast<YOutputStageModule&>(*plugin->GetProcessor(0)->m_plugin);
    YMultiParameter& macro = *plugin->GetMultiParameter(0);
    auto link = std::make_unique<YParameterLink>(plugin);
    // The link finds its target by name, so the name is asked from the plug-in itself. The target
    // is resolved before AddLink because the move leaves this pointer empty.
    link->SetParameterName(plugin->GetParameterName(plugin->GetParameterIndex(&stage.m_gain), true));
    link->ResolveTarget();
    macro.AddLink(std::move(link));
    macro.BindLinks();
    stage.m_gain.SetModulation(std::make_unique<StillModulation>());
    const int32_t macroIndex = plugin->GetParameterIndex(&macro.Value());
    ASSERT_GE(macroIndex, 0);

    std::vector<float> in(kFrames, 0.5f);
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    const auto run = [&] {
        float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, kFrames);
    };
    run();
    // The applied value after a block is where that block ended, and so where the next ramp must
    // start.
    double last = stage.m_gain.GetApplied();
    int32_t moved = 0;
    // The repeated 0.8 adds a block in which the host value does not change.
    for (const double value : {0.3, 0.8, 0.8, 0.1, 0.55})
    {
        plugin->SetParameterFromHost(0, macroIndex, value);
        run();
        const double now = stage.m_gain.GetApplied();
        moved += std::fabs(now - last) > 1.0 ? 1 : 0;
        for (int32_t i = 0; i < kFrames; ++i)
        {
            // The ends are turned into factors first and the line is drawn between those: from 0
            // to -6 dB, sample 32 has 0.751, about -2.5 dB rather than -3.
            const double gain = DB(last) + (DB(now) - DB(last)) * i / kFrames;
            ASSERT_NEAR(out[0][static_cast<std::size_t>(i)], 0.5 * gain, 2e-5 * std::max(1.0, gain))
                << value << " " << i << " from " << last << " dB to " << now << " dB";
        }
        last = now;
    }
    // Without this, a link that drove nothing would pass, as flat ramps also fit the formula.
    EXPECT_GE(moved, 3);
}

TEST(YOutputStageModuleTest, AStageAtRestAtUnityPassesItsInputBitForBitAndRampsOutOfItAndBack)
{
    // In a chain, blocks of a stage whose every gain is 1 and whose panorama and widening rest
    // hand the input on as it is, signed zeros and all; a gain a hair off unity is
    // applied, and its way back to 0 dB ramps across one block before the copy returns.
    constexpr int32_t kFrames = 64;
    auto* plugin = new YChainPlugin([](YChainPlugin& m) { m.Put(0, 0, "VolPan"); });
    YRecordingAdapter adapter;
    adapter.AttachStereo(plugin);
    YOutputStageModule& stage = static_cast<YOutputStageModule&>(*plugin->GetProcessor(0)->m_plugin);
    const int32_t gainIndex = plugin->GetParameterIndex(&stage.m_gain);
    ASSERT_GE(gainIndex, 0);
    // Read while the gain is still at its default of 0 dB, to return to exactly that host value
    // later.
    const double unity = stage.m_gain.GetNormalized();

    std::vector<float> in(kFrames);
    // Negative zeros and values as small as 1e-30 are easily changed by arithmetic such as adding
    // the other channel, so they tell a real copy from a calculation that comes close.
    for (int32_t i = 0; i < kFrames; ++i)
        in[static_cast<std::size_t>(i)] = i % 4 == 0 ? -0.0f : (i % 4 == 1 ? 1e-30f : 0.25f * std::sin(0.3f * i));
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    const auto run = [&] {
        float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, kFrames);
    };
    const auto passed = [&] {
        // memcmp tells -0 from +0, which a comparison of floats would not.
        for (const std::vector<float>& channel : out)
            if (std::memcmp(channel.data(), in.data(), sizeof(float) * kFrames) != 0)
                return false;
        return true;
    };
    run();
    run();
    EXPECT_TRUE(passed()) << "defaults";

    // One step of the host value: some hundredths of a decibel, a gain float keeps apart from 1.
    plugin->SetParameterFromHost(0, gainIndex, unity + 1e-4);
    run();
    const double raised = DB(stage.m_gain.GetApplied());
    // If the raised gain rounded to 1 in float, the stage could rightly copy and the checks below
    // would prove nothing.
    ASSERT_NE(static_cast<float>(raised), 1.0f);
    EXPECT_FALSE(passed());
    // The block before ramped up to the raised gain; this one holds it, so one factor fits all
    // samples.
    run();
    for (int32_t i = 0; i < kFrames; ++i)
        ASSERT_FLOAT_EQ(out[0][static_cast<std::size_t>(i)], static_cast<float>(in[static_cast<std::size_t>(i)] * raised))
            << "held at " << i;

    plugin->SetParameterFromHost(0, gainIndex, unity);
    run();
    // Starts at 2 in steps of 4 to meet only sine samples; the zeros and the 1e-30 values would
    // fit any gain within this tolerance.
    for (int32_t i = 2; i < kFrames; i += 4)
    {
        const double gain = raised + (1.0 - raised) * i / kFrames;
        EXPECT_NEAR(out[0][static_cast<std::size_t>(i)], in[static_cast<std::size_t>(i)] * gain, 1e-7) << "ramp at " << i;
    }
    // The ramp ended with the last block, so this is the first one that may be copied again.
    run();
    EXPECT_TRUE(passed()) << "back at 0 dB";
}

TEST(YOutputStageModuleTest, AStageAtRestFollowsEachOfItsValuesInsideAndBetweenBlocksAndThroughStates)
{
    using M = YOutputStageModule;
    // The two numbers are the value at rest and the one moved to. Volume rests at 1 because it is
    // a factor; the others rest at 0. The panorama law isn't among them, since with a centred
    // panorama it has no effect.
    CheckRestingStageFollowsItsParameter("VolPan", &M::m_volume, 1.0, 0.5);
    CheckRestingStageFollowsItsParameter("VolPan", &M::m_gain, 0.0, -6.0);
    CheckRestingStageFollowsItsParameter("VolPan", &M::m_gainLeft, 0.0, 3.0);
    CheckRestingStageFollowsItsParameter("VolPan", &M::m_gainRight, 0.0, -12.0);
    CheckRestingStageFollowsItsParameter("VolPan", &M::m_panorama, 0.0, 0.4);
    CheckRestingStageFollowsItsParameter("VolPan", &M::m_widening, 0.0, 0.5);
}

TEST(YOutputStageModuleTest, AModulationGivenToARestingStageTakesItOffTheCopy)
{
    // A stage at rest copies; once a macro control's modulation reaches its Gain (the macro still
    // at 0 dB), its blocks keep the modulated value's last block again, so the first move of the
    // macro ramps from 0 dB rather than jumping.
    YChainStage stage("VolPan");
    YOutputStageModule& module = static_cast<YOutputStageModule&>(*stage.module);
    stage.Run();
    stage.Run();
    ASSERT_TRUE(stage.Passed());
    YMultiParameter& macro = *stage.plugin->GetMultiParameter(0);
    auto link = std::make_unique<YParameterLink>(stage.plugin);
    link->SetParameterName(stage.plugin->GetParameterName(stage.plugin->GetParameterIndex(&module.m_gain), true));
    link->ResolveTarget();
    macro.AddLink(std::move(link));
    macro.BindLinks();
    module.m_gain.SetModulation(std::make_unique<StillModulation>());
    // This block runs with the modulation in place and the gain still at 0 dB, so there is a last
    // value for the next block to ramp from.
    stage.Run();
    const double last = module.m_gain.GetApplied();
    ASSERT_NEAR(last, 0.0, 1e-9);
    stage.plugin->SetParameterFromHost(0, stage.plugin->GetParameterIndex(&macro.Value()), 0.8);
    stage.Run();
    const double now = module.m_gain.GetApplied();
    // The move must be large enough for a ramp and a jump to differ clearly.
    ASSERT_GT(std::fabs(now - last), 1.0);
    for (int32_t i = 0; i < YChainStage::kFrames; ++i)
    {
        // Sample 0 must still have the old gain of 0 dB; a jump would already show the new one
        // there.
        const double gain = DB(last) + (DB(now) - DB(last)) * i / YChainStage::kFrames;
        const float expected = stage.in[0][static_cast<std::size_t>(i)];
        ASSERT_NEAR(stage.out[0][static_cast<std::size_t>(i)], expected * gain, 2e-5 * std::max(1.0, gain)) << i;
    }
}
