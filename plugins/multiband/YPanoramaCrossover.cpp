/*
 * Splits a stereo or mono signal into weighted shares, one per band, whose sum restores the input.
 * SetBands computes a weight pair for each band and, when the band count stays the same, keeps the
 * last pair and marks the band as ramping. ApplyBand and ApplyBandMono fetch their weights through
 * the private Weights, which uses up the mark, so a band is to be processed once per block by one
 * of the two.
 */
#include "plugins/multiband/YPanoramaCrossover.h"

#include <cmath>

namespace
{

template <class T> void Resize(YSmallArray<T, 8>& array, int32_t n)
{
    const int32_t old = array.Count();
    array.SetCount(n);
    // Only elements past the old count are zeroed. The others must survive, because SetBands still
    // copies them into the previous tables.
    for (int32_t i = old; i < n; ++i)
        array[i] = T{};
}

} // namespace

void YPanoramaCrossover::Reset() noexcept
{
    // SetBands raises its count to at least 1, so a stored 0 can never match and the next build
    // sets no ramp.
    m_bands = 0;
    for (int32_t i = 0; i < m_ramp.Count(); ++i)
        m_ramp[i] = 0;
}

void YPanoramaCrossover::SetBands(int32_t bands, const double* positions, bool midSide)
{
    if (bands < 1)
        bands = 1;
    Resize(m_ramp, bands);
    Resize(m_a, bands);
    Resize(m_b, bands);
    Resize(m_previousA, bands);
    Resize(m_previousB, bands);
    if (bands == m_bands)
        for (int32_t i = 0; i < bands; ++i)
        {
            m_ramp[i] = 1;
            m_previousA[i] = m_a[i];
            m_previousB[i] = m_b[i];
        }
    double sumA = 0.0;
    double sumB = 0.0;
    for (int32_t i = 0; i < bands; ++i)
    {
        // Before scaling, three bands at positions 0.25 and 0.75 get A = 1, 0.75, 0.25 and B =
        // 0.25, 0.75, 1. Both sums are 2, so Panorama ends with A = 0.5, 0.375, 0.125 and B =
        // 0.125, 0.375, 0.5.
        m_a[i] = i == 0 ? 1.0 : 1.0 - positions[i - 1];
        m_b[i] = i + 1 == bands ? 1.0 : positions[i];
        sumA += m_a[i];
        sumB += m_b[i];
    }
    const double v = midSide ? 0.5 : 1.0;
    for (int32_t i = 0; i < bands; ++i)
    {
        m_a[i] *= sumA != 0.0 ? v / sumA : 0.0;
        m_b[i] *= sumB != 0.0 ? v / sumB : 0.0;
    }
    m_bands = bands;
    m_midSide = midSide;
}

void YPanoramaCrossover::Weights(int32_t band, int32_t frames, double& a0, double& b0, double& da, double& db) noexcept
{
    a0 = m_a[band];
    b0 = m_b[band];
    da = 0.0;
    db = 0.0;
    if (m_ramp[band] != 0)
    {
        // The mark is cleared on the first fetch, so the next block starts exactly at the new
        // weights. The last sample of the ramp is one step short of them: from 0.5 to 0.3 over 4
        // frames gives 0.5, 0.45, 0.4, 0.35.
        m_ramp[band] = 0;
        a0 = m_previousA[band];
        b0 = m_previousB[band];
        da = (m_a[band] - a0) / frames;
        db = (m_b[band] - b0) / frames;
    }
}

void YPanoramaCrossover::ApplyBand(int32_t band, const float* leftIn, const float* rightIn, float* leftOut,
                                   float* rightOut, int32_t frames) noexcept
{
    // Returning before Weights leaves a pending ramp for the next real block and keeps zero frames
    // out of its division.
    if (frames <= 0 || band < 0 || band >= m_bands)
        return;
    double a0, b0, da, db;
    Weights(band, frames, a0, b0, da, db);
    for (int32_t i = 0; i < frames; ++i)
    {
        const double a = a0 + i * da;
        const double b = b0 + i * db;
        // Both inputs are read before either output is written, which is what makes in-place use
        // work.
        const double l = leftIn[i];
        const double r = rightIn[i];
        if (m_midSide)
        {
            // The sum is not halved here, since the Mid/Side weights already add up to 0.5. One
            // band with l = 0.8 and r = 0.2 gives m = 0.5 and s = 0.3, hence 0.8 and 0.2 again.
            const double m = (l + r) * a;
            const double s = (l - r) * b;
            leftOut[i] = static_cast<float>(m + s);
            rightOut[i] = static_cast<float>(m - s);
        }
        else
        {
            leftOut[i] = static_cast<float>(l * a);
            rightOut[i] = static_cast<float>(r * b);
        }
    }
}

void YPanoramaCrossover::ApplyBandMono(int32_t band, const float* input, float* output, int32_t frames) noexcept
{
    if (frames <= 0 || band < 0 || band >= m_bands)
        return;
    double a0, b0, da, db;
    Weights(band, frames, a0, b0, da, db);
    // With left = right = x: Panorama gives x A on the left and x B on the right, Mid/Side gives
    // mid (x + x) A and no side on both.
    const double w0 = m_midSide ? 2.0 * a0 : 0.5 * (a0 + b0);
    const double dw = m_midSide ? 2.0 * da : 0.5 * (da + db);
    for (int32_t i = 0; i < frames; ++i)
        output[i] = static_cast<float>(input[i] * (w0 + i * dw));
}
