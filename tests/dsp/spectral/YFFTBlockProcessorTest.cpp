/*
 * Checks how a stream of samples is cut into overlapping blocks, windowed and transformed. Samples
 * gather until a block is full; the block, its windowed copy and its spectrum then go to three
 * virtual hooks, and the overlap stays behind as the start of the next block. The Recorder
 * subclass stores what each hook receives. Block size and overlap are settings that SetSize puts
 * into effect, so the tests call it before they expect any output.
 */
#include "dsp/spectral/YFFTBlockProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace
{
// Records every block and spectrum it is handed.
class Recorder : public YFFTBlockProcessor
{
public:
    std::vector<std::vector<float>> blocks;
    std::vector<std::vector<float>> windowed;
    std::vector<std::vector<float>> spectra;

protected:
    // Each hook copies its data, so the recorded vectors stay valid after the processor reuses its
    // buffers.
    void OnBlock(int n, const float* block) override { blocks.emplace_back(block, block + n); }
    void OnWindowedBlock(int n, float* w) override { windowed.emplace_back(w, w + n); }
    void OnSpectrum(int n, float* s) override { spectra.emplace_back(s, s + n); }
};

struct OverlapCase
{
    int n;
    double fraction;
    int overlap;
};

void PrintTo(const OverlapCase& c, std::ostream* os)
{
    *os << "size " << c.n << ", fraction " << c.fraction;
}

class YFFTBlockProcessorOverlap : public ::testing::TestWithParam<OverlapCase>
{
};

TEST_P(YFFTBlockProcessorOverlap, OverlapAndHop)
{
    const OverlapCase c = GetParam();
    YFFTBlockProcessor p;
    p.SetBlockSize(c.n);
    p.SetOverlapFraction(c.fraction);
    p.SetSize();
    EXPECT_EQ(p.Overlap(), c.overlap);
    EXPECT_EQ(p.Hop(), c.n - c.overlap);
    // The overlap stops at size - 1, which keeps the hop at 1 or more so that the stream always
    // advances. HopFraction follows the requested value without that limit: a fraction of 1.5
    // gives -0.5.
    EXPECT_DOUBLE_EQ(p.ActualOverlapFraction(), static_cast<double>(c.overlap) / c.n);
    EXPECT_DOUBLE_EQ(p.HopFraction(), 1.0 - c.fraction);
}

INSTANTIATE_TEST_SUITE_P(Fractions, YFFTBlockProcessorOverlap,
                         ::testing::Values(OverlapCase{1024, 0.875, 896}, OverlapCase{1024, 0.5, 512},
                                           OverlapCase{1024, 1.0, 1023}, OverlapCase{1024, 0.0, 0},
                                           OverlapCase{1024, 1.5, 1023}, OverlapCase{1024, -0.5, 0}));

TEST(YFFTBlockProcessor, ConstructionValues)
{
    YFFTBlockProcessor p;
    EXPECT_EQ(p.BlockSize(), 0);
    EXPECT_DOUBLE_EQ(p.OverlapFraction(), 0.875);
    EXPECT_EQ(p.Window().Type(), YSignalWindow::kHann);
    EXPECT_DOUBLE_EQ(p.Window().Parameter(), 170.0);
    EXPECT_TRUE(p.Fft().DivideInverse());
    EXPECT_EQ(p.Fft().Scale(), 1.0f);
}

TEST(YFFTBlockProcessor, OneCallAndSampleBySampleGiveTheSameTwoBlocks)
{
    const int n = 64, hop = 16;
    // 80 samples hold exactly two blocks, starting at 0 and 16. The added ramp keeps the two from
    // looking alike.
    std::vector<float> signal(n + hop);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = std::sin(0.3 * static_cast<double>(i)) + 0.01f * static_cast<float>(i);

    Recorder whole, single;
    for (Recorder* r : {&whole, &single})
    {
        r->SetBlockSize(n);
        r->SetOverlapFraction(static_cast<double>(n - hop) / n);
        r->SetSize();
        r->Reset();
        ASSERT_EQ(r->Hop(), hop);
    }
    whole.Process(signal.data(), n + hop);
    for (float s : signal)
        single.Process(&s, 1);

    ASSERT_EQ(whole.blocks.size(), 2u);
    ASSERT_EQ(single.blocks.size(), 2u);
    for (int b = 0; b < 2; ++b)
    {
        EXPECT_EQ(whole.blocks[b], single.blocks[b]);
        EXPECT_EQ(whole.spectra[b], single.spectra[b]);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(whole.blocks[b][i], signal[b * hop + i]);
    }
    // After the second block its last 48 samples are kept as the start of the third.
    EXPECT_EQ(whole.Fill(), n - hop);
}

TEST(YFFTBlockProcessor, WindowsThenTransforms)
{
    const int n = 32;
    Recorder r;
    r.SetBlockSize(n);
    r.SetOverlapFraction(0.0);
    r.SetSize();
    r.Reset();
    std::vector<float> ones(n, 1.0f);
    r.Process(ones.data(), n);
    ASSERT_EQ(r.spectra.size(), 1u);
    // An input of all ones turns into the window itself.
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ(r.windowed[0][i], r.Window().Data()[i]);
    // DC of the windowed block is the window's sum.
    EXPECT_NEAR(r.spectra[0][0], r.Window().Sum(), 1e-5);
    EXPECT_EQ(r.Fill(), 0);
}

TEST(YFFTBlockProcessor, NothingHappensBeforeSetSize)
{
    Recorder r;
    float x[8] = {};
    r.Process(x, 8); // block size 0
    // Eight samples would fill two blocks of 4, so an empty record shows that the new size is not
    // yet in use.
    r.SetBlockSize(4);
    r.Process(x, 8); // size not applied yet
    EXPECT_TRUE(r.blocks.empty());
    r.Reset();
    EXPECT_EQ(r.Fill(), 0);
}

TEST(YFFTBlockProcessor, ResizeKeepsBuffersAndClampsFill)
{
    Recorder r;
    r.SetBlockSize(16);
    r.SetSize();
    r.Reset();
    std::vector<float> x(10, 0.5f);
    r.Process(x.data(), 10);
    EXPECT_EQ(r.Fill(), 10);
    // The 10 samples held do not fit into a block of 8, so the fill level is cut to 8. The window
    // and the FFT take the new length in the same call.
    r.SetBlockSize(8);
    r.SetSize();
    EXPECT_EQ(r.Fill(), 8);
    EXPECT_EQ(r.Window().Length(), 8);
    EXPECT_EQ(r.Fft().Size(), 8);
}
} // namespace
