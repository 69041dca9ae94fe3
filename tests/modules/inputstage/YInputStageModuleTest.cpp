/*
 * Drives a YInputStageModule through a test host and compares its audio, latency, tail and stored
 * settings with values computed independently in the tests. A test usually builds a fresh host,
 * sets parameters, fills host.in, runs blocks and then reads host.out, so the state a stage
 * carries from block to block belongs to that host alone. When a setting is made matters: one made
 * before any audio holds at once, while one made between blocks may ramp over the next. Latency
 * reports and room for long delays also need the host's timer to tick between blocks. Expected
 * signals come from formulas or from small recursions that repeat the stage's arithmetic sample by
 * sample.
 */
#include "modules/inputstage/YInputStageModule.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/modules/detail/YChainStage.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using Host = YStageHost<YInputStageModule>;
using Setup = std::function<void(Host&)>;

// Twenty decibels are a factor of ten in amplitude, so DB(6) is about 1.9953 and not 2. The
// expected values therefore use DB(6) itself, as a plain 2 would miss their 2e-6 tolerance.
double DB(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

/// A steady pair through the module with the settings, after the ramps have settled.
std::pair<float, float> SteadyPair(const Setup& setup, float l, float r)
{
    // A new host for each call keeps one case's settings and filter state out of the next. The
    // setup runs before the fills, so a setup must not count on the input being there.
    Host host;
    setup(host);
    host.Fill(0, l);
    host.Fill(1, r);
    host.Settle();
    // Any index of the last block would do once the signal is steady; 200 only has to lie inside
    // the 256 samples.
    return {host.out[0][200], host.out[1][200]};
}

// One row of the table: left and right are the expected outputs, not the inputs. The name appears
// in the failure message, as the loop alone would not tell which row failed.
struct PairCase
{
    const char* name;
    Setup setup;
    double left;
    double right;
};

} // namespace

TEST(YInputStageModuleTest, DefaultsPassTheInputForAnyChannelCount)
{
    for (int32_t channels : {1, 2, 3})
    {
        // One, two and three channels show that a stage written for a left and right pair neither
        // reads past a mono signal nor disturbs a third channel.
        Host host(256, 48000.0, channels);
        // The offset of c radians gives each channel its own signal, so channels that were
        // exchanged or mixed would fail the comparison.
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t i = 0; i < 256; ++i)
                host.in[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = std::sin(0.02f * i + c);
        host.Run();
        // Compares the floats for equality with no tolerance. At its defaults the module must hand
        // the samples through unchanged, and even a rounding in the last bit fails here.
        EXPECT_EQ(host.out, host.in) << channels << " channels";
        EXPECT_EQ(host.module->GetLatency(), 0);
        EXPECT_EQ(host.module->GetTailLength(), 0);
    }
}

TEST(YInputStageModuleTest, LevelPanoramaInversionSwapAndCoderMeetTheirFormulas)
{
    // The two inputs differ, so a swap or a leak between channels shows, and both are exact as
    // floats, so the casts below add no error.
    const double l = 0.5;
    const double r = 0.25;
    // The law factor is 1 + (DB(law - 6) - 1) * |p|, so a 6 dB law leaves the level alone. Law 0
    // at full panorama gives DB(-6), about 0.501; law 12 at p = -0.5 gives 1 + 0.9953 * 0.5, about
    // 1.498.
    const double k0 = DB(-6.0); // the law factor of a 0 dB law
    // Panorama moves signal across instead of just turning one side down. At +0.4 the left keeps
    // 0.6 * 0.5 = 0.3 and the right becomes 0.25 + 0.4 * 0.5 = 0.45. The inner lambda captures p
    // and law by value because it runs after pan has returned.
    auto pan = [](double p, double law) {
        return [p, law](Host& h) {
            h.Set("Basic - Panorama", h.module->m_panorama, p);
            h.Set("Basic - Panorama law", h.module->m_panoramaLaw, law);
        };
    };
    // The mode is an index into six entries. Mode 0 halves sum and difference and mode 1 does not,
    // so one undoes the other: 0.5 and 0.25 become 0.375 and 0.125, whose sum and difference are
    // 0.5 and 0.25 again.
    auto coder = [](int32_t mode) {
        return [mode](Host& h) {
            h.Switch("Coder - Coder", true);
            h.Choose("Coder - Mode", mode, 6);
        };
    };
    // The volumes act as squares: 0.5 scales by 0.25, and a channel volume of 2 scales by 4. Gain
    // is in decibels and goes through DB instead. Each row changes only what it names and leaves
    // the rest at the defaults.
    const PairCase cases[] = {
        {"volume 0.5", [](Host& h) { h.Set("Basic - Volume", h.module->m_volume, 0.5); }, l * 0.25, r * 0.25},
        {"gain +6 dB", [](Host& h) { h.Set("Basic - Gain", h.module->m_gain, 6.0); }, l * DB(6), r * DB(6)},
        {"volume left 2", [](Host& h) { h.Set("Basic - Volume left", h.module->m_volumeLeft, 2.0); }, l * 4, r},
        {"volume right 0.5", [](Host& h) { h.Set("Basic - Volume right", h.module->m_volumeRight, 0.5); }, l, r * 0.25},
        {"panorama -1, law 6 dB", pan(-1, 6), l + r, 0},
        {"panorama -1, law 0 dB", pan(-1, 0), k0 * (l + r), 0},
        {"panorama +0.4, law 6 dB", pan(0.4, 6), 0.6 * l, r + 0.4 * l},
        {"panorama -0.5, law 12 dB", pan(-0.5, 12), (1 + (DB(6) - 1) * 0.5) * (l + 0.5 * r),
         (1 + (DB(6) - 1) * 0.5) * 0.5 * r},
        {"channel panorama 0, 0",
         [](Host& h) {
             // A channel panorama p sends (1 - p) / 2 of its channel to the left and (1 + p) / 2
             // to the right. At 0 both outputs get half of each input: (0.5 + 0.25) / 2 = 0.375.
             h.Set("Basic - Panorama left", h.module->m_panoramaLeft, 0.0);
             h.Set("Basic - Panorama right", h.module->m_panoramaRight, 0.0);
         },
         (l + r) / 2, (l + r) / 2},
        {"channel panorama +1, -1 exchanges",
         [](Host& h) {
             // The defaults are -1 for the left and +1 for the right, which keep the channels in
             // place. With the signs reversed each channel goes wholly to the other side, without
             // any loss of level.
             h.Set("Basic - Panorama left", h.module->m_panoramaLeft, 1.0);
             h.Set("Basic - Panorama right", h.module->m_panoramaRight, -1.0);
         },
         r, l},
        {"channel panorama -0.5, +1",
         [](Host& h) { h.Set("Basic - Panorama left", h.module->m_panoramaLeft, -0.5); },
         0.5 * 1.5 * l, 0.5 * 0.5 * l + r},
        {"invert left", [](Host& h) { h.Switch("Basic - Invert left channel", true); }, -l, r},
        {"invert right", [](Host& h) { h.Switch("Basic - Invert right channel", true); }, l, -r},
        {"swap", [](Host& h) { h.Switch("Basic - Swap left and right", true); }, r, l},
        {"invert left, then swap",
         [](Host& h) {
             // The order of the two stages is visible here. Inverting first gives -0.5 and 0.25,
             // and the swap then yields 0.25 and -0.5; swapping first would yield -0.25 and 0.5.
             h.Switch("Basic - Invert left channel", true);
             h.Switch("Basic - Swap left and right", true);
         },
         r, -l},
        {"coder L+R -> M+S", coder(0), (l + r) * 0.5, (l - r) * 0.5},
        {"coder M+S -> L+R", coder(1), l + r, l - r},
        {"coder L+R -> Mono", coder(2), (l + r) * 0.5, (l + r) * 0.5},
        {"coder L+R -> Stereo", coder(3), (l - r) * 0.5, (l - r) * 0.5},
        {"coder L+R -> Left", coder(4), l, l},
        {"coder L+R -> Right", coder(5), r, r},
        {"add 0.5", [](Host& h) {
             // The offset goes to both channels and is not limited by this stage: 0.5 becomes 1.0
             // and 0.25 becomes 0.75.
             h.Switch("Math - Math", true);
             h.Set("Math - Add", h.module->m_add, 0.5);
         },
         l + 0.5, r + 0.5},
    };
    for (const PairCase& c : cases)
    {
        const auto [left, right] = SteadyPair(c.setup, static_cast<float>(l), static_cast<float>(r));
        // The module works in floats while the expected values are doubles, so a few units of
        // float rounding have to be allowed for.
        EXPECT_NEAR(left, c.left, 2e-6) << c.name;
        EXPECT_NEAR(right, c.right, 2e-6) << c.name;
    }
}

TEST(YInputStageModuleTest, ExponentialAndLogarithmMixes)
{
    // The exp and log members are mix amounts from 0 to 1, and base is an index: 0 for 2, 1 for e,
    // 2 for 10.
    struct Case
    {
        const char* name;
        double exp, log;
        int32_t base;
        float in;
        double out;
    };
    // A mix blends linearly, y = x + amount * (f(x) - x), so 50 % of exp at 0.5 gives 0.5 + 0.5 *
    // (1.6487 - 0.5), about 1.074. The logarithm raises its argument to at least 1e-20, so zero
    // gives -20 in base 10 and a negative input gives log2(1e-20), about -66.4, instead of an
    // infinity or NaN.
    const Case cases[] = {
        {"exp 100 %, base 2, 1", 1, 0, 0, 1.0f, 2.0},
        {"exp 100 %, base 2, 0", 1, 0, 0, 0.0f, 1.0},
        {"exp 50 %, base e, 0.5", 0.5, 0, 1, 0.5f, 0.5 + 0.5 * (std::exp(0.5) - 0.5)},
        {"log 100 %, base 10, 100", 0, 1, 2, 100.0f, 2.0},
        {"log 100 %, base 10, 0", 0, 1, 2, 0.0f, -20.0},
        {"log 100 %, base 2, -3", 0, 1, 0, -3.0f, std::log2(1e-20)},
        {"log 25 %, base e, 4", 0, 0.25, 1, 4.0f, 4 + 0.25 * (std::log(4.0) - 4)},
        {"exp then log, 100 %, base 10, 0.3", 1, 1, 2, 0.3f, 0.3},
    };
    for (const Case& c : cases)
    {
        // The right input stays at 0.5, so the module still has a signal in the rows whose left
        // input is zero. Capturing c by reference is enough because the setup is called before
        // SteadyPair returns.
        const auto [left, right] = SteadyPair(
            [&c](Host& h) {
                h.Switch("Math - Math", true);
                h.Set("Math - Exp", h.module->m_exp, c.exp);
                h.Set("Math - Log", h.module->m_log, c.log);
                h.Choose("Math - Base", c.base, 3);
            },
            c.in, 0.5f);
        // The tolerance grows with the expected size: 1e-5 up to a magnitude of 1, and about
        // 6.6e-4 for the row near -66.4, where a float cannot hold an absolute error of 1e-5.
        EXPECT_NEAR(left, c.out, 1e-5 * std::max(1.0, std::fabs(c.out))) << c.name;
        (void)right;
    }
}

TEST(YInputStageModuleTest, AddRampsAcrossOneBlockWhenItChanges)
{
    // The right channel carries a little signal, so that sleep on silence does not stop the module.
    Host host;
    host.Switch("Math - Math", true);
    host.Fill(1, 1e-3f);
    // This block lets the stage take in an offset of 0. Without it the 0.5 would be a setting made
    // before any audio and would hold from the first sample, with no ramp to test.
    host.Run();
    host.module->m_add.SetBoth(0.5);
    host.Run();
    // The ramp starts at the old value and reaches the new one only at the start of the next
    // block: sample 0 is 0, sample 17 is 0.5 * 17 / 256, about 0.033, and sample 255 would be
    // about 0.498.
    for (int32_t i = 0; i < 256; i += 17)
        EXPECT_NEAR(host.out[0][static_cast<std::size_t>(i)], 0.5 * i / 256.0, 1e-6) << i;
    host.Run();
    // The first sample of the following block must be the full offset, so the ramp neither
    // restarts nor leaves a remainder.
    EXPECT_FLOAT_EQ(host.out[0][0], 0.5f);
    EXPECT_FLOAT_EQ(host.out[0][255], 0.5f);
}

TEST(YInputStageModuleTest, DCBlockerStagesFollowTheirRecursion)
{
    // The attenuation is a choice index, so 0 means one filter stage and 5 means six. The rows
    // cover both ends of the quality range as well as values between them.
    struct Case
    {
        double quality;
        int32_t attenuation;
    };
    for (const Case c : {Case{0.5, 0}, Case{0.0, 0}, Case{1.0, 2}, Case{0.25, 5}})
    {
        Host host;
        host.Switch("DC blocker - DC blocker", true);
        host.Set("DC blocker - Quality", host.module->m_dcQuality, c.quality);
        host.Choose("DC blocker - Attenuation", c.attenuation, 6);
        host.Run();
        host.Run();
        // A fresh set-up, then a step of 0.5 on both channels.
        host.adapter.SetSampleRate(44100.0);
        // The model below starts with a previous input and output of zero, so the module's filters
        // must start there too. The changed rate does not enter the expected values, as the pole
        // depends on the quality alone.
        host.adapter.SetupPlugin(false);
        host.Fill(0, 0.5f);
        host.Fill(1, 0.5f);
        // Quality moves the pole from 0.995 to 0.999; 0.5 gives 0.997. A pole nearer to 1 lets the
        // step decay more slowly and so removes less of the low end.
        const double pole = 0.995 + 0.004 * c.quality;
        const int32_t stages = c.attenuation + 1;
        std::vector<double> x(512, 0.5);
        // The stages run in series over the same buffer, each reading what the one before it
        // wrote. For the first row the step of 0.5 decays as 0.5, 0.4985, 0.4970 and so on, by a
        // factor of 0.997 per sample.
        for (int32_t s = 0; s < stages; ++s)
        {
            double previousInput = 0.0;
            double previousOutput = 0.0;
            for (double& sample : x)
            {
                // Samples are rounded to float on the way into and out of a stage, while the
                // recursion's own state stays in double. Moving these casts would change the
                // errors that build up over six stages.
                const double input = static_cast<float>(sample);
                previousOutput = input - previousInput + pole * previousOutput;
                previousInput = input;
                sample = static_cast<float>(previousOutput);
            }
        }
        // The second block checks that the filter state is carried across the block boundary: its
        // sample 0 is compared with x[256].
        for (int32_t b = 0; b < 2; ++b)
        {
            host.Run();
            for (int32_t i = 0; i < 256; i += 5)
                EXPECT_NEAR(host.out[0][static_cast<std::size_t>(i)], x[static_cast<std::size_t>(b * 256 + i)], 1e-6)
                    << "stages " << stages << " sample " << b * 256 + i;
        }
        EXPECT_EQ(host.out[0], host.out[1]);
        // The tail is the same 1024 samples for all rows, whatever the pole or the number of
        // stages.
        EXPECT_EQ(host.module->GetTailLength(), 1024);
    }
}

TEST(YInputStageModuleTest, DelayDelaysOrReportsItsLength)
{
    struct Case
    {
        const char* name;
        int32_t samples;
        double seconds;
        bool report;
        int32_t delay;   // of the audio
        int32_t latency; // reported
        int32_t tail;
    };
    // The two settings add up: 300 samples plus 0.002 * 48000 = 96 give 396. A reported delay
    // appears as latency only, with no tail and no shift of the audio; an unreported one is the
    // reverse.
    const Case cases[] = {
        {"100 samples", 100, 0.0, false, 100, 0, 100},
        {"1 ms at 48 kHz", 0, 0.001, false, 48, 0, 48},
        {"300 samples and 2 ms", 300, 0.002, false, 396, 0, 396},
        {"100 samples reported", 100, 0.0, true, 0, 100, 0},
        {"0 samples", 0, 0.0, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        Host host;
        YInputStageModule& m = *host.module;
        host.Switch("Delay - Delay", true);
        host.Set("Delay - Samples", m.m_delaySamples, c.samples);
        host.Set("Delay - Milliseconds", m.m_delayTime, c.seconds);
        host.Switch("Delay - Report as latency", c.report);
        // A silent block takes the settings in before the impulse arrives, so the delay already
        // holds when sample 20 comes.
        host.Run();
        std::vector<float> out;
        // Four blocks are 1024 samples, enough for the latest arrival at 20 + 396 = 416 and for a
        // stretch after it that must remain silent.
        for (int32_t b = 0; b < 4; ++b)
        {
            for (int32_t i = 0; i < 256; ++i)
                host.in[0][static_cast<std::size_t>(i)] = b * 256 + i == 20 ? 1.0f : 0.0f;
            host.Run();
            out.insert(out.end(), host.out[0].begin(), host.out[0].end());
        }
        // Whole-sample delays must return the impulse unchanged, so the test is for equality on
        // every sample. Spreading it over neighbours or repeating it would fail as well.
        for (int32_t i = 0; i < static_cast<int32_t>(out.size()); ++i)
            EXPECT_EQ(out[static_cast<std::size_t>(i)], i == 20 + c.delay ? 1.0f : 0.0f) << c.name << " at " << i;
        EXPECT_EQ(m.GetLatency(), c.latency) << c.name;
        EXPECT_EQ(m.GetTailLength(), c.tail) << c.name;
    }
}

TEST(YInputStageModuleTest, RMSDetector)
{
    {
        // Length and Hold 0: the absolute value.
        Host host;
        host.Switch("RMS - RMS", true);
        // With no averaging the root of the square is taken sample by sample, which is |x|.
        host.Set("RMS - Length", host.module->m_rmsLength, 0.0);
        for (int32_t i = 0; i < 256; ++i)
            host.in[0][static_cast<std::size_t>(i)] = std::sin(0.1f * i) * 0.8f;
        host.Settle();
        for (int32_t i = 0; i < 256; i += 7)
            EXPECT_FLOAT_EQ(host.out[0][static_cast<std::size_t>(i)], std::fabs(host.in[0][static_cast<std::size_t>(i)]));
    }
    {
        // A step of 0.5 after a set-up: m = (1 - c) q + c m, so sqrt(q (1 - c^(i+1))).
        Host host;
        host.Switch("RMS - RMS", true);
        // Silence first, so the settings are taken in while the mean square is still 0; the
        // formula below counts from the first sample of the step.
        host.Run();
        host.Fill(0, 0.5f);
        // The default length of 10 ms is 480 samples, so c is about 0.99792. With q = 0.25 the
        // first output is sqrt(0.25 * 0.00208), about 0.023, and it climbs towards 0.5.
        const double c = std::exp(-1.0 / (0.01 * 48000.0));
        host.Run();
        for (int32_t i = 0; i < 256; i += 9)
            EXPECT_NEAR(host.out[0][static_cast<std::size_t>(i)], std::sqrt(0.25 * (1.0 - std::pow(c, i + 1))), 1e-6) << i;
        // The tail is four times the averaging length, 0.04 s or about 1920 samples.
        EXPECT_EQ(host.module->GetTailLength(), static_cast<int32_t>(0.01 * 4 * 48000));
    }
    {
        // A steady full-scale sine settles near 0.707.
        Host host(480);
        host.Switch("RMS - RMS", true);
        // Twenty blocks of 480 samples last 0.2 s, twenty times the averaging length, so the
        // start-up has died away by the last block.
        for (int32_t b = 0; b < 20; ++b)
        {
            // Counting with b * 480 + i keeps the sine's phase continuous from block to block.
            for (int32_t i = 0; i < 480; ++i)
                host.in[0][static_cast<std::size_t>(i)] = std::sin(2.0 * M_PI * 1000.0 * (b * 480 + i) / 48000.0);
            host.Run();
        }
        // Averaging over 10 ms leaves a small ripple at twice the sine's frequency, hence the wide
        // tolerance of 0.02.
        for (int32_t i = 0; i < 480; i += 13)
            EXPECT_NEAR(host.out[0][static_cast<std::size_t>(i)], std::sqrt(0.5), 0.02) << i;
    }
    {
        // A hold lets the mean square fall by no more than h per sample.
        Host host;
        host.Switch("RMS - RMS", true);
        host.Set("RMS - Length", host.module->m_rmsLength, 0.0);
        host.Set("RMS - Hold", host.module->m_rmsHold, 0.005);
        host.Run();
        host.in[0][0] = 1.0f;
        host.Run();
        // A hold of 5 ms is 240 samples, so h is about 0.99584. After one sample of 1.0 the output
        // is sqrt(h^i): 1 at sample 0 and about 0.977 at sample 11. With length 0 and no hold it
        // would drop to 0 at once.
        const double h = std::exp(-1.0 / (0.005 * 48000.0));
        for (int32_t i = 0; i < 256; i += 11)
            EXPECT_NEAR(host.out[0][static_cast<std::size_t>(i)], std::sqrt(std::pow(h, i)), 1e-6) << i;
    }
}

TEST(YInputStageModuleTest, EnvelopeDetector)
{
    {
        Host host;
        host.Switch("Envelope - Envelope", true);
        // Zero times make the envelope follow the input without delay, which leaves only the floor
        // and the root to check.
        host.Set("Envelope - Attack", host.module->m_attack, 0.0);
        host.Set("Envelope - Release", host.module->m_release, 0.0);
        for (int32_t i = 0; i < 256; ++i)
        {
            host.in[0][static_cast<std::size_t>(i)] = std::sin(0.05f * i);
            // A channel that is negative throughout shows that the detector does not rectify:
            // these samples fall to the floor of 1e-15 and come out as its root, about 3.2e-8, not
            // as the root of their magnitude.
            host.in[1][static_cast<std::size_t>(i)] = -0.5f - 0.001f * i;
        }
        host.Settle();
        for (int32_t i = 0; i < 256; i += 3)
        {
            const float x = host.in[0][static_cast<std::size_t>(i)];
            EXPECT_FLOAT_EQ(host.out[0][static_cast<std::size_t>(i)], std::sqrt(std::max(x, 1e-15f)));
            EXPECT_FLOAT_EQ(host.out[1][static_cast<std::size_t>(i)], std::sqrt(1e-15f));
        }
    }
    {
        // A rise to 0.64 and a fall to the floor follow the attack and release coefficients.
        Host host;
        host.Switch("Envelope - Envelope", true);
        host.Run();
        // The default times are 10 ms and 100 ms, or 480 and 4800 samples, so the fall is ten
        // times slower than the rise.
        const double a = std::exp(-1.0 / (0.01 * 48000.0));
        const double r = std::exp(-1.0 / (0.1 * 48000.0));
        double env = 1e-15; // what the silent block left
        env = 1e-15;
        // The change at sample 128 puts a rise and a fall into one block, so both coefficients are
        // used in turn.
        for (int32_t i = 0; i < 256; ++i)
            host.in[0][static_cast<std::size_t>(i)] = i < 128 ? 0.64f : 0.0f;
        host.Run();
        for (int32_t i = 0; i < 256; ++i)
        {
            const double x = i < 128 ? static_cast<double>(0.64f) : 1e-15f;
            // The envelope approaches x by the factor r while it is at or above x, and by a while
            // below. On the first sample it goes from about 0 to 0.64 * (1 - a), about 0.00133,
            // whose root 0.0365 is the output.
            env = x + (env - x) * (env >= x ? r : a);
            EXPECT_NEAR(host.out[0][static_cast<std::size_t>(i)], std::sqrt(env), 1e-6) << i;
        }
        // Four times attack and release together: 4 * 0.11 s * 48000, about 21120 samples.
        EXPECT_EQ(host.module->GetTailLength(), static_cast<int32_t>(4.0 * 48000 * (0.01 + 0.1)));
    }
}

TEST(YInputStageModuleTest, ExpressionStage)
{
    // The expected function gets the sample index, the current left input, the inputs so far
    // including the current one, and the results before this sample. It can thus follow recursive
    // texts without running the module's own parser.
    struct Case
    {
        const char* name;
        const char* text;
        std::function<double(int32_t n, double x, const std::vector<double>& xs, const std::vector<double>& ys)> expected;
    };
    const Case cases[] = {
        {"x passes, limited", "x", [](int32_t, double x, auto&, auto&) { return std::clamp(x, -1.0, 1.0); }},
        {"a constant above 1", "2", [](int32_t, double, auto&, auto&) { return 1.0; }},
        {"y1 stays 0", "y1", [](int32_t, double, auto&, auto&) { return 0.0; }},
        {"x1 is the previous input", "x1",
         [](int32_t n, double, auto& xs, auto&) { return n >= 1 ? xs[static_cast<std::size_t>(n - 1)] : 0.0; }},
        {"a recursive filter", "0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2",
         [](int32_t n, double x, auto& xs, auto& ys) {
             // An index before the start reads as 0, matching a history that is empty after a
             // set-up.
             auto at = [](const std::vector<double>& v, int32_t i) { return i >= 0 ? v[static_cast<std::size_t>(i)] : 0.0; };
             return 0.3 * x + 0.2 * at(xs, n - 1) - 0.3 * at(xs, n - 2) - 0.1 * at(ys, n - 1) + 0.4 * at(ys, n - 2);
         }},
        {"a 1000 Hz sine", "sin(1000 * 2 * pi * n / sr)",
         [](int32_t n, double, auto&, auto&) { return std::sin(1000.0 * 2.0 * M_PI * n / 48000.0); }},
        {"parameters", "p1 - p2 * x", [](int32_t, double x, auto&, auto&) { return 0.75 - 0.25 * x; }},
    };
    for (const Case& c : cases)
    {
        Host host;
        host.Switch("Expression - Expression", true);
        // Both parameters are set for all rows, though only the last text uses them: with p1 =
        // 0.75 and p2 = 0.25 an input of 1 gives 0.5.
        host.Set("Expression - Parameter 1", host.module->m_parameter1, 0.75);
        host.Set("Expression - Parameter 2", host.module->m_parameter2, 0.25);
        host.module->m_expressionText.SetText(YString(c.text));
        // A block leaves a history behind (x1 to y4, n); a set-up starts the variables over
        // (n = 0) at the current rate.
        std::fill(host.in[0].begin(), host.in[0].end(), 0.5f);
        std::fill(host.in[1].begin(), host.in[1].end(), -0.5f);
        host.Run();
        host.adapter.SetupPlugin(false);
        host.adapter.SetSampleRate(44100.0);
        host.adapter.SetupPlugin(false);
        // The rate must be back at 48000 before the last set-up, since the sine row divides by sr
        // and its expected value assumes 48000.
        host.adapter.SetSampleRate(48000.0);
        host.adapter.SetupPlugin(false);
        std::vector<double> xs;
        std::vector<double> ys;
        std::vector<float> left;
        std::vector<float> right;
        for (int32_t b = 0; b < 2; ++b)
        {
            for (int32_t i = 0; i < 256; ++i)
            {
                const int32_t n = b * 256 + i;
                // A peak of 1.5 goes beyond the output range, so the row that passes x also tests
                // the limit at both ends. The right channel gets a different signal so that shared
                // history would show.
                host.in[0][static_cast<std::size_t>(i)] = 1.5f * std::sin(0.07f * n);
                host.in[1][static_cast<std::size_t>(i)] = 0.5f * std::cos(0.03f * n);
            }
            host.Run();
            left.insert(left.end(), host.out[0].begin(), host.out[0].end());
            right.insert(right.end(), host.out[1].begin(), host.out[1].end());
            for (float x : host.in[0])
                xs.push_back(x);
        }
        // The expected value is computed before it is appended, so ys[n - 1] is the previous
        // result. The history keeps the unlimited value, and the limit to -1..1 is applied only
        // for the comparison.
        for (int32_t n = 0; n < 512; ++n)
        {
            const double v = c.expected(n, xs[static_cast<std::size_t>(n)], xs, ys);
            ys.push_back(v);
            EXPECT_NEAR(left[static_cast<std::size_t>(n)], std::clamp(v, -1.0, 1.0), 2e-6) << c.name << " at " << n;
        }
        // The stage reports -1 for each of these texts, even for x alone, which has no memory; the
        // length is not worked out from the text.
        EXPECT_EQ(host.module->GetTailLength(), -1) << c.name;
        if (std::string(c.text) == "x1")
        {
            EXPECT_FLOAT_EQ(right[300], 0.5f * std::cos(0.03f * 299)) << "each channel has its own history";
        }
    }
}

TEST(YInputStageModuleTest, ExpressionThatDoesNotParseSwitchesTheStageOff)
{
    Host host;
    host.Switch("Expression - Expression", true);
    host.Fill(0, 0.25f);
    host.Fill(1, 0.25f);
    // A constant that differs from the input of 0.25 tells a running stage from one that lets the
    // input through.
    host.module->m_expressionText.SetText(YString("0.5"));
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][10], 0.5f);
    EXPECT_TRUE(host.module->IsExpressionActive());
    // The trailing operator makes the text unparsable. The result shows only after the next block,
    // which is why the block runs before the checks.
    host.module->m_expressionText.SetText(YString("0.5 +"));
    host.Run();
    EXPECT_FALSE(host.module->IsExpressionActive());
    EXPECT_FLOAT_EQ(host.out[0][10], 0.25f) << "the stage is off, the input passes";
    EXPECT_EQ(host.module->GetTailLength(), 0);
    host.module->m_expressionText.SetText(YString("x"));
    host.Run();
    EXPECT_TRUE(host.module->IsExpressionActive()) << "back on without touching the switch";
    // The user's switch and the active state are separate. The switch stays on while a bad text
    // holds the stage off, so a valid text is enough to bring it back.
    EXPECT_TRUE(host.module->m_expression.IsOn());
    EXPECT_EQ(Narrow(host.module->m_expressionText.GetDisplayText()), "x");
    // The display text stops at the first dot, so a.b is shown as a. This check needs no block, as
    // it asks only the parameter.
    host.module->m_expressionText.SetText(YString("a.b"));
    EXPECT_EQ(Narrow(host.module->m_expressionText.GetDisplayText()), "a");
}

TEST(YInputStageModuleTest, NotANumberInTheExpressionsFeedbackGivesSilenceAndStartsTheHistoryOver)
{
    // With unlimited feedback a NaN would otherwise stay in y1 for good.
    Host host;
    host.Switch("Expression - Expression", true);
    // This text is a running sum: each impulse stays in the output until the history is cleared,
    // which makes any loss or survival of state easy to see.
    host.module->m_expressionText.SetText(YString("x + y1"));
    host.Fill(0, 0.0f);
    host.Fill(1, 0.0f);
    host.Run();
    // The left sum is 0.125 from sample 10, is cleared by the NaN at 20 and is 0.25 from sample
    // 30. Had the old sum survived, sample 25 would read 0.125 and sample 35 would read 0.375.
    host.in[0][10] = 0.125f;
    host.in[0][20] = std::nanf("");
    host.in[0][30] = 0.25f;
    host.in[1][20] = std::numeric_limits<float>::infinity();
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][15], 0.125f);
    EXPECT_FLOAT_EQ(host.out[0][20], 0.0f);
    EXPECT_FLOAT_EQ(host.out[0][25], 0.0f) << "the history starts over";
    EXPECT_FLOAT_EQ(host.out[0][35], 0.25f);
    EXPECT_FLOAT_EQ(host.out[1][20], 1.0f) << "an infinity gives its limit";
    // The infinity also clears the history. If it stayed in y1, this sample would be held at the
    // limit of 1 too.
    EXPECT_FLOAT_EQ(host.out[1][21], 0.0f);
    // The input buffers keep their contents between runs, so only the bad samples are replaced.
    // The impulses at 10 and 30 play again on top of the 0.25 carried over, which gives 0.625.
    host.in[0][20] = 0.0f;
    host.in[1][20] = 0.0f;
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][100], 0.25f + 0.125f + 0.25f) << "and feeds back again";
}

TEST(YInputStageModuleTest, NotANumberNeverStaysInTheFiltersAndDetectors)
{
    struct Case
    {
        const char* name;
        ::Setup setup;
    };
    const Case cases[] = {
        {"DC blocker", [](Host& h) { h.Switch("DC blocker - DC blocker", true); }},
        {"RMS", [](Host& h) { h.Switch("RMS - RMS", true); }},
        {"envelope", [](Host& h) { h.Switch("Envelope - Envelope", true); }},
    };
    for (const Case& c : cases)
    {
        Host host;
        c.setup(host);
        host.Fill(0, 0.1f);
        host.Fill(1, 0.1f);
        // Both kinds of bad value are tried, one per channel. In a recursion an infinity is as
        // lasting as a NaN: it never decays, and subtracting it from itself gives a NaN.
        host.in[0][5] = std::nanf("");
        host.in[1][5] = std::numeric_limits<float>::infinity();
        host.Run();
        // Refilling removes the bad samples, so anything not finite in the second block can only
        // come from state kept by the stage.
        host.Fill(0, 0.1f);
        host.Fill(1, 0.1f);
        host.Run();
        // Only finiteness is tested, not the level, because the stage may still be settling. The
        // assertion ends the test at the first failure instead of printing up to 512 of them.
        for (int32_t k = 0; k < 2; ++k)
            for (float y : host.out[static_cast<std::size_t>(k)])
                ASSERT_TRUE(std::isfinite(y)) << c.name << " channel " << k;
    }
}

TEST(YInputStageModuleTest, SilenceByTransportState)
{
    Host host;
    host.Switch("Basic - Silence when playback is OFF", true);
    host.Fill(0, 0.5f);
    host.Fill(1, 0.5f);
    // No flags means that the transport is stopped. The switch is on before the first block, so
    // that block must be silent from its first sample.
    host.adapter.GetTransport().flags = 0;
    host.Run();
    EXPECT_EQ(host.out[0], std::vector<float>(256, 0.0f));
    host.adapter.GetTransport().flags = YTransportInfo::kPlaying;
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][100], 0.5f) << "playback restores audio in the next block";

    // The transport is still playing and the first switch is now off, so the silence checked next
    // can come only from the REALTIME switch; the test host counts as running in real time.
    host.Switch("Basic - Silence when playback is OFF", false);
    host.Switch("Basic - Silence when REALTIME", true);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[1][100], 0.0f);
}

TEST(YInputStageModuleTest, ParsingAndDelaySizingStayOffTheAudioThread)
{
    Host host;
    YInputStageModule& m = *host.module;
    host.Fill(0, 0.3f);
    host.Fill(1, -0.1f);
    // Switching on all seven panels makes each block pass through every stage that has its own
    // switch, so an allocation in any of them would be counted.
    for (const char* panel : {"DC blocker - DC blocker", "Delay - Delay", "RMS - RMS", "Envelope - Envelope",
                              "Math - Math", "Expression - Expression", "Coder - Coder"})
        host.Switch(panel, true);
    host.Set("Math - Exp", m.m_exp, 0.3);
    host.Set("Math - Log", m.m_log, 0.2);
    // Two blocks run before counting begins, so work done once at the start is not charged to the
    // loop.
    host.Run();
    host.Run();
    // The third text does not parse, so the failing path is covered too. With b % 4 each text is
    // used twice, and the last round ends on a valid one, which is why the tail is -1 after the
    // loop.
    const char* texts[] = {"x*0.5 + y1*0.25", "sin(n/sr)", "broken +", "x1 - x2"};
    for (int32_t b = 0; b < 8; ++b)
    {
        // The longest delay the parameters allow, then others: the storage is reserved at set-up.
        host.Set("Delay - Samples", m.m_delaySamples, b % 2 ? 10000 : 37 * b);
        host.Set("Delay - Milliseconds", m.m_delayTime, b == 3 ? 10.0 : 0.001 * b);
        host.Set("Basic - Panorama", m.m_panorama, 0.1 * b - 0.3);
        m.m_expressionText.SetText(YString(texts[b % 4]));
        // The counter starts only after the parameters and the text are set. Building a YString
        // may allocate, and that belongs to the caller, not to the audio block.
        YAllocationCounter counter;
        host.Run();
        EXPECT_EQ(counter.HeapCalls(), 0) << b;
    }
    host.Run();
    EXPECT_EQ(m.GetTailLength(), -1);
    EXPECT_LE(m.GetLatency(), YInputStageModule::kMaxDelaySamples);
}

TEST(YInputStageModuleTest, LongDelaysAtHighRatesAreExact)
{
    struct Case
    {
        double rate;
        double seconds;
        int32_t samples;
    };
    // N(fs x seconds) + samples, the whole range of both parameters up to 768 kHz.
    const Case cases[] = {{384000.0, 6.0, 0}, {384000.0, 10.0, 10000}, {768000.0, 10.0, 10000}};
    for (const Case& c : cases)
    {
        // Rounding to the nearest integer keeps a product that lies just under a whole number from
        // losing a sample. The rows give 2304000, 3850000 and 7690000 samples.
        const int32_t expected = static_cast<int32_t>(std::rint(c.rate * c.seconds)) + c.samples;
        Host host(4096, c.rate);
        YInputStageModule& m = *host.module;
        host.Switch("Delay - Delay", true);
        host.Switch("Delay - Report as latency", true);
        host.Set("Delay - Milliseconds", m.m_delayTime, c.seconds);
        host.Set("Delay - Samples", m.m_delaySamples, c.samples);
        // A steady signal keeps the module from falling asleep on silence while it waits to
        // measure its latency again.
        host.Fill(0, 0.5f);
        // The blocks measure the new latency once their re-check's countdown has run; the
        // interface's timer then reports it.
        for (int32_t b = 0; b < 64 && host.adapter.m_reportedLatency != expected; ++b)
        {
            host.Run();
            host.adapter.OnTimer();
        }
        EXPECT_EQ(host.adapter.m_reportedLatency, expected) << c.rate << " Hz, " << c.seconds << " s";

        // The same delay applied to the audio: an impulse comes out exactly that much later.
        host.Switch("Delay - Report as latency", false);
        host.Fill(0, 0.0f);
        // The block that takes the delay into the audio asks for the room it needs, and the host's
        // timer makes it between blocks.
        host.Run();
        host.adapter.OnTimer();
        std::size_t at = 0;
        const std::size_t impulse = 100;
        const std::size_t wanted = impulse + static_cast<std::size_t>(expected);
        std::size_t heardAt = 0;
        int32_t heard = 0;
        int64_t heapCalls = 0;
        // The loop goes on for more than one block beyond the expected arrival, so a second or
        // late copy of the impulse would also be heard.
        while (at <= wanted + 4096)
        {
            // The buffer keeps the last block's input, so it is cleared each time; otherwise the
            // impulse would be sent again with every block.
            host.Fill(0, 0.0f);
            if (at == 0)
                host.in[0][impulse] = 1.0f;
            // The number of recorded calls before the block tells whether the adapter added one
            // during it, and only blocks without a new record are counted.
            const std::size_t recorded = host.adapter.calls.size();
            YAllocationCounter counter;
            host.Run();
            // The test adapter's own record of a latency report takes the heap; the plug-in's
            // blocks never do.
            if (host.adapter.calls.size() == recorded)
                heapCalls += counter.HeapCalls();
            // Any sample other than zero counts, however small. Together with the checks below
            // this demands a single sample at exactly the right place, with no residue of the 0.5
            // used earlier.
            for (std::size_t i = 0; i < 4096; ++i)
                if (host.out[0][i] != 0.0f)
                {
                    ++heard;
                    heardAt = at + i;
                }
            at += 4096;
        }
        EXPECT_EQ(heard, 1) << c.rate << " Hz";
        EXPECT_EQ(heardAt, wanted) << c.rate << " Hz";
        EXPECT_EQ(heapCalls, 0) << c.rate << " Hz";
        EXPECT_EQ(m.GetTailLength(), expected);
    }
}

TEST(YInputStageModuleTest, GeneratingAndDelayingStagesRunThroughSilence)
{
    // Four seconds of silence in: more than the two-second hold after which a plug-in whose
    // state has decayed falls asleep.
    constexpr int32_t kBlocks = 4 * 48000 / 256;
    struct Case
    {
        const char* name;
        std::function<void(Host&)> setup;
        bool impulse; // one impulse at sample 20 of the first block
        std::function<double(int32_t)> expected;
    };
    const Case cases[] = {
        {"add 0.5",
         [](Host& h) {
             h.Switch("Math - Math", true);
             h.Set("Math - Add", h.module->m_add, 0.5);
         },
         false,
         // Set before any audio ran, the offset holds from the first sample.
         [](int32_t) { return 0.5; }},
        {"exp 30 %, base 2",
         [](Host& h) {
             h.Switch("Math - Math", true);
             // At an input of 0 the exponential is 2^0 = 1, and 30 % of it gives 0 + 0.3 * (1 - 0)
             // = 0.3. Silence in therefore does not mean silence out.
             h.Set("Math - Exp", h.module->m_exp, 0.3);
         },
         false, [](int32_t) { return 0.3; }},
        {"a 1000 Hz sine whatever the input",
         [](Host& h) {
             h.Switch("Expression - Expression", true);
             h.module->m_expressionText.SetText(YString("sin(1000 * 2 * pi * n / sr)"));
         },
         false, [](int32_t n) { return std::sin(1000.0 * 2.0 * M_PI * n / 48000.0); }},
        {"a delay of 3 s",
         [](Host& h) {
             h.Switch("Delay - Delay", true);
             // Three seconds are 144000 samples, so the impulse returns at sample 144020, in block
             // 562. A module asleep since about block 375 would lose it.
             h.Set("Delay - Milliseconds", h.module->m_delayTime, 3.0);
             // The block that takes the delay asks for the room it needs, and the host's timer
             // makes it between blocks.
             h.Run();
             h.adapter.OnTimer();
         },
         true, [](int32_t n) { return n == 20 + 144000 ? 1.0 : 0.0; }},
    };
    for (const Case& c : cases)
    {
        Host host;
        c.setup(host);
        std::vector<float> out;
        for (int32_t b = 0; b < kBlocks; ++b)
        {
            host.Fill(0, 0.0f);
            host.Fill(1, 0.0f);
            if (b == 0 && c.impulse)
                host.in[0][20] = host.in[1][20] = 1.0f;
            host.Run();
            out.insert(out.end(), host.out[0].begin(), host.out[0].end());
        }
        // Counts every wrong sample but prints only the first three. The counter rises only when
        // the difference is too large, because && skips its right side otherwise.
        int32_t wrong = 0;
        for (int32_t n = 0; n < static_cast<int32_t>(out.size()); ++n)
            if (std::fabs(out[static_cast<std::size_t>(n)] - c.expected(n)) > 2e-6 && wrong++ < 3)
                ADD_FAILURE() << c.name << " at " << n << ": " << out[static_cast<std::size_t>(n)] << " instead of "
                              << c.expected(n);
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(YInputStageModuleTest, ParametersKeysDefaultsAndPanels)
{
    Host host;
    YInputStageModule& m = *host.module;
    // The key is the identifier under which a setting is stored, and it need not match the name:
    // the law has the key panlaw2. The update column states whether the parameter carries the
    // kMarksOwner flag.
    struct Expected
    {
        YParameter* parameter;
        const char* key;
        const char* name;
        int32_t number;
        bool update;
    };
    // The order of the rows is part of the test, as row i is compared with the parameter at
    // position first + i. A new parameter in the module needs its row at the same place, and the
    // count of 40 raised.
    const Expected expected[] = {
        {&m.m_basic, "Basic", "Basic", 0, false},
        {&m.m_volume, "Volume", "Volume", 0, false},
        {&m.m_gain, "Gain", "Gain", 0, false},
        {&m.m_panorama, "panorama", "Panorama", 0, false},
        {&m.m_panoramaLaw, "panlaw2", "Panorama law", 800, false},
        {&m.m_panoramaLeft, "panoramaleft", "Panorama left", 62, false},
        {&m.m_panoramaRight, "panoramaright", "Panorama right", 62, false},
        {&m.m_volumeLeft, "VolumeLeft", "Volume left", 90700, false},
        {&m.m_volumeRight, "VolumeRight", "Volume right", 90700, false},
        {&m.m_invertLeft, "InvertLeft", "Invert left channel", 0, false},
        {&m.m_invertRight, "InvertRight", "Invert right channel", 0, false},
        {&m.m_swap, "SwapLeftRight", "Swap left and right", 0, false},
        {&m.m_silencePlaybackOn, "SilencePlaybackOn", "Silence when playback is ON", 81000, false},
        {&m.m_silencePlaybackOff, "SilencePlaybackOff", "Silence when playback is OFF", 81000, false},
        {&m.m_silenceOnline, "SilenceOnline", "Silence when REALTIME", 150000, false},
        {&m.m_silenceOffline, "SilenceOffline", "Silence when OFFLINE", 150000, false},
        {&m.m_dcBlocker, "DCBlocker", "DC blocker", 0, false},
        {&m.m_dcQuality, "DCBlockerQuality", "Quality", 0, false},
        {&m.m_dcAttenuation, "DCBlockerAttenuation", "Attenuation", 0, false},
        {&m.m_delay, "DelayEnabled", "Delay", 0, false},
        {&m.m_delaySamples, "DelaySamples", "Samples", 0, false},
        {&m.m_delayTime, "DelayMilliseconds", "Milliseconds", 0, false},
        {&m.m_reportLatency, "DelayReportLatency", "Report as latency", 110000, false},
        {&m.m_rms, "RMSEnabled", "RMS", 0, true},
        {&m.m_rmsLength, "RMSLength", "Length", 0, true},
        {&m.m_rmsHold, "RMSHold", "Hold", 0, true},
        {&m.m_envelope, "EnvelopeEnabled", "Envelope", 0, true},
        {&m.m_attack, "Attack", "Attack", 0, true},
        {&m.m_release, "Release", "Release", 0, true},
        {&m.m_math, "MathEnabled", "Math", 0, false},
        {&m.m_add, "Add", "Add", 0, false},
        {&m.m_exp, "Exp", "Exp", 0, false},
        {&m.m_log, "Log", "Log", 0, false},
        {&m.m_base, "Base", "Base", 0, false},
        {&m.m_expression, "ExpressionEnabled", "Expression", 0, true},
        {&m.m_expressionText, "Expression", "Expression", 0, true},
        {&m.m_parameter1, "Param1", "Parameter 1", 0, false},
        {&m.m_parameter2, "Param2", "Parameter 2", 0, false},
        {&m.m_coder, "Coder", "Coder", 0, false},
        {&m.m_coderMode, "CoderMode", "Mode", 0, false},
    };
    // The module's own forty follow the core's parameters in creation order.
    ASSERT_GE(m.GetParameterCount(), 40);
    // Counting back from the end means the number of core parameters does not matter. The
    // assertion before it keeps this index from going negative.
    const int32_t first = m.GetParameterCount() - 40;
    for (int32_t i = 0; i < 40; ++i)
    {
        const Expected& e = expected[i];
        EXPECT_EQ(m.GetParameter(first + i), e.parameter) << e.key;
        EXPECT_EQ(Narrow(e.parameter->GetId()), e.key);
        EXPECT_EQ(Narrow(e.parameter->GetName(false)), e.name) << e.key;
        EXPECT_EQ(e.parameter->GetNumber(), e.number) << e.key;
        EXPECT_EQ(e.parameter->HasFlag(YParameterBase::kMarksOwner), e.update) << e.key;
    }
    struct Range
    {
        YParameterDouble* parameter;
        double min, max, value;
    };
    for (const Range& r : {Range{&m.m_volume, 0, 1, 1}, Range{&m.m_gain, -24, 24, 0}, Range{&m.m_panorama, -1, 1, 0},
                           Range{&m.m_panoramaLaw, -12, 12, 6}, Range{&m.m_panoramaLeft, -1, 1, -1},
                           Range{&m.m_panoramaRight, -1, 1, 1}, Range{&m.m_volumeLeft, 0, 2, 1},
                           Range{&m.m_volumeRight, 0, 2, 1}, Range{&m.m_dcQuality, 0, 1, 0.5},
                           Range{&m.m_delayTime, 0, 10, 0}, Range{&m.m_rmsLength, 0, 1, 0.01},
                           Range{&m.m_rmsHold, 0, 1, 0}, Range{&m.m_attack, 0, 1, 0.01}, Range{&m.m_release, 0, 1, 0.1},
                           Range{&m.m_add, -1, 1, 0}, Range{&m.m_exp, 0, 1, 0}, Range{&m.m_log, 0, 1, 0},
                           Range{&m.m_parameter1, 0, 1, 0}, Range{&m.m_parameter2, 0, 1, 0}})
    {
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetMin(), r.min) << Narrow(r.parameter->GetId());
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetMax(), r.max) << Narrow(r.parameter->GetId());
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetDefault(), r.value) << Narrow(r.parameter->GetId());
        // The step is 1/4000 of the range: 0.00025 for a volume from 0 to 1, and 0.012 dB for the
        // gain, which spans 48 dB.
        EXPECT_DOUBLE_EQ(r.parameter->Value().GetInc(), 0.00025 * (r.max - r.min)) << Narrow(r.parameter->GetId());
    }
    EXPECT_EQ(m.m_delaySamples.Value().GetMax(), 10000);
    // The argument selects a second form of the name: true gives Input for the parameter that is
    // called Gain in the table above.
    EXPECT_EQ(Narrow(m.m_gain.GetName(true)), "Input");
    EXPECT_EQ(m.m_panorama.GetEditorColor(), YColor(0xff007f7du));
    EXPECT_EQ(m.m_expressionText.GetType(), 6);
    EXPECT_EQ(Narrow(m.m_expressionText.GetText()), "x");
    EXPECT_EQ(m.m_dcAttenuation.Value().GetCount(), 6);
    EXPECT_EQ(m.m_base.Value().GetCount(), 3);
    EXPECT_EQ(m.m_coderMode.Value().GetCount(), 6);
    // Normalized values spread over the entries: 1.0 picks the last of six here, 0.0 the first
    // mode below, and 0.5 the middle one of the three bases. These calls change the module, so the
    // defaults have to be checked before them.
    m.m_dcAttenuation.SetNormalized(1.0);
    EXPECT_EQ(Narrow(m.m_dcAttenuation.GetDisplayText()), "-36dB / octave");
    m.m_coderMode.SetNormalized(0.0);
    EXPECT_EQ(Narrow(m.m_coderMode.GetDisplayText()), "Left+Right -> Mono+Stereo");
    m.m_base.SetNormalized(0.5);
    EXPECT_EQ(Narrow(m.m_base.GetDisplayText()), "e");

    // Panels: the seven with a switch start collapsed; three carry the panel option.
    for (YParameterSwitch* panel : {&m.m_dcBlocker, &m.m_delay, &m.m_rms, &m.m_envelope, &m.m_math, &m.m_expression,
                                    &m.m_coder})
    {
        EXPECT_EQ(panel->GetCollapsed(), YParameterSwitch::kCollapsed) << Narrow(panel->GetId());
        const bool option = panel == &m.m_delay || panel == &m.m_envelope || panel == &m.m_expression;
        EXPECT_EQ((panel->GetSwitchFlags() & YParameterSwitch::kArgument) != 0, option) << Narrow(panel->GetId());
        EXPECT_FALSE(panel->IsOn());
    }
    EXPECT_EQ(host.module->LookupParameterName(YString("Basic")), -1) << "the Basic panel is not published";
    // Lookup uses the form panel - name and returns -1 when nothing is found; the expression's
    // text cannot be found this way either.
    EXPECT_EQ(host.module->LookupParameterName(YString("Expression - Expression text")), -1);
}

TEST(YInputStageModuleTest, SettingsRoundTrip)
{
    Host host;
    YInputStageModule& m = *host.module;
    YXMLNode fresh(nullptr, YString("settings"));
    // Nothing has been changed yet, so this shows what an untouched module writes: values at their
    // defaults are left out, and a reader must fill them in itself.
    m.StoreLock(YStoreContext{YStoreContext::kSave, &fresh});
    for (const char* key : {"Volume", "Gain", "panorama", "panlaw2", "InvertLeft", "DCBlocker", "DelaySamples",
                            "RMSLength", "Attack", "Base", "Param1", "CoderMode"})
        EXPECT_FALSE(fresh.HasAttribute(StoredKey(key))) << key << " at its default is not written";
    EXPECT_TRUE(fresh.HasAttribute(StoredKey("DCBlockerCollapse"))) << "collapsed panels write their state";

    // Each value here differs from its default; one left at the default would not be written and
    // would come back right even if loading did nothing.
    host.Set("Basic - Gain", m.m_gain, -7.5);
    host.Set("Basic - Panorama law", m.m_panoramaLaw, 1.5);
    host.Switch("Basic - Invert right channel", true);
    host.Switch("Delay - Delay", true);
    host.Set("Delay - Samples", m.m_delaySamples, 123);
    host.Set("RMS - Length", m.m_rmsLength, 0.2);
    host.Choose("Math - Base", 2, 3);
    host.Choose("Coder - Mode", 3, 6);
    host.Set("Expression - Parameter 2", m.m_parameter2, 0.6);
    m.m_expressionText.SetText(YString("x*p2"));
    // The delay panel is opened while the RMS panel stays collapsed, so both states are carried
    // through the stored settings.
    m.m_delay.SetCollapsed(0);
    host.Run();
    YXMLNode saved(nullptr, YString("settings"));
    m.StoreLock(YStoreContext{YStoreContext::kSave, &saved});
    // A choice is stored as the text of its entry and not as its index 3, so the wording of the
    // entries is part of the stored format.
    EXPECT_EQ(Narrow(saved.GetAttributeString(StoredKey("CoderMode"), YString())), "Left+Right -> Stereo");
    EXPECT_EQ(Narrow(saved.GetAttributeString(StoredKey("Expression"), YString())), "x*p2");

    // The second host starts from the defaults, so the values checked below must have come from
    // the saved node.
    Host other;
    YInputStageModule& o = *other.module;
    // Without the kSave flag the same call reads from the node instead of writing to it.
    o.StoreLock(YStoreContext{0, &saved});
    EXPECT_DOUBLE_EQ(o.m_gain.Value().Get(), -7.5);
    EXPECT_DOUBLE_EQ(o.m_panoramaLaw.Value().Get(), 1.5);
    EXPECT_TRUE(o.m_invertRight.IsOn());
    EXPECT_TRUE(o.m_delay.IsOn());
    EXPECT_EQ(o.m_delay.GetCollapsed(), 0);
    EXPECT_EQ(o.m_rms.GetCollapsed(), YParameterSwitch::kCollapsed);
    EXPECT_EQ(o.m_delaySamples.Value().Get(), 123);
    EXPECT_DOUBLE_EQ(o.m_rmsLength.Value().Get(), 0.2);
    EXPECT_EQ(o.m_base.Value().Get(), 2);
    EXPECT_EQ(o.m_coderMode.Value().Get(), 3);
    EXPECT_DOUBLE_EQ(o.m_parameter2.Value().Get(), 0.6);
    EXPECT_EQ(Narrow(o.m_expressionText.GetText()), "x*p2");
}

TEST(YInputStageModuleTest, AChangedDelayIsReportedToTheHostAQuarterSecondLater)
{
    Host host;
    YInputStageModule& m = *host.module;
    host.Fill(0, 0.5f);
    host.Switch("Delay - Delay", true);
    host.Switch("Delay - Report as latency", true);
    host.Set("Delay - Samples", m.m_delaySamples, 100);
    // The blocks only mark a changed latency; the interface's timer, ticking between them,
    // tells the host.
    const auto run = [&] {
        // The order matters: the timer can report only a change that a block has already marked.
        host.Run();
        host.adapter.OnTimer();
    };
    // Fifty blocks are 12800 samples, about 0.267 s, just over the 12000 samples of a quarter
    // second.
    for (int32_t b = 0; b < 50; ++b)
        run();
    EXPECT_EQ(host.adapter.m_reportedLatency, 100);
    // Adds 0.003 * 48000 = 144 samples to the 100 already reported. The single block that follows
    // lasts about 5 ms, so the host must still see the old value.
    host.Set("Delay - Milliseconds", m.m_delayTime, 0.003);
    run();
    EXPECT_EQ(host.adapter.m_reportedLatency, 100) << "not before the quarter second";
    for (int32_t b = 0; b < 50; ++b)
        run();
    EXPECT_EQ(host.adapter.m_reportedLatency, 100 + 144);
    EXPECT_EQ(host.out[0][10], 0.5f) << "a reported delay does not delay";
}

TEST(YInputStageModuleTest, AStageAtRestFollowsEachOfItsLevelsAndPanoramasInsideAndBetweenBlocksAndThroughStates)
{
    using M = YInputStageModule;
    // The first number is the parameter's default, at which the stage is at rest, and the second
    // is the value it is moved to. The targets lie on both sides of the defaults where the range
    // allows it, as with 1.5 and 0.25 for the two channel volumes.
    CheckRestingStageFollowsItsParameter("Utility", &M::m_volume, 1.0, 0.5);
    CheckRestingStageFollowsItsParameter("Utility", &M::m_gain, 0.0, -6.0);
    CheckRestingStageFollowsItsParameter("Utility", &M::m_volumeLeft, 1.0, 1.5);
    CheckRestingStageFollowsItsParameter("Utility", &M::m_volumeRight, 1.0, 0.25);
    CheckRestingStageFollowsItsParameter("Utility", &M::m_panorama, 0.0, -0.4);
    CheckRestingStageFollowsItsParameter("Utility", &M::m_panoramaLeft, -1.0, 0.0);
    CheckRestingStageFollowsItsParameter("Utility", &M::m_panoramaRight, 1.0, 0.5);
}
