/*
 * Checks the services of the plug-in core: oversampling choices, reported latency and tail, the
 * delay of a bypassed signal, the published parameter list and the log of replaced parameters. The
 * audio tests attach a plug-in to a recording adapter, set it up in stereo at 48 kHz, change a
 * setting and then compare the core's fields, the adapter's recorded calls or the samples played.
 * The list tests need no adapter: they configure a plug-in on the stack and call
 * UpdateParameterOrder before reading records. The log tests answer dialogs through a callback and
 * use a recording editor as the open window, detaching it before it is destroyed.
 */
#include "plugin/YAudioPlugin.h"

#include "dsp/oversampling/YOversampler.h"
#include "foundation/containers/YMemoryBlock.h"
#include "tests/plugin/detail/YListPlugin.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/detail/YRecordingEditor.h"
#include "tests/plugin/detail/YScopedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

/// A test plug-in with a settable tail, attached for a stereo host at 48 kHz.
class TailPlugin : public YTestPlugin
{
public:
    int32_t GetTailLength() override { return tail; }
    // Zero or more counts samples at the processing rate; -1 is passed on to the host as it is,
    // never divided by the oversampling factor.
    int32_t tail = -1;
};

// The latency given here is the plug-in's own, in samples at the processing rate: with 100 and
// factor 4 it adds 100 / 4 = 25 host samples to the oversampler's latency.
struct Rig
{
    explicit Rig(int32_t latency = 0)
    {
        // Not deleted here: the adapter owns the plug-in it attaches.
        plugin = new TailPlugin;
        plugin->latency = latency;
        adapter.AttachPlugin(plugin, YString("Host"));
        // Rate and channel counts have to be known before SetupPlugin, which sets the plug-in up
        // with them.
        adapter.SetSampleRate(48000.0);
        adapter.SetChannelCounts(2, 2);
        adapter.SetupPlugin(false);
        // Drops the calls recorded while setting up, so that the next Take holds just what the
        // test itself caused.
        adapter.Take();
    }

    YRecordingAdapter adapter;
    TailPlugin* plugin = nullptr;
};

// A requested factor is rounded up to the next one in the list of choices, and the choice is the
// index in that list: 12 is not listed, so choice 8 with factor 16 is taken. The listed factors
// run one by one at the low end (3 is choice 2, 8 is choice 7) and then in powers of two (17 gives
// 32, 513 gives 1024). Zero, negative values and 2000, which no listed factor reaches, fall back
// to choice 0, no oversampling.
TEST(YAudioPluginServicesTest, OversamplingFactorsChooseTheSmallestListedFactorAtLeastAsLarge)
{
    struct Case
    {
        int32_t factor;
        int32_t choice;
        int32_t used;
    };
    const Case cases[] = {{3, 2, 3},      {12, 8, 16},  {1024, 14, 1024}, {2000, 0, 1}, {0, 0, 1},
                          {-5, 0, 1},     {1, 0, 1},    {2, 1, 2},        {8, 7, 8},    {9, 8, 16},
                          {17, 9, 32},    {513, 14, 1024}};
    for (const Case& c : cases)
    {
        // A fresh rig for each case, so that no result depends on the factor of the case before.
        Rig rig(100);
        rig.plugin->SetOversamplingFactor(c.factor);
        EXPECT_EQ(rig.plugin->m_oversamplingNormal.Value().Get(), c.choice) << c.factor;
        EXPECT_EQ(rig.plugin->m_config.oversamplingFactor, c.used) << c.factor;
        // The processing rate follows the factor used, not the one asked for: a request for 12
        // runs at 48000 * 16 = 768000.
        EXPECT_EQ(rig.plugin->m_processingRate, 48000.0 * c.used) << c.factor;
    }
}

TEST(YAudioPluginServicesTest, AChangedChoiceReachesTheHostWithItsLatency)
{
    Rig rig(100);
    rig.plugin->SetOversamplingFactor(4);
    ASSERT_NE(rig.plugin->m_oversampler, nullptr);
    // The oversampler counts its latency in host samples already; just the plug-in's own 100
    // samples are divided by the factor, giving 25.
    const int32_t expected = rig.plugin->m_oversampler->GetLatency() + 25;
    EXPECT_EQ(rig.plugin->GetReportedLatency(), expected);
    const std::vector<std::string> calls = rig.adapter.Take();
    // The host has to be told the same number that GetReportedLatency returns; other calls may be
    // recorded around it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "latency " + std::to_string(expected)), calls.end());
    // The same choice again sets nothing up.
    const int32_t setups = rig.plugin->setups;
    rig.plugin->SetOversamplingFactor(4);
    EXPECT_EQ(rig.plugin->setups, setups);
    // With reporting switched off the host is told 0, although the factor is still 4 and the
    // oversampler still delays.
    rig.plugin->m_options.enableLatencyReporting = 0;
    EXPECT_EQ(rig.plugin->GetReportedLatency(), 0);
}

TEST(YAudioPluginServicesTest, TheOfflineChoiceActsOnlyWhileRenderingOffline)
{
    Rig rig;
    // Choice 3 is factor 4, but the host is not rendering offline, so the normal choice, still 0,
    // keeps the factor at 1.
    rig.plugin->m_oversamplingOffline.SetNormalized(rig.plugin->m_oversamplingOffline.Value().ToNormalized(3));
    rig.plugin->m_oversamplingOffline.ApplyChange(false, true, false);
    EXPECT_EQ(rig.plugin->m_config.oversamplingFactor, 1);
    rig.adapter.SetOfflineMode(true);
    // Choice 4 is factor 5. Offline mode is already on when the change is applied, so this time
    // the offline choice sets the factor.
    rig.plugin->m_oversamplingOffline.SetNormalized(rig.plugin->m_oversamplingOffline.Value().ToNormalized(4));
    rig.plugin->m_oversamplingOffline.ApplyChange(false, true, false);
    EXPECT_EQ(rig.plugin->m_config.oversamplingFactor, 5);
}

TEST(YAudioPluginServicesTest, TheHQSwitchChoosesTheOversamplingFilters)
{
    // An own latency of 0 leaves the oversampler as the sole source of the reported latency, so
    // the last check can expect exactly 0.
    Rig rig(0);
    rig.plugin->SetOversamplingFactor(2);
    ASSERT_NE(rig.plugin->m_oversampler, nullptr);
    // Nothing has touched the HQ switch yet: linear-phase filters, which cost latency, are what a
    // new plug-in starts with.
    EXPECT_TRUE(rig.plugin->m_oversampler->LinearPhase());
    EXPECT_GT(rig.plugin->m_oversampler->GetLatency(), 0);
    EXPECT_EQ(rig.plugin->m_oversamplingLatency, 2 * rig.plugin->m_oversampler->GetLatency() / 2);
    rig.plugin->m_hqOversampling.SetNormalized(0.0);
    rig.plugin->m_hqOversampling.ApplyChange(false, true, false);
    // The oversampler is read from the plug-in again instead of through a kept pointer, because a
    // change may swap in another one.
    EXPECT_FALSE(rig.plugin->m_oversampler->LinearPhase());
    EXPECT_EQ(rig.plugin->m_oversampler->GetLatency(), 0);
    EXPECT_EQ(rig.plugin->GetReportedLatency(), 0);
}

TEST(YAudioPluginServicesTest, TailLengthsCountInHostSamples)
{
    Rig rig;
    // The rig's tail starts at -1, which reaches the host unchanged and not as a length.
    EXPECT_EQ(rig.plugin->GetTailLengthInHostSamples(), -1);
    rig.plugin->tail = 300;
    EXPECT_EQ(rig.plugin->GetTailLengthInHostSamples(), 300);
    rig.plugin->SetOversamplingFactor(8);
    const int32_t own = rig.plugin->m_oversampler->GetTailLength();
    // The plug-in's tail is turned into host samples by integer division, 300 / 8 = 37, and the
    // oversampler's own tail, already in host samples, is added.
    EXPECT_EQ(rig.plugin->GetTailLengthInHostSamples(), 300 / 8 + own);
    rig.plugin->tail = 0;
    // A plug-in without a tail still rings for as long as the oversampler's filters do.
    EXPECT_EQ(rig.plugin->GetTailLengthInHostSamples(), own);
    rig.plugin->tail = -1;
    // The special value -1 wins over the sum: the oversampler's tail is not added to it.
    EXPECT_EQ(rig.plugin->GetTailLengthInHostSamples(), -1);
}

// The bypassed signal has to come out as late as the processed one would, or switching bypass
// would shift the track against the latency the host compensates. The test plays a known signal in
// bypass and looks each output sample up in the recorded input.
TEST(YAudioPluginServicesTest, BypassStaysAlignedWhenTheOversamplingChangesTheLatency)
{
    Rig rig(64);
    rig.plugin->m_options.smartBypass = 0;
    rig.plugin->SetOversamplingFactor(2);
    const int32_t latency = rig.plugin->m_reportedLatency;
    // Factor 2 halves the plug-in's own 64 samples to 32 in host samples.
    ASSERT_EQ(latency, rig.plugin->m_oversampler->GetLatency() + 32);
    ASSERT_EQ(rig.plugin->m_bypassRings.size(), 2u);
    // One ring per channel, each exactly as long as the reported latency.
    EXPECT_EQ(rig.plugin->m_bypassRings[0].length, latency);
    rig.plugin->SetBypass(true);
    std::vector<float> in[2] = {std::vector<float>(256), std::vector<float>(256)};
    std::vector<float> out[2] = {std::vector<float>(256), std::vector<float>(256)};
    std::vector<float> history;
    for (int block = 0; block < 4; ++block)
    {
        // A ramp that repeats after 769 samples. Its values differ within a period, so a delay
        // that is off by a few samples or by a whole block of 256 shows up. The second channel is
        // twice the first.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                in[c][static_cast<std::size_t>(i)] = 0.001f * static_cast<float>((block * 256 + i) % 769) * (c + 1);
        history.insert(history.end(), in[0].begin(), in[0].end());
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        rig.adapter.ProcessAudio(inputs, outputs, 256);
    }
    for (int i = 0; i < 256; ++i)
    {
        // The last output block starts at input sample 768, so its sample i comes from 768 + i -
        // latency; with a latency of 100, sample 0 would be input 668. A negative source lies
        // before the first input and must read as silence.
        const int32_t source = 3 * 256 + i - latency;
        EXPECT_EQ(out[0][static_cast<std::size_t>(i)], source < 0 ? 0.0f : history[static_cast<std::size_t>(source)]) << i;
    }
}

TEST(YAudioPluginServicesTest, ABypassedPluginSwitchedWhileItPlaysGivesItsInputDelayedByEachNewLatency)
{
    // Each switch moves the latency while audio flows; the bypass rings of the set-up (made apart
    // from the blocks with the room of the latency before, or kept when their room serves the new
    // one) must delay by exactly the latency the host is told.
    Rig rig(64);
    rig.plugin->m_options.smartBypass = 0;
    rig.plugin->SetBypass(true);
    std::vector<float> history[2];
    // Plays blocks that continue the ramp where the last call ended, adds them to history and
    // returns the last output block of both channels. The position comes from the length of
    // history, so it must hold every sample played.
    const auto play = [&](int32_t blocks) {
        std::vector<float> in[2] = {std::vector<float>(256), std::vector<float>(256)};
        std::vector<float> out[2] = {std::vector<float>(256), std::vector<float>(256)};
        for (int32_t block = 0; block < blocks; ++block)
        {
            const auto start = static_cast<int32_t>(history[0].size());
            for (int32_t c = 0; c < 2; ++c)
            {
                for (int32_t i = 0; i < 256; ++i)
                    in[c][static_cast<std::size_t>(i)] = 0.001f * static_cast<float>((start + i) % 769) * static_cast<float>(c + 1);
                history[c].insert(history[c].end(), in[c].begin(), in[c].end());
            }
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            rig.adapter.ProcessAudio(inputs, outputs, 256);
        }
        return std::vector<std::vector<float>>{out[0], out[1]};
    };
    play(8);
    struct Step
    {
        // Each step has another factor than the one before it, starting from the rig's 1. That
        // matters, since asking for the current factor again sets nothing up and a new ownLatency
        // would then go unnoticed.
        int32_t factor;
        int32_t ownLatency; ///< at the processing rate
    };
    // Latencies within the rings' room, and one beyond it that needs new rings.
    for (const Step step : {Step{2, 64}, Step{1, 64}, Step{4, 64}, Step{1, 9000}, Step{2, 9000}, Step{1, 64}})
    {
        // Assigned before the factor changes, so that the one set-up below picks up both. The
        // other order would set up with the old latency.
        rig.plugin->latency = step.ownLatency;
        // One set-up, for the new factor and latency.
        rig.plugin->SetOversamplingFactor(step.factor);
        const int32_t latency = rig.plugin->GetReportedLatency();
        // At factor 1 there may be no oversampler to ask, so its share is taken as 0.
        const int32_t oversampler = step.factor >= 2 ? rig.plugin->m_oversampler->GetLatency() : 0;
        // With 9000 samples of its own the plug-in adds 9000 at factor 1 and 4500 at factor 2;
        // with 64 it adds 64, 32 or 16.
        ASSERT_EQ(latency, oversampler + step.ownLatency / step.factor) << step.factor;
        // Past the set-up's silence, which lasts the latency and a fade.
        play(latency / 256 + 10);
        const std::vector<std::vector<float>> last = play(1);
        const auto end = static_cast<int32_t>(history[0].size());
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 256; ++i)
                ASSERT_EQ(last[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)],
                          history[c][static_cast<std::size_t>(end - 256 + i - latency)])
                    << "factor " << step.factor << ", latency " << latency << ", channel " << c << ", sample " << i;
    }
}

/// Passes its input through at the processing rate: what it gives out is the oversampler's.
class PassPlugin : public YTestPlugin
{
public:
    // Covers missing inputs by writing zeros, so the outputs are defined either way.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs ? inputs[c][i] : 0.0f;
    }
};

/// Plays blocks of 256 frames of a tone into the plug-in and returns the first channel's output.
std::vector<float> Play(YRecordingAdapter& adapter, int32_t blocks)
{
    // Each call starts the tone at phase 0 again, so two adapters given the same calls receive
    // identical input and their outputs can be compared bit for bit. The second channel runs one
    // radian ahead of the first.
    std::vector<float> in[2] = {std::vector<float>(256), std::vector<float>(256)};
    std::vector<float> out[2] = {std::vector<float>(256), std::vector<float>(256)};
    std::vector<float> played;
    for (int32_t block = 0; block < blocks; ++block)
    {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 256; ++i)
                in[c][static_cast<std::size_t>(i)] = 0.25f * std::sin(0.05f * static_cast<float>(block * 256 + i) + c);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, 256);
        played.insert(played.end(), out[0].begin(), out[0].end());
    }
    return played;
}

TEST(YAudioPluginServicesTest, AChangeOfTheFactorPlaysAsASetUpAtThatFactor)
{
    // The oversampler of a change is built apart and swapped in: after the factor went to 2, back
    // to 1 and to 2 again, with audio between, the blocks sound exactly as those of a plug-in set
    // up again at factor 2.
    for (const bool hq : {true, false})
    {
        // Builds a plug-in with the given normal choice (1 is factor 2, 0 is factor 1) and plays 8
        // blocks. Both settings are stored before it is attached, so the first SetupPlugin already
        // uses them.
        const auto rig = [hq](YRecordingAdapter& adapter, int32_t choice) {
            auto* plugin = new PassPlugin;
            plugin->latency = 32;
            plugin->m_hqOversampling.SetNormalized(hq ? 1.0 : 0.0);
            plugin->m_hqOversampling.SyncApplied();
            plugin->m_oversamplingNormal.SetNormalized(plugin->m_oversamplingNormal.Value().ToNormalized(choice));
            plugin->m_oversamplingNormal.SyncApplied();
            adapter.AttachPlugin(plugin, YString("Host"));
            adapter.SetSampleRate(48000.0);
            adapter.SetChannelCounts(2, 2);
            adapter.SetupPlugin(false);
            Play(adapter, 8);
            return plugin;
        };
        YRecordingAdapter setUp, changed;
        PassPlugin* reference = rig(setUp, 1);
        PassPlugin* plugin = rig(changed, 0);
        ASSERT_EQ(reference->m_config.oversamplingFactor, 2);
        // Sets the reference up again after its 8 blocks, so it starts from cleared state, the
        // state the changed plug-in must also have after its last switch.
        setUp.SetupPlugin(false);
        // Audio runs after each switch, so that filter memory left over from an earlier factor
        // would be heard in the final comparison.
        for (const int32_t factor : {2, 1})
        {
            plugin->SetOversamplingFactor(factor);
            ASSERT_EQ(plugin->m_config.oversamplingFactor, factor);
            Play(changed, 40);
        }
        plugin->SetOversamplingFactor(2);
        ASSERT_NE(plugin->m_oversampler, nullptr);
        EXPECT_EQ(plugin->m_oversampler->LinearPhase(), hq);
        EXPECT_EQ(plugin->GetReportedLatency(), reference->GetReportedLatency());
        EXPECT_EQ(plugin->GetTailLengthInHostSamples(), reference->GetTailLengthInHostSamples());
        const std::vector<float> expected = Play(setUp, 40);
        const std::vector<float> played = Play(changed, 40);
        // The tone's peak is 0.25; demanding more than 0.2 rules out that two silent outputs pass
        // as equal.
        EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 0.2f) << hq;
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(played[i], expected[i]) << hq << " " << i;
    }
}

/// A plug-in whose own list holds one gain parameter; the core adds its own after it.
class OwnPlugin : public YTestPlugin
{
public:
    OwnPlugin()
    {
        gain.Init(this, YString("Gain"), YString(), YString("Level of the output."));
    }
    YParameterDouble gain;
};

std::vector<std::string> NamesOf(YAudioPluginBase& plugin)
{
    // Reads the names in record order, hidden parameters included, which is why it counts with
    // GetRecordCount and not with GetHostParameterCount.
    std::vector<std::string> names;
    for (int32_t i = 0; i < plugin.GetRecordCount(); ++i)
    {
        const YMemoryBlock bytes = plugin.GetParameterName(i, true).ToLatin1(false);
        names.emplace_back(reinterpret_cast<const char*>(bytes.Data()), static_cast<std::size_t>(bytes.Size()));
    }
    return names;
}

TEST(YAudioPluginServicesTest, TheCoresOwnParametersFollowThePluginsHidden)
{
    OwnPlugin plugin;
    plugin.UpdateParameterOrder(false);
    EXPECT_EQ(NamesOf(plugin), (std::vector<std::string>{"Gain", "Bypass", "Oversampling (normal)",
                                                         "Oversampling (offline)", "HQ oversampling"}));
    // Five records are listed, but the host sees just Gain.
    EXPECT_EQ(plugin.GetHostParameterCount(), 1);
    EXPECT_FALSE(plugin.m_bypass.HasFlag(YParameterBase::kHostVisible));
    EXPECT_FALSE(plugin.m_hqOversampling.HasFlag(YParameterBase::kHostVisible));
}

// Each row changes a bit against the others. Without 0x10 in hostListFlags, Bypass goes (0x78 to
// 0x68); without 0x01 in hostListFlags2 the three oversampling parameters go (0x2B to 0x2A); and
// 0x80 in featureFlags1 withholds those three even where 0x2B would list them.
TEST(YAudioPluginServicesTest, TheConfigurationDecidesWhichOfTheCoresParametersArePublished)
{
    struct Case
    {
        uint8_t hostListFlags;
        uint8_t hostListFlags2;
        uint8_t featureFlags1;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0x68, 0x2B, 0x08, {"Gain", "Oversampling (normal)", "Oversampling (offline)", "HQ oversampling"}},
        {0x78, 0x2A, 0x08, {"Gain", "Bypass"}},
        {0x78, 0x2B, 0x88, {"Gain", "Bypass"}},
        {0x68, 0x2A, 0x08, {"Gain"}},
    };
    for (const Case& c : cases)
    {
        OwnPlugin plugin;
        plugin.m_config.hostListFlags = c.hostListFlags;
        plugin.m_config.hostListFlags2 = c.hostListFlags2;
        plugin.m_config.featureFlags1 = c.featureFlags1;
        plugin.UpdateParameterOrder(false);
        EXPECT_EQ(NamesOf(plugin), c.names);
    }
}

/// A modular plug-in of the tests that publishes one module under a prefix.
class ParentPlugin : public YTestPlugin
{
public:
    // Lists nothing but the module's records, so neither Bypass nor oversampling of the parent
    // itself appears. Without a child the list stays empty.
    void DefineHostParameters() override
    {
        if (child)
            AddChildHostParameters(*child, YString("Comp"), hide);
    }
    YAudioPlugin* child = nullptr;
    bool hide = false;
};

TEST(YAudioPluginServicesTest, AModulesRecordsArePublishedUnderItsPrefix)
{
    for (bool hide : {false, true})
    {
        OwnPlugin module;
        module.m_kindFlags |= YAudioPluginBase::kKindModule;
        // Leaves the module's oversampling parameters out, so that just its Gain and Bypass are
        // republished.
        module.m_config.hostListFlags2 = 0x2A;
        ParentPlugin parent;
        parent.child = &module;
        parent.hide = hide;
        parent.UpdateParameterOrder(false);
        EXPECT_EQ(NamesOf(parent), (std::vector<std::string>{"Comp - Gain", "Comp - Bypass"})) << hide;
        // The parent's record points at the module's own parameter, not at a copy. Hiding
        // therefore shows in the module's flag too, as checked below.
        EXPECT_EQ(parent.GetParameterRecord(0).parameter, &module.gain);
        EXPECT_EQ(parent.GetParameterRecord(0).republished, 1);
        EXPECT_EQ(module.gain.HasFlag(YParameterBase::kHostVisible), !hide);
        // Bypass is hidden in both rounds; Gain alone decides between 1 and 0.
        EXPECT_EQ(parent.GetHostParameterCount(), hide ? 0 : 1);
    }
}

TEST(YAudioPluginServicesTest, AParentWithoutTheSwitchPublishesNoModule)
{
    OwnPlugin module;
    ParentPlugin parent;
    parent.child = &module;
    parent.m_config.sectionFlags[1] = 0x1A;
    parent.UpdateParameterOrder(false);
    EXPECT_EQ(parent.GetRecordCount(), 0);
    // The module's own list is not built either: the parent leaves it alone altogether.
    EXPECT_EQ(module.GetRecordCount(), 0);
}

// Gain, though in the module's own list, is left out by the module's setting; its Bypass still
// comes through, so the parent can switch it.
TEST(YAudioPluginServicesTest, AModuleThatPublishesOnlyItsMacroControlsGivesItsBypass)
{
    OwnPlugin module;
    module.m_config.sectionFlags[3] = 0x35;
    ParentPlugin parent;
    parent.child = &module;
    parent.UpdateParameterOrder(false);
    EXPECT_EQ(NamesOf(parent), (std::vector<std::string>{"Comp - Bypass"}));
    EXPECT_EQ(parent.GetParameterRecord(0).republished, 1);
}

} // namespace

namespace
{

TEST(YAudioPluginReplacementLogTest, TheLogIsShownOnlyWhileTheEditorIsOpen)
{
    YListPlugin plugin;
    plugin.AddDouble("Distortion - Drive");
    plugin.UpdateParameterOrder(false);
    std::vector<std::u16string> shown;
    YScopedDialogs dialogs([&](const YHeadlessDialogs::Ask& ask) {
        // Each window must be a multi-line text; title and text are joined by a bar so one string
        // checks both.
        EXPECT_EQ(ask.kind, YHeadlessDialogs::Kind::kMultiLineText);
        shown.push_back(ask.title.ToStdU16() + u"|" + ask.text.ToStdU16());
        return 0;
    });
    // Closed editor: emptied without being shown.
    plugin.LogParameterReplacement(true, YString("a   >>>>   b\n"));
    EXPECT_TRUE(plugin.GetReplacementLog().IsEmpty());
    EXPECT_TRUE(shown.empty());

    YRecordingEditor editor("editor");
    plugin.m_mainWindow = &editor;
    plugin.LogParameterReplacement(false, YString("c   >>>>   d\n"));
    EXPECT_TRUE(shown.empty());
    // No parameter has this name. The search settles for the similar "Distortion - Drive" at index
    // 0 and logs the replacement itself.
    EXPECT_EQ(plugin.FindParameterByName(YString("Drive Old")), 0);
    plugin.LogParameterReplacement(true);
    // Just the line of the search is shown; the text passed with false above is not part of it.
    EXPECT_EQ(shown, (std::vector<std::u16string>{
                         u"Parameter replacement log|Drive Old   >>>>   Distortion - Drive   (similarity!)\n"}));
    EXPECT_TRUE(plugin.GetReplacementLog().IsEmpty());

    // Without the processing switch the editor never shows it.
    plugin.m_config.processingSwitches = static_cast<uint8_t>(plugin.m_config.processingSwitches & ~0x02);
    // The editor is still open here, so the cleared bit 0x02 alone keeps the count at 1.
    plugin.LogParameterReplacement(true, YString("e   >>>>   f\n"));
    EXPECT_EQ(shown.size(), 1u);
    // The editor is declared after the plug-in and so destroyed first; the pointer must not
    // outlive it.
    plugin.m_mainWindow = nullptr;
}

TEST(YAudioPluginReplacementLogTest, ARebuildAsksForTheLogToBeShown)
{
    // A section that finds its stored target under an older name while the list is rebuilt.
    class OldNamePlugin : public YListPlugin
    {
    public:
        void ResolveParameterLinks() override { FindParameterByName(YString("Drive Old")); }
    };
    OldNamePlugin plugin;
    plugin.AddDouble("Distortion - Drive");
    plugin.UpdateParameterOrder(true);
    int shown = 0;
    YScopedDialogs dialogs([&](const YHeadlessDialogs::Ask&) {
        ++shown;
        return 0;
    });
    YRecordingEditor editor("editor");
    plugin.m_mainWindow = &editor;
    plugin.RebuildParameters(false);
    // The editor is open, so it is the false argument alone that holds the window back; the log
    // survives for the next rebuild.
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(plugin.GetReplacementLog().IsEmpty()) << "kept for a later showing";
    EXPECT_EQ(plugin.RebuildParameters(true), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(plugin.GetReplacementLog().IsEmpty());
    plugin.m_mainWindow = nullptr;
}

} // namespace
