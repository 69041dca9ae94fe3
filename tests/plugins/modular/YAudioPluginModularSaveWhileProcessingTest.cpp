#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A save takes no lock: it runs while the audio thread processes blocks, and so it only reads
// the plug-in, its processors and their modules.

TEST(YAudioPluginModularSaveWhileProcessing, ASaveAmongBlocksReadsOnlyAndWritesTheSameDocument)
{
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "Gain");
        m.Put(0, 1, "Delay 16");
    });
    host.Level(0.25f);
    host.Run();
    const std::string between = SaveChunk(host.adapter);

    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int32_t b = 0; b < 1500; ++b)
            host.Run();
        done = true;
    });
    std::vector<std::string> among;
    while (!done.load())
        among.push_back(SaveChunk(host.adapter));
    audio.join();

    ASSERT_FALSE(among.empty());
    for (const std::string& chunk : among)
        ASSERT_EQ(chunk, between);
    EXPECT_EQ(SaveChunk(host.adapter), between);
    // The blocks went on processing: the chain's gain of 1 after its delay gives the level back.
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 0.25f);
}
