#pragma once

#include "foundation/format/YValueTexts.h"
#include "foundation/text/YString.h"

#include <cmath>

// The text forms of the modulators' value kinds, as policies of YValueKind.

/// A phase in turns shown as degrees with its percentage ("270° (75.0%)"); typed numbers are degrees.
struct YTextPhase
{
    static constexpr bool kOwnText = true;
    static YString Format(double turns) { return PhaseToText(turns); }
    static double Parse(const YString& text) { return text.ToDouble() / 360.0; }
};

/// An amplitude shown in decibels; typed numbers are decibels.
struct YTextVolume
{
    static constexpr bool kOwnText = true;
    static YString Format(double amplitude) { return AmplitudeToDecibelText(amplitude); }
    static double Parse(const YString& text) { return std::exp(text.ToDouble() * 0.11512925464970228); }
};

/// A frequency held as its decimal logarithm, shown in Hz or kHz; a typed frequency that is not above
/// 0 Hz is refused (not-a-number).
struct YTextFrequencyLog
{
    static constexpr bool kOwnText = true;
    static YString Format(double decades) { return FrequencyToText(std::exp(decades * 2.302585092994046)); }
    static double Parse(const YString& text)
    {
        const double hz = TextToFrequency(text);
        return hz > 0.0 ? std::log10(hz) : NAN;
    }
};
