#include "analyzers/spectrum/YMBAnalyzer.h"

#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockHolder.h"
#include "tests/support/YRecordingControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kDisplayBins = YSpectrumAnalyzer::kDisplayBins;

/// Frequency of display bin v of the 1024-bin axis from 20 Hz to 20 kHz.
double DisplayFrequency(int32_t v)
{
    return 20.0 * std::pow(1000.0, v / 1023.0);
}

double Decibels(float magnitude)
{
    return 20.0 * std::log10(std::max(static_cast<double>(magnitude), 1e-30));
}

/// A sine of the given frequency and amplitude, continuing from sample `start`.
struct Sine
{
    double frequency;
    double amplitude;

    float At(int64_t n, double rate) const
    {
        return static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(n) / rate));
    }
};

/// An analyzer at a rate, shown, fed block by block as the audio thread feeds it and analysed
/// between blocks as the display update does.
struct Rig
{
    explicit Rig(double rate = kRate, bool configure = true) : rate(rate)
    {
        analyzer.SetVisible(true);
        if (configure)
            analyzer.UpdateAnalyzer(rate, true);
    }

    /// frames samples of up to two sines (one per signal; a missing second signal is silence).
    void Run(int64_t frames, Sine first, Sine second = {0.0, 0.0}, int32_t target = -1, int32_t signals = 2)
    {
        std::vector<float> a(kBlock), b(kBlock);
        float* s[2] = {a.data(), b.data()};
        for (int64_t done = 0; done < frames; done += kBlock)
        {
            const auto n = static_cast<int32_t>(std::min<int64_t>(kBlock, frames - done));
            for (int32_t i = 0; i < n; ++i)
            {
                a[static_cast<size_t>(i)] = first.At(position + i, rate);
                b[static_cast<size_t>(i)] = second.At(position + i, rate);
            }
            analyzer.Feed(s, n, signals, target);
            position += n;
            if (++blocks % 8 == 0)
                analyzer.AnalyzePending();
        }
        analyzer.AnalyzePending();
    }

    std::vector<float> Spectrum(int32_t channel, int32_t kind = 0)
    {
        std::vector<float> out(kDisplayBins);
        analyzer.ComputeSpectrum(analyzer.Channel(channel), out.data(), kind, 0.0);
        return out;
    }

    double rate;
    YMBAnalyzer analyzer;
    int64_t position = 0;
    int64_t blocks = 0;
};

int32_t PeakBin(const std::vector<float>& spectrum)
{
    return static_cast<int32_t>(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
}

/// The display bin whose frequency lies nearest to f.
int32_t NearestDisplayBin(double f)
{
    int32_t best = 0;
    for (int32_t v = 1; v < kDisplayBins; ++v)
        if (std::fabs(DisplayFrequency(v) - f) < std::fabs(DisplayFrequency(best) - f))
            best = v;
    return best;
}

/// The display bin that shows FFT bin k of an N-point FFT at rate where display bins lie more than
/// one FFT bin apart: the bin v whose range from the position of v - 1 up to its own holds k.
int32_t SparseDisplayBin(int32_t k, int32_t n, double rate)
{
    for (int32_t v = 1; v < kDisplayBins; ++v)
    {
        const auto lo = static_cast<int32_t>(DisplayFrequency(v - 1) * n / rate);
        const auto hi = static_cast<int32_t>(DisplayFrequency(v) * n / rate);
        if (lo <= k && k < hi)
            return v;
    }
    return -1;
}

// A full-scale sine reads half its amplitude after the window's correction: -6.02 dB.
const double kFullScaleDb = 20.0 * std::log10(0.5);

} // namespace

TEST(YMBAnalyzerTest, SetUpForTheRateWithTheRequestedFrames)
{
    // Shown: a hidden analyzer's channels have no frames until it is first shown.
    YMBAnalyzer analyzer;
    analyzer.SetVisible(true);
    analyzer.UpdateAnalyzer(0.5, true);
    EXPECT_FALSE(analyzer.Channel(0).IsSetUp()) << "no rate yet";
    analyzer.UpdateAnalyzer(kRate, true);
    EXPECT_EQ(analyzer.FftSize(), 4096) << "FFTSizePow 12 by default";
    EXPECT_EQ(analyzer.Channel(0).BlockSize(), 4096);
    EXPECT_EQ(analyzer.Channel(1).BlockSize(), 4096);
    EXPECT_EQ(analyzer.WindowLength(), 4096);
    analyzer.SetFixedSize(true);
    analyzer.UpdateAnalyzer(kRate, true);
    EXPECT_EQ(analyzer.Channel(0).BlockSize(), 2048);
    EXPECT_TRUE(analyzer.Channel(0).multiLevel);
    EXPECT_DOUBLE_EQ(analyzer.GetSampleRate(), kRate);
    analyzer.SetResolution(31);
    analyzer.SetFixedSize(false);
    analyzer.UpdateAnalyzer(kRate, true);
    EXPECT_EQ(analyzer.FftSize(), 1 << YAnalyzerSettings::kMaxFftSizePow) << "a set power beyond the range is kept in it";

    // Decimation above 100 kHz to an analysis rate of 50 to 100 kHz; the time resolution shortens
    // the window down to 20 ms.
    struct Case
    {
        double rate;
        double timeResolution;
        int32_t decimation;
        int32_t window;
    };
    const Case cases[] = {
        {96000.0, 0.0, 1, 4096}, {100001.0, 0.0, 2, 4096}, {176400.0, 0.0, 2, 4096},
        {192000.0, 0.0, 2, 4096}, {352800.0, 0.0, 4, 4096}, {48000.0, 1.0, 1, 960},
        {48000.0, 0.5, 1, 960 + static_cast<int32_t>(0.25 * (4096 - 960))},
    };
    for (const Case& c : cases)
    {
        YMBAnalyzer a;
        a.Settings().timeResolution = c.timeResolution;
        a.UpdateAnalyzer(c.rate, true);
        EXPECT_EQ(a.DecimationFactor(), c.decimation) << c.rate;
        EXPECT_DOUBLE_EQ(a.AnalysisRate(), c.rate / c.decimation) << c.rate;
        EXPECT_EQ(a.WindowLength(), c.window) << c.rate << " " << c.timeResolution;
    }
}

TEST(YMBAnalyzerTest, ASinePeaksAtItsDisplayBinWithItsLevel)
{
    // Sines on FFT bins of 4096 points: where display bins interpolate, the one nearest the
    // frequency peaks; where they summarise, the one whose range holds the FFT bin.
    const int32_t n = 4096;
    const double width = kRate / n;
    struct Case
    {
        int32_t fftBin;
        int32_t displayBin;
    };
    const Case cases[] = {
        {7, NearestDisplayBin(7 * width)},   {20, NearestDisplayBin(20 * width)},
        {61, NearestDisplayBin(61 * width)}, {120, NearestDisplayBin(120 * width)},
        {500, SparseDisplayBin(500, n, kRate)}, {1000, SparseDisplayBin(1000, n, kRate)},
        {1600, SparseDisplayBin(1600, n, kRate)},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
        rig.Run(24000, {c.fftBin * width, 1.0});
        const std::vector<float> s = rig.Spectrum(0);
        EXPECT_EQ(PeakBin(s), c.displayBin) << c.fftBin;
        EXPECT_NEAR(Decibels(s[static_cast<size_t>(c.displayBin)]), kFullScaleDb, 0.5) << c.fftBin;
        EXPECT_GT(rig.analyzer.Channel(0).FrameCount(), 15);
    }

    // Between FFT bins the cubic puts the peak within a quarter of an FFT bin of the frequency,
    // at the level of the sine.
    for (int32_t v : {200, 300, 333, 520})
    {
        Rig rig;
        rig.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
        const double f = DisplayFrequency(v);
        rig.Run(24000, {f, 1.0});
        const std::vector<float> s = rig.Spectrum(0);
        const int32_t peak = PeakBin(s);
        EXPECT_NEAR(DisplayFrequency(peak), f, 0.25 * width) << v;
        EXPECT_NEAR(Decibels(s[static_cast<size_t>(peak)]), kFullScaleDb, 0.5) << v;
    }
}

TEST(YMBAnalyzerTest, NothingShowsAboveHalfTheRate)
{
    // Small frames at rates whose half lies below the axis' 20 kHz: a -6 dBFS sine just below half
    // the rate shows up to there, and every display bin above half the rate is 0.
    for (const double rate : {22050.0, 32000.0})
    {
        for (const int32_t power : {6, 7, 8})
        {
            const int32_t n = 1 << power;
            SCOPED_TRACE(std::to_string(n) + " points at " + std::to_string(rate) + " Hz");
            Rig rig(rate, false);
            rig.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
            rig.analyzer.SetFixedSize(false);
            rig.analyzer.SetResolution(power);
            rig.analyzer.UpdateAnalyzer(rate, true);
            ASSERT_EQ(rig.analyzer.FftSize(), n);
            // On the FFT bin two below the last.
            const double f = (n / 2 - 2) * rate / n;
            rig.Run(static_cast<int64_t>(rate / 4), {f, 0.5});
            const std::vector<float> s = rig.Spectrum(0);
            int32_t firstAbove = 0;
            while (DisplayFrequency(firstAbove) <= rate / 2.0)
                ++firstAbove;
            ASSERT_LT(firstAbove + 1, kDisplayBins);
            // The sine's peak, within an FFT bin of its frequency, at its level (within 2 dB: the
            // shortest frames read a sine off the middle of a bin lower).
            const int32_t peak = PeakBin(s);
            EXPECT_NEAR(DisplayFrequency(peak), f, rate / n);
            EXPECT_NEAR(Decibels(s[static_cast<size_t>(peak)]), kFullScaleDb - 6.02, 2.0);
            EXPECT_GT(s[static_cast<size_t>(firstAbove - 1)], 0.0f) << "the last bin itself still shows";
            for (int32_t v = firstAbove; v < kDisplayBins; ++v)
                ASSERT_EQ(s[static_cast<size_t>(v)], 0.0f) << "display bin " << v << " at " << DisplayFrequency(v) << " Hz";
        }
    }
}

TEST(YMBAnalyzerTest, DecimatedRatesShowTheSameSine)
{
    for (double rate : {192000.0, 176400.0, 352800.0})
    {
        Rig rig(rate);
        rig.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
        const double f = 30 * rig.analyzer.AnalysisRate() / 4096;
        rig.Run(static_cast<int64_t>(rate / 2), {f, 1.0});
        const std::vector<float> s = rig.Spectrum(0);
        EXPECT_EQ(PeakBin(s), NearestDisplayBin(f)) << rate;
        EXPECT_NEAR(Decibels(s[static_cast<size_t>(NearestDisplayBin(f))]), kFullScaleDb, 0.5) << rate;
    }
}

TEST(YMBAnalyzerTest, ChannelModePicksOrMixesTheSignals)
{
    const double width = kRate / 4096;
    const Sine a{20 * width, 1.0};
    const Sine b{60 * width, 0.5};
    const int32_t binA = NearestDisplayBin(a.frequency);
    const int32_t binB = NearestDisplayBin(b.frequency);
    struct Case
    {
        int32_t mode;
        int32_t target;
        int32_t channel; // that receives frames
        int32_t peak;    // its strongest display bin
        double level;    // its level there, dB
        bool other;      // whether the other channel receives frames
    };
    const double half = kFullScaleDb + 20.0 * std::log10(0.5);
    const Case cases[] = {
        {YMBAnalyzer::kLeft, -1, 0, binA, kFullScaleDb, false},
        {YMBAnalyzer::kRight, -1, 0, binB, half, false},
        {YMBAnalyzer::kRight, 1, 1, binB, half, false},
        {YMBAnalyzer::kLeftAndRight, -1, 0, binA, kFullScaleDb, true},
        {YMBAnalyzer::kMix, -1, 0, binA, half, false},
        {YMBAnalyzer::kLeftAndRight, 0, 0, binA, half, false},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.analyzer.SetChannelMode(c.mode);
        rig.Run(16384, a, b, c.target);
        const std::vector<float> s = rig.Spectrum(c.channel);
        EXPECT_EQ(PeakBin(s), c.peak) << c.mode << " " << c.target;
        EXPECT_NEAR(Decibels(s[static_cast<size_t>(c.peak)]), c.level, 0.5) << c.mode << " " << c.target;
        EXPECT_EQ(rig.analyzer.Channel(1 - c.channel).FrameCount() > 0, c.other) << c.mode << " " << c.target;
    }

    // "Left and right": the second signal alone in channel 1.
    Rig rig;
    rig.analyzer.SetChannelMode(YMBAnalyzer::kLeftAndRight);
    rig.Run(16384, a, b);
    const std::vector<float> right = rig.Spectrum(1);
    EXPECT_EQ(PeakBin(right), binB);
    EXPECT_NEAR(Decibels(right[static_cast<size_t>(binB)]), half, 0.5);
    EXPECT_LT(Decibels(right[static_cast<size_t>(binA)]), -60.0);
}

TEST(YMBAnalyzerTest, MixOfThreeSignalsIsTheirMeanAndOneSignalGoesToTheTarget)
{
    YMBAnalyzer analyzer;
    analyzer.SetVisible(true);
    analyzer.UpdateAnalyzer(kRate, true);
    const int32_t frames = 8192;
    std::vector<float> x(frames), opposite(frames), y(frames);
    for (int32_t i = 0; i < frames; ++i)
    {
        x[static_cast<size_t>(i)] = Sine{DisplayFrequency(300), 1.0}.At(i, kRate);
        opposite[static_cast<size_t>(i)] = -x[static_cast<size_t>(i)];
        y[static_cast<size_t>(i)] = Sine{DisplayFrequency(600), 1.0}.At(i, kRate);
    }
    float* three[3] = {x.data(), opposite.data(), y.data()};
    analyzer.Feed(three, frames, 3, -1);
    float* one[1] = {y.data()};
    analyzer.Feed(one, frames, 1, 1);
    analyzer.AnalyzePending();
    std::vector<float> mix(kDisplayBins), single(kDisplayBins);
    analyzer.ComputeSpectrum(analyzer.Channel(0), mix.data(), 0, 0.0);
    analyzer.ComputeSpectrum(analyzer.Channel(1), single.data(), 0, 0.0);
    EXPECT_EQ(PeakBin(mix), 600) << "the two opposite sines cancel";
    EXPECT_NEAR(Decibels(mix[600]), kFullScaleDb + 20.0 * std::log10(1.0 / 3.0), 0.5);
    EXPECT_LT(Decibels(mix[300]), -80.0);
    EXPECT_EQ(PeakBin(single), 600);
    EXPECT_NEAR(Decibels(single[600]), kFullScaleDb, 0.5);
}

TEST(YMBAnalyzerTest, SteppedLevelsGiveEachPlotsView)
{
    // One second at full scale, one at -20 dB: the moving average of 0.3 s shows the new level,
    // the average since reset the mean of the two in dB, the falling peak has fallen by
    // 8.69 dB per second since the last loud frame and the maximum hold keeps the loud level.
    Rig rig(kRate, false);
    for (bool& plot : rig.analyzer.Settings().plotEnabled)
        plot = true;
    rig.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
    rig.analyzer.UpdateAnalyzer(kRate, true);
    const int32_t bin = 400;
    const double f = DisplayFrequency(bin);
    const double soft = kFullScaleDb - 20.0;
    rig.Run(48000, {f, 1.0});
    rig.Run(48000, {f, 0.1});
    // Frames of 4096 every 1024 samples: 43 loud, 4 across the step, 43 soft.
    ASSERT_EQ(rig.analyzer.Channel(0).FrameCount(), 90);
    const double frameRate = kRate / 1024.0;
    EXPECT_NEAR(Decibels(rig.Spectrum(0, 0)[bin]), soft, 0.5);
    EXPECT_NEAR(Decibels(rig.Spectrum(0, 1)[bin]), (43 * kFullScaleDb + 43 * soft + 4 * (kFullScaleDb + soft) / 2) / 90, 1.0);
    const double fallen = kFullScaleDb - 8.6858896 * (89 - 42) / frameRate;
    EXPECT_NEAR(Decibels(rig.Spectrum(0, 2)[bin]), fallen, 0.5);
    EXPECT_NEAR(Decibels(rig.Spectrum(0, 3)[bin]), kFullScaleDb, 0.5);

    // A plot that is off reads as zeros.
    rig.analyzer.Settings().plotEnabled[2] = false;
    rig.analyzer.ApplySettings(true);
    const std::vector<float> off = rig.Spectrum(0, 2);
    EXPECT_TRUE(std::all_of(off.begin(), off.end(), [](float v) { return v == 0.0f; }));
}

TEST(YMBAnalyzerTest, MultiLevelAnalysisShowsLowAndHighSines)
{
    Rig rig(kRate, false);
    rig.analyzer.SetFixedSize(true);
    rig.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
    rig.analyzer.UpdateAnalyzer(kRate, true);
    const int32_t high = SparseDisplayBin(700, 2048, kRate);
    ASSERT_GT(high, 818);
    rig.Run(4 * 48000, {700 * kRate / 2048, 1.0});
    std::vector<float> s = rig.Spectrum(0);
    EXPECT_EQ(PeakBin(s), high);
    EXPECT_NEAR(Decibels(s[static_cast<size_t>(high)]), kFullScaleDb, 0.5) << "level 0 alone above bin 818";

    Rig low(kRate, false);
    low.analyzer.SetFixedSize(true);
    low.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
    low.analyzer.UpdateAnalyzer(kRate, true);
    const int32_t bin = 100;
    low.Run(6 * 48000, {DisplayFrequency(bin), 1.0});
    s = low.Spectrum(0);
    EXPECT_NEAR(PeakBin(s), bin, 1);
    // Levels 3 and 4 cross-fade here, with ln gains of 3 and 4 times 0.31622776.
    const double w = bin / 204.0;
    const double gain = (w * 3 + (1 - w) * 4) * 0.31622776 * 8.6858896;
    EXPECT_NEAR(Decibels(s[bin]), kFullScaleDb + gain, 0.75);
}

TEST(YMBAnalyzerTest, OverlapAnalysesAFrameEveryHop)
{
    for (int32_t overlapPow : {0, 2, 3})
    {
        Rig rig(kRate, false);
        rig.analyzer.Settings().overlapPow = overlapPow;
        rig.analyzer.UpdateAnalyzer(kRate, true);
        rig.Run(4 * 4096, {1000.0, 1.0});
        const int32_t hop = 4096 >> overlapPow;
        EXPECT_EQ(rig.analyzer.Channel(0).FrameCount(), 1 + (4 * 4096 - 4096) / hop) << overlapPow;
    }
}

TEST(YMBAnalyzerTest, FedOnlyWhileActiveAndShownUnlessKeptFeeding)
{
    struct Case
    {
        bool enabled;
        bool visible;
        bool freeze;
        bool keepFeeding;
        bool sonogram;
        bool fed;
    };
    const Case cases[] = {
        {true, true, false, false, false, true},   {true, false, false, false, false, false},
        {true, true, true, false, false, false},   {true, false, false, true, false, true},
        {false, true, false, false, false, false}, {false, true, false, false, true, true},
        {false, false, false, true, false, true},  {true, true, true, true, false, true},
    };
    for (const Case& c : cases)
    {
        YMBAnalyzer analyzer;
        analyzer.SetEnabled(c.enabled);
        analyzer.SetVisible(c.visible);
        analyzer.Settings().freeze = c.freeze;
        analyzer.SetKeepFeeding(c.keepFeeding);
        analyzer.Settings().sonogramEnabled = c.sonogram;
        analyzer.UpdateAnalyzer(kRate, true);
        std::vector<float> x(4096, 0.25f);
        float* signals[2] = {x.data(), x.data()};
        analyzer.FeedChannels(signals, 4096, 2);
        analyzer.AnalyzePending();
        EXPECT_EQ(analyzer.IsWanted(), c.fed);
        EXPECT_EQ(analyzer.Channel(0).FrameCount(), c.fed ? 1 : 0)
            << c.enabled << c.visible << c.freeze << c.keepFeeding << c.sonogram;
    }
}

// The waiting rings are sized by the analysis in force: none while nothing shows the analyzer or
// keeps it fed, half a second of input once it is shown, made by the display update that first
// shows it, so the blocks after it are analysed. The channels' frames and accumulators follow
// them, and an analyzer first shown after its set-up reads what one shown before it reads.
TEST(YMBAnalyzerTest, TheWaitingRingsAreMadeWhenTheAnalyzerIsFirstShown)
{
    struct Case
    {
        double rate;
        int32_t room; // the power of two at or above half a second
    };
    for (const Case c : {Case{48000.0, 32768}, Case{192000.0, 131072}})
    {
        YMBAnalyzer analyzer;
        analyzer.UpdateAnalyzer(c.rate, true);
        for (int32_t k = 0; k < YMBAnalyzer::kChannelCount; ++k)
        {
            EXPECT_EQ(analyzer.Channel(k).Pending().Capacity(), 0) << c.rate;
            EXPECT_FALSE(analyzer.Channel(k).IsSetUp()) << c.rate;
            for (int32_t kind = 0; kind < YSpectrumAccumulator::kKindCount; ++kind)
                EXPECT_EQ(analyzer.Channel(k).Accumulator(0, kind), nullptr) << c.rate;
        }
        YRecordingControl shownDisplay;
        YMBAnalyzer shownBefore;
        shownBefore.Displays().Add(&shownDisplay);
        shownBefore.UpdateAnalyzer(c.rate, true);

        YRecordingControl display;
        analyzer.Displays().Add(&display);
        analyzer.UpdateDisplay();
        shownBefore.UpdateDisplay();
        for (int32_t k = 0; k < YMBAnalyzer::kChannelCount; ++k)
        {
            EXPECT_EQ(analyzer.Channel(k).Pending().Capacity(), c.room) << c.rate;
            EXPECT_EQ(analyzer.Channel(k).BlockSize(), analyzer.FftSize()) << c.rate;
        }
        std::vector<float> x(static_cast<size_t>(2 * analyzer.FftSize() * analyzer.DecimationFactor()));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(0.25 * std::sin(0.05 * static_cast<double>(i)));
        float* signals[2] = {x.data(), x.data()};
        analyzer.FeedChannels(signals, static_cast<int32_t>(x.size()), 2);
        shownBefore.FeedChannels(signals, static_cast<int32_t>(x.size()), 2);
        analyzer.UpdateDisplay();
        shownBefore.UpdateDisplay();
        EXPECT_GE(analyzer.Channel(0).FrameCount(), 1) << c.rate;
        EXPECT_EQ(display.repaints, 2);
        int32_t kindsRead = 0;
        for (int32_t k = 0; k < YMBAnalyzer::kChannelCount; ++k)
        {
            EXPECT_EQ(analyzer.Channel(k).FrameCount(), shownBefore.Channel(k).FrameCount()) << c.rate;
            for (int32_t kind = 0; kind < YSpectrumAccumulator::kKindCount; ++kind)
            {
                const YSpectrumAccumulator* late = analyzer.Channel(k).Accumulator(0, kind);
                const YSpectrumAccumulator* early = shownBefore.Channel(k).Accumulator(0, kind);
                ASSERT_EQ(late == nullptr, early == nullptr) << c.rate << " " << kind;
                if (late == nullptr)
                    continue;
                YFloatArray lateView;
                YFloatArray earlyView;
                late->Read(lateView);
                early->Read(earlyView);
                ASSERT_EQ(lateView.Count(), earlyView.Count());
                for (int32_t i = 0; i < lateView.Count(); ++i)
                    ASSERT_EQ(lateView[i], earlyView[i]) << c.rate << " " << kind << " " << i;
                ++kindsRead;
            }
        }
        EXPECT_GT(kindsRead, 0);

        // A set-up while it is shown keeps its rings; one after the display went frees them.
        analyzer.UpdateAnalyzer(c.rate, true);
        EXPECT_EQ(analyzer.Channel(0).Pending().Capacity(), c.room) << c.rate;
        analyzer.Displays().Remove(&display);
        analyzer.UpdateAnalyzer(c.rate, true);
        EXPECT_EQ(analyzer.Channel(0).Pending().Capacity(), 0) << c.rate;
        EXPECT_FALSE(analyzer.Channel(0).IsSetUp()) << c.rate;
        shownBefore.Displays().Remove(&shownDisplay);
    }
}

TEST(YMBAnalyzerTest, TheAudioThreadOnlyCopiesAndNeverAllocates)
{
    YMBAnalyzer analyzer;
    analyzer.SetVisible(true);
    analyzer.SetSource(3);
    analyzer.SetSourceAvailability(YMBAnalyzer::kSourceSideChain | YMBAnalyzer::kSourceBands);
    analyzer.UpdateAnalyzer(kRate, true);
    std::vector<float> x(3000, 0.5f);
    float* signals[3] = {x.data(), x.data(), x.data()};
    YAllocationCounter counter;
    for (int32_t mode = 0; mode < 4; ++mode)
    {
        analyzer.SetChannelMode(mode);
        for (int32_t target = -1; target <= 1; ++target)
        {
            analyzer.Feed(signals, 3000, 3, target);
            analyzer.Feed(signals, 100, 1, target);
        }
        analyzer.FeedChannels(signals, 1000, 2);
        for (int32_t source = 0; source < 6; ++source)
        {
            analyzer.SetSource(source);
            analyzer.FeedInput(signals, signals + 1, 500, 2);
            analyzer.FeedOutput(signals, 500, 2);
        }
    }
    EXPECT_EQ(counter.HeapCalls(), 0);
    EXPECT_EQ(analyzer.Channel(0).FrameCount(), 0) << "nothing is analysed on the feeding thread";
    analyzer.AnalyzePending();
    analyzer.Feed(signals, 3000, 3, -1);
    analyzer.Feed(signals, 3000, 3, -1);
    analyzer.AnalyzePending();
    EXPECT_GT(analyzer.Channel(0).FrameCount(), 0) << "the display update analyses";
}

TEST(YMBAnalyzerTest, AFullRingDropsSamplesAndTheAnalysisStartsOverAfterTheGap)
{
    Rig rig;
    YSampleRing& ring = rig.analyzer.Channel(0).Pending();
    const int32_t capacity = ring.Capacity();
    ASSERT_GE(capacity, 24000) << "half a second of the input";
    std::vector<float> x(static_cast<size_t>(capacity) + 5000, 0.5f);
    float* one[1] = {x.data()};
    rig.analyzer.Feed(one, static_cast<int32_t>(x.size()), 1, 0);
    EXPECT_EQ(ring.Available(), capacity);
    EXPECT_EQ(ring.Dropped(), 5000);
    rig.analyzer.AnalyzePending();
    EXPECT_EQ(ring.Available(), 0);
    EXPECT_EQ(rig.analyzer.Channel(0).FrameCount(), 0) << "stale samples are not analysed";
    rig.Run(8192, {1000.0, 1.0});
    EXPECT_EQ(rig.analyzer.Channel(0).FrameCount(), 1 + (8192 - 4096) / 1024);
}

TEST(YMBAnalyzerTest, WeightingTableFollowsTheEnvelopeAndDepth)
{
    YMBAnalyzer analyzer;
    YAnalyzerSettings& s = analyzer.Settings();
    analyzer.UpdateAnalyzer(kRate, true);
    EXPECT_FALSE(analyzer.IsWeightingInUse()) << "a flat envelope with depth 1 weights nothing";

    s.prefilteringDepth = 0.0;
    analyzer.ApplySettings(false);
    ASSERT_TRUE(analyzer.IsWeightingInUse());
    EXPECT_FLOAT_EQ(analyzer.WeightingTable()[0], 1.0f);
    EXPECT_FLOAT_EQ(analyzer.WeightingTable()[1023], 1.0f);

    // 10 dB of attenuation everywhere at depth 0.5 is 5 dB.
    s.prefiltering.Reset(10.0, 10.0);
    s.prefilteringDepth = 0.5;
    analyzer.ApplySettings(false);
    ASSERT_TRUE(analyzer.IsWeightingInUse());
    for (int32_t v : {0, 511, 1023})
        EXPECT_NEAR(analyzer.WeightingTable()[v], std::pow(10.0, -5.0 / 20.0), 1e-5) << v;
    std::vector<float> spectrum(kDisplayBins, 2.0f);
    analyzer.ApplyWeighting(spectrum.data());
    EXPECT_NEAR(spectrum[100], 2.0 * std::pow(10.0, -5.0 / 20.0), 1e-5);

    analyzer.SetEnabled(false);
    analyzer.ApplySettings(false);
    std::fill(spectrum.begin(), spectrum.end(), 2.0f);
    analyzer.ApplyWeighting(spectrum.data());
    EXPECT_FLOAT_EQ(spectrum[100], 2.0f) << "an inactive analyzer weights nothing";
}

TEST(YMBAnalyzerTest, DeharmonizeAndDecibels)
{
    // Amount 0 or a quiet spectrum stays as it is.
    std::vector<float> p = {0.1f, 1.0f, 0.5f, 0.25f, 0.2f, 0.1f, 0.05f, 0.02f};
    std::vector<float> q = p;
    YSpectrumAnalyzer::Deharmonize(q.data(), 8, 0.0);
    EXPECT_EQ(q, p);
    std::vector<float> quiet(8, 1e-6f);
    std::vector<float> r = quiet;
    YSpectrumAnalyzer::Deharmonize(r.data(), 8, 1.0);
    EXPECT_EQ(r, quiet);

    // Amount 1: each bin times the sums of the bins of its second and third harmonics, bin 0 and
    // the bins from (n - 2) / 3 + 2 on silenced, the result rescaled to the old peak.
    const int32_t n = 8;
    std::vector<float> expected = p;
    for (int32_t i = 2; i <= 3; ++i)
    {
        for (int32_t k = 1; k <= (n - 2) / i + 1; ++k)
        {
            double h = 0.0;
            for (int32_t j = i * k - i + 1; j <= i * k; ++j)
                h += j < n ? p[static_cast<size_t>(j)] : 0.0;
            expected[static_cast<size_t>(k)] = static_cast<float>(expected[static_cast<size_t>(k)] * h);
        }
        expected[0] = 0.0f;
        for (int32_t k = (n - 2) / i + 2; k < n; ++k)
            expected[static_cast<size_t>(k)] = 0.0f;
    }
    const float peak = *std::max_element(expected.begin(), expected.end());
    YSpectrumAnalyzer::Deharmonize(p.data(), n, 1.0);
    for (int32_t k = 0; k < n; ++k)
        EXPECT_NEAR(p[static_cast<size_t>(k)], expected[static_cast<size_t>(k)] * (1.0f / peak), 1e-6f) << k;

    std::vector<float> db = {1.0f, 0.5f, 0.0f, 10.0f};
    YSpectrumAnalyzer::SpectrumToDecibels(db.data(), 4);
    EXPECT_NEAR(db[0], 0.0f, 1e-5f);
    EXPECT_NEAR(db[1], -6.0206f, 1e-3f);
    EXPECT_NEAR(db[2], -200.0f, 1e-3f);
    EXPECT_NEAR(db[3], 20.0f, 1e-4f);
}

TEST(YMBAnalyzerTest, PeakDetectionKeepsLocalMaximaAndLowersTheRest)
{
    Rig rig(kRate, false);
    rig.analyzer.Settings().peakDetection = 1.0;
    rig.analyzer.Settings().peakDetectionThreshold = -40.0;
    rig.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
    rig.analyzer.UpdateAnalyzer(kRate, true);
    const int32_t bin = 600;
    rig.Run(16384, {DisplayFrequency(bin), 1.0});
    const std::vector<float> s = rig.Spectrum(0);
    EXPECT_EQ(PeakBin(s), bin);
    EXPECT_LT(Decibels(s[bin - 40]), kFullScaleDb - 120.0) << "away from the peak everything is 120 dB down";
}

TEST(YMBAnalyzerTest, AFeedThatFindsTheSetUpBusyDropsItsBlockInsteadOfWaiting)
{
    YMBAnalyzer analyzer;
    analyzer.SetVisible(true);
    analyzer.UpdateAnalyzer(kRate, true);
    std::vector<float> x(1000, 0.5f);
    float* signals[2] = {x.data(), x.data()};
    {
        YLockHolder setUp(analyzer.GetFeedLock());
        analyzer.Feed(signals, 1000, 1, 0);
        analyzer.Feed(signals, 1000, 2, -1);
        analyzer.FeedChannels(signals, 1000, 2);
        EXPECT_EQ(analyzer.Channel(0).Pending().Available(), 0);
    }
    analyzer.Feed(signals, 1000, 2, -1);
    EXPECT_EQ(analyzer.Channel(0).Pending().Available(), 1000);
}

TEST(YMBAnalyzerTest, SamplesThatAreNotNumbersShowAsSilenceAndLeaveNoTrace)
{
    Rig rig;
    rig.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
    rig.Run(8192, {1000.0, 1.0});
    std::vector<float> bad(4096, 0.5f);
    bad[10] = std::nanf("");
    bad[2000] = std::numeric_limits<float>::infinity();
    bad[3000] = 3e38f;
    float* one[1] = {bad.data()};
    rig.analyzer.Feed(one, 4096, 1, 0);
    rig.analyzer.AnalyzePending();
    const double width = kRate / 4096;
    const double f = 40 * width;
    rig.Run(24000, {f, 1.0});
    const std::vector<float> s = rig.Spectrum(0);
    for (float v : s)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(PeakBin(s), NearestDisplayBin(f));
    EXPECT_NEAR(Decibels(s[static_cast<size_t>(NearestDisplayBin(f))]), kFullScaleDb, 0.5);
}

// A new analyzer, as every owner constructs it: the engine's floor, window and decimation, the
// settings of a new analyzer with the first plot shown, the comparison curve's style, the flat
// weighting over 20 Hz .. 20 kHz and -80 .. +20 dB that is not in use, the smoothing envelope from
// 1 down to 0 and the smoothing bank built from it, and the sonogram listening to channel 0.
TEST(YMBAnalyzerTest, ANewAnalyzerCarriesTheValuesOfItsConstruction)
{
    YMBAnalyzer analyzer;
    EXPECT_DOUBLE_EQ(analyzer.Floor(), -120.0);
    EXPECT_EQ(analyzer.Window().Type(), 2);
    EXPECT_DOUBLE_EQ(analyzer.Window().Parameter(), 170.0);
    EXPECT_EQ(analyzer.DecimationFactor(), 1);
    EXPECT_EQ(analyzer.GetSource(), 1);
    EXPECT_EQ(analyzer.GetSourceAvailability() & (YMBAnalyzer::kSourceSideChain | YMBAnalyzer::kSourceBands), 0);
    EXPECT_FLOAT_EQ(analyzer.GetAlpha(0), 0.75f);
    EXPECT_FLOAT_EQ(analyzer.GetAlpha(1), 0.75f);
    EXPECT_TRUE(analyzer.IsEnabled());
    EXPECT_EQ(analyzer.GetChannelMode(), YMBAnalyzer::kMix);
    EXPECT_EQ(analyzer.GetResolution(), 12);
    EXPECT_FALSE(analyzer.IsFixedSize());

    const YAnalyzerSettings& s = analyzer.Settings();
    EXPECT_DOUBLE_EQ(s.averageLength, 0.3);
    EXPECT_DOUBLE_EQ(s.smoothness, 0.05);
    EXPECT_DOUBLE_EQ(s.minSmoothness, 1.0);
    EXPECT_EQ(s.overlapPow, 2);
    EXPECT_EQ(s.windowType, 2);
    EXPECT_DOUBLE_EQ(s.slope, 3.0);
    EXPECT_EQ(s.resolutionDb, -60);
    EXPECT_DOUBLE_EQ(s.peakDetectionThreshold, -40.0);
    EXPECT_TRUE(s.logAveraging);
    EXPECT_TRUE(s.rainbowEnabled);
    EXPECT_FLOAT_EQ(s.defaultAlpha, 0.75f);
    const bool plots[YAnalyzerSettings::kPlotCount] = {true, false, false, false};
    for (int32_t p = 0; p < YAnalyzerSettings::kPlotCount; ++p)
        EXPECT_EQ(s.plotEnabled[p], plots[p]) << p;
    EXPECT_FLOAT_EQ(s.comparisonStyle.fill, 0.3f);
    EXPECT_FLOAT_EQ(s.comparisonStyle.line, 1.0f);
    EXPECT_EQ(s.comparisonStyle.lineWidth, 2);

    const YEnvelope& weighting = s.prefiltering;
    EXPECT_NEAR(weighting.MinX(), std::log10(20.0), 1e-12);
    EXPECT_NEAR(weighting.MaxX(), std::log10(20000.0), 1e-12);
    EXPECT_DOUBLE_EQ(weighting.MinY(), -80.0);
    EXPECT_DOUBLE_EQ(weighting.MaxY(), 20.0);
    ASSERT_EQ(weighting.PointCount(), 2);
    EXPECT_DOUBLE_EQ(weighting.Point(0).y, 0.0);
    EXPECT_DOUBLE_EQ(weighting.Point(1).y, 0.0);
    EXPECT_FALSE(analyzer.IsWeightingInUse());

    const YEnvelope& smoothing = s.smoothnessEnvelope;
    ASSERT_EQ(smoothing.PointCount(), 2);
    EXPECT_DOUBLE_EQ(smoothing.Point(0).x, smoothing.MinX());
    EXPECT_DOUBLE_EQ(smoothing.Point(0).y, 1.0);
    EXPECT_DOUBLE_EQ(smoothing.Point(1).x, smoothing.MaxX());
    EXPECT_DOUBLE_EQ(smoothing.Point(1).y, 0.0);
    EXPECT_DOUBLE_EQ(analyzer.Smoothing().Widest(), 0.05 * kDisplayBins);
    EXPECT_DOUBLE_EQ(analyzer.Smoothing().Narrowest(), 0.05 * kDisplayBins);

    EXPECT_EQ(analyzer.Channel(0).ListenerCount(), 1) << "the sonogram";
    EXPECT_EQ(analyzer.Channel(1).ListenerCount(), 0);
}
