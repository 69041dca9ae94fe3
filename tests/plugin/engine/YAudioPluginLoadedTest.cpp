#include "platform/system/YPluginLibrary.h"
#include "tests/plugin/detail/YPluginCoreRig.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// The plug-in core in a library loaded at run time, as a host loads the plug-in: a new host
// thread's first blocks must not allocate (thread-local data of a loaded library is allocated per
// thread on first use), and they sound exactly as the same plug-in built into the test.
TEST(YAudioPluginLoadedTest, NewThreadsFirstBlocksInALoadedLibraryNeverAllocate)
{
    if (!YAllocationCounter::SeesLoadedLibraries())
        GTEST_SKIP() << "a loaded library's allocations are only observed under the address sanitizer";
    const YPluginLibrary library(BRV_TEST_MODULE_DIR "/libbrv_plugin_YPluginCoreModule.so");
    ASSERT_TRUE(library.IsOpen()) << library.Error();
    const auto create = library.Symbol<void* (*)(int32_t)>("BrvTestPluginCoreCreate");
    const auto block = library.Symbol<const float* (*)(void*)>("BrvTestPluginCoreBlock");
    const auto destroy = library.Symbol<void (*)(void*)>("BrvTestPluginCoreDestroy");
    ASSERT_TRUE(create != nullptr && block != nullptr && destroy != nullptr);

    const int32_t n = 512;
    void* loaded = create(n);
    YPluginCoreRig local(n);
    // The set-up thread's first block, as the host's first call after the set-up.
    block(loaded);
    local.Block();
    for (int32_t thread = 0; thread < 3; ++thread)
    {
        int64_t heapCalls = -1;
        std::vector<float> heard;
        std::thread host([&] {
            YAllocationCounter counter;
            const float* out = block(loaded);
            heapCalls = counter.HeapCalls();
            heard.assign(out, out + n);
        });
        host.join();
        const float* expected = local.Block();
        EXPECT_EQ(heapCalls, 0) << "thread " << thread;
        EXPECT_EQ(heard, std::vector<float>(expected, expected + n)) << "thread " << thread;
    }
    destroy(loaded);
    SetGlobalLockActive(false);
}
