// Resampling of YAudioBuffer: a polyphase windowed-sinc interpolator (its kernel stretched when
// downsampling), or the kernels' cubic reader.
#include "generators/audio/YAudioBuffer.h"

#include "generators/audio/YAudioBufferChunks.h"
#include "kernels/YKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{

/// Taps on each side of the centre tap.
constexpr int32_t kSideTaps = 18;
/// Kernel entries per source sample.
constexpr int32_t kPhases = 128;
constexpr int32_t kKernelSize = 2464;
/// The pass band ends at this fraction of the lower Nyquist frequency of source and target.
constexpr double kCutoff = 0.8314723729548406;
/// The kernel's extent in source samples: (kKernelSize - 1) / kPhases.
constexpr double kKernelExtent = 19.2421875;
/// Shape of the Kaiser window that tapers the kernel to its extent.
constexpr double kWindowShape = 10.0956;
/// Source samples per block and the block scratch (a block plus the taps after its end).
constexpr int32_t kBlock = 1024;
constexpr int32_t kScratch = 1043;

/// The modified Bessel function of the first kind of order 0, by its power series.
double BesselI0(double x) noexcept
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 64 && term > 1e-17 * sum; ++k)
    {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
    }
    return sum;
}

/// h(j / 128) = fc sinc(fc t) w(t), the one-sided kernel; the last entry, at the extent, is 0.
const std::array<double, kKernelSize>& SincKernel()
{
    static const std::array<double, kKernelSize> table = [] {
        std::array<double, kKernelSize> h{};
        const double norm = 1.0 / BesselI0(kWindowShape);
        for (int32_t j = 0; j < kKernelSize - 1; ++j)
        {
            const double t = static_cast<double>(j) / kPhases;
            const double x = kCutoff * t;
            const double sinc = j == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
            const double r = t / kKernelExtent;
            const double window = BesselI0(kWindowShape * std::sqrt(std::max(0.0, 1.0 - r * r))) * norm;
            h[static_cast<size_t>(j)] = kCutoff * sinc * window;
        }
        h[kKernelSize - 1] = 0.0;
        return h;
    }();
    return table;
}

/// The kernel between its neighbouring entries n and n + 1.
inline double KernelAt(const double* table, int32_t n, double phase) noexcept
{
    return table[n] + (table[n + 1] - table[n]) * phase;
}

void ResampleChannelSinc(const float* source, int32_t length, float* output, int32_t newLength, double ratio)
{
    const double* const table = SincKernel().data();
    // History and block scratch read as one array X[-18 .. 1042].
    float work[kSideTaps + kScratch] = {};
    float* const x0 = work + kSideTaps;
    int32_t o = 0;
    double p = 0.0;
    for (int32_t s = 0; s < length && o < newLength; s += kBlock)
    {
        const int32_t available = std::min(kScratch, length - s);
        std::memcpy(x0, source + s, static_cast<size_t>(available) * sizeof(float));
        std::fill(x0 + available, x0 + kScratch, 0.0f);
        const int32_t end = s + std::min(length - s, kBlock);
        while (p < end && o < newLength)
        {
            const auto i = static_cast<int32_t>(p);
            const double f = p - i;
            const float* const x = x0 + (i - s);
            const double a = kPhases * f;
            const auto ca = static_cast<int32_t>(a);
            const double fa = a - ca;
            const double b = kPhases - a;
            const auto cb = static_cast<int32_t>(b);
            const double fb = b - cb;
            double y = KernelAt(table, ca, fa) * x[0];
            for (int32_t k = 0; k < kSideTaps; ++k)
                y += KernelAt(table, ca + kPhases * (k + 1), fa) * x[-1 - k] + KernelAt(table, cb + kPhases * k, fb) * x[1 + k];
            output[o++] = static_cast<float>(y);
            p += ratio; // repeated addition, as the walk is defined
        }
        std::memcpy(work, x0 + kBlock - kSideTaps, kSideTaps * sizeof(float));
    }
    // Rounding of the walk can leave the last outputs unreached: they repeat the last value.
    const float last = o > 0 ? output[o - 1] : 0.0f;
    std::fill(output + o, output + newLength, last);
}

/// Downsampling: the kernel stretched by the ratio, h(t / ratio) / ratio, so that its cutoff
/// lies at the same fraction of the target's Nyquist frequency as it does of the source's when
/// upsampling, and tones above the target's Nyquist frequency are filtered out before they can
/// fold back. Each output reads the 2 x 19.24 x ratio source samples around its position straight
/// from the source (zeros beyond its ends); the walk is the upsampling one.
void ResampleChannelSincDown(const float* source, int32_t length, float* output, int32_t newLength, double ratio)
{
    const double* const table = SincKernel().data();
    const double entriesPerSample = kPhases / ratio;
    const double reach = kKernelExtent * ratio;
    const double gain = 1.0 / ratio;
    double p = 0.0;
    for (int32_t o = 0; o < newLength; ++o)
    {
        const auto first = static_cast<int64_t>(std::max(0.0, std::ceil(p - reach)));
        const auto last = static_cast<int64_t>(std::min(static_cast<double>(length - 1), std::floor(p + reach)));
        double y = 0.0;
        for (int64_t n = first; n <= last; ++n)
        {
            const double a = std::fabs(p - static_cast<double>(n)) * entriesPerSample;
            const auto c = static_cast<int32_t>(a);
            if (c < kKernelSize - 1)
                y += KernelAt(table, c, a - c) * source[n];
        }
        output[o] = static_cast<float>(y * gain);
        p += ratio; // repeated addition, as the upsampling walk
    }
}

void ResampleChannelCubic(const float* source, int32_t length, float* output, int32_t newLength, double ratio)
{
    for (int32_t o = 0; o < newLength; o += kBlock)
    {
        const int32_t n = std::min(kBlock, newLength - o);
        YKernels::ResampleFixedPoint(output + o, n, source, length - 2, o * ratio, ratio);
    }
}

} // namespace

void YAudioBuffer::Resample(int32_t newLength, bool highQuality, bool scaleByRatio)
{
    const int32_t length = m_length;
    if (newLength == length)
        return;
    const double ratio = static_cast<double>(length) / newLength;
    const float gain = scaleByRatio ? static_cast<float>(ratio) : 1.0f;

    // 16-bit samples are read as floats (guards included); the result is floating point, in
    // storage of the same kind (heap or page-backed).
    YAudioBuffer floats;
    if (IsSixteenBit() && length > 0)
    {
        floats.Create(m_channelCount, m_sampleRate, length, false);
        for (int32_t c = 0; c < m_channels.Count(); ++c)
            CopySamples(c, -1, length + 4, floats.Channel(c) - 1);
    }
    YAudioBuffer resampled;
    resampled.SetStorageLayout(m_reserve, false);
    resampled.Create(m_channelCount, m_sampleRate, newLength, false);
    for (int32_t c = 0; c < m_channels.Count() && newLength > 0; ++c)
    {
        float* const out = resampled.Channel(c);
        const float* const in = floats.Length() > 0 ? floats.Channel(c) : m_channels[c];
        if (length <= 0)
            std::fill(out, out + newLength, 0.0f);
        else if (highQuality && ratio > 1.0)
            ResampleChannelSincDown(in, length, out, newLength, ratio);
        else if (highQuality)
            ResampleChannelSinc(in, length, out, newLength, ratio);
        else
            ResampleChannelCubic(in, length, out, newLength, ratio);
        if (scaleByRatio && std::fabs(gain - 1.0f) >= 1e-10f)
        {
            for (int32_t i = 0; i < newLength; ++i)
                out[i] *= gain;
        }
    }
    const int32_t sourceBits = m_sourceBits;
    TakeStorage(resampled);
    m_sourceBits = sourceBits;
    m_name.Clear();
}
