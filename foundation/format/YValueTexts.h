#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <initializer_list>

// The short texts shown to the user for one kind of value. Each function returns a new text and
// keeps no state. Magnitudes decide the form; whole numbers are rounded half to even.

/// Percent of a fraction (1.0 = 100 %): one decimal from 1 % up, two below ("1.2%", "0.12%").
YString FormatPercent(double fraction);
/// As `FormatPercent`, with '+' in front of positive values ("+50.0%").
YString FormatPercentSigned(double fraction);
/// Milliseconds of a time in seconds, with more decimals the shorter it is ("20 ms", "0.050 ms").
YString FormatTimeMs(double seconds);
/// Compact label of a time axis tick in whole milliseconds: "2 s", "1,5", or with shortForm
/// "250ms" for ticks that are not whole seconds.
YString FormatTimeTickMs(int32_t milliseconds, bool shortForm);
/// Decibels of a linear amplitude with the unit ("-6.02 dB"); "silence" below 1e-10.
YString AmplitudeToDecibelText(double amplitude);
/// Decibels of a linear amplitude without the unit; "-inf" below 1e-10.
YString AmplitudeToDecibelNumberText(double amplitude);
/// Frequency with "Hz" or, from 10 kHz, "kHz"; the decimals shrink as the value grows.
YString FrequencyToText(double hz);
/// One unit a typed number may carry: its ASCII name, case ignored ("" for a bare number), and the
/// factor that turns the typed number into the value's own unit.
struct YTypedUnit
{
    const char* name;
    double factor;
};

/// Reads a typed number and its unit: optional spaces, a decimal number ('.' or ',' as the point, an
/// optional exponent; or "inf", "infinity" with an optional sign), optional spaces, then nothing
/// else but one of units. True with the number times that unit's factor; false, number untouched,
/// for a text of any other form ("2 kHz" with "kHz" among units is 2 times its factor; "2 kHz"
/// without it, "nan", "abc" and "" are refused).
bool ReadTypedNumber(YStringRef text, std::initializer_list<YTypedUnit> units, double& number);
/// The number a typed or host text begins with, as `YString::ToDouble` reads it ("2,5 dB" is 2.5,
/// a word 0), but "nan", which names no value, is read as a word is: 0. The infinities stay.
double LeadingNumber(const YString& text);
/// A typed frequency in Hz: a number alone or with "Hz", "k" or "kHz" ("2.5 kHz" is 2500);
/// not-a-number for any other text.
double TextToFrequency(const YString& text);
/// Note name with octave of a MIDI note number (60 is "C4"); negative numbers give the empty text.
YString NoteNumberToText(int32_t note);
/// Name of the note nearest to a frequency ("A4" for 440 Hz); empty for frequencies of 0 or below.
YString FrequencyToNoteText(double hz);
/// Deviation from the nearest note in cents ("+20 cents"); empty for frequencies of 0 or below.
YString FrequencyToCentsText(double hz);
/// Nearest note and its deviation ("A4 (+20 cents)"); empty for frequencies of 0 or below.
YString FrequencyToNoteAndCentsText(double hz);
/// Pan position (-1 left .. +1 right): "center", "50% right", "25% left".
YString PanToText(double pan);
/// Phase as a fraction of a turn: degrees and percent ("90° (25.0%)").
YString PhaseToText(double turns);
