#include "foundation/core/YGlobalRandom.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A state whose oversampling differs from the product's is loaded with one set-up, at the end of
// the store, with the oversampler built before the load's locks and swapped in: a product that
// played at factor 1 and is handed a state at factor 2 plays bit for bit as one handed that state
// before any audio, and reports the same latency.

namespace
{

constexpr uint64_t kSeed = 0x5EEDu;

/// Half a second of a 1 kHz sine at -14 dBFS peak at 48 kHz.
std::vector<float> Tone()
{
    return Sine(24000, 0.2, 48.0);
}

/// The state of a product whose settings menu chose the factor 2^index.
std::string StateAtFactor(int32_t index)
{
    YGlobalRandom::SetState(kSeed);
    YProductHost host;
    // As the menu's row does.
    host.product->GetDescription().m_oversamplingIndex = index;
    host.product->SetOversamplingFactor(1 << index);
    host.product->UpdateLatency();
    host.Run(Sine(4800, 0.2, 48.0));
    return host.Save();
}

} // namespace

TEST(CustomPluginOversamplingLoadTest, AStateOfAnotherFactorPlaysAsTheProductHandedItFirst)
{
    const std::string two = StateAtFactor(1);

    YGlobalRandom::SetState(kSeed);
    YProductHost first;
    ASSERT_TRUE(first.Load(two));
    first.Run(Tone());
    ASSERT_EQ(first.product->OversamplingFactor(), 2);

    YGlobalRandom::SetState(kSeed);
    YProductHost played;
    played.Run(Tone());
    ASSERT_TRUE(played.Load(two));
    played.Run(Tone());
    EXPECT_EQ(played.product->OversamplingFactor(), 2);
    EXPECT_EQ(played.ReportedLatency(), first.ReportedLatency());
    ASSERT_EQ(played.outLeft.size(), first.outLeft.size());
    for (std::size_t i = 0; i < first.outLeft.size(); ++i)
    {
        ASSERT_EQ(played.outLeft[i], first.outLeft[i]) << "sample " << i;
        ASSERT_EQ(played.outRight[i], first.outRight[i]) << "sample " << i;
    }
}
