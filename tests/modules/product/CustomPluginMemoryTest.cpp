#include "tests/modules/product/detail/YProductHost.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdio>

// What one more instance of the product asks of the heap to be made and set up at the defaults a
// host starts with (48 kHz, blocks of at most 512 frames): the bytes every allocation of its
// creation and set-up requests (released blocks are not subtracted), so the figure cannot creep
// back up unnoticed.
TEST(CustomPluginMemoryTest, AFurtherInstanceAtDefaultsRequestsAtMostItsBudget)
{
    // The first instance makes the shared module and its resources.
    const YProductHost first(512);
    const YAllocationCounter counter;
    int64_t bytes = 0;
    int64_t allocations = 0;
    {
        const YProductHost host(512);
        bytes = counter.Bytes();
        allocations = counter.Allocations();
    }
    std::printf("set-up of a further instance: %lld allocations, %.1f MB requested\n",
                static_cast<long long>(allocations), static_cast<double>(bytes) / (1024.0 * 1024.0));
    // 54.3 MB today, most of it reserved for the longest settings: the input stages' delay lines
    // (8 MB each), the level rider's delay and moving averages (6 MB), the compressors' look-ahead
    // (1 MB each) and the level-dependent equalizers' band storage.
    constexpr int64_t kBudget = 56ll * 1024 * 1024;
    EXPECT_LE(bytes, kBudget);
}
