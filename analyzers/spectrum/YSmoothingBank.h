#pragma once

#include "kernels/spectral/YSmoothingKernel.h"
#include "foundation/containers/YFloatArray.h"
#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelopeCurve.h"

#include <cstdint>
#include <memory>

class YEnvelope;

/// Frequency-dependent smoothing of display spectra: a series of kernels of growing width, each
/// run over the whole spectrum, and per display bin the value interpolated between the two kernels
/// whose widths bracket the width the smoothing envelope ("SmoothnessEnv", 0 narrowest to 1
/// widest, squared) asks for there.
///
/// Display side, under the owner's lock; the bank's own lock guards its cached look-up curve.
class YSmoothingBank
{
public:
    YSmoothingBank();
    ~YSmoothingBank();
    YSmoothingBank(const YSmoothingBank&) = delete;
    YSmoothingBank& operator=(const YSmoothingBank&) = delete;

    /// The envelope that chooses the width per bin; not owned.
    void SetEnvelope(const YEnvelope* envelope) noexcept { m_envelope = envelope; }

    /// Rebuilds the kernels for the narrowest and widest width (nothing when both are unchanged):
    /// c = max(narrowest, 1), d = max(widest, c), g = ceil(log2(d / c)); g + 1 kernels of widths
    /// c + (d - c) j^2 / g^2, or for g = 0 one kernel of width c when c > 1, else none.
    void Set(double narrowest, double widest);
    /// Grows (kernels of width 1) or shrinks the kernel list.
    void Resize(int32_t count);

    /// Weighted-maximum smoothing of n values; in may be out.
    void ApplyMaximum(const float* in, float* out, int32_t n);
    /// Weighted-average smoothing of n values; in may be out.
    void ApplyAverage(const float* in, float* out, int32_t n, bool allowFft);

    int32_t KernelCount() const noexcept { return m_kernels.Count(); }
    YSmoothingKernel& Kernel(int32_t i) noexcept { return *m_kernels[i]; }
    double Narrowest() const noexcept { return m_narrowest; }
    double Widest() const noexcept { return m_widest; }
    /// The fractional kernel index of every bin of the last multi-kernel call.
    const float* KernelIndices() const noexcept { return m_indices.Data(); }

private:
    template <typename Operation> void Apply(const float* in, float* out, int32_t n, Operation operation);

    YSmallArray<std::unique_ptr<YSmoothingKernel>, 0> m_kernels;
    double m_widest = 0.0;
    double m_narrowest = 0.0;
    const YEnvelope* m_envelope = nullptr;
    YEnvelopeCurve m_curve;
    double m_endX = 0.0;
    YFloatArray m_indices;
    int32_t m_indicesLength = 0;
    YFloatArray m_temporaries;
    YCriticalSection m_lock;
};
