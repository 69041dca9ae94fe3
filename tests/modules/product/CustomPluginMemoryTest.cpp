#include "tests/modules/product/detail/YProductHost.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YAllocationRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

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
    // 13.2 MB: the buffers have room for the settings in force and the latency buffers a tenth of
    // a second above the latency (a further setting or latency that needs more grows them at the
    // interface timer's set-up), no longer for the longest every parameter allows (41.6 MB before:
    // the input stage's delay, the level rider's windows, the compressors' look-ahead and hold
    // windows and the level-dependent equalizer's items for every harmonic), and each plug-in
    // starts with a few automation records instead of one for every parameter. 11.1 MB: an event
    // that has no handler keeps no storage (most events of the parameters have none), the
    // analyzers' waiting rings are made when an analyzer is first shown, and a signal generator
    // makes its smoothing's storage with its first smoothed render (13.2 MB before). 10.9 MB: an
    // analyzer's channels get their analysis frames and accumulators when it is first shown. 9.2 MB:
    // a parameter's events are made by their first subscriber (most of them never get one) and
    // its attachment places by the first attachment (10.9 MB before). 9.1 MB: a link's shape and
    // its curve are made when the shape is first edited, switched on or loaded. 8.9 MB: a
    // plug-in's MIDI queue has room for exactly the events a block keeps (not the next power of
    // two) and its spill's cells are 16 bytes instead of 24. 8.5 MB: delay lines, moving averages
    // and sliding maxima reserve exactly their longest length, not the next power of two (9.0 MB
    // before; 8.7 MB in the sanitizer build, whose containers ask for a little more).
    // 8.9 MB: the compressor's look-ahead holds its gains over the look-ahead's room. 8.9 MB: the
    // compressor's gain curves and transfer display keep room for the most points they can make,
    // so that no block grows them (about 2.5 kB more). 9.1 MB: every event keeps a place for the
    // latest update posted to it, so that the audio thread's updates of the editor take neither
    // the heap nor a lock (about 220 kB more: some 3,400 events of the parameters, 64 bytes each).
    // 9.2 MB: the compressor's four followers keep room in their detector delay lines for the
    // delay in force and a tenth of a second above it, so that no block grows them when the delay
    // moves (about 150 kB more: eight lines of 4,800 samples).
    constexpr int64_t kBudget = 297ll * 32 * 1024; // 9.281 MB
    EXPECT_LE(bytes, kBudget);
}

// The set-up bytes of one further instance by owner (the innermost function of the project that
// asked, with its caller), and of them those still resident after a second of audio, printed for
// a person to read (the owners' names need the debug information of the test build); owners under
// 64 kB are summed in one line.
TEST(CustomPluginMemoryTest, ReportsTheSetupBytesByOwner)
{
    const YProductHost first(512);
    YAllocationRecorder recorder;
    YProductHost host(512);
    recorder.Stop();
    const std::vector<float> noise = Noise(48000, 0.25);
    host.Run(noise, noise, 512);
    const std::vector<YAllocationRecorder::Owner> owners = recorder.ByOwner(2);
    YAllocationRecorder::Owner rest;
    YAllocationRecorder::Owner all;
    std::printf("%10s %10s %8s  owner\n", "kB", "resident", "allocs");
    for (const YAllocationRecorder::Owner& owner : owners)
    {
        all.bytes += owner.bytes;
        all.resident += owner.resident;
        all.allocations += owner.allocations;
        if (owner.bytes < 64 * 1024)
        {
            rest.bytes += owner.bytes;
            rest.resident += owner.resident;
            rest.allocations += owner.allocations;
            continue;
        }
        std::printf("%10.1f %10.1f %8lld  %s\n", static_cast<double>(owner.bytes) / 1024.0,
                    static_cast<double>(owner.resident) / 1024.0, static_cast<long long>(owner.allocations),
                    owner.name.c_str());
    }
    std::printf("%10.1f %10.1f %8lld  (the smaller owners)\n", static_cast<double>(rest.bytes) / 1024.0,
                static_cast<double>(rest.resident) / 1024.0, static_cast<long long>(rest.allocations));
    std::printf("%10.1f %10.1f %8lld  in all\n", static_cast<double>(all.bytes) / 1024.0,
                static_cast<double>(all.resident) / 1024.0, static_cast<long long>(all.allocations));
    EXPECT_EQ(recorder.Unplaced(), 0);
    EXPECT_EQ(all.bytes, recorder.Bytes());
}
