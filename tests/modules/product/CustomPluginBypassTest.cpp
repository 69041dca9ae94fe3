#include "modules/product/CustomPlugin.h"

#include "foundation/core/YGlobalRandom.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int32_t kBypassPreamp = 3;
constexpr int32_t kBalancerBypass = 6;
constexpr int32_t kCompressionBypass = 12;

} // namespace

TEST(CustomPluginBypassTest, ModuleBypassesInForceBeforePlaybackHoldFromTheFirstSample)
{
    // The module switches are on before any audio flows. The product falls asleep in the leading
    // silence; its first sound must come out as from a product whose switches had long settled.
    const std::vector<float> signal = Join(std::vector<float>(24000, 0.0f), Noise(24000, 0.3));
    for (const int32_t macro : {kBypassPreamp, kBalancerBypass, kCompressionBypass})
    {
        SCOPED_TRACE(macro);
        YGlobalRandom::SetState(0x5EEDu);
        YProductHost fresh;
        fresh.SetMacro(macro, 1.0);
        fresh.Run(signal);

        YGlobalRandom::SetState(0x5EEDu);
        YProductHost settled;
        settled.SetMacro(macro, 1.0);
        settled.Run(Noise(48000, 0.3, 99u));
        // Rest long enough for the compressor to let go, not for the product to fall asleep.
        settled.Run(std::vector<float>(67200, 0.0f));
        settled.Run(signal);

        // The first 50 ms of the sound and what follows, in the level of the settled one (within
        // what the balancer's and the modulator's own histories make of it; a switch that
        // starts from the processed sound is 15 dB off).
        const std::size_t onset = 24000 + static_cast<std::size_t>(fresh.ReportedLatency());
        EXPECT_NEAR(Db(Rms(fresh.outLeft, onset, 2400)), Db(Rms(settled.outLeft, onset, 2400)), 1.5);
        EXPECT_NEAR(Db(Rms(fresh.outLeft, onset + 2400, 2400)), Db(Rms(settled.outLeft, onset + 2400, 2400)), 1.5);
    }
}

TEST(CustomPluginBypassTest, CompressionBypassAfterTheFirstSetUpKeepsTheLatencyAFurtherSetUpGives)
{
    // The compressor's look-ahead comes into force with the set-up's parameter update: its bypass
    // must delay the dry signal by it from the first set-up on, so the bypassed chain sounds as
    // one set up a second time (whose set-up found the look-ahead already in force). The preamp is
    // bypassed too, so the rest of the chain passes on what the compressor's bypass gives.
    const std::vector<float> signal = Noise(48000, 0.3);
    YGlobalRandom::SetState(0x5EEDu);
    YProductHost once;
    YGlobalRandom::SetState(0x5EEDu);
    YProductHost twice;
    twice.adapter.SetupPlugin(false);
    for (YProductHost* host : {&once, &twice})
    {
        host->SetMacro(kCompressionBypass, 1.0);
        host->SetMacro(kBypassPreamp, 1.0);
        host->Run(signal);
    }
    ASSERT_EQ(once.ReportedLatency(), twice.ReportedLatency());
    for (std::size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ(once.outLeft[i], twice.outLeft[i]) << "sample " << i;
}
