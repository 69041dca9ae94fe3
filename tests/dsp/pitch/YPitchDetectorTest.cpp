/*
 * Checks pitch detection at two levels. Synthetic tones go through the whole detector, which cuts
 * them into overlapping frames and hands each spectrum to its YSpectralAnalysis, and the resulting
 * pitch is compared with the known frequency. Other cases write magnitudes and frequencies
 * straight into an analysis, so that one rule at a time (stabilisation, range, smoothing, overtone
 * median, harmonic product) can be worked out by hand. The autocorrelation helpers are tested
 * alone. A pitch of -1 means that none has been found yet.
 */
#include "dsp/pitch/YPitchDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = 48000.0;

// Sum of harmonics k = 1.. of f0 with the given amplitudes.
std::vector<float> Tone(double f0, const std::vector<double>& amplitudes, int n, double rate = kRate)
{
    // Amplitude index k drives harmonic k + 1, so amplitudes[0] belongs to f0 itself. The sum is
    // formed in double and rounded to float once per sample.
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        double v = 0.0;
        for (size_t k = 0; k < amplitudes.size(); ++k)
            v += amplitudes[k] * std::sin(kTwoPi * f0 * static_cast<double>(k + 1) * i / rate);
        x[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    return x;
}

void Configure(YPitchDetector& d, int method, int harmonics = 0, int frameSize = 2048)
{
    YSpectralAnalysis& a = d.Analysis();
    a.SetSampleRate(kRate);
    a.SetMethod(method);
    a.SetHarmonics(harmonics);
    // The block size takes effect in SetSize, and Reset then starts from an empty frame, so these
    // three calls keep this order. With the default overlap of 0.5, a 2048 frame advances by 1024
    // samples.
    d.SetBlockSize(frameSize);
    d.SetSize();
    d.Reset();
}

TEST(YPitchDetector, Construction)
{
    YPitchDetector d;
    EXPECT_DOUBLE_EQ(d.OverlapFraction(), 0.5);
    EXPECT_EQ(d.Window().Type(), YSignalWindow::kHann);
    EXPECT_DOUBLE_EQ(d.Analysis().Pitch(), -1.0);
}

TEST(YPitchDetector, AutocorrelationSizes)
{
    // The result is the smallest power of two that holds twice the input, e.g. 1000 needs 2000 and
    // gets 2048. The spare half keeps the circular correlation from wrapping onto itself.
    EXPECT_EQ(AutocorrelationSize(0), 0);
    EXPECT_EQ(AutocorrelationSize(1), 2);
    EXPECT_EQ(AutocorrelationSize(2), 4);
    EXPECT_EQ(AutocorrelationSize(1000), 2048);
    EXPECT_EQ(AutocorrelationSize(2048), 4096);
}

TEST(YPitchDetector, AutocorrelationPeriodOfA200HzSine)
{
    const std::vector<float> x = Tone(200.0, {1.0}, 2048);
    YFFT fft;
    fft.SetDivideInverse(true);
    fft.SetSize(4096);
    std::vector<float> scratch(4096);
    int periods = 0;
    const int period = EstimatePeriodByAutocorrelation(2048, x.data(), periods, fft, scratch.data());
    // The true period is 48000 / 200 = 240 samples; the peak may fall one lag early. 2048 / 240 =
    // 8.5, hence 8 whole periods.
    EXPECT_TRUE(period == 239 || period == 240) << period;
    EXPECT_EQ(periods, 8);
}

TEST(YPitchDetector, AutocorrelationOfSilence)
{
    const std::vector<float> x(512, 0.0f);
    YFFT fft;
    fft.SetDivideInverse(true);
    // Silence has no correlation peak, so both the period and the period count come back as -1.
    // The scratch length is AutocorrelationSize(512).
    std::vector<float> scratch(1024);
    int periods = 0;
    EXPECT_EQ(EstimatePeriodByAutocorrelation(512, x.data(), periods, fft, scratch.data()), -1);
    EXPECT_EQ(periods, -1);
}

TEST(YPitchDetector, SineOf200HzClimbsToBin9)
{
    YPitchDetector d;
    Configure(d, YSpectralAnalysis::kAutomatic);
    // One full frame plus four hops gives five frames. Bins are 48000 / 2048 = 23.44 Hz wide, so
    // 200 Hz lies at 8.53, and the nearest bin is 9, although that bin's centre is 210.9 Hz.
    const std::vector<float> x = Tone(200.0, {1.0}, 2048 + 1024 * 4);
    d.Process(x.data(), static_cast<int>(x.size()));
    EXPECT_TRUE(d.Analysis().UsePreviousPeak());
    EXPECT_EQ(d.Analysis().PitchBin(), 9);
    EXPECT_NEAR(d.Analysis().Pitch(), 200.0, 0.5);
}

struct SineCase
{
    int method;
    double hz;
};

void PrintTo(const SineCase& c, std::ostream* os)
{
    *os << "method " << c.method << ", " << c.hz << " Hz";
}

// The harmonic-product method needs overtones (a pure sine has only leakage at 2f and 3f), so it is
// tested on the harmonic tones below.
class YPitchDetectorSines : public ::testing::TestWithParam<SineCase>
{
};

// Seven frames are analysed per case. The tolerance grows with the frequency: 0.6 Hz at 200 Hz,
// well inside one bin, so a pitch read from bin centres alone would fail.
TEST_P(YPitchDetectorSines, DetectsTheFrequency)
{
    const SineCase c = GetParam();
    YPitchDetector d;
    Configure(d, c.method);
    const std::vector<float> x = Tone(c.hz, {0.5}, 2048 + 1024 * 6);
    d.Process(x.data(), static_cast<int>(x.size()));
    // The phase vocoder resolves a steady sine to a small fraction of a bin (23.4 Hz).
    EXPECT_NEAR(d.Analysis().Pitch(), c.hz, 0.002 * c.hz + 0.2) << "method " << c.method;
}

INSTANTIATE_TEST_SUITE_P(Frequencies, YPitchDetectorSines,
                         ::testing::Values(SineCase{0, 82.41}, SineCase{0, 110.0}, SineCase{0, 200.0},
                                           SineCase{0, 440.0}, SineCase{0, 880.0}, SineCase{2, 200.0},
                                           SineCase{2, 659.26}));

struct ToneCase
{
    int method;
    int harmonicsSetting;
    double f0;
    std::vector<double> amplitudes;
};

void PrintTo(const ToneCase& c, std::ostream* os)
{
    *os << "method " << c.method << ", harmonics setting " << c.harmonicsSetting << ", " << c.f0 << " Hz, " << c.amplitudes.size() << " partials";
}

class YPitchDetectorTones : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P(YPitchDetectorTones, FindsTheFundamentalOfAHarmonicTone)
{
    // A reference is enough here, as the parameter outlives the test body; a copy would duplicate
    // the amplitude vector.
    const ToneCase& c = GetParam();
    YPitchDetector d;
    Configure(d, c.method, c.harmonicsSetting);
    const std::vector<float> x = Tone(c.f0, c.amplitudes, 2048 + 1024 * 6);
    d.Process(x.data(), static_cast<int>(x.size()));
    // At 110 Hz this allows 0.85 Hz, so landing on the octave or the subharmonic fails clearly.
    EXPECT_NEAR(d.Analysis().Pitch(), c.f0, 0.005 * c.f0 + 0.3) << "method " << c.method;
}

INSTANTIATE_TEST_SUITE_P(
    Tones, YPitchDetectorTones,
    ::testing::Values(ToneCase{0, 0, 110.0, {1.0, 0.5, 0.33, 0.25, 0.2}},
                      ToneCase{0, 8, 146.83, {1.0, 0.7, 0.5, 0.3, 0.2, 0.1}},
                      ToneCase{1, 0, 220.0, {1.0, 0.5, 0.33, 0.25}},
                      ToneCase{1, 0, 130.81, {0.4, 1.0, 0.6, 0.3}},  // fundamental weaker than the octave
                      ToneCase{1, 8, 196.0, {1.0, 0.8, 0.6, 0.4, 0.2}},
                      ToneCase{0, 0, 330.0, {0.6, 1.0, 0.4}}));

TEST(YPitchDetector, HighMaximumFrequencySkipsTheAutocorrelation)
{
    YPitchDetector d;
    // Configure does not touch the frequency limits, so a limit set before it stays in force.
    d.Analysis().SetMaxFrequency(6000.0);
    Configure(d, YSpectralAnalysis::kAutomatic);
    const std::vector<float> x = Tone(300.0, {1.0, 0.5}, 4096);
    d.Process(x.data(), 4096);
    EXPECT_FALSE(d.Analysis().UsePreviousPeak());
    EXPECT_NEAR(d.Analysis().Pitch(), 300.0, 2.0);
}

TEST(YPitchDetector, SilenceLeavesNoPitch)
{
    YPitchDetector d;
    Configure(d, YSpectralAnalysis::kAutomatic);
    const std::vector<float> x(8192, 0.0f);
    d.Process(x.data(), 8192);
    EXPECT_DOUBLE_EQ(d.Analysis().Pitch(), -1.0);
}

TEST(YPitchDetector, ThresholdGate)
{
    YPitchDetector d;
    d.Analysis().SetThreshold(0.5); // maxMagnitude must reach 0.5 x 1024
    Configure(d, YSpectralAnalysis::kAutomatic);
    const std::vector<float> quiet = Tone(200.0, {0.1}, 8192);
    d.Process(quiet.data(), 8192);
    EXPECT_DOUBLE_EQ(d.Analysis().Pitch(), -1.0);
    // The same detector is used again, so a closed gate must not stop a later, louder tone from
    // being found.
    const std::vector<float> loud = Tone(200.0, {4.0}, 8192);
    d.Process(loud.data(), 8192);
    EXPECT_NEAR(d.Analysis().Pitch(), 200.0, 1.0);
}

// Prepares an analysis whose bin 10 holds a steady candidate for the strongest-bin method.
void PrepareCandidate(YSpectralAnalysis& a, double hz)
{
    // BinCount and BinWidth depend on Setup, so that must have run before. Every bin is cleared
    // first, which leaves bin 10 as the sole candidate.
    for (int k = 0; k < a.BinCount(); ++k)
    {
        a.Magnitudes()[k] = 0.0f;
        a.Frequencies()[k] = k * a.BinWidth();
    }
    a.Magnitudes()[10] = 100.0f;
    a.Frequencies()[10] = hz;
}

TEST(YPitchDetector, StabilisationWaitsFourFrames)
{
    YSpectralAnalysis a;
    a.SetMethod(YSpectralAnalysis::kStrongestBin);
    // Hops are 1024 samples at overlap 0.5, so this time (0.064 s) comes to exactly three frames.
    a.SetStabilizationTime(3 * 1024 / kRate);
    a.Setup(0.5, kRate, 2048);
    ASSERT_EQ(a.StabilizationFrames(), 3);
    PrepareCandidate(a, 230.0);
    a.DetectPitch(); // arms
    EXPECT_DOUBLE_EQ(a.LastRawPitch(), 230.0);
    EXPECT_EQ(a.StabilizationCountdown(), 3);
    a.DetectPitch();
    a.DetectPitch();
    EXPECT_DOUBLE_EQ(a.Pitch(), -1.0);
    // The fourth call still counts as the same candidate, since 240 is 4.3 % above 230. The pitch
    // taken is this newest value, not the one that armed the countdown.
    a.Frequencies()[10] = 240.0; // within -20 % / +25 %
    a.DetectPitch();
    EXPECT_DOUBLE_EQ(a.Pitch(), 240.0);
    EXPECT_EQ(a.PitchBin(), 10);
    // 400 / 240 is 1.67, outside the band, so the countdown starts again at 3 and the accepted
    // pitch is held meanwhile.
    a.Frequencies()[10] = 400.0; // a jump re-arms
    a.DetectPitch();
    EXPECT_DOUBLE_EQ(a.Pitch(), 240.0);
    EXPECT_EQ(a.StabilizationCountdown(), 3);
}

TEST(YPitchDetector, RangeCheckKeepsThePitch)
{
    YSpectralAnalysis a;
    a.SetMethod(YSpectralAnalysis::kStrongestBin);
    a.Setup(0.5, kRate, 2048);
    PrepareCandidate(a, 230.0);
    a.DetectPitch();
    EXPECT_DOUBLE_EQ(a.Pitch(), 230.0);
    a.Frequencies()[10] = 1200.0; // above maxFrequency 1000
    a.DetectPitch();
    EXPECT_DOUBLE_EQ(a.Pitch(), 230.0);
}

TEST(YPitchDetector, SmoothingLimitsTheSlew)
{
    YSpectralAnalysis a;
    a.SetSmoothing(0.5);
    a.Setup(0.5, kRate, 2048);
    PrepareCandidate(a, 100.0);
    // With no earlier pitch there is nothing to smooth from, so the first value is taken whole.
    a.UpdatePitch(10);
    EXPECT_DOUBLE_EQ(a.Pitch(), 100.0);
    a.Frequencies()[10] = 200.0;
    a.UpdatePitch(10);
    // The step is limited on a log10 scale, so each frame multiplies the pitch by at most
    // 10^0.02688, about 1.064: 100, 106.4, 113.2 on the way to 200.
    EXPECT_NEAR(a.Pitch(), 100.0 * std::pow(10.0, 0.02688), 1e-9);
    a.UpdatePitch(10);
    EXPECT_NEAR(a.Pitch(), 100.0 * std::pow(10.0, 2 * 0.02688), 1e-9);
}

TEST(YPitchDetector, OvertoneRefinementTakesTheMedian)
{
    YSpectralAnalysis a;
    a.SetHarmonics(8);
    a.Setup(0.5, kRate, 2048);
    PrepareCandidate(a, 200.0);
    a.Magnitudes()[20] = 50.0f;
    a.Frequencies()[20] = 404.0; // 202
    a.Magnitudes()[30] = 50.0f;
    a.Frequencies()[30] = 606.0; // 202
    a.Magnitudes()[40] = 5.0f;   // too weak: skipped
    a.Frequencies()[40] = 780.0;
    // Each overtone is divided by its number, giving 200, 404 / 2 = 202 and 606 / 3 = 202. The
    // median is 202, where a mean would give 201.3.
    a.UpdatePitch(10);
    EXPECT_DOUBLE_EQ(a.Pitch(), 202.0);
}

TEST(YPitchDetector, HarmonicProductPrefersTheSubharmonic)
{
    YSpectralAnalysis a;
    a.SetMinFrequency(20.0);
    a.SetMaxFrequency(2000.0);
    a.Setup(0.5, kRate, 2048);
    // Harmonics of bin 10 with the octave strongest.
    for (int k = 0; k < a.BinCount(); ++k)
        a.Magnitudes()[k] = 0.001f;
    // Bin 20 is the strongest, yet its own multiples miss bins 10, 30, 50 and 70. Bin 10 collects
    // all eight partials, so its product wins. The small floor in the other bins keeps products
    // above zero.
    for (int h = 1; h <= 8; ++h)
        a.Magnitudes()[10 * h] = h == 2 ? 100.0f : 30.0f / h;
    EXPECT_EQ(a.FindFundamental(), 10);
    EXPECT_EQ(a.PeakBin(), 10);
}
} // namespace
