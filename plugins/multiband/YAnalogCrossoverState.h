#pragma once

#include "foundation/containers/YAlignedBuffer.h"
#include "kernels/filters/YBiquadState.h"

#include <array>
#include <cstdint>

/// The running IIR state of one channel through an analog crossover: one record of section states
/// per cascade application of every band, and the scratch buffer that carries a band's remainder
/// (or its all-pass history) from one band to the next within a block.
class YAnalogCrossoverState
{
public:
    /// Room for the states of a five-section cascade.
    struct Record
    {
        std::array<YBiquadState, 5> sections{};
    };

    static constexpr int32_t kMaxBands = 6;
    /// Records per band: up to 2 (N - 1) high- and low-pass applications and one all-pass.
    static constexpr int32_t kRecordsPerBand = 2 * kMaxBands;

    /// Zeroes every record when the band count differs from the last one. Audio thread; never
    /// allocates, never waits.
    void Prepare(int32_t bands) noexcept;
    /// Zeroes every record and forgets the band count. Never allocates.
    void Clear() noexcept;
    /// Sizes the scratch buffer for blocks of up to n frames. Set-up work; allocates.
    void Reserve(int32_t frames);

    /// Record `position` of band `band`.
    Record& At(int32_t band, int32_t position) noexcept { return m_records[band * kRecordsPerBand + position]; }
    /// The scratch buffer, grown to n frames when short (only then allocating).
    float* Scratch(int32_t frames);

private:
    std::array<Record, kMaxBands * kRecordsPerBand> m_records{};
    int32_t m_bands = 0;
    YAlignedBuffer<float> m_scratch;
};
