#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YSaturationFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kSecond = 48000;

int32_t Blocks(double seconds)
{
    return static_cast<int32_t>(std::ceil(seconds * kSecond / 512));
}

// The host chunk as a document whose module element (the one holding "Follower1") edit changes,
// written back as the host would hand it in.
template <typename Edit> std::string EditedModuleChunk(const std::string& chunk, Edit edit)
{
    YMemoryStream in;
    in.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    YXMLNode root;
    root.Load(in);
    if (!root.HasSubItemRecursive(YString("Follower1")))
        throw std::runtime_error("no module element in the chunk");
    edit(*root.GetSubItem()->GetParent());
    YMemoryStream out;
    root.Save(out, true);
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.GetSize()));
}

// A curve's stored form in place of an element's points.
void StoreCurveInto(YXMLNode& element, YEnvelope& curve)
{
    element.RemoveSubItems(YString("Point"));
    curve.Store(YStoreContext{YStoreContext::kSave, &element}, false);
}

} // namespace

TEST(YMultiFollowerCompressorStagesTest, EachRatioGivesItsSlopeAndOnlyTheTopIsInfinite)
{
    // Processor 1 at its threshold of 0.5 (0.25, -12.04 dB) on a logarithmic curve: above the
    // threshold every dB in gives 1 / ratio dB out. A ratio of 20 is 20 : 1, not a limiter; only the
    // top of the range holds the output at the threshold.
    const double threshold = ToDb(0.25);
    const double ratios[] = {2.0, 4.0, 20.0, 99.99, 100.0};
    for (const double ratio : ratios)
        for (const float level : {0.5f, 0.9f})
        {
            YCompressorModuleHost host;
            YMultiFollowerCompressorModule& m = host.Module();
            host.Choose("General parameters - Mode", m.m_shapeMode, "Logarithmic");
            host.SetValue("Processor 1 - Ratio", m.m_processors[0].m_ratio, ratio);
            const std::vector<float> out = host.Play(Blocks(1.0), [=](int64_t) { return level; });
            const double slope = ratio == 100.0 ? std::numeric_limits<double>::infinity() : ratio;
            const double expected = level * CompressorGain(level, threshold, slope);
            EXPECT_NEAR(out.back(), expected, 2e-4 * expected) << "ratio " << ratio << " level " << level;
        }
}

TEST(YMultiFollowerCompressorStagesTest, SaturatorStagesShapeSteadyLevelsByTheirFormulas)
{
    // With no processor the engine passes the signal, so a stage's formula is the module's output:
    // M = stage dry/wet x module dry/wet c; the shaper's input gain G = g M + (1 - M); the shaped
    // and mixed sample of G x; the harmonics at weights h M; the output gain raised to the power c.
    struct Case
    {
        int32_t stage;
        const char* mode;
        int32_t type;
        double wet, gain, even, output, depth, x;
        double harmonics[4];
    };
    const char* modes[9] = {"Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1", "Clip 2", "Clip 3", "Folder 1", "Folder 2"};
    std::vector<Case> cases;
    for (int32_t type = 0; type < 9; ++type)
    {
        cases.push_back({0, modes[type], type, 1.0, 0.0, 0.0, 0.0, 1.0, 0.5, {}});
        cases.push_back({1, modes[type], type, 0.5, 6.0, 0.0, -3.0, 1.0, -0.3, {}});
        cases.push_back({0, modes[type], type, 1.0, 9.0, 0.0, 0.0, 1.0, 0.75, {}}); // past full scale
    }
    const Case more[] = {
        {0, "Clip 1", 4, 1.0, 0.0, 0.5, 0.0, 1.0, 0.4, {}},               // even harmonics
        {1, "Soft 2", 1, 0.8, 3.0, 1.0, 2.0, 0.5, 0.6, {}},               // module dry/wet 0.5
        {0, "Soft 1", 0, 0.6, 0.0, 0.0, 0.0, 1.0, 0.7, {0.3, -0.2, 0.1, 0.05}}, // harmonics
        {1, "Clip 3", 6, 1.0, -6.0, 0.2, 6.0, 0.0, 0.8, {0.5, 0.5, 0.5, 0.5}},  // module dry 0: unchanged
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    for (const Case& c : cases)
    {
        YCompressorModuleHost host;
        YMultiFollowerCompressorModule& m = host.Module();
        YCompressorSaturatorStage& s = m.m_saturators[c.stage];
        const std::string panel = c.stage == 0 ? "Input saturator" : "Output saturator";
        host.SetOn("Processor 1 - Processor 1", false);
        host.SetValue("General parameters - Dry/Wet", m.m_depth, c.depth);
        host.SetOn(panel + " - " + panel, true);
        host.Choose(panel + " - Mode", s.m_mode, c.mode);
        host.SetValue(panel + " - Dry/Wet", s.m_dryWet, c.wet);
        host.SetValue(panel + " - Input gain", s.m_inputGain, c.gain);
        host.SetValue(panel + " - Even harmonics", s.m_evenHarmonics, c.even);
        host.SetValue(panel + " - Output gain", s.m_outputGain, c.output);
        host.SetOn(panel + " - DC blocker", false);
        const bool harmonics = c.harmonics[0] != 0.0;
        host.SetOn(panel + " - Harmonics - Harmonics", harmonics);
        const char* weights[4] = {"2nd", "3rd", "4th", "5th"};
        for (int32_t h = 0; h < 4; ++h)
            host.SetValue(panel + " - Harmonics - " + weights[h], s.m_harmonicWeights[h], c.harmonics[h]);
        const std::vector<float> out = host.Play(Blocks(0.1), [&](int64_t) { return static_cast<float>(c.x); });

        const double mix = c.wet * c.depth;
        const double g = FromDb(c.gain) * mix + (1.0 - mix);
        double expected = YSaturationFormulas::Saturate(c.type, g * c.x, c.even, mix);
        if (harmonics)
        {
            const double w[4] = {c.harmonics[0] * mix, c.harmonics[1] * mix, c.harmonics[2] * mix,
                                 c.harmonics[3] * mix};
            expected = YSaturationFormulas::Harmonics(expected, 1.0, w);
        }
        expected *= FromDb(c.output * c.depth);
        EXPECT_NEAR(out.back(), expected, 2e-5) << panel << " " << c.mode << " x " << c.x << " depth " << c.depth;
    }
}

TEST(YMultiFollowerCompressorStagesTest, FollowerRecordsShapesFiltersAndCurvesLoadFromTheHostState)
{
    YCompressorModuleHost first;
    first.SetOn("Follower 2 - Follower 2", true);
    first.Run();
    const std::string saved = SaveChunk(first.adapter);

    // A stored custom attack shape, settings without parameters, a side-chain filter frequency the
    // module never stores, and an output transformation that halves follower 1's level.
    YEnvelope shape;
    shape.Reset(0.0, 1.0);
    YEnvelopePoint middle;
    middle.x = 0.5;
    middle.y = 0.8;
    shape.InsertPoint(1, middle);
    YEnvelope half;
    half.Reset(0.0, 0.5);
    const std::string chunk = EditedModuleChunk(saved, [&](YXMLNode& module) {
        YXMLNode* follower = module.GetOrAddSubItem(YString("Follower2"));
        follower->SetAttribute(YXMLAttributeKey::FromLiteral("AttackMode"), YVariant(YString("Custom")));
        follower->SetAttribute(YXMLAttributeKey::FromLiteral("TrueRMS"), YVariant(static_cast<int8_t>(0)));
        follower->SetAttribute(YXMLAttributeKey::FromLiteral("Attack"), YVariant(0.5));
        StoreCurveInto(*follower->GetOrAddSubItem(YString("CustomAttackShape")), shape);
        module.GetOrAddSubItem(YString("Preprocessor2"))
            ->SetAttribute(YXMLAttributeKey::FromLiteral("SideChainMinF"), YVariant(500.0));
        YXMLNode* transform = module.GetOrAddSubItem(YString("Transformation1"));
        transform->SetAttribute(YXMLAttributeKey::FromLiteral("Enabled"), YVariant(static_cast<int8_t>(1)));
        StoreCurveInto(*transform, half);
    });

    YCompressorModuleHost second;
    ASSERT_TRUE(LoadChunk(second.adapter, chunk));
    second.Run();
    YMultiFollowerCompressorModule& m = second.Module();
    YMultiFollowerCompressorModule::FollowerState& state = m.m_followerStates[1];
    EXPECT_EQ(state.settings.AttackMode, kFollowerCustom);
    EXPECT_FALSE(state.settings.TrueRMS) << "no parameter overwrites it";
    EXPECT_NEAR(state.settings.Attack, 0.01, 1e-12) << "the parameter's value at the next update";
    const YEnvelope& loaded = state.follower.CustomAttackShape();
    ASSERT_EQ(loaded.PointCount(), 3);
    EXPECT_DOUBLE_EQ(loaded.Point(1).x, 0.5);
    EXPECT_DOUBLE_EQ(loaded.Point(1).y, 0.8);
    YCompressorModuleHost fresh;
    EXPECT_DOUBLE_EQ(state.sideChainFilter.m_minFrequency, fresh.Module().m_followerStates[1].sideChainFilter.m_minFrequency)
        << "never read from the module's element";

    // Follower 1 alone: its level of the steady 0.8 is halved by its loaded curve before the
    // transfer curve.
    EXPECT_EQ(m.m_followerStates[0].transformOn, 1);
    second.SetOn("Follower 2 - Follower 2", false);
    second.Choose("General parameters - Mode", m.m_shapeMode, "Logarithmic");
    const std::vector<float> out = second.Play(Blocks(1.0), [](int64_t) { return 0.8f; });
    EXPECT_NEAR(out.back(), 0.8 * CompressorGain(0.4, ToDb(0.25), 4.0), 2e-4);
}

namespace
{

/// The saturator stage index alone in the module (processor 1 off): "Soft 1", fully wet, without
/// even harmonics or DC blocker.
YCompressorSaturatorStage& SoftFullWetSaturatorAlone(YCompressorModuleHost& host, int32_t index, const std::string& stage)
{
    YCompressorSaturatorStage& s = host.Module().m_saturators[index];
    host.SetOn("Processor 1 - Processor 1", false);
    host.SetOn(stage + " - " + stage, true);
    host.Choose(stage + " - Mode", s.m_mode, "Soft 1");
    host.SetValue(stage + " - Dry/Wet", s.m_dryWet, 1.0);
    host.SetValue(stage + " - Even harmonics", s.m_evenHarmonics, 0.0);
    host.SetOn(stage + " - DC blocker", false);
    return s;
}

} // namespace

TEST(YMultiFollowerCompressorStagesTest, TheInputSaturatorHearsTheModulesInputGainAndItsSwitchFromTheirBlockOn)
{
    // The input stage alone at full wet after the module's input gain: each block's output is the
    // shaped input gain times x. A move of the gain ramps it over the next block, sample i at
    // g0 + i (g1 - g0) / n; with the stage off the engine passes x.
    struct Step
    {
        double inputGain;
        bool stageOn;
    };
    const Step steps[] = {{0.0, true}, {-6.0, true}, {-6.0, true}, {0.0, true},  {0.0, true},
                          {0.0, false}, {0.0, true}, {6.0, false}, {6.0, true}, {0.0, true}};
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    SoftFullWetSaturatorAlone(host, 0, "Input saturator");
    const float x = 0.3f;
    host.Play(4, [=](int64_t) { return x; });
    const int32_t n = host.blockFrames;
    double gain = 1.0;
    for (const Step& step : steps)
    {
        host.SetValue("General parameters - Input gain", m.m_gainIn, step.inputGain);
        host.SetOn("Input saturator - Input saturator", step.stageOn);
        host.Play(1, [=](int64_t) { return x; });
        const double target = FromDb(step.inputGain);
        for (int32_t i = 0; i < n; ++i)
        {
            const double g = gain + i * (target - gain) / n;
            const float in = static_cast<float>(g * x);
            const double expected = step.stageOn ? YSaturationFormulas::Saturate(0, in, 0.0, 1.0) : in;
            ASSERT_NEAR(host.out[0][static_cast<std::size_t>(i)], expected, 2e-6)
                << step.inputGain << " dB, stage " << step.stageOn << ", sample " << i;
        }
        gain = target;
    }
}

TEST(YMultiFollowerCompressorStagesTest, SaturatorInputGainRampsOverOneBlock)
{
    // The input stage at full wet: a move of its input gain from 0 to 6 dB ramps the gain over the
    // next block from 1 towards 10^(6/20), sample i at 1 + i (g - 1) / n; a move below 1e-10 dB is
    // none.
    YCompressorModuleHost host;
    YCompressorSaturatorStage& s = SoftFullWetSaturatorAlone(host, 0, "Input saturator");
    const float x = 0.3f;
    host.Play(4, [=](int64_t) { return x; });
    const double settled = YSaturationFormulas::Saturate(0, x, 0.0, 1.0);
    EXPECT_NEAR(host.out[0].back(), settled, 2e-6);

    host.SetValue("Input saturator - Input gain", s.m_inputGain, 6.0);
    host.Play(1, [=](int64_t) { return x; });
    const double g = FromDb(6.0);
    const int32_t n = host.blockFrames;
    for (int32_t i = 0; i < n; ++i)
        ASSERT_NEAR(host.out[0][static_cast<std::size_t>(i)],
                    YSaturationFormulas::Saturate(0, (1.0 + i * (g - 1.0) / n) * x, 0.0, 1.0), 2e-6)
            << i;
    host.Play(1, [=](int64_t) { return x; });
    EXPECT_NEAR(host.out[0][0], YSaturationFormulas::Saturate(0, g * x, 0.0, 1.0), 2e-6) << "held at the new gain";
}

TEST(YMultiFollowerCompressorStagesTest, TheOutputGainsPowerFollowsItsGainAndTheModulesDryWetFromTheNextBlock)
{
    // The output saturator's gain raised to the module's dry/wet c: at rest the power of the last
    // block holds; a new gain ramps over the next block from the old power to the new one, and a new
    // dry/wet raises the gain to the new c. A return to the first settings gives the first bits.
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    YCompressorSaturatorStage& s = SoftFullWetSaturatorAlone(host, 1, "Output saturator");
    host.SetValue("General parameters - Dry/Wet", m.m_depth, 0.5);
    host.SetValue("Output saturator - Output gain", s.m_outputGain, -6.0);
    const double x = 0.4;
    const auto input = [&](int64_t) { return static_cast<float>(x); };
    const auto level = [&](double gain, double c) {
        return YSaturationFormulas::Saturate(0, x, 0.0, c) * FromDb(gain * c);
    };
    const float first = host.Play(Blocks(0.05), input).back();
    EXPECT_NEAR(first, level(-6.0, 0.5), 2e-5);
    EXPECT_EQ(host.Play(3, input).back(), first) << "at rest";

    host.SetValue("Output saturator - Output gain", s.m_outputGain, 6.0);
    host.Play(1, input);
    const auto shaped = static_cast<float>(YSaturationFormulas::Saturate(0, x, 0.0, 0.5));
    const int32_t n = host.blockFrames;
    const double from = FromDb(-3.0);
    const double to = FromDb(3.0);
    for (int32_t i = 0; i < n; i += 37)
        ASSERT_NEAR(host.out[0][static_cast<std::size_t>(i)], shaped * (from + i * (to - from) / n), 2e-5) << i;
    host.Play(1, input);
    EXPECT_NEAR(host.out[0][0], level(6.0, 0.5), 2e-5) << "held at the new gain's power";

    host.SetValue("General parameters - Dry/Wet", m.m_depth, 0.8);
    EXPECT_NEAR(host.Play(Blocks(0.05), input).back(), level(6.0, 0.8), 2e-5);

    host.SetValue("General parameters - Dry/Wet", m.m_depth, 0.5);
    host.SetValue("Output saturator - Output gain", s.m_outputGain, -6.0);
    EXPECT_EQ(host.Play(Blocks(0.05), input).back(), first);
}

TEST(YMultiFollowerCompressorStagesTest, ASaturatorTakesItsNewModeAndThresholdInTheNextBlocks)
{
    // One module whose input saturator moves through every mode and back to the first, then to a
    // threshold and back: each mode's steady level follows its formula, the threshold moves the
    // level and its old value gives the old level again.
    const char* modes[9] = {"Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1", "Clip 2", "Clip 3", "Folder 1", "Folder 2"};
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    YCompressorSaturatorStage& s = m.m_saturators[0];
    host.SetOn("Processor 1 - Processor 1", false);
    host.SetValue("General parameters - Dry/Wet", m.m_depth, 1.0);
    host.SetOn("Input saturator - Input saturator", true);
    host.SetValue("Input saturator - Dry/Wet", s.m_dryWet, 1.0);
    host.SetValue("Input saturator - Even harmonics", s.m_evenHarmonics, 0.0);
    host.SetOn("Input saturator - DC blocker", false);
    const double x = 0.6;
    auto steady = [&] { return host.Play(Blocks(0.05), [&](int64_t) { return static_cast<float>(x); }).back(); };
    for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 0})
    {
        host.Choose("Input saturator - Mode", s.m_mode, modes[type]);
        EXPECT_NEAR(steady(), YSaturationFormulas::Saturate(type, x, 0.0, 1.0), 2e-5) << modes[type];
    }
    const float before = steady();
    host.SetValue("Input saturator - Threshold", s.m_threshold, 0.5);
    const float moved = steady();
    EXPECT_GT(std::fabs(moved - before), 1e-3f);
    host.SetValue("Input saturator - Threshold", s.m_threshold, 1e-40);
    // The same shaper again; the followers' and the engine's recursions, which heard the moved
    // level, settle within the rounding of their old values (their last bits keep some history).
    EXPECT_NEAR(steady(), before, 4e-7f);
}

TEST(YMultiFollowerCompressorStagesTest, ResettingAValueEveryBlockLeavesTheSaturatorsBitsAsTheyAre)
{
    // Two hosts with both saturators on play the same unlike channels through a table of host moves,
    // each followed by resting blocks. The second host also moves the input saturator's weight of
    // the 2nd harmonic before every block, with its harmonics off: a write that changes nothing the
    // module hears, after which its stages take every ramp and gain anew. Every sample of both
    // channels must be equal.
    struct Move
    {
        const char* name;
        double value;
    };
    const Move moves[] = {
        {"Input saturator - Input gain", 4.0},     {"Input saturator - Dry/Wet", 0.7},
        {"Input saturator - Even harmonics", 1.5}, {"Input saturator - Output gain", -5.0},
        {"Output saturator - Input gain", -3.0},   {"Output saturator - Dry/Wet", 0.4},
        {"Output saturator - Even harmonics", 0.6}, {"Output saturator - Output gain", 2.5},
        {"General parameters - Dry/Wet", 0.8},     {"Input saturator - Output gain", 0.0},
        {"Input saturator - Clip", 1.0},           {"Input saturator - Output gain", -2.0},
        {"Input saturator - Clip", 0.0},           {"Input saturator - Input saturator", 0.0},
        {"Input saturator - Output gain", -7.0},   {"Input saturator - Input saturator", 1.0},
        {"Output saturator - Output gain", 0.0},   {"General parameters - Dry/Wet", 0.5},
    };
    constexpr int32_t kFrames = 64;
    YCompressorModuleHost hosts[2] = {YCompressorModuleHost(kFrames), YCompressorModuleHost(kFrames)};
    const auto value = [](YCompressorModuleHost& host, const std::string& name) -> YParameterDouble* {
        YMultiFollowerCompressorModule& m = host.Module();
        if (name == "General parameters - Dry/Wet")
            return &m.m_depth;
        YCompressorSaturatorStage& s = m.m_saturators[name.rfind("Input", 0) == 0 ? 0 : 1];
        const std::string field = name.substr(name.find(" - ") + 3);
        if (field == "Input gain")
            return &s.m_inputGain;
        if (field == "Dry/Wet")
            return &s.m_dryWet;
        if (field == "Even harmonics")
            return &s.m_evenHarmonics;
        if (field == "Output gain")
            return &s.m_outputGain;
        return nullptr;
    };
    const auto move = [&](YCompressorModuleHost& host, const Move& step) {
        if (YParameterDouble* parameter = value(host, step.name))
            host.SetValue(step.name, *parameter, step.value);
        else
            host.SetOn(step.name, step.value > 0.5);
    };
    for (YCompressorModuleHost& host : hosts)
    {
        host.SetOn("Input saturator - Input saturator", true);
        host.SetOn("Output saturator - Output saturator", true);
    }
    int64_t t = 0;
    int32_t block = 0;
    const auto play = [&](const std::string& after) {
        YMultiFollowerCompressorModule& twin = hosts[1].Module();
        const uint32_t writes = twin.GetValueWrites();
        hosts[1].SetValue("Input saturator - Harmonics - 2nd", twin.m_saturators[0].m_harmonicWeights[0], block % 2 ? 0.2 : 0.1);
        for (YCompressorModuleHost& host : hosts)
        {
            for (int32_t i = 0; i < kFrames; ++i)
            {
                host.in[0][static_cast<std::size_t>(i)] = BurstNoise(t + i, 11);
                host.in[1][static_cast<std::size_t>(i)] = BurstNoise(t + i, 5077);
            }
            host.Run();
        }
        ASSERT_NE(twin.GetValueWrites(), writes) << "the twin's write is counted";
        t += kFrames;
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < kFrames; ++i)
                ASSERT_EQ(hosts[0].out[c][static_cast<std::size_t>(i)], hosts[1].out[c][static_cast<std::size_t>(i)])
                    << "after " << after << ", block " << block << ", channel " << c << ", sample " << i;
        ++block;
    };
    for (int32_t b = 0; b < 4; ++b)
        play("the start");
    for (const Move& step : moves)
    {
        for (YCompressorModuleHost& host : hosts)
            move(host, step);
        for (int32_t b = 0; b < 4; ++b)
            play(step.name);
    }

    // A state of other gains loaded between blocks into both.
    YCompressorModuleHost source(kFrames);
    YCompressorSaturatorStage& s = source.Module().m_saturators[0];
    source.SetOn("Input saturator - Input saturator", true);
    source.SetValue("Input saturator - Output gain", s.m_outputGain, -9.0);
    source.SetValue("Input saturator - Input gain", s.m_inputGain, 6.0);
    source.Run();
    const std::string chunk = SaveChunk(source.adapter);
    for (YCompressorModuleHost& host : hosts)
        ASSERT_TRUE(LoadChunk(host.adapter, chunk));
    for (int32_t b = 0; b < 6; ++b)
        play("the state load");
}
