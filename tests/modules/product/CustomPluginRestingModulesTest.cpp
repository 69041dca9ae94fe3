#include "foundation/core/YGlobalRandom.h"
#include "plugins/modular/YAudioPluginModular.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// At the product's defaults the chain passes the modules whose settings leave their input as it
// is without running them. Every road by which a host can make such a module work again (a host
// value or an automation point of a macro control, MIDI, a state load, a set-up, the module's
// bypass) must reach it at once: the blocks after each are the bits of a chain that runs every
// module at every block, and the module runs again.

namespace
{

constexpr uint64_t kSeed = 0x5EEDu;
constexpr int32_t kBlock = 64;
constexpr int32_t kWarmBlocks = 300;
constexpr int32_t kAfterBlocks = 40;

struct Road
{
    const char* name;
    std::function<void(YProductHost&)> act;
    /// The road changes what the module does: it works again (and rests no more).
    bool wakes;
};

/// The product at its defaults; the reference runs every module at every block.
std::unique_ptr<YProductHost> MakeHost(bool reference)
{
    YGlobalRandom::SetState(kSeed);
    auto host = std::make_unique<YProductHost>(kBlock);
    host->product->m_passesRestingModules = !reference;
    return host;
}

void Play(YProductHost& host, const std::vector<float>& left, const std::vector<float>& right, std::size_t at,
          std::vector<float>& outLeft, std::vector<float>& outRight)
{
    std::vector<float> inL(left.begin() + static_cast<std::ptrdiff_t>(at),
                           left.begin() + static_cast<std::ptrdiff_t>(at + kBlock));
    std::vector<float> inR(right.begin() + static_cast<std::ptrdiff_t>(at),
                           right.begin() + static_cast<std::ptrdiff_t>(at + kBlock));
    std::vector<float> side(kBlock, 0.0f), side2(kBlock, 0.0f);
    outLeft.assign(kBlock, 0.0f);
    outRight.assign(kBlock, 0.0f);
    float* inputs[4] = {inL.data(), inR.data(), side.data(), side2.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    host.adapter.ProcessAudio(inputs, outputs, kBlock);
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

} // namespace

TEST(CustomPluginRestingModulesTest, EveryRoadThatWakesARestingModuleGivesTheBitsOfAChainThatNeverRests)
{
    const std::size_t frames = static_cast<std::size_t>(kBlock) * (kWarmBlocks + kAfterBlocks + 1);
    const std::vector<float> left = PinkNoise(frames, -18.0, 31u);
    const std::vector<float> right = PinkNoise(frames, -18.0, 37u);
    std::string savedAtGain;
    {
        // A state whose input-stage gain is not the default one.
        YGlobalRandom::SetState(kSeed);
        YProductHost other(kBlock);
        other.SetMacro(0, 0.7);
        std::vector<float> l, r;
        for (int32_t b = 0; b < 4; ++b)
            Play(other, left, right, static_cast<std::size_t>(b) * kBlock, l, r);
        savedAtGain = other.Save();
    }
    // The host reaches the modules through the macro controls: "Gain" (0) drives Utility 1's
    // gain, macro control 3 its bypass.
    const Road roads[] = {
        {"host value", [](YProductHost& h) { h.SetMacro(0, 0.7); }, true},
        {"automation point", [](YProductHost& h) { h.product->SetParameterFromHost(17, h.HostIndex(0), 0.3); }, true},
        {"MIDI",
         [](YProductHost& h) {
             const uint8_t noteOn[4] = {0x90, 60, 100, 0};
             h.product->ScheduleMIDIEvent(5, noteOn);
         },
         false},
        {"state load", [&savedAtGain](YProductHost& h) { EXPECT_TRUE(h.Load(savedAtGain)); }, true},
        {"set-up", [](YProductHost& h) { h.adapter.SetupPlugin(false); }, false},
        {"bypass", [](YProductHost& h) { h.SetMacro(3, 1.0); }, true},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        std::unique_ptr<YProductHost> resting = MakeHost(false);
        std::unique_ptr<YProductHost> reference = MakeHost(true);
        std::vector<float> l1, r1, l2, r2;
        std::size_t at = 0;
        for (int32_t b = 0; b < kWarmBlocks; ++b, at += kBlock)
        {
            Play(*resting, left, right, at, l1, r1);
            Play(*reference, left, right, at, l2, r2);
            ASSERT_TRUE(SameBits(l1, l2) && SameBits(r1, r2)) << "block " << b;
        }
        // The modules that pass their input unchanged rest by now.
        auto* utility = static_cast<YAudioPluginModular::Processor*>(resting->Module("Utility 1"));
        ASSERT_NE(utility, nullptr);
        EXPECT_TRUE(utility->Rests(kBlock));
        // A set-up seeds the modulator from the global random state, which both hosts share.
        YGlobalRandom::SetState(kSeed + 1);
        road.act(*resting);
        YGlobalRandom::SetState(kSeed + 1);
        road.act(*reference);
        for (int32_t b = 0; b < kAfterBlocks; ++b, at += kBlock)
        {
            Play(*resting, left, right, at, l1, r1);
            Play(*reference, left, right, at, l2, r2);
            ASSERT_TRUE(SameBits(l1, l2) && SameBits(r1, r2)) << "block " << b << " after the change";
            if (b == 0 && road.wakes)
            {
                EXPECT_FALSE(utility->Rests(kBlock));
            }
        }
    }
}
