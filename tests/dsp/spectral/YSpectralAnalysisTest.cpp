/*
 * Checks YSpectralAnalysis in two steps: the values Setup() derives from overlap, rate and frame
 * size, then the results of Analyze() on spectra made with YFFT. Setters alone do not refresh
 * derived values; Setup() or the matching Update method must follow. Analyze() keeps the phases of
 * its bins for the next frame, so frequencies need at least two frames one hop apart, while
 * magnitudes need one.
 */
#include "dsp/spectral/YSpectralAnalysis.h"

#include "kernels/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

TEST(YSpectralAnalysis, ConstructionValues)
{
    YSpectralAnalysis a;
    EXPECT_EQ(a.FrameSize(), 0);
    EXPECT_DOUBLE_EQ(a.OverlapFraction(), 0.875);
    EXPECT_EQ(a.PeakBin(), -1);
    EXPECT_DOUBLE_EQ(a.Smoothing(), 1.0);
    EXPECT_DOUBLE_EQ(a.Threshold(), -1.0);
    EXPECT_DOUBLE_EQ(a.MinFrequency(), 20.0);
    EXPECT_DOUBLE_EQ(a.MaxFrequency(), 1000.0);
    EXPECT_DOUBLE_EQ(a.Pitch(), -1.0);
    EXPECT_EQ(a.PitchBin(), -1);
    EXPECT_TRUE(a.Fft().DivideInverse());
}

TEST(YSpectralAnalysis, SetupDerivedValues)
{
    YSpectralAnalysis a;
    a.Setup(0.5, 48000.0, 2048);
    EXPECT_EQ(a.OverlapSamples(), 1024);
    EXPECT_EQ(a.Hop(), 1024);
    // A bin's phase advance per hop is 2 pi * hop / frame size, here 2 pi * 1024 / 2048 = pi.
    EXPECT_DOUBLE_EQ(a.PhaseAdvance(), 3.141592653589793);
    EXPECT_DOUBLE_EQ(a.BinWidth(), 23.4375);
    EXPECT_DOUBLE_EQ(a.BinsPerHz(), 2048.0 / 48000.0);
    EXPECT_EQ(a.BinCount(), 1024);
    EXPECT_EQ(a.MinBin(), 0);  // floor(0.85)
    EXPECT_EQ(a.MaxBin(), 43); // ceil(42.67)
    EXPECT_FALSE(a.SmoothingOn());
}

TEST(YSpectralAnalysis, BinRangeAboveNyquist)
{
    YSpectralAnalysis a;
    a.SetMinFrequency(100.0);
    a.SetMaxFrequency(30000.0);
    a.Setup(0.5, 48000.0, 2048);
    // 100 Hz * 2048 / 48000 is 4.27, rounded down to 4. 30000 Hz would be bin 1280, so it is held
    // at the last bin, 1023.
    EXPECT_EQ(a.MinBin(), 4);
    EXPECT_EQ(a.MaxBin(), 1023);
    a.SetMinFrequency(40000.0);
    a.UpdateBinRange();
    EXPECT_EQ(a.MinBin(), 1023);
    EXPECT_EQ(a.MaxBin(), 1023);
}

TEST(YSpectralAnalysis, SmoothingStep)
{
    YSpectralAnalysis a;
    a.SetSmoothing(0.5);
    a.Setup(0.5, 48000.0, 2048);
    EXPECT_TRUE(a.SmoothingOn());
    // The step grows with the hop's duration: 1024 * 1.26 / 48000 = 0.02688 per frame.
    EXPECT_NEAR(a.MaxStepLog10(), 1024 * 1.26 / 48000, 1e-15);
    a.SetStabilizationTime(3 * 1024 / 48000.0);
    // Must run before UpdateSmoothing(), which multiplies the step by the frame count found here:
    // 0.064 s is 3 hops, so 0.02688 becomes 0.08064.
    a.UpdateStabilization();
    EXPECT_EQ(a.StabilizationFrames(), 3);
    a.UpdateSmoothing();
    EXPECT_NEAR(a.MaxStepLog10(), 3 * 1024 * 1.26 / 48000, 1e-15);
}

TEST(YSpectralAnalysis, RateBelowOneLeavesDerivedValues)
{
    YSpectralAnalysis a;
    a.Setup(0.5, 0.0, 1024);
    // A rate of 0 has no bin width to divide by, so only values that depend on the frame size are
    // set.
    EXPECT_EQ(a.MaxBin(), 0);
    EXPECT_EQ(a.BinCount(), 512);
    EXPECT_DOUBLE_EQ(a.BinsPerHz(), 0.0);
}

TEST(YSpectralAnalysis, EmptyFramesDoNothing)
{
    for (int n : {0, 1})
    {
        YSpectralAnalysis a;
        a.Setup(0.5, 48000.0, n);
        EXPECT_EQ(a.BinCount(), 0);
        float spectrum[2] = {1.0f, 1.0f};
        // The range asks for ten bins but the array holds two floats, so Analyze() must limit it
        // to the bin count of 0.
        a.Analyze(spectrum, 0, 10);
        a.DetectPitch();
        EXPECT_EQ(a.MaxMagnitude(), 0.0f);
        EXPECT_DOUBLE_EQ(a.Pitch(), -1.0);
    }
}

// Hann-windowed frames of a sine, hop H, through the analysis.
void AnalyzeSine(YSpectralAnalysis& a, double hz, double rate, int frames, int productPasses = 0)
{
    const int n = a.FrameSize();
    const int hop = a.Hop();
    YSignalWindow window;
    window.Generate(n, YSignalWindow::kHann, false);
    YFFT fft;
    fft.SetSize(n);
    std::vector<float> frame(n);
    a.SetProductPasses(productPasses);
    for (int f = 0; f < frames; ++f)
    {
        // The sine's phase runs on from frame to frame through f * hop; restarting it would spoil
        // the phase differences that give the frequency.
        for (int i = 0; i < n; ++i)
            frame[i] = static_cast<float>(std::sin(kTwoPi * hz * (f * hop + i) / rate)) * window.Data()[i];
        fft.Forward(frame.data(), frame.data());
        a.Analyze(frame.data(), 0, n / 2);
    }
}

TEST(YSpectralAnalysis, PhaseVocoderFrequenciesOfASine)
{
    YSpectralAnalysis a;
    a.Setup(0.5, 48000.0, 2048);
    AnalyzeSine(a, 440.0, 48000.0, 3);
    // 440 Hz lies at bin 18.77. With a phase advance of pi per bin, a phase difference is
    // unambiguous up to one bin either way, so both neighbours, 0.77 and 0.23 bins off, must
    // report 440 Hz and not their own centres.
    EXPECT_NEAR(a.Frequencies()[18], 440.0, 0.5);
    EXPECT_NEAR(a.Frequencies()[19], 440.0, 0.5);
    // The peak of the Hann-windowed sine: amplitude N/4.
    EXPECT_NEAR(a.MaxMagnitude(), 512.0f, 120.0f);
    EXPECT_EQ(a.MaxMagnitude(), a.Magnitudes()[18] > a.Magnitudes()[19] ? a.Magnitudes()[18] : a.Magnitudes()[19]);
}

TEST(YSpectralAnalysis, OnlyTheGivenBinsKeepPhases)
{
    YSpectralAnalysis a;
    a.Setup(0.5, 48000.0, 256);
    YFFT fft;
    fft.SetSize(256);
    std::vector<float> frame(256);
    for (int i = 0; i < 256; ++i)
        frame[i] = static_cast<float>(std::cos(0.7 * i));
    fft.Forward(frame.data(), frame.data());
    a.Analyze(frame.data(), 10, 20);
    for (int k = 0; k < 128; ++k)
    {
        // The range is half open: bin 10 is analysed, bin 20 is not and keeps its initial phase of
        // 0.
        if (k >= 10 && k < 20)
            EXPECT_EQ(a.PreviousPhases()[k], static_cast<double>(a.Phases()[k]));
        else
            EXPECT_EQ(a.PreviousPhases()[k], 0.0);
    }
}

TEST(YSpectralAnalysis, ProductPassesZeroTheUpperBins)
{
    YSpectralAnalysis a;
    a.Setup(0.5, 48000.0, 2048);
    // One frame will do, as only magnitudes are read. Two passes halve the 1024 bins twice,
    // leaving 256 with values.
    AnalyzeSine(a, 440.0, 48000.0, 1, 2);
    float top = 0.0f;
    for (int k = 0; k < 256; ++k)
        top = a.Magnitudes()[k] > top ? a.Magnitudes()[k] : top;
    // The maximum must be that of the magnitudes after the passes, not of the plain spectrum.
    EXPECT_FLOAT_EQ(top, a.MaxMagnitude());
    for (int k = 256; k < 1024; ++k)
        ASSERT_EQ(a.Magnitudes()[k], 0.0f) << k;
}
} // namespace
