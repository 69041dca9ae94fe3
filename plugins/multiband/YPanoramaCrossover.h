#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

/// The "Panorama" and "Mid/Side" crossovers: each band takes a weighted share of the left and
/// right (or mid and side) signal. The weights of all bands add up to 1 (Panorama) or 0.5 each
/// (Mid/Side, whose bands rebuild left = mid + side and right = mid - side), so bands that leave
/// their share unchanged add up to the input.
class YPanoramaCrossover
{
public:
    /// Weight tables for bands bands from the normalised band-limit positions x (bands - 1 of
    /// them, 0..1). With an unchanged band count every band ramps from the last tables to the new
    /// ones over its next block. Set-up; never allocates for up to eight bands.
    void SetBands(int32_t bands, const double* positions, bool midSide);
    /// Forgets the built band count and the pending ramps (the next build does not ramp).
    void Reset() noexcept;

    /// Applies band b's weights to a channel pair (in place allowed). Audio thread; never
    /// allocates, never waits.
    void ApplyBand(int32_t band, const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
                   int32_t frames) noexcept;
    /// Applies band b's share to a single channel (in place allowed): the share a centred signal
    /// gets in stereo, the mean of the left and right weights for Panorama and twice the mid
    /// weight for Mid/Side (no side), so the bands of a mono signal add up to it. Ramps as
    /// ApplyBand does. Audio thread; never allocates, never waits.
    void ApplyBandMono(int32_t band, const float* input, float* output, int32_t frames) noexcept;

    int32_t BandCount() const noexcept { return m_bands; }
    bool MidSide() const noexcept { return m_midSide; }
    double A(int32_t band) const noexcept { return m_a[band]; }
    double B(int32_t band) const noexcept { return m_b[band]; }
    bool Ramping(int32_t band) const noexcept { return m_ramp[band] != 0; }

private:
    /// Band b's weights at the block start and their steps per sample; a pending ramp is taken.
    void Weights(int32_t band, int32_t frames, double& a0, double& b0, double& da, double& db) noexcept;

    int32_t m_bands = 0;
    bool m_midSide = false;
    YSmallArray<uint8_t, 8> m_ramp;
    YSmallArray<double, 8> m_a;
    YSmallArray<double, 8> m_b;
    YSmallArray<double, 8> m_previousA;
    YSmallArray<double, 8> m_previousB;
};
