#include "foundation/core/YGlobalRandom.h"
#include "parameters/base/YParameterOwner.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The product's update before each block passes over its modules while none has anything to
// update. A session of host changes (automation inside blocks on the macro controls of every
// module, the bypass switches, a state load, the plug-in's bypass, another oversampling, another
// sample rate) runs twice: as a host runs it, and with another owner in the process marking a
// change before every block, so that every update walks every module. Every sample must agree.

namespace
{

constexpr int32_t kBlock = 64;
constexpr int32_t kBlocks = 600;
constexpr int32_t kPreampGain = 0;
constexpr int32_t kBypassPreamp = 3;
constexpr int32_t kBalancerBypass = 6;
constexpr int32_t kSquash = 8;
constexpr int32_t kCompressionBypass = 12;
constexpr int32_t kOutput = 13;

struct Event
{
    int32_t at;
    std::function<void(YProductHost&)> act;
};

/// A macro control's value from the host at offset frames into the block.
std::function<void(YProductHost&)> Macro(int32_t macro, int32_t offset, double value)
{
    return [macro, offset, value](YProductHost& host) {
        host.plugin->SetParameterFromHost(offset, host.HostIndex(macro), value);
    };
}

/// The plug-in's own bypass from the host.
std::function<void(YProductHost&)> Bypass(double value)
{
    return [value](YProductHost& host) {
        YParameter* bypass = host.HostParameter("Bypass");
        ASSERT_NE(bypass, nullptr);
        host.SetNormalized(*bypass, value);
    };
}

std::vector<float> RunSession(const std::vector<Event>& events, bool everyBlock)
{
    YGlobalRandom::SetState(0x5EEDu);
    YParameterOwner other;
    YProductHost host(1024);
    const std::vector<float> left = PinkNoise(static_cast<std::size_t>(kBlocks * kBlock), -14.0, 5u);
    const std::vector<float> right = PinkNoise(static_cast<std::size_t>(kBlocks * kBlock), -16.0, 7u);
    std::vector<float> heard;
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    std::string saved;
    for (int32_t b = 0; b < kBlocks; ++b)
    {
        if (b == 40)
            saved = host.Save();
        if (b == 300)
        {
            EXPECT_TRUE(host.Load(saved));
        }
        for (const Event& event : events)
            if (event.at == b)
                event.act(host);
        const std::size_t at = static_cast<std::size_t>(b * kBlock);
        std::copy(left.begin() + static_cast<std::ptrdiff_t>(at), left.begin() + static_cast<std::ptrdiff_t>(at) + kBlock,
                  inL.begin());
        std::copy(right.begin() + static_cast<std::ptrdiff_t>(at),
                  right.begin() + static_cast<std::ptrdiff_t>(at) + kBlock, inR.begin());
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        if (everyBlock)
            other.SetParametersChanged(true);
        host.adapter.ProcessAudio(inputs, outputs, kBlock);
        heard.insert(heard.end(), outL.begin(), outL.end());
        heard.insert(heard.end(), outR.begin(), outR.end());
    }
    return heard;
}

} // namespace

TEST(CustomPluginUpdatesTest, ASessionOfHostChangesSoundsAsWithTheModulesUpdatedAtEveryBlock)
{
    const std::vector<Event> events = {
        {20, Macro(kPreampGain, 17, 0.7)},
        {60, Macro(kSquash, 5, 0.8)},
        {60, Macro(kSquash, 40, 0.2)},
        {90, Macro(kOutput, 33, 0.35)},
        {120, Macro(kBalancerBypass, 0, 1.0)},
        {150, Macro(kBalancerBypass, 12, 0.0)},
        {170, Macro(kBypassPreamp, 50, 1.0)},
        {200, Macro(kCompressionBypass, 3, 1.0)},
        {230, Macro(kCompressionBypass, 0, 0.0)},
        {250, Bypass(1.0)},
        {280, Bypass(0.0)},
        {340, Macro(kSquash, 63, 0.6)},
        {380,
         [](YProductHost& host) {
             ChooseOversampling(*host.plugin, 2);
             host.adapter.SetupPlugin(false);
         }},
        {450,
         [](YProductHost& host) {
             host.adapter.SetSampleRate(44100.0);
             host.adapter.SetupPlugin(false);
         }},
        {500, Macro(kPreampGain, 9, 0.3)},
    };
    const std::vector<float> heard = RunSession(events, false);
    const std::vector<float> walked = RunSession(events, true);
    const std::vector<float> quiet = RunSession({}, true);
    ASSERT_EQ(heard.size(), walked.size());
    const YSampleDifference differing = CompareSamples(heard, walked);
    EXPECT_EQ(differing.count, 0u) << "first at block " << differing.first / (2 * kBlock);
    EXPECT_NE(walked, quiet) << "the changes are heard";
}
