#include "analyzers/spectrum/YFrequencyBinMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{

TEST(YFrequencyBinMapTest, PositionsSplitTheAxisIntoInterpolatedAndSummarisedBins)
{
    YFrequencyBinMap map;
    const int32_t needed = map.Configure(4096, 1024, 48000.0, 20.0, 20000.0);
    ASSERT_EQ(map.DisplayBinCount(), 1024);
    EXPECT_NEAR(map.Frequencies()[0], 20.0f, 1e-4f);
    EXPECT_NEAR(map.Frequencies()[1023], 20000.0f, 0.01f);
    EXPECT_NEAR(map.Frequencies()[512], 20.0 * std::pow(1000.0, 512.0 / 1023.0), 0.01);
    EXPECT_NEAR(map.Positions()[0], 20.0 * 4096 / 48000.0, 1e-5);
    const int32_t dense = map.DenseCount();
    ASSERT_GT(dense, 1);
    ASSERT_LT(dense, 1024);
    for (int i = 1; i < dense; ++i)
        ASSERT_LE(map.Positions()[i] - 1.0f, map.Positions()[i - 1]) << i;
    EXPECT_GT(map.Positions()[dense] - 1.0f, map.Positions()[dense - 1]);
    EXPECT_EQ(needed, static_cast<int32_t>(map.Positions()[dense]) + 2);

    // The same set-up again leaves everything as it was.
    const float* positions = map.Positions();
    EXPECT_EQ(map.Configure(4096, 1024, 48000.0, 20.0, 20000.0), needed);
    EXPECT_EQ(map.Positions(), positions);
}

TEST(YFrequencyBinMapTest, MappingZerosAndRangesAboveNyquist)
{
    YFrequencyBinMap map;
    map.Configure(2048, 1024, 22050.0, 20.0, 20000.0);
    std::vector<float> zeros(1025, 0.0f);
    std::vector<float> out(1024, -1.0f);
    map.Map(zeros.data(), out.data(), false, false);
    for (int v = 0; v < map.DenseCount(); ++v)
        ASSERT_NEAR(out[v], 1e-15f, 1e-17f) << v;
    for (int v = map.DenseCount(); v < 1024; ++v)
        ASSERT_EQ(out[v], 0.0f) << v;

    // Above 11025 Hz the positions stop rising: every display bin there shows 0 even for a loud
    // spectrum, and the last one below still shows it.
    std::vector<float> loud(1025, 1.0f);
    map.Map(loud.data(), out.data(), true, false);
    int firstAbove = 0;
    while (firstAbove < 1024 && map.Frequencies()[firstAbove] <= 11025.0f)
        ++firstAbove;
    ASSERT_GT(firstAbove, map.DenseCount());
    ASSERT_LT(firstAbove, 1024);
    EXPECT_EQ(out[firstAbove - 1], 1.0f);
    for (int v = firstAbove; v < 1024; ++v)
        ASSERT_EQ(out[v], 0.0f) << v;
}

TEST(YFrequencyBinMapTest, NoDisplayBinAboveHalfTheRateShowsALevel)
{
    // A tone in the last FFT bin, as the analyzer maps it: every display bin up to half the rate
    // shows a level, none above it does. The whole axis at 22.05 kHz with 64 and 128 points and at
    // 32 kHz with 256 once showed one display bin past half the rate.
    for (const int32_t fftSize : {64, 128, 256, 512, 1024, 2048, 4096, 16384})
    {
        for (const double rate : {8000.0, 11025.0, 22050.0, 32000.0, 39062.5, 40000.0, 44100.0, 48000.0})
        {
            for (const int32_t count : {1024, 411, 2})
            {
                SCOPED_TRACE(std::to_string(fftSize) + " points at " + std::to_string(rate) + " Hz, " +
                             std::to_string(count) + " display bins");
                YFrequencyBinMap map;
                map.Configure(fftSize, count, rate, 20.0, 20000.0);
                std::vector<float> b(static_cast<size_t>(fftSize / 2), 1e-6f);
                b.back() = 1.0f;
                std::vector<float> out(static_cast<size_t>(count), -1.0f);
                map.Map(b.data(), out.data(), true, false);
                for (int32_t v = 0; v < count; ++v)
                {
                    const double frequency = map.Frequencies()[v];
                    if (frequency > rate / 2.0)
                        ASSERT_EQ(out[static_cast<size_t>(v)], 0.0f) << v << " at " << frequency << " Hz";
                    else
                        ASSERT_GT(out[static_cast<size_t>(v)], 1e-7f) << v << " at " << frequency << " Hz";
                }
            }
        }
    }
}

TEST(YFrequencyBinMapTest, PeaksAreRebuiltByTheParabolaAndFlanksLinearly)
{
    // A short axis whose display bins all lie within one FFT bin of each other.
    YFrequencyBinMap map;
    map.Configure(1024, 64, 1024.0, 8.0, 16.0);
    ASSERT_EQ(map.DenseCount(), 64);
    std::vector<float> b(520, 0.01f);
    b[11] = 0.5f;
    b[12] = 1.0f;
    b[13] = 0.25f;
    std::vector<float> out(64);
    map.Map(b.data(), out.data(), true, false);
    // In the log domain: the parabola through bins 11, 12 and 13 next to the peak bin 12, straight
    // lines elsewhere.
    const auto ln = [&](int k) { return std::log(static_cast<double>(b[static_cast<size_t>(k)]) + 1e-15); };
    const auto parabola = [&](double x) {
        const double u = x - 12.0;
        return ln(12) + u * 0.5 * (ln(13) - ln(11)) + 0.5 * u * u * (ln(13) + ln(11) - 2.0 * ln(12));
    };
    for (int v = 0; v < 64; ++v)
    {
        const float p = map.Positions()[v];
        const int d = static_cast<int>(p);
        const double t = p - d;
        const double expected = d == 11 || d == 12 ? parabola(p) : ln(d) + t * (ln(d + 1) - ln(d));
        EXPECT_NEAR(out[v], std::exp(expected), 1e-5 * std::exp(expected)) << v;
    }
    // The rebuilt peak lies above bin 12 towards the louder neighbour and never shows two humps.
    int top = 0;
    for (int v = 1; v < 64; ++v)
        if (out[v] > out[top])
            top = v;
    EXPECT_LT(map.Positions()[top], 12.0f);
    EXPECT_GT(out[top], 1.0f);
    for (int v = 1; v < top; ++v)
        EXPECT_GE(out[v], out[v - 1]) << v;
    for (int v = top + 1; v < 64; ++v)
        EXPECT_LE(out[v], out[v - 1]) << v;
}

/// fftSize / 2 magnitudes that end where an inaccessible page begins: a read past the last bin
/// stops the test.
class GuardedBins
{
public:
    explicit GuardedBins(int32_t count)
    {
        const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t bytes = static_cast<size_t>(count) * sizeof(float);
        m_dataBytes = (bytes + page - 1) / page * page;
        m_size = m_dataBytes + page;
        void* block = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return;
        m_block = static_cast<char*>(block);
        if (mprotect(m_block + m_dataBytes, page, PROT_NONE) != 0)
            return;
        m_bins = reinterpret_cast<float*>(m_block + m_dataBytes) - count;
    }
    ~GuardedBins()
    {
        if (m_block != nullptr)
            munmap(m_block, m_size);
    }
    GuardedBins(const GuardedBins&) = delete;
    GuardedBins& operator=(const GuardedBins&) = delete;

    float* Bins() const noexcept { return m_bins; }

private:
    char* m_block = nullptr;
    size_t m_size = 0;
    size_t m_dataBytes = 0;
    float* m_bins = nullptr;
};

TEST(YFrequencyBinMapTest, EveryFFTBinBelowHalfTheRateShowsInSomeDisplayBin)
{
    // At rates whose half lies on the axis, a tone in any one FFT bin from the axis' first position
    // up to half the rate, as the analyzer maps it, shows in some display bin; none above half the
    // rate shows it.
    for (const int32_t fftSize : {64, 256, 1024, 4096, 16384})
    {
        for (const double rate : {22050.0, 32000.0, 39062.5})
        {
            for (const int32_t count : {1024, 2})
            {
                SCOPED_TRACE(std::to_string(fftSize) + " points at " + std::to_string(rate) + " Hz, " +
                             std::to_string(count) + " display bins");
                YFrequencyBinMap map;
                map.Configure(fftSize, count, rate, 20.0, 20000.0);
                const int32_t bins = fftSize / 2;
                std::vector<float> b(static_cast<size_t>(bins), 1e-6f);
                std::vector<float> out(static_cast<size_t>(count));
                for (auto k = static_cast<int32_t>(std::ceil(map.Positions()[0])); k < bins; ++k)
                {
                    b[static_cast<size_t>(k)] = 1.0f;
                    map.Map(b.data(), out.data(), true, false);
                    b[static_cast<size_t>(k)] = 1e-6f;
                    float most = 0.0f;
                    for (int32_t v = 0; v < count; ++v)
                    {
                        if (map.Frequencies()[v] > rate / 2.0)
                        {
                            ASSERT_EQ(out[static_cast<size_t>(v)], 0.0f) << "FFT bin " << k << ", display bin " << v;
                        }
                        most = std::max(most, out[static_cast<size_t>(v)]);
                    }
                    ASSERT_GT(most, 0.01f) << "FFT bin " << k << " of " << bins;
                }
            }
        }
    }
}

TEST(YFrequencyBinMapTest, NoMappingReadsPastTheLastFFTBin)
{
    // The analyzer's whole axis and its level axes (each at the rate of its level), and the
    // spectrogram's axis, at rates whose Nyquist frequency lies below, at and above 20 kHz.
    struct Axis
    {
        int32_t count;
        double low;
        double high;
        int32_t rateDivider;
    };
    const Axis axes[] = {{1024, 20.0, 20000.0, 1}, {411, 1715.0, 20000.0, 1}, {411, 611.0, 7206.0, 2},
                         {409, 20.0, 611.0, 8},    {204, 20.0, 110.0, 16},    {2, 20.0, 20000.0, 1}};
    for (const int32_t fftSize : {64, 128, 256, 512, 1024, 4096})
    {
        for (const double rate : {8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0})
        {
            for (const Axis& axis : axes)
            {
                SCOPED_TRACE(std::to_string(fftSize) + " points at " + std::to_string(rate) + " Hz, " +
                             std::to_string(axis.count) + " display bins");
                const int32_t bins = fftSize / 2;
                GuardedBins guarded(bins);
                float* const b = guarded.Bins();
                ASSERT_NE(b, nullptr);
                for (int32_t i = 0; i < bins; ++i)
                    b[i] = 0.5f + 0.25f * std::sin(0.7f * static_cast<float>(i));
                b[bins - 1] = 0.75f;
                YFrequencyBinMap map;
                const int32_t needed = map.Configure(fftSize, axis.count, rate / axis.rateDivider, axis.low, axis.high);
                EXPECT_LE(needed, bins);
                std::vector<float> out(static_cast<size_t>(axis.count));
                for (const bool useMaximum : {true, false})
                {
                    for (const bool linear : {false, true})
                    {
                        map.Map(b, out.data(), useMaximum, linear);
                        for (int32_t v = 0; v < axis.count; ++v)
                            ASSERT_TRUE(std::isfinite(out[static_cast<size_t>(v)])) << v;
                    }
                }
                // Display bins within the last FFT bin hold its value up to half the rate; the
                // ones above it show 0.
                map.Map(b, out.data(), true, true);
                const double half = rate / axis.rateDivider / 2.0;
                for (int32_t v = 0; v < std::min(map.DenseCount(), axis.count); ++v)
                {
                    if (map.Frequencies()[v] > half)
                    {
                        ASSERT_EQ(out[static_cast<size_t>(v)], 0.0f) << v;
                    }
                    else if (static_cast<int32_t>(map.Positions()[v]) == bins - 1)
                    {
                        ASSERT_FLOAT_EQ(out[static_cast<size_t>(v)], 0.75f) << v;
                    }
                }
            }
        }
    }
}

} // namespace
