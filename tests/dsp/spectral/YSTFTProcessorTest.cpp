/*
 * Runs signals through YSTFTProcessor with a frame callback that only copies, so buffering,
 * windowing and overlap-add alone decide the output, which must be the input one frame later. The
 * parameterised test varies frame size, overlap and the block lengths handed to Process(). The
 * plain tests check the values Setup() derives, how often frames run, and a processor that was
 * never set up. Where a frame size is set, Setup() follows the setters before any result is read.
 */
#include "dsp/spectral/YSTFTProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace
{

// The identity frame: every output spectrum is its input spectrum.
class CopyingProcessor : public YSTFTProcessor
{
public:
    void ProcessFrame(float* const* inputSpectra, float* const* outputSpectra, int32_t frameSize) override
    {
        for (int32_t c = 0; c < Channels(); ++c)
            std::copy(inputSpectra[c], inputSpectra[c] + frameSize, outputSpectra[c]);
        // Counts callbacks, not channels: a frame of two channels adds 1.
        ++m_frames;
    }
    int m_frames = 0;
};

float Signal(int i, int channel)
{
    // The channel number shifts the first sine, so swapped channels would show. The integer term
    // jumps between -0.3 and 0.3, so a shift by one sample shows too.
    return static_cast<float>(0.5 * std::sin(i * 0.0173 + channel) + 0.3 * std::sin(i * 0.41) + 0.05 * ((i * 7919) % 13 - 6));
}

struct DelayCase
{
    int frame;
    double overlap;
    // Lengths of successive Process() calls, used in a cycle. The list must not be empty, as its
    // size is a divisor, and an entry of 0 makes no progress.
    std::vector<int> blocks;
};

void PrintTo(const DelayCase& c, std::ostream* os)
{
    *os << "frame " << c.frame << ", overlap " << c.overlap << ", " << c.blocks.size() << " blocks";
}

class STFTDelay : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P(STFTDelay, CopyingFramesDelayByExactlyOneFrame)
{
    const DelayCase& c = GetParam();
    CopyingProcessor p;
    p.SetFrameSize(c.frame);
    p.SetOverlapFraction(c.overlap);
    p.SetLayout(2, 2, 1, 1);
    p.Setup();
    // The extra 37 samples end the signal inside a hop: 421 samples for a frame of 64 leave 5
    // after the last whole hop of 16.
    const int total = 6 * c.frame + 37;
    std::vector<float> in[2], out[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        in[ch].resize(static_cast<size_t>(total));
        // 99 is far outside the signal, so a sample that Process() leaves unwritten fails, even in
        // the silent first frame.
        out[ch].assign(static_cast<size_t>(total), 99.0f);
        for (int i = 0; i < total; ++i)
            in[ch][static_cast<size_t>(i)] = Signal(i, ch);
    }
    int done = 0;
    size_t b = 0;
    while (done < total)
    {
        // The last block is cut to what is left; a length of 1000000 thus gives the whole signal
        // in one call.
        const int n = std::min(c.blocks[b++ % c.blocks.size()], total - done);
        const float* inputs[2] = {in[0].data() + done, in[1].data() + done};
        float* outputs[2] = {out[0].data() + done, out[1].data() + done};
        p.Process(inputs, outputs, n);
        done += n;
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
        {
            const float expected = i < c.frame ? 0.0f : in[ch][static_cast<size_t>(i - c.frame)];
            ASSERT_NEAR(out[ch][static_cast<size_t>(i)], expected, 2e-5f) << "channel " << ch << " sample " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Blocks, STFTDelay,
                         ::testing::Values(DelayCase{64, 0.75, {1000000}}, DelayCase{64, 0.75, {1}},
                                           DelayCase{64, 0.75, {7, 3, 50, 13}}, DelayCase{128, 0.875, {5, 200, 1}},
                                           DelayCase{32, 0.5, {17}}, DelayCase{256, 0.75, {100, 33}}));

TEST(YSTFTProcessor, ConstructionAndSetupValues)
{
    YSTFTProcessor p;
    EXPECT_EQ(p.FrameSize(), 0);
    EXPECT_EQ(p.OverlapFraction(), 0.875);
    EXPECT_EQ(p.Channels(), 1);
    EXPECT_EQ(p.Stride(), 1);
    EXPECT_EQ(p.Window().Type(), 2);
    EXPECT_EQ(p.Window().Parameter(), 170.0);
    p.Setup();
    p.Reset();
    EXPECT_EQ(p.OverlapSamples(), 0);
    p.SetFrameSize(1024);
    p.Setup();
    EXPECT_EQ(p.OverlapSamples(), 896);
    EXPECT_EQ(p.Hop(), 128);
    EXPECT_EQ(p.Fill(), 896);
    EXPECT_EQ(p.Window().Length(), 1024);
    // The complemented window: the first half is one minus the second.
    EXPECT_FLOAT_EQ(p.Window().Data()[3], 1.0f - p.Window().Data()[3 + 512]);
    // A full overlap would give a hop of 0 and no progress, so it stops one sample short of the
    // frame.
    p.SetOverlapFraction(1.0);
    p.Setup();
    EXPECT_EQ(p.OverlapSamples(), 1023);
    p.SetOverlapFraction(0.0);
    p.Setup();
    EXPECT_EQ(p.OverlapSamples(), 0);
    EXPECT_EQ(p.Fill(), 0);
}

TEST(YSTFTProcessor, FramesRunOncePerHopAndNullOutputsOnlyAnalyse)
{
    CopyingProcessor p;
    p.SetFrameSize(64);
    p.SetOverlapFraction(0.75);
    p.Setup();
    std::vector<float> in(64 + 16, 0.25f);
    const float* inputs[1] = {in.data()};
    // Setup() leaves the fill at 48 of 64, so 15 samples reach 63 and the next one completes the
    // first frame.
    p.Process(inputs, nullptr, 15);
    EXPECT_EQ(p.m_frames, 0);
    p.Process(inputs, nullptr, 1);
    EXPECT_EQ(p.m_frames, 1);
    // 64 samples are four hops of 16: four more frames, with the fill back at 48.
    p.Process(inputs, nullptr, 64);
    EXPECT_EQ(p.m_frames, 5);
    EXPECT_EQ(p.Fill(), 48);
}

TEST(YSTFTProcessor, WithoutSetupTheOutputIsSilent)
{
    YSTFTProcessor p;
    std::vector<float> in(10, 1.0f), out(10, 5.0f);
    const float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    p.Process(inputs, outputs, 10);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

} // namespace
