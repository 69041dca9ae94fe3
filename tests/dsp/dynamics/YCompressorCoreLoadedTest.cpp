#include "platform/system/YPluginLibrary.h"
#include "tests/dsp/detail/YCompressorRig.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// The engine in a library loaded at run time, as a host loads the plug-in: a new host thread's first
// blocks must not allocate (thread-local data of a loaded library is allocated per thread on first
// use), and they sound exactly as the same engine built into the test.
TEST(YCompressorCoreLoadedTest, NewThreadsFirstBlocksInALoadedLibraryNeverAllocate)
{
    if (!YAllocationCounter::SeesLoadedLibraries())
        GTEST_SKIP() << "a loaded library's allocations are only observed under the address sanitizer";
    const YPluginLibrary library(BRV_TEST_MODULE_DIR "/libbrv_dsp_YCompressorModule.so");
    ASSERT_TRUE(library.IsOpen()) << library.Error();
    const auto create = library.Symbol<void* (*)(int32_t)>("BrvTestCompressorCreate");
    const auto block = library.Symbol<const float* (*)(void*, int32_t)>("BrvTestCompressorBlock");
    const auto destroy = library.Symbol<void (*)(void*)>("BrvTestCompressorDestroy");
    ASSERT_TRUE(create != nullptr && block != nullptr && destroy != nullptr);

    const int32_t n = 512;
    void* loaded = create(n);
    YCompressorRig local(n);
    // The first block on the set-up thread rebuilds the equalizer, as the owner's first block does.
    block(loaded, n);
    local.Block(n);
    for (int32_t thread = 0; thread < 3; ++thread)
    {
        int64_t heapCalls = -1;
        std::vector<float> heard;
        std::thread host([&] {
            YAllocationCounter counter;
            const float* out = block(loaded, n);
            heapCalls = counter.HeapCalls();
            heard.assign(out, out + n);
        });
        host.join();
        local.Block(n);
        EXPECT_EQ(heapCalls, 0) << "thread " << thread;
        EXPECT_EQ(heard, local.outputs[1]) << "thread " << thread;
    }
    destroy(loaded);
}
