#include "tests/hosts/stress/detail/YVst3StressHost.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own call (its header is not installed with this compiler).
extern "C" void __sanitizer_purge_allocator();
#endif

// The VST3 libraries under stress, loaded through their entry points as hosts load them: an
// audio thread processes blocks of 1 to 4,096 frames with the host's parameter points while a
// host thread loads and saves states, picks presets, moves and automates parameters (the
// chain's switches and the crossover among them), switches bypass and asks for undo, redo, edits
// and oversampling factors, which the GUI thread runs as it opens, resizes and closes the editor.
// No block may leave output unwritten, write a NaN or a value beyond 1e5, call the heap, make a
// blocking lock call or, unless the plug-in is bypassed, pass its input through dry; the sanitizer
// of the build reports the rest.

namespace
{

// What the process holds in memory now, with what the sanitizer's allocator keeps of freed blocks
// given back first.
int64_t ResidentMegabytes()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

class YVst3StressTest : public testing::Test
{
protected:
    // The editor runs headless, as in a host without a display.
    void SetUp() override { unsetenv("DISPLAY"); }
};

} // namespace

TEST_F(YVst3StressTest, ProductLibrary)
{
    YVst3StressHost host(BRV_VST3_STRESS_LIBRARY, YStressSettings::FromEnvironment("VST3 product"));
    ASSERT_NE(host.instance.Component(), nullptr);
    // The product publishes its macro controls alone; those that switch the chain's modules in
    // and out and choose their banks are its chain's switches.
    EXPECT_FALSE(host.parameters.chain.empty()) << "the chain's switches";
    EXPECT_TRUE(host.parameters.hasBypass);
    host.Run({&host.parameters.chain});
}

TEST_F(YVst3StressTest, MultibandLibraryWithCrossoverChanges)
{
    YVst3StressHost host(BRV_VST3_STRESS_MULTIBAND_LIBRARY, YStressSettings::FromEnvironment("VST3 multiband"));
    ASSERT_NE(host.instance.Component(), nullptr);
    ASSERT_EQ(host.parameters.crossover.size(), 2u) << "the crossover type and analog mode";
    host.hasEditor = false; // the tests' multiband plug-in has none: its openings are refused
    host.Run({&host.parameters.crossover});
}

// The stress runs take a block whose output is its input for one passed through dry: the multiband
// library sounds unlike its input at its default values, whichever crossover type is in force.
TEST_F(YVst3StressTest, TheMultibandLibraryNeverSoundsAsItsInputWhileItProcesses)
{
    using namespace YVst3;
    YVst3StressHost host(BRV_VST3_STRESS_MULTIBAND_LIBRARY, YStressSettings::FromEnvironment("VST3 multiband sound"));
    ASSERT_NE(host.instance.Component(), nullptr);
    IEditController* const controller = host.instance.Controller();
    ParamID type = 0;
    int32_t steps = 0;
    for (int32_t i = 0; i < controller->getParameterCount(); ++i)
    {
        ParameterInfo info{};
        controller->getParameterInfo(i, info);
        if (std::u16string(info.title).find(u"Crossover type") != std::u16string::npos)
        {
            type = info.id;
            steps = info.stepCount;
        }
    }
    ASSERT_GT(steps, 0) << "the crossover type is a host parameter";
    host.instance.Start(48000.0, YStressBuffers::kMaxFrames);
    YStressBuffers buffers;
    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = buffers.inputs;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = buffers.outputs;
    constexpr int32_t kFrames = 512;
    for (int32_t step = 0; step <= steps; ++step)
    {
        int32_t asInput = 0;
        for (int32_t block = 0; block < 100; ++block)
        {
            buffers.Prepare(kFrames);
            YVst3Host::Changes changes;
            if (block == 0)
                changes.Add(type, {{0, static_cast<double>(step) / steps}});
            YVst3Host::Events events, outputEvents;
            ProcessData data = YStressBlock(kFrames, inBus, outBus, &changes, &events, &outputEvents);
            ASSERT_EQ(host.instance.Processor()->process(data), kResultOk);
            bool same = true;
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kFrames; ++i)
                    same = same && buffers.out[c][i] == buffers.in[c][i];
            asInput += same ? 1 : 0;
        }
        EXPECT_EQ(asInput, 0) << "blocks that sound as their input at crossover type step " << step;
    }
    host.instance.Stop();
}

// A state loaded on the host's thread while the GUI thread opens and closes the editor: the load
// must leave the editor's windows to the GUI thread, which frees them as it closes the editor.
// Bounded by count and by the stress runs' time.
TEST_F(YVst3StressTest, ProductStateLoadsWhileTheEditorOpensAndCloses)
{
    using namespace YVst3;
    const YStressSettings settings = YStressSettings::FromEnvironment("VST3 product state loads");
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(settings.seconds);
    YVst3HostInstance instance(BRV_VST3_STRESS_LIBRARY, true, u"Stress Host");
    ASSERT_EQ(instance.Error(), "");
    ASSERT_NE(instance.Component(), nullptr);
    instance.Start(48000.0, 512);
    YVst3Host::Stream saved;
    ASSERT_EQ(instance.Component()->getState(&saved), kResultOk);
    std::atomic<bool> loading{true};
    std::atomic<int32_t> openings{0};
    std::thread gui([&] {
        while (loading.load())
        {
            IPlugView* const view = instance.Controller()->createView("editor");
            if (view == nullptr)
                break;
            if (view->attached(reinterpret_cast<void*>(uintptr_t{0x3a00001}), kPlatformTypeX11EmbedWindowID) ==
                kResultOk)
                ++openings;
            view->removed();
            view->release();
        }
    });
    int32_t loads = 0;
    for (; loads < 400 && (loads < 8 || std::chrono::steady_clock::now() < end); ++loads)
    {
        YVst3Host::Stream stream;
        stream.data = saved.data;
        EXPECT_EQ(instance.Component()->setState(&stream), kResultOk);
    }
    loading = false;
    gui.join();
    instance.Stop();
    std::printf("%d state loads, %d editor openings\n", loads, openings.load());
    EXPECT_GT(openings.load(), 0);
}

// A host may open and close the editor any number of times (some do on every track switch): each
// opening's window, surfaces and drawing buffers go with it. The drawer's context, kept for the
// next opening, once held every closed window's pixels: 0.5 MB an opening, which a long run
// under the thread sanitizer turned into gigabytes.
TEST_F(YVst3StressTest, TheEditorOpenedAndClosedAgainAndAgainHoldsNoMoreMemory)
{
    using namespace YVst3;
    constexpr int32_t kOpenings = 400;
    YVst3HostInstance instance(BRV_VST3_STRESS_LIBRARY, true, u"Stress Host");
    ASSERT_EQ(instance.Error(), "");
    instance.Start(48000.0, 512);
    const auto openAndClose = [&] {
        IPlugView* const view = instance.Controller()->createView("editor");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x3a00001}), kPlatformTypeX11EmbedWindowID),
                  kResultOk);
        view->removed();
        view->release();
    };
    openAndClose();
    const int64_t before = ResidentMegabytes();
    for (int32_t i = 0; i < kOpenings; ++i)
        openAndClose();
    EXPECT_LT(ResidentMegabytes() - before, 48) << "MB held after " << kOpenings << " openings";
    instance.Stop();
}
