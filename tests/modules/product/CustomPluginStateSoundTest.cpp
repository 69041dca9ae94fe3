#include "modules/product/CustomPlugin.h"

#include "foundation/core/YGlobalRandom.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

constexpr int32_t kPreampGain = 0;
constexpr int32_t kStyle = 2;
constexpr int32_t kCompressorGain = 7;
constexpr int32_t kSquash = 8;
constexpr int32_t kRatio = 10;
constexpr int32_t kMix = 11;
constexpr int32_t kOutput = 13;

/// The modulator takes its seed from the global random state when the product is made: one fixed
/// state for every product of a comparison, so that only the settings differ.
constexpr uint64_t kSeed = 0x5EEDu;

using Settings = std::vector<std::pair<int32_t, double>>;

/// One second of a 1 kHz sine at -20 dBFS peak at 48 kHz.
std::vector<float> TestTone()
{
    return Sine(48000, 0.1, 48.0);
}

/// The RMS level in dBFS of the left output's second half.
double SteadyLevel(const YModuleHost& host)
{
    const std::size_t n = host.outLeft.size();
    return Db(Rms(host.outLeft, n / 2, n / 2));
}

/// The level of the tone through a product whose macro controls the host moved to the settings.
double LiveLevel(const Settings& settings)
{
    YGlobalRandom::SetState(kSeed);
    YProductHost host;
    for (const auto& [macro, value] : settings)
        host.SetMacro(macro, value);
    host.Run(TestTone());
    return SteadyLevel(host);
}

/// The state a host saves after moving the macro controls to the settings.
std::string SavedState(const Settings& settings)
{
    YGlobalRandom::SetState(kSeed);
    YProductHost host;
    for (const auto& [macro, value] : settings)
        host.SetMacro(macro, value);
    host.Run(Sine(4800, 0.1, 48.0));
    return host.Save();
}

/// A product that is set up, then handed the state.
double LevelLoadedAfterSetUp(const std::string& chunk)
{
    YGlobalRandom::SetState(kSeed);
    YProductHost host;
    EXPECT_TRUE(host.Load(chunk));
    host.Run(TestTone());
    return SteadyLevel(host);
}

/// A product that is handed the state before the host sets it up, as a session reload does.
double LevelLoadedBeforeSetUp(const std::string& chunk)
{
    YQuietMessages quiet;
    YGlobalRandom::SetState(kSeed);
    YRecordingAdapter adapter;
    adapter.AttachPlugin(YProductHost::MakeProduct(), YString("Host"));
    EXPECT_TRUE(LoadChunk(adapter, chunk));
    adapter.SetSampleRate(YProductHost::kRate);
    adapter.SetChannelCounts(2, 2);
    adapter.SetMaximumBlockSize(512);
    adapter.SetupPlugin(false);
    const std::vector<float> tone = TestTone();
    std::vector<float> inL(tone), inR(tone), outL(tone.size()), outR(tone.size());
    for (std::size_t at = 0; at < tone.size(); at += 512)
    {
        float* inputs[2] = {inL.data() + at, inR.data() + at};
        float* outputs[2] = {outL.data() + at, outR.data() + at};
        adapter.ProcessAudio(inputs, outputs, static_cast<int32_t>(std::min<std::size_t>(512, tone.size() - at)));
    }
    return Db(Rms(outL, outL.size() / 2, outL.size() / 2));
}

struct Case
{
    const char* name;
    Settings settings;
};

const Case kCases[] = {
    {"Output", {{kOutput, 0.2}}},
    {"Squash", {{kSquash, 0.9}}},
    {"Mix", {{kMix, 0.3}}},
    {"Preamp Gain", {{kPreampGain, 0.8}}},
    {"Compressor Gain", {{kCompressorGain, 0.75}}},
    {"Style", {{kStyle, 1.0}}},
    {"Ratio", {{kRatio, 0.9}}},
    {"all of them", {{kOutput, 0.35}, {kSquash, 0.7}, {kMix, 0.6}, {kPreampGain, 0.7}, {kStyle, 0.5}, {kRatio, 0.1}}},
};

} // namespace

TEST(CustomPluginStateSoundTest, ALoadedStateSoundsAsTheLiveSettings)
{
    const double defaults = LiveLevel({});
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const double live = LiveLevel(c.settings);
        const std::string chunk = SavedState(c.settings);
        EXPECT_NEAR(LevelLoadedAfterSetUp(chunk), live, 0.01) << "loaded after set-up; defaults: " << defaults;
        EXPECT_NEAR(LevelLoadedBeforeSetUp(chunk), live, 0.01) << "loaded before set-up; defaults: " << defaults;
    }
}

TEST(CustomPluginStateSoundTest, SettingsLoadedThroughTheSettingsRoadKeepHostParametersTargetsAndSound)
{
    // The whole chain saved and loaded through the settings store (the settings menu's and
    // undo's road): every host parameter stays, every macro control drives the same targets, and
    // the product sounds as it did live.
    const Settings settings = {{kOutput, 0.2}, {kSquash, 0.8}, {kMix, 0.5}};
    YGlobalRandom::SetState(kSeed);
    YProductHost host;
    for (const auto& [macro, value] : settings)
        host.SetMacro(macro, value);
    host.Run(TestTone());
    const double live = SteadyLevel(host);

    CustomPlugin& p = *host.product;
    // The host list by names, and each macro control's targets by the names they have there.
    const auto hostList = [&p] {
        std::vector<std::string> names;
        for (int32_t i = 0; i < p.GetRecordCount(); ++i)
            names.push_back(Narrow(p.GetParameterName(i, true)));
        return names;
    };
    const auto macroTargets = [&p, &host] {
        std::vector<std::vector<std::string>> targets;
        for (int32_t k = 0; k < p.GetMultiParameterCount(); ++k)
        {
            targets.emplace_back();
            for (int32_t l = 0; l < host.Macro(k).GetLinkCount(); ++l)
                targets.back().push_back(Narrow(p.GetParameterName(host.Macro(k).GetLink(l)->GetTarget(), true)));
        }
        return targets;
    };
    const std::vector<std::string> names = hostList();
    const std::vector<std::vector<std::string>> targets = macroTargets();
    ASSERT_NE(std::find(names.begin(), names.end(), "Utility 2 - Basic - Gain"), names.end());
    EXPECT_EQ(targets[kOutput], std::vector<std::string>{"Utility 2 - Basic - Gain"});

    YXMLNode document(nullptr, YString("Brenvaticasettings"));
    p.StoreSettings(YStoreContext{YStoreContext::kSave, &document});
    p.StoreSettings(YStoreContext{0, &document});

    EXPECT_EQ(hostList(), names);
    EXPECT_EQ(p.GetHostParameterCount(), 15);
    EXPECT_EQ(macroTargets(), targets);
    ASSERT_NE(host.HostParameter("Utility 2 - Basic - Gain"), nullptr);
    host.Run(TestTone());
    EXPECT_NEAR(SteadyLevel(host), live, 0.01);
}

TEST(CustomPluginStateSoundTest, StatesLoadedWhileAudioFlowsKeepHostParametersTargetsAndSound)
{
    // The host's set-state road while its audio thread calls blocks (the product's state is its
    // compact one: the macro controls' values, not the chain). Afterwards every host parameter and
    // every macro control's targets are those the product had, the macro controls hold the
    // loaded values, and it sounds as the live settings do.
    const Settings settings = {{kOutput, 0.2}, {kSquash, 0.8}, {kMix, 0.5}};
    const double live = LiveLevel(settings);
    const std::string chunk = SavedState(settings);
    const std::string other = SavedState({{kOutput, 0.7}, {kRatio, 0.9}, {kPreampGain, 0.6}});

    YGlobalRandom::SetState(kSeed);
    YProductHost host;
    CustomPlugin& p = *host.product;
    const auto hostList = [&p] {
        std::vector<std::string> names;
        for (int32_t i = 0; i < p.GetRecordCount(); ++i)
            names.push_back(Narrow(p.GetParameterName(i, true)));
        return names;
    };
    const auto macroTargets = [&p, &host] {
        std::vector<std::vector<std::string>> targets;
        for (int32_t k = 0; k < p.GetMultiParameterCount(); ++k)
        {
            targets.emplace_back();
            for (int32_t l = 0; l < host.Macro(k).GetLinkCount(); ++l)
                targets.back().push_back(Narrow(p.GetParameterName(host.Macro(k).GetLink(l)->GetTarget(), true)));
        }
        return targets;
    };
    const std::vector<std::string> names = hostList();
    const std::vector<std::vector<std::string>> targets = macroTargets();
    ASSERT_EQ(targets[kOutput], std::vector<std::string>{"Utility 2 - Basic - Gain"});

    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        constexpr int32_t kFrames = 128;
        const std::vector<float> tone = Sine(kFrames * 375, 0.1, 48.0);
        std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
        const auto period = std::chrono::microseconds(2667);
        auto due = std::chrono::steady_clock::now();
        std::size_t at = 0;
        while (running.load())
        {
            due += period;
            std::this_thread::sleep_until(due);
            if (std::chrono::steady_clock::now() - due > 4 * period)
                due = std::chrono::steady_clock::now();
            std::copy_n(tone.begin() + static_cast<std::ptrdiff_t>(at), kFrames, inL.begin());
            std::copy_n(tone.begin() + static_cast<std::ptrdiff_t>(at), kFrames, inR.begin());
            at = (at + kFrames) % tone.size();
            float* inputs[2] = {inL.data(), inR.data()};
            float* outputs[2] = {outL.data(), outR.data()};
            host.adapter.ProcessAudio(inputs, outputs, kFrames);
            ++blocks;
        }
    });
    const auto waitBlocks = [&](int64_t count) {
        const int64_t from = blocks.load();
        while (blocks.load() < from + count)
            std::this_thread::yield();
    };
    waitBlocks(8);
    for (int32_t round = 0; round < 3; ++round)
    {
        EXPECT_TRUE(host.Load(other));
        waitBlocks(4);
        EXPECT_TRUE(host.Load(chunk));
        waitBlocks(4);
    }
    running = false;
    audio.join();

    EXPECT_EQ(hostList(), names);
    EXPECT_EQ(p.GetHostParameterCount(), 15);
    EXPECT_EQ(macroTargets(), targets);
    for (const auto& [macro, value] : settings)
        EXPECT_NEAR(host.Macro(macro).Value().GetNormalized(), value, 1e-9) << "macro control " << macro;
    host.Run(TestTone());
    EXPECT_NEAR(SteadyLevel(host), live, 0.01);
}
