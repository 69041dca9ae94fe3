#include "tests/plugins/modular/detail/YModularTestHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

using namespace YModularTestModules;

// Two main-side roads that both take the host list's lock and the event lock: a state load (its
// store pass builds the host list again while it holds the event lock) and a rebuild of the host
// list (a chain change's, from another thread). Run against each other without pause, they
// finish: both take the two locks in the same order, so neither can hold one while it waits for
// the other's. Taken the other way round by one of them, the two threads lock each other out
// in the first pass; the watchdog then ends the process, as no thread can be joined. The load's
// save of what it held before (taken without locks, as every save is) builds no module's list
// that the rebuild has emptied and is building again.
TEST(YAudioPluginModularLockOrderTest, LoadsAndHostListRebuildsOnTwoThreadsNeverLockEachOtherOut)
{
    const auto build = [](YTestModular& m) {
        YTestModular::ModuleOf<Gain>(m.Put(0, 0, "Gain")).m_factor.SetBoth(2.0);
        m.Put(0, 1, "Delay 16");
    };
    auto* plugin = new YTestModular(build);
    YRecordingAdapter adapter;
    adapter.AttachStereo(plugin);
    adapter.SetMaximumBlockSize(64);
    adapter.SetupPlugin(false);
    const std::string state = SaveChunk(adapter);
    const int32_t hostCount = plugin->GetHostParameterCount();
    ASSERT_GT(hostCount, 0);

    constexpr int32_t kPasses = 100;
    std::atomic<bool> loading{true};
    std::atomic<int32_t> rebuilds{0};
    std::atomic<int32_t> loadFailures{0};
    auto work = std::async(std::launch::async, [&] {
        std::thread rebuilder([&] {
            while (loading.load())
            {
                plugin->RebuildParameters(false);
                ++rebuilds;
            }
        });
        for (int32_t pass = 0; pass < kPasses; ++pass)
            if (!LoadChunk(adapter, state))
                ++loadFailures;
        loading = false;
        rebuilder.join();
    });
    if (work.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    {
        std::fprintf(stderr, "a state load and a host list rebuild locked each other out\n");
        std::fflush(stderr);
        std::abort();
    }
    work.get();
    EXPECT_EQ(loadFailures.load(), 0);
    EXPECT_GT(rebuilds.load(), 0);
    // Both roads leave the host list whole.
    EXPECT_EQ(plugin->GetHostParameterCount(), hostCount);
    EXPECT_GE(plugin->FindParameter(YString("Gain 1 - Factor")), 0);
}
