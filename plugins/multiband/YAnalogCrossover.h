#pragma once

#include "kernels/filters/YBiquadFilter.h"
#include "plugins/multiband/YAnalogCrossoverState.h"

#include <array>
#include <cstdint>

/// The IIR design of the "Analog" crossovers: per crossover point a high-pass, a low-pass and an
/// all-pass cascade of up to five sections, chosen by the analog mode:
///
/// - modes 0 and 1 ("6dB/oct A", "6dB/oct B"): first-order complementary pairs run serially, each
///   band taking the previous band's high-passed remainder, so the bands add up to the input;
/// - mode 2 ("12dB/oct"): second-order sections of Q 0.5 applied once, first-order all-passes;
/// - modes 3 to 7 ("24dB/oct" to "120dB/oct"): Butterworth cascades of 1 to 5 sections applied
///   twice (Linkwitz-Riley), all-passes of the same Q.
///
/// In modes 2 to 7 band b is AP_0 .. AP_{b-2} HP_{b-1} LP_b .. LP_{N-2}, so the bands add up to an
/// all-pass. In mode 2 the odd bands are negated: a second-order low-pass of Q 0.5 minus its
/// high-pass is a first-order all-pass, the negative of the design's first-order all-pass section.
class YAnalogCrossover
{
public:
    static constexpr int32_t kMaxBands = YAnalogCrossoverState::kMaxBands;
    static constexpr int32_t kMaxSections = 5;
    static constexpr int32_t kModeCount = 8;

    /// Up to five sections and the count that take part.
    struct Cascade
    {
        std::array<YBiquadFilter, kMaxSections> sections{};
        int32_t count = kMaxSections;
    };

    /// Sets the cascades for bands (1 to 6) bands with the given bands - 1 crossover frequencies in
    /// Hz, the sample rate and the analog mode (0 to 7). Throws YException for a band count or
    /// mode out of range. Set-up work; never allocates.
    void Design(int32_t bands, const double* frequencies, double sampleRate, int32_t mode);

    /// Runs band `band`'s chain over one channel with its state. Bands of one block must be run in
    /// ascending order, band 0 first, since the scratch of the state carries the remainder.
    /// Audio thread; never allocates once the state's scratch covers the block, never waits.
    void ProcessBand(YAnalogCrossoverState& state, int32_t band, const float* input, float* output, int32_t frames);

    /// The all-passes of every crossover point in a row (modes 2 to 7), for a channel that is not
    /// split but must keep the phase of the split ones; the channel's state is its own (records
    /// of band j hold point j). Modes 0 and 1 leave the samples. Audio thread; never allocates,
    /// never waits.
    void ProcessAllPasses(YAnalogCrossoverState& state, float* samples, int32_t frames);

    /// Band `band`'s high- and low-pass chain without the all-passes (its magnitude), negated as
    /// ProcessBand negates it, from a fresh state prepared for the design's band count. Modes 2 to 7.
    void RenderBandForDesign(YAnalogCrossoverState& state, int32_t band, const float* input, float* output,
                             int32_t frames);

    int32_t BandCount() const noexcept { return m_bands; }
    int32_t Mode() const noexcept { return m_mode; }
    const Cascade& HighPass(int32_t point) const noexcept { return m_highPass[point]; }
    const Cascade& LowPass(int32_t point) const noexcept { return m_lowPass[point]; }
    const Cascade& AllPass(int32_t point) const noexcept { return m_allPass[point]; }

    /// Butterworth section Q of section k (0-based) of an n-section cascade (order 2n), n = 1 to 5.
    static double ButterworthQ(int32_t sections, int32_t k) noexcept;

private:
    void RunChain(YAnalogCrossoverState& state, int32_t band, const float* input, float* output, int32_t frames);
    static void Apply(Cascade& cascade, YAnalogCrossoverState::Record& record, const float* src, float* dst,
                      int32_t frames);

    int32_t m_bands = 0;
    std::array<Cascade, kMaxBands - 1> m_highPass{};
    std::array<Cascade, kMaxBands - 1> m_lowPass{};
    std::array<Cascade, kMaxBands - 1> m_allPass{};
    int32_t m_mode = 0;
};
