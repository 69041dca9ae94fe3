#pragma once

#include "foundation/containers/YAlignedBuffer.h"
#include "foundation/containers/YSmallArray.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadState.h"

#include <cstdint>

/// The filter memories of one design on one channel: a state per section and the section count
/// they were last cleared for (a design whose section count changes starts from silence).
class YBandSectionStates
{
public:
    /// Gives the entry at least sections zeroed states and, when the section count differs from the
    /// one last cleared for, zeroes all of them. Set-up; allocates when it grows.
    void Prepare(int32_t sections);
    /// Whether Prepare ran for this section count (the runners then need no storage).
    bool IsReadyFor(int32_t sections) const noexcept { return m_clearedFor == sections && m_states.Count() >= sections; }
    /// Makes room for states of up to sections sections, so that Prepare up to it never
    /// allocates. Set-up; allocates.
    void Reserve(int32_t sections);
    /// Zeroes every state. Audio thread; never allocates, never waits.
    void Zero() noexcept;
    /// Silences the entry, its storage kept: every state zeroed and the cleared-for count 0, so
    /// that the next Prepare gives zeroed states without allocating. Never allocates, never waits.
    void Silence() noexcept;

    YBiquadState* Data() noexcept { return m_states.Data(); }
    int32_t Count() const noexcept { return m_states.Count(); }
    int32_t ClearedFor() const noexcept { return m_clearedFor; }

private:
    YSmallArray<YBiquadState, 1> m_states;
    int32_t m_clearedFor = 0;
};

/// A band of the level-dependent equalizer as a cascade of filter sections, each with a weight: the
/// share of the band's momentary gain in dB that the section follows when the gain moves. Every
/// peak or shelf section carries the share of the band's gain it is designed with, so the cascade
/// at a momentary gain g is the band's static design at g (a gain section of weight 0 is flat
/// while the gain moves). Designed from a designer shape (0 to 7 and 11 to 17), gain in dB,
/// frequency and sample rate in Hz, Q, width 0..1 and order; storage is reused from pass to pass.
class YBandDesign
{
public:
    /// Rows of the Butterworth section table: orders 2 to 20.
    static constexpr int32_t kButterworthRows = 10;
    /// Highest steepness of the steep shelf groups.
    static constexpr double kMaxSteepness = 10.0;

    /// Most sections a design of any shape, width or order has: two halves of two Butterworth
    /// groups (rows 8 and 9) for the band shelves.
    static constexpr int32_t kMaxSections = 38;
    /// Most sections a band-isolating design has: two halves of one Butterworth group (row 9).
    static constexpr int32_t kMaxIsolatingSections = 20;

    YBandDesign() = default;
    YBandDesign(const YBandDesign& other) = default;
    YBandDesign(YBandDesign&& other) noexcept = default;
    YBandDesign& operator=(YBandDesign&& other) noexcept = default;
    /// Copies the other design's shape, sections and weights into this design's storage, which
    /// grows only when it holds fewer sections than the other design uses.
    YBandDesign& operator=(const YBandDesign& other);

    /// Makes room for the given number of sections, so that no design pass needing no more
    /// allocates. Set-up; allocates.
    void Reserve(int32_t sections);

    /// Empties the design and stores the shape number (the storage stays).
    void Clear(int32_t shape) noexcept;

    /// Fills the design by the shape table; an unknown shape leaves it empty. Orders outside the
    /// Butterworth table are brought to its nearest row, steepness to 0..kMaxSteepness.
    void Design(int32_t shape, double gainDb, double frequency, double sampleRate, double q, double width,
                double order);

    /// Fills the design with the filter that passes only what the band changes (with complementary
    /// set, a low-pass or high-pass band gets the opposite filter: what the band removes).
    void DesignIsolating(int32_t shape, double gainDb, double frequency, double sampleRate, double q, double width,
                         double order, bool complementary);

    /// Appends one section designed by YBiquadFilter::Set and its weight.
    void AddSection(int32_t kind, double gainDb, double frequency, double sampleRate, double q, double weight);
    /// Appends one section for a steepness below 1, else one or two Butterworth groups.
    void AddSteepSections(int32_t kind, double gainDb, double frequency, double sampleRate, double steepness,
                          double weight);
    /// Appends the sections of Butterworth row row (row + 1 sections); with a gain kind each takes
    /// gain gainDb / (row + 1) and weight weight / (row + 1), otherwise gain 0 and weight 0.
    void AddButterworthSections(int32_t kind, double gainDb, double frequency, double sampleRate, int32_t row,
                                double weight);
    /// Replaces all sections by up to count shelves of the kind an octave apart from the frequency,
    /// ending below half the sample rate, each of gainDb and weight.
    void SetOctaveSections(int32_t kind, double gainDb, double weight, double frequency, double sampleRate,
                           int32_t count);
    /// Appends Butterworth row order, its first section's Q scaled by q x sqrt(2).
    void AddOrderSections(int32_t kind, double gainDb, double frequency, double sampleRate, double q, int32_t order,
                          double weight);

    /// Magnitude response in dB at omega (radians per sample); an empty design is 0 dB. Throws
    /// YException "Complex division by zero." for a pole on the unit circle. Never allocates.
    double ResponseDb(double omega) const;
    /// |H| of the design at omega. Never allocates.
    double Magnitude(double omega) const;
    /// |H| at omega of count sections in series (1 for none); throws as ResponseDb. Never allocates.
    static double CascadeMagnitude(const YBiquadFilter* sections, int32_t count, double omega);

    /// Filters n floats from src into dst (which may be src) through every section; an empty design
    /// writes nothing. The states must have been prepared for the section count (otherwise the block
    /// passes unfiltered). Audio thread; never allocates, never waits.
    void Process(YBandSectionStates& states, const float* src, float* dst, int32_t n) noexcept;

    /// Filters channelCount channels in place with the band's gain following gain (dB per sample):
    /// sections of the peak and shelf kinds are redesigned for every sample with the gain weight x
    /// gain[i] (coefficients shared by all channels), all other sections run as fixed filters; every
    /// output is limited to +-100000, and a section whose memory is no longer finite after the block
    /// restarts from silence, so a NaN or infinite sample costs only its own block. factor is
    /// scratch of n floats. Channels whose states are not prepared pass unfiltered.
    /// Audio thread; never allocates, never waits.
    void ProcessModulated(YBandSectionStates* const* states, float* const* channels, int32_t channelCount,
                          int32_t n, const float* gain, float* factor) noexcept;

    int32_t Shape() const noexcept { return m_shape; }
    /// Sections in use.
    int32_t SectionCount() const noexcept { return m_count; }
    YBiquadFilter& Section(int32_t i) noexcept { return m_sections[i]; }
    const YBiquadFilter& Section(int32_t i) const noexcept { return m_sections[i]; }
    double Weight(int32_t i) const noexcept { return m_weights[i]; }
    void SetWeight(int32_t i, double weight) noexcept { m_weights[i] = weight; }

    /// The section's gain depends on its design factor (peak, analogue-matched peak, shelves).
    static bool IsGainKind(int32_t kind) noexcept { return kind >= 0 && kind <= 3; }
    /// Section Q j (0 = highest) of Butterworth row row, to ten decimals.
    static double ButterworthQ(int32_t row, int32_t j) noexcept;

private:
    YBiquadFilter& AppendZeroSection(double weight);
    // Redesigns an octave slope of gainDb over the given octaves so that its response at omega is
    // about gainDb.
    void ScaleSlope(int32_t kind, double gainDb, double octaves, double first, double sampleRate, int32_t count,
                    double omega);

    int32_t m_shape = 0;
    int32_t m_count = 0;
    // Storage of every section made so far; the first m_count are in use.
    YSmallArray<YBiquadFilter, 0> m_sections;
    YAlignedBuffer<double> m_weights;
};
