/*
 * Checks a streaming FFT convolver against a direct convolution sum. A YFFTConvolver holds the
 * taps and their spectrum, while a separate YFFTConvolverState carries one stream's buffered
 * input, output and overlap. Kernels are designed or filled by hand, then PrepareSpectrum picks
 * the FFT size, and after that Process accepts blocks of any length. The output lags by half the
 * FFT size, which every comparison has to include. Further tests cover kernel design, copying,
 * gain, and the promise that a reserved state neither allocates nor grows.
 */
#include "dsp/spectral/YFFTConvolver.h"

#include "foundation/containers/YBufferPool.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

std::vector<float> Noise(int n, uint32_t seed)
{
    // A fixed seed makes the signal the same on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = uniform(random);
    return v;
}

// The plain convolution of x with h, delayed by `delay` samples, over x's length.
std::vector<double> Direct(const std::vector<float>& x, const float* h, int taps, int delay)
{
    std::vector<double> y(x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
        for (int k = 0; k < taps; ++k)
        {
            // Signed arithmetic lets the index go below zero, where the signal counts as silence.
            // With a delay of 4, for example, y[0] to y[3] stay 0.
            const long i = static_cast<long>(n) - delay - k;
            if (i >= 0)
                y[n] += static_cast<double>(h[k]) * x[static_cast<size_t>(i)];
        }
    return y;
}

// Runs x through the convolver in blocks of the given sizes (repeated).
std::vector<float> Convolve(YFFTConvolver& kernel, const std::vector<float>& x, const std::vector<int>& blocks,
                       bool inPlace = false)
{
    // Each call starts with a fresh state, so runs with different block sizes can be compared
    // sample for sample.
    YFFTConvolverState state;
    std::vector<float> y(x.size());
    size_t pos = 0;
    for (size_t b = 0; pos < x.size(); ++b)
    {
        // The last block is cut to what is left of the signal.
        const int n = std::min<int>(blocks[b % blocks.size()], static_cast<int>(x.size() - pos));
        if (inPlace)
        {
            std::copy(x.begin() + pos, x.begin() + pos + n, y.begin() + pos);
            kernel.Process(state, y.data() + pos, y.data() + pos, n);
        }
        else
            kernel.Process(state, x.data() + pos, y.data() + pos, n);
        pos += n;
    }
    return y;
}

// Takes every buffer waiting in the process-wide pool and gives them back at the end of the scope,
// so that anything asking the pool for a buffer meanwhile has to allocate.
class DrainedBufferPool
{
public:
    // Class c holds buffers of 256 x 4^c bytes. Asking for exactly that size takes one waiting
    // buffer from the class, so its free count falls until the loop ends. Buffers above the
    // largest class are reached by asking for one byte more than it holds.
    DrainedBufferPool()
    {
        YBufferPool& pool = YBufferPool::Global();
        for (int32_t c = 0; c < YBufferPool::kClassCount; ++c)
            for (int32_t bytes = 256 << (2 * c); pool.FreeCount(c) > 0;)
                m_records.push_back(pool.Acquire(bytes));
        while (pool.FreeCount(YBufferRecord::kLargeClass) > 0)
            m_records.push_back(pool.Acquire(YBufferPool::kLargestClassBytes + 1));
    }
    ~DrainedBufferPool()
    {
        for (YBufferRecord* record : m_records)
            YBufferPool::Global().Release(&record);
    }
    // A copy would release the same records a second time.
    DrainedBufferPool(const DrainedBufferPool&) = delete;
    DrainedBufferPool& operator=(const DrainedBufferPool&) = delete;

private:
    std::vector<YBufferRecord*> m_records;
};

} // namespace

TEST(YFFTConvolverTest, ReservedProcessingNeitherAllocatesNorTakesPoolBuffers)
{
    // Kernels whose work would fall in small, middle and large pool classes: with the pool drained
    // any buffer taken from it would be a new allocation, and its lists' locks are not needed.
    struct Case
    {
        int32_t taps;
        int32_t fftSize;
    };
    // The FFT size is the smallest power of two whose half plus 1 holds the taps. 1025 taps just
    // fit 2048, while 301 exceed the 257 that 512 allows and need 1024.
    const Case cases[] = {{5, 8}, {65, 128}, {301, 1024}, {1025, 2048}, {8193, 16384}};
    for (const Case& c : cases)
    {
        YFFTConvolver kernel;
        kernel.DesignLowPass(3000.0, 48000.0, c.taps - 1, -1.0, true);
        kernel.PrepareSpectrum();
        ASSERT_EQ(kernel.TapCount(), c.taps);
        ASSERT_EQ(kernel.FFTSize(), c.fftSize);
        // Two FFT lengths and more, so that even the longest kernel goes through several
        // transforms inside the counted loop.
        const int32_t length = 2 * c.fftSize + 1000;
        const std::vector<float> x = Noise(length, 5);
        const bool compare = c.taps <= 1025; // the direct sum of the longest kernel takes too long
        const std::vector<double> expected =
            compare ? Direct(x, kernel.Taps().Data(), c.taps, c.fftSize / 2) : std::vector<double>();
        const int32_t blocks[] = {512, 1, 77, 512, 300};
        YFFTConvolverState state;
        // 512 is the largest block used below. Reserving has to come before the counter, as this
        // is where the state's buffers are allocated.
        kernel.Reserve(state, 512);
        std::vector<float> y(static_cast<size_t>(length));
        // Draining comes before the counter because the list of held records itself grows on the
        // heap.
        DrainedBufferPool drained;
        YAllocationCounter counter;
        for (int32_t pos = 0, b = 0; pos < length; ++b)
        {
            const int32_t n = std::min(blocks[b % 5], length - pos);
            kernel.Process(state, x.data() + pos, y.data() + pos, n);
            pos += n;
        }
        EXPECT_EQ(counter.HeapCalls(), 0) << c.taps;
        for (int32_t i = 0; compare && i < length; ++i)
            ASSERT_NEAR(y[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], 2e-5) << c.taps << " " << i;
    }
}

TEST(YFFTConvolverTest, CopiedAndComplementedKernelsConvolveWithTheirOwnWorkBuffers)
{
    YFFTConvolver low;
    low.DesignLowPass(4000.0, 48000.0, 100, -1.0, true);
    low.PrepareSpectrum();
    YFFTConvolver copy;
    copy.CopyFrom(low);
    const std::vector<float> x = Noise(1200, 6);
    const std::vector<float> original = Convolve(low, x, {64, 9});
    EXPECT_EQ(Convolve(copy, x, {64, 9}), original) << "a copy gives the same samples";

    // A band: the low-pass times the complement of a lower low-pass, g = h * (delta - l) with the
    // delta at l's centre, computed here sample by sample.
    YFFTConvolver lower;
    // Only the taps are designed here; no PrepareSpectrum call is made on this kernel.
    lower.DesignLowPass(1000.0, 48000.0, 20, -1.0, true);
    YFFTConvolver band;
    band.CopyFrom(low);
    band.MultiplyByComplement(lower);
    const int32_t lowTaps = low.TapCount();
    const int32_t lowerTaps = lower.TapCount();
    std::vector<float> complement(static_cast<size_t>(lowerTaps));
    // The delta sits at the centre tap, index 10 of 21, so it lines up with the low-pass delay and
    // the difference is the matching high-pass.
    for (int32_t i = 0; i < lowerTaps; ++i)
        complement[static_cast<size_t>(i)] = (i == lowerTaps / 2 ? 1.0f : 0.0f) - lower.Taps()[i];
    std::vector<float> g(static_cast<size_t>(lowTaps + lowerTaps - 1), 0.0f);
    for (int32_t i = 0; i < lowTaps; ++i)
        for (int32_t k = 0; k < lowerTaps; ++k)
            g[static_cast<size_t>(i + k)] += low.Taps()[i] * complement[static_cast<size_t>(k)];
    // The product is made with the FFT size chosen for 101 taps, which is 256. The band has 101 +
    // 21 - 1 = 121 taps and the limit is 129; a longer one would wrap round and no longer match
    // the direct sum.
    ASSERT_LE(static_cast<int32_t>(g.size()), band.FFTSize() / 2 + 1) << "the band fits one hop without wrapping";
    const std::vector<double> expected = Direct(x, g.data(), static_cast<int>(g.size()), band.FFTSize() / 2);
    const std::vector<float> y = Convolve(band, x, {64, 9});
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], expected[i], 2e-5) << i;
}

TEST(YFFTConvolverTest, UnitImpulseKernelDelaysByOneHop)
{
    YFFTConvolver kernel;
    kernel.SetLength(4);
    // The remaining taps have to be zero after SetLength for this to be a unit impulse.
    kernel.Taps()[0] = 1.0f;
    kernel.PrepareSpectrum();
    EXPECT_EQ(kernel.FFTSize(), 8);
    const std::vector<float> x = Noise(40, 1);
    const std::vector<float> y = Convolve(kernel, x, {3});
    // One hop is 8 / 2 = 4 samples, so nothing comes out before y[4], which carries x[0].
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(y[i], 0.0f);
    for (size_t i = 4; i < x.size(); ++i)
        EXPECT_NEAR(y[i], x[i - 4], 1e-6f);
}

TEST(YFFTConvolverTest, ConvolvesAnyBlockingLikeTheDirectSum)
{
    YFFTConvolver kernel;
    kernel.DesignLowPass(5000.0, 48000.0, 64, -1.0, true);
    kernel.PrepareSpectrum();
    const int taps = kernel.TapCount();
    ASSERT_EQ(taps, 65);
    ASSERT_EQ(kernel.FFTSize(), 128);
    const std::vector<float> x = Noise(1500, 2);
    const std::vector<double> expected = Direct(x, kernel.Taps().Data(), taps, kernel.FFTSize() / 2);
    // With a hop of 64 these sizes cover single samples, uneven blocks below a hop, exactly one
    // hop, several hops per call and the whole signal at once. Each is run in place too, where
    // writing output early would destroy input not yet read.
    for (const std::vector<int>& blocks : {std::vector<int>{1}, {17, 5, 63}, {64}, {200}, {1500}})
        for (bool inPlace : {false, true})
        {
            const std::vector<float> y = Convolve(kernel, x, blocks, inPlace);
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_NEAR(y[i], expected[i], 2e-5) << blocks[0] << " " << i;
        }
}

TEST(YFFTConvolverTest, LowPassDesign)
{
    YFFTConvolver kernel;
    kernel.DesignLowPass(6000.0, 48000.0, 1024, -1.0, false);
    EXPECT_EQ(kernel.TapCount(), 1025);
    EXPECT_EQ(kernel.WindowedLength(), 1025);
    // The cutoff is 6000 / 48000 = 0.125 of the rate. Without a window the centre tap is 2 x 0.125
    // = 0.25, and its neighbours follow the sinc function equally on both sides.
    EXPECT_FLOAT_EQ(kernel.Taps()[512], 0.25f);
    EXPECT_FLOAT_EQ(kernel.Taps()[513], static_cast<float>(std::sin(2.0 * M_PI * 0.125) / M_PI));
    EXPECT_EQ(kernel.Taps()[511], kernel.Taps()[513]);
    kernel.PrepareSpectrum();
    EXPECT_EQ(kernel.FFTSize(), 2048);

    // A limit frequency shortens the designed centre: int(180 x 48000 / (2000 x 2.285 x 2 pi)) | 1.
    YFFTConvolver limited;
    limited.DesignLowPass(2000.0, 48000.0, 1024, 2000.0, true);
    // The quotient is 300.9, cut to 300 and made odd by the | 1, so that a centre tap exists. It
    // reaches 150 taps to each side of index 512, and the taps beyond that stay zero.
    EXPECT_EQ(limited.WindowedLength(), 301);
    EXPECT_EQ(limited.Taps()[512 - 151], 0.0f);
    EXPECT_EQ(limited.Taps()[512 + 151], 0.0f);
    EXPECT_NE(limited.Taps()[512 + 150], 0.0f);
    EXPECT_EQ(limited.Window().Length(), 301);
    EXPECT_EQ(limited.Window().Type(), 8);
}

TEST(YFFTConvolverTest, GainScalesTheOutput)
{
    YFFTConvolver kernel;
    kernel.SetLength(4);
    kernel.Taps()[0] = 1.0f;
    kernel.PrepareSpectrum();
    // The gain is set after the spectrum is prepared and still takes effect, so changing it needs
    // no new PrepareSpectrum.
    kernel.SetGain(0.5f);
    const std::vector<float> x = Noise(20, 3);
    const std::vector<float> y = Convolve(kernel, x, {20});
    for (size_t i = 4; i < x.size(); ++i)
        EXPECT_NEAR(y[i], 0.5f * x[i - 4], 1e-6f);
}

TEST(YFFTConvolverTest, ReservedStateNeverGrows)
{
    YFFTConvolver kernel;
    kernel.DesignLowPass(10000.0, 48000.0, 256, -1.0, true);
    kernel.PrepareSpectrum();
    YFFTConvolverState state;
    kernel.Reserve(state, 1000);
    const int inCapacity = state.m_input.Capacity();
    const int outCapacity = state.m_output.Capacity();
    const std::vector<float> x = Noise(1000, 4);
    std::vector<float> y(1000);
    // The hop is 256 here. Mixing full blocks with 1, 7 and sizes around two hops leaves varying
    // remainders buffered, which is where a reserve that is too small would have to grow.
    for (int n : {1000, 1, 999, 513, 512, 7, 1000, 1000})
        kernel.Process(state, x.data(), y.data(), n);
    EXPECT_EQ(state.m_input.Capacity(), inCapacity);
    EXPECT_EQ(state.m_output.Capacity(), outCapacity);
    // Restart drops the pending output and clears the overlap, so no tail of the old stream
    // reaches the next one.
    state.Restart();
    EXPECT_TRUE(state.m_reset);
    EXPECT_EQ(state.m_output.Held(), 0);
    EXPECT_EQ(state.m_overlap[0], 0.0f);
}
