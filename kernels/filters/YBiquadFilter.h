#pragma once

#include "kernels/filters/YBiquadPairHolder.h"

#include <cstdint>
#include <memory>

struct YBiquadState;

/// One filter section, second- or first-order: its design parameters and five normalised
/// coefficients, y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + fb1 y[n-1] + fb2 y[n-2], that is
/// H(z) = (b0 + b1/z + b2/z^2) / (1 - fb1/z - fb2/z^2): the feedback coefficients are stored
/// negated so that every runner adds all five products. Owners read and write the coefficients
/// directly (identity: b0 = 1, the rest 0) and set m_changed after writing them, so that the
/// runners rebuild the block layout. A default section is all zeros and outputs silence.
/// The per-channel memory is a separate YBiquadState; the filter runner kernels (YKernels) run it.
class YBiquadFilter
{
public:
    /// Design types; 0 to 10 are the stored equalizer band types.
    static constexpr int32_t kPeak = 0;
    static constexpr int32_t kPeakAnalog = 1;
    static constexpr int32_t kLowShelf = 2;
    static constexpr int32_t kHighShelf = 3;
    static constexpr int32_t kLowPass = 4;
    static constexpr int32_t kHighPass = 5;
    static constexpr int32_t kLowPass6 = 6;
    static constexpr int32_t kHighPass6 = 7;
    static constexpr int32_t kBandPass = 8;
    static constexpr int32_t kNotch = 9;
    static constexpr int32_t kAllPass = 10;
    static constexpr int32_t kAllPassFirstOrder = 11;
    static constexpr int32_t kLowPass6Zero = 12;
    static constexpr int32_t kHighPass6Zero = 13;
    static constexpr int32_t kLowPass6Bilinear = 14;
    static constexpr int32_t kHighPass6Bilinear = 15;

    YBiquadFilter() = default;
    /// Copies the design and coefficients; the copy builds its own layout (changed is set) and
    /// owns no pair holder.
    YBiquadFilter(const YBiquadFilter& other);
    YBiquadFilter& operator=(const YBiquadFilter& other);
    /// Takes the design, coefficients and pair holder; the layout is rebuilt in place.
    YBiquadFilter(YBiquadFilter&& other) noexcept;
    YBiquadFilter& operator=(YBiquadFilter&& other) noexcept;
    ~YBiquadFilter();

    /// Designs the section: stores type, frequency, sample rate, q and w = 2 pi f / rate; designs
    /// the first-order types (6, 7, 11 to 15) itself and the others through ComputeCoefficients
    /// with A = 10^(gainDb/40). Throws YException "Invalid filter type." (code 2) for a type
    /// outside 0 to 15, after storing the parameters and leaving the coefficients as they were.
    void Set(int32_t type, double gainDb, double frequencyHz, double sampleRate, double q);

    /// Takes the design of other as Set would make it here: type, gain, frequency, sample rate, q,
    /// the cached w, cos(w) and alpha and the five coefficients, then sets changed. The section
    /// keeps its pair permission, pair holder and layout storage. Never allocates, never waits.
    void TakeDesign(const YBiquadFilter& other) noexcept;

    /// Recomputes the coefficients of a second-order type for the linear amplitude a from the
    /// cached cos(w) and alpha (no trigonometry except for type 1); sets changed first. Throws
    /// YException "Invalid filter type." (code 2) for types 6, 7 and outside 0 to 10.
    /// Audio thread safe for valid types: never allocates, never waits.
    void ComputeCoefficients(double a);

    /// The pair holder of this section with the product of this section and the next one,
    /// refreshed when the coefficients of either section are not those the product was made from
    /// (also when a section runner already rebuilt a section's layout and cleared its changed
    /// flag); the sections' own layouts are rebuilt with it when they changed. The first use of a holder zeroes both states (when
    /// given), since the pair's state means something else than two sections' states. Null when
    /// no holder was created at set-up: the caller then runs the sections singly.
    /// Audio thread; never allocates, never waits.
    YBiquadPairHolder* GetPairLayout(YBiquadFilter& second, YBiquadState* firstState, YBiquadState* secondState);

    /// Set-up of a cascade that may run in pairs: sets pairAllowed on the first section and
    /// creates the pair holder of every even section that has a successor. Allocates.
    static void AllowPairs(YBiquadFilter* sections, int32_t count);
    /// AllowPairs for sections given by an array of pointers.
    static void AllowPairs(YBiquadFilter* const* sections, int32_t count);

    /// Frees the pair holder (the sections then run singly).
    void ReleasePairHolder();

    /// Peak or shelf gain in dB (second-order types only).
    double m_gain = 0.0;
    /// Centre or corner frequency in Hz.
    double m_frequency = 0.0;
    /// Sample rate in Hz.
    double m_sampleRate = 0.0;
    /// Quality factor of the second-order types.
    double m_q = 0.0;
    double m_b0 = 0.0;
    /// Feedback coefficient of y[n-1], -a1/a0.
    double m_fb1 = 0.0;
    double m_b1 = 0.0;
    /// Feedback coefficient of y[n-2], -a2/a0.
    double m_fb2 = 0.0;
    double m_b2 = 0.0;
    /// 1 after every design; cleared when the block layout is rebuilt.
    uint8_t m_changed = 0;
    /// Lets a cascade that starts with this section run its sections in pairs.
    uint8_t m_pairAllowed = 0;
    /// Design type 0 to 15.
    int32_t m_type = 0;
    /// cos(w) and sin(w)/(2q), cached by the second-order design.
    double m_cosW = 0.0;
    double m_alpha = 0.0;
    /// 2 pi frequency / sampleRate, radians per sample.
    double m_w = 0.0;
    /// Block-recursion layout (six groups of four) for the vector runners.
    alignas(32) double m_layoutArea[24] = {};
    /// Start of the built layout inside m_layoutArea, or null.
    double* m_layout = nullptr;
    /// The pair holder owned by this section, or null.
    std::unique_ptr<YBiquadPairHolder> m_pairHolder;

private:
    void CopyDesign(const YBiquadFilter& other);
};
