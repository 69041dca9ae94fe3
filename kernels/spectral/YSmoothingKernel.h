#pragma once

#include "foundation/containers/YFloatArray.h"
#include "kernels/spectral/YFFT.h"

#include <cstdint>

/// One smoothing window over a display spectrum: 2d + 1 symmetric weights summing to 1, from a
/// Gaussian-like shape (flatness 0) to a flat one (flatness 1), applied as a weighted sliding
/// maximum or a weighted sliding average (wide windows through the FFT), over a spectrum whose ends
/// are padded with copies of its first and last values, or over one period of a periodic shape.
///
/// Not synchronised; the owner's lock guards it. Set to a width wider than any before and the first
/// use of a length allocate.
class YSmoothingKernel
{
public:
    /// Half-widths from which the average convolves through the FFT.
    static constexpr int32_t kFftHalfWidth = 31;

    YSmoothingKernel();
    YSmoothingKernel(const YSmoothingKernel&) = delete;
    YSmoothingKernel& operator=(const YSmoothingKernel&) = delete;

    /// Rebuilds the weights for width w and flatness b (nothing when both are unchanged within
    /// 1e-10): d = ceil(w) (below 1 the old weights stay), weight exp(-(2k / w)^2) at distance k,
    /// mixed towards 1 by the flatness, normalised to sum 1.
    void Set(double width, double flatness);
    /// out[i] = total x the largest weighted value around i: a single peak keeps its height and
    /// spreads with the window's shape. in may be out. Half-widths of 1 or less copy.
    void ApplyMaximum(const float* in, float* out, int32_t n);
    /// out[i] = the weighted sum around i; with allowFft, half-widths of 31 or more convolve through
    /// the FFT. in may be out. Half-widths of 1 or less copy.
    void ApplyAverage(const float* in, float* out, int32_t n, bool allowFft);
    /// The weighted average over one period of n values: dst[i] = sum of weight[k] x in[(i + k) mod n]
    /// for k in -d..d, through the FFT as ApplyAverage. in may be out. Half-widths of 1 or less copy.
    void ApplyCircular(const float* in, float* out, int32_t n, bool allowFft);
    /// Sizes the padded buffer for n values (the next power of two of n + 2d with the FFT, whose
    /// kernel spectrum is then prepared) and returns its length.
    int32_t PrepareConvolution(int32_t n, bool useFft);

    int32_t HalfWidth() const noexcept { return m_halfWidth; }
    double Width() const noexcept { return m_width; }
    double Flatness() const noexcept { return m_flatness; }
    /// The 2d + 1 weights.
    const float* Weights() const noexcept { return m_weights.Data(); }
    int32_t WeightCount() const noexcept { return m_halfWidth > 0 ? 2 * m_halfWidth + 1 : 0; }
    /// Sum of the weights before normalisation.
    double Total() const noexcept { return m_total; }

private:
    /// Nothing to smooth (no values, or a half-width of 1 or less): copies in to out; true then.
    bool CopiesOnly(const float* in, float* out, int32_t n) const noexcept;
    /// Edge padding: copies of the first and last values around the n values.
    void Pad(const float* in, int32_t n, float* padded, int32_t length) const noexcept;
    /// Circular padding: the values continued periodically on both sides.
    void PadCircular(const float* in, int32_t n, float* padded, int32_t length) const noexcept;
    /// The weighted sum of the padded values into out (directly, or through the FFT for a padded
    /// length that PrepareConvolution sized).
    void Convolve(float* out, int32_t n, bool useFft, int32_t length) noexcept;

    int32_t m_halfWidth = 0;
    double m_width = 0.0;
    double m_flatness = 0.0;
    YFloatArray m_weights;
    YFloatArray m_padded;
    YFFT m_fft;
    YFloatArray m_kernelSpectrum;
    // Length the kernel spectrum was prepared for (0: none).
    int32_t m_spectrumLength = 0;
    double m_total = 0.0;
};
