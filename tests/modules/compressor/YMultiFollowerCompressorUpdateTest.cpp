/*
 * Checks what the compressor module recomputes when host parameters change: gains, the transfer
 * display, the followers' threshold, the equalizer and the per-channel states. A test sets values
 * through the host, plays blocks so that the module takes them up, and then reads the output or
 * the module's fields. Playing is therefore part of each check, since a value set from the host is
 * examined after further blocks. One test holds the event lock on a second thread to show that
 * processing goes on meanwhile.
 */
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "foundation/core/YScopedLock.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kSecond = 48000;

// Rounds up to whole blocks, so at least the time asked for is played: 1.0 s is 93.75 blocks and
// gives 94, 0.2 s gives 19.
int32_t Blocks(double seconds)
{
    return static_cast<int32_t>(std::ceil(seconds * kSecond / 512));
}

// A quiet signal keeps the plug-in awake (silence would let it sleep and skip the module).
float Quiet(int64_t)
{
    return 0.001f;
}

} // namespace

TEST(YMultiFollowerCompressorUpdateTest, GainsCompensationAndTheSideChainSwitch)
{
    // Steady levels on a logarithmic curve with processor 1 at its defaults (-12.04 dB, 4 : 1).
    const double threshold = ToDb(0.25);
    using Settings = std::function<void(YCompressorModuleHost&, YMultiFollowerCompressorModule&)>;
    struct Case
    {
        const char* what;
        // The steady input level and the expected output are linear amplitudes; the gains inside
        // the settings are in dB.
        double x;
        Settings settings;
        double expected;
    };
    const double loud = 0.5;
    // 0.5 is 6.02 dB above the threshold, and 4 : 1 takes three quarters of that away: a gain of
    // 0.595 and an output of about 0.297.
    const double compressed = loud * CompressorGain(loud, threshold, 4.0);
    const Case cases[] = {
        {"output gain 2 raises the output", loud,
         [](YCompressorModuleHost& h, YMultiFollowerCompressorModule& m) {
             h.SetValue("General parameters - Output gain 2", m.m_outputGain2, 6.0);
         },
         compressed * FromDb(6.0)},
        {"side-chain compensation ignores output gain 2 and maximize", loud,
         [](YCompressorModuleHost& h, YMultiFollowerCompressorModule& m) {
             h.SetValue("General parameters - Output gain 2", m.m_outputGain2, 6.0);
             h.SetValue("General parameters - Maximize", m.m_maximize, 0.5);
             h.SetOn("General parameters - Side-chain compensation", true);
         },
         compressed},
        {"post gain and output gain add up after the curve", loud,
         [](YCompressorModuleHost& h, YMultiFollowerCompressorModule& m) {
             // -3 dB and +5 dB make +2 dB on the compressed level, about 0.374. Had either gain
             // reached the detector, the compression itself would have changed.
             h.SetValue("General parameters - Post gain", m.m_postGain, -3.0);
             h.SetValue("General parameters - Output gain", m.m_outputGain, 5.0);
         },
         compressed * FromDb(2.0)},
        {"no processor: the temp gain is compensated in full", 0.5,
         [](YCompressorModuleHost& h, YMultiFollowerCompressorModule& m) {
             // Without a processor nothing is reduced, so the 6 dB put in must come out again
             // exactly and 0.5 stays 0.5.
             h.SetOn("Processor 1 - Processor 1", false);
             h.SetValue("General parameters - Temp gain", m.m_tempGain, 6.0);
         },
         0.5},
        {"a threshold of 0 dB: R = 1, the temp gain is compensated in full", 0.01,
         [](YCompressorModuleHost& h, YMultiFollowerCompressorModule& m) {
             // The parameter holds a linear level, so 1.0 is the 0 dB threshold. The input 0.01
             // stays far below it even with the 6 dB on top.
             h.SetValue("Processor 1 - Threshold", m.m_processors[0].m_threshold, 1.0);
             h.SetValue("General parameters - Temp gain", m.m_tempGain, 6.0);
         },
         0.01},
        {"drive raises the detector and the wet signal alike", 0.1,
         [](YCompressorModuleHost& h, YMultiFollowerCompressorModule& m) {
             // 0.1 alone lies below the threshold of 0.25 and would pass unchanged. With 12 dB it
             // reaches 0.398, is compressed by 0.705 and comes out at about 0.281.
             h.SetValue("General parameters - Drive", m.m_drive, 12.0);
         },
         0.1 * FromDb(12.0) * CompressorGain(0.1 * FromDb(12.0), threshold, 4.0)},
    };
    for (const Case& c : cases)
    {
        // A new host for each case keeps one case's settings out of the next.
        YCompressorModuleHost host;
        YMultiFollowerCompressorModule& m = host.Module();
        host.Choose("General parameters - Mode", m.m_shapeMode, "Logarithmic");
        c.settings(host, m);
        const std::vector<float> out = host.Play(Blocks(1.0), [&](int64_t) { return static_cast<float>(c.x); });
        EXPECT_NEAR(out.back(), c.expected, 2e-4 * c.expected) << c.what;
    }
}

TEST(YMultiFollowerCompressorUpdateTest, TheTransferDisplayAndTheFollowerThreshold)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    host.Play(2, Quiet);
    // The display works on square roots: processor 1 (-12.04 dB, 4 : 1) maps full scale to
    // -12.04 x 3/4 dB, whose root is u.
    const double u = m.m_transferDisplay.Evaluate(1.0);
    // -9.03 dB is a level of 0.354, and its root is about 0.595.
    EXPECT_NEAR(u, std::sqrt(FromDb(0.75 * ToDb(0.25))), 0.01);
    EXPECT_NEAR(m.m_followerThreshold, 0.25, 1e-12);
    const int32_t version = m.m_transferDisplay.Version();

    // Maximize 0.5 scales the display by m / u + (1 - m) and advances its change counter.
    host.SetValue("General parameters - Maximize", m.m_maximize, 0.5);
    host.Play(2, Quiet);
    // With m = 0.5 the product becomes 0.5 + 0.5 u, about 0.797.
    EXPECT_NEAR(m.m_transferDisplay.Evaluate(1.0), u * (0.5 / u + 0.5), 1e-5);
    EXPECT_NE(m.m_transferDisplay.Version(), version);

    // No processor: the followers' threshold is 0.2.
    host.SetOn("Processor 1 - Processor 1", false);
    host.Play(2, Quiet);
    EXPECT_DOUBLE_EQ(m.m_followerThreshold, 0.2);
    // The fallback also has to reach the follower's own settings, not just the module's field.
    EXPECT_DOUBLE_EQ(m.m_followerStates[0].settings.Threshold, 0.2);
}

TEST(YMultiFollowerCompressorUpdateTest, AParameterUpdateNeverWaitsForAnEditorHoldingTheEventLock)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    host.Play(2, Quiet);
    const int32_t version = m.m_transferDisplay.Version();
    std::promise<void> held;
    std::promise<void> release;
    // The thread announces that it has the lock and then keeps it until released, so the blocks
    // below run entirely while the lock is taken.
    std::thread editor([&] {
        YScopedLock hold(m.GetEventLock());
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the blocks could finish before the editor has the lock, and the test would
    // pass without testing anything.
    held.get_future().wait();
    host.SetValue("General parameters - Maximize", m.m_maximize, 0.5);
    // launch::async forces a thread of its own. A deferred task would never become ready within
    // wait_for and would look like a blocked one.
    auto blocks = std::async(std::launch::async, [&] { host.Play(2, Quiet); });
    // The result is stored and judged after the clean-up, so a block that does wait makes the test
    // fail and not hang.
    const bool done = blocks.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Release comes before the joins: the editor waits for it, and a waiting block would in turn
    // wait for the editor's lock.
    release.set_value();
    editor.join();
    blocks.wait();
    EXPECT_TRUE(done) << "a block waited for the editor";
    host.Play(2, Quiet);
    // The update may be put off while the lock is held but not lost: once the lock is free, two
    // more blocks have to bring the display up to date.
    EXPECT_NE(m.m_transferDisplay.Version(), version);
}

TEST(YMultiFollowerCompressorUpdateTest, ShiftingTheEqualizerRebuildsItBeforeTheNextBlock)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    host.SetOn("Eq - Eq", true);
    host.Play(2, Quiet);
    EXPECT_DOUBLE_EQ(m.m_equalizer.m_frequencyScale, 1.0);
    host.SetValue("Eq - Shift", m.m_equalizer.m_shift, 12.0);
    host.Play(2, Quiet);
    // 12 semitones are one octave, a factor of 2 on the band frequencies.
    EXPECT_NEAR(m.m_equalizer.m_frequencyScale, 2.0, 1e-6);
    EXPECT_EQ(m.m_equalizer.m_recompute.load(), 0) << "the rebuild took the request";
}

TEST(YMultiFollowerCompressorUpdateTest, ChannelSetUpsReleaseAndRecreateTheStates)
{
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    // Loud enough and long enough for the followers to rise, so that a state carried over would be
    // heard below.
    host.Play(Blocks(0.2), [](int64_t) { return 0.8f; });
    EXPECT_EQ(m.m_equalizer.ChannelStateCount(), 2);
    host.adapter.SetChannelCounts(1, 1);
    host.adapter.SetupPlugin(false);
    EXPECT_EQ(m.m_equalizer.ChannelStateCount(), 1);
    host.adapter.SetChannelCounts(2, 2);
    host.adapter.SetupPlugin(false);
    EXPECT_EQ(m.m_equalizer.ChannelStateCount(), 2);
    // Fresh states: the followers start from silence, so the first loud sample passes uncompressed.
    host.Play(1, [](int64_t) { return 0.8f; });
    // Just the first sample is compared: followers that had kept their level would already be
    // turning it down, while later samples may be compressed again.
    EXPECT_FLOAT_EQ(host.out[0][0], 0.8f);
    EXPECT_FLOAT_EQ(host.out[1][0], 0.8f);
}
