#include "foundation/format/YValueTexts.h"

#include "foundation/format/YFormatter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace
{

// 20 / ln(10): decibels of a natural logarithm.
constexpr double kDecibelsPerNeper = 8.685889638065037;
// 12 / ln(2): semitones of a natural logarithm.
constexpr double kSemitonesPerNeper = 17.31234049066756;
// Note numbers are shifted up by 100 octaves so that divisions and remainders of the notes of
// very low frequencies stay non-negative.
constexpr int32_t kNoteShift = 1200;

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

YString Lit(const char* text) { return YString::FromLiteral(text); }

YString Number(double value, int8_t decimals)
{
    YString text;
    text.FromDouble(value, decimals);
    return text;
}

YString WithUnit(double value, int8_t decimals, const char* unit)
{
    return YFormatter(Lit(unit)).Arg(Number(value, decimals).Ref()).GetResult();
}

// Nearest integer, held to the 32-bit range: a value object may hold any number its description
// gave, and converting one beyond the range would be undefined.
int32_t RoundToInt(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded > -2147483648.0))
        return std::isnan(rounded) ? 0 : -2147483647 - 1;
    return rounded < 2147483647.0 ? static_cast<int32_t>(rounded) : 2147483647;
}

// Shifted note number of a frequency, unrounded: 69 + 1200 at 440 Hz.
double ShiftedNote(double hz) { return std::log(hz / 440.0) * kSemitonesPerNeper + 69.0 + kNoteShift; }

YString NoteName(int32_t shiftedNote)
{
    return YFormatter(Lit("{0}{1}"))
        .Arg(Lit(kNoteNames[shiftedNote % 12]).Ref())
        .ArgInt(shiftedNote / 12 - 101)
        .GetResult();
}

} // namespace

YString FormatPercent(double fraction)
{
    const char* format = std::fabs(fraction) >= 0.01 ? "{0.1}%" : "{0.2}%";
    return YFormatter(Lit(format)).ArgDouble(fraction * 100.0).GetResult();
}

YString FormatPercentSigned(double fraction)
{
    const char* format = std::fabs(fraction) >= 0.01 ? "{0+.1}%" : "{0+.2}%";
    return YFormatter(Lit(format)).ArgDouble(fraction * 100.0).GetResult();
}

YString FormatTimeMs(double seconds)
{
    const double magnitude = std::fabs(seconds);
    const double ms = seconds * 1000.0;
    if (!(magnitude >= 1e-10))
        return Lit("0 ms");
    if (magnitude < 1e-4)
        return WithUnit(ms, 3, "{0} ms");
    if (magnitude < 0.001)
        return WithUnit(ms, 2, "{0} ms");
    if (magnitude < 0.01)
        return WithUnit(ms, 1, "{0} ms");
    return WithUnit(ms, 0, "{0} ms");
}

YString FormatTimeTickMs(int32_t milliseconds, bool shortForm)
{
    if (milliseconds == 0)
        return Lit("0 s");
    const bool wholeSeconds = milliseconds % 1000 == 0;
    if (shortForm && !wholeSeconds)
        return YFormatter(Lit("{0}ms")).ArgInt(milliseconds).GetResult();
    if (wholeSeconds)
        return YFormatter(Lit("{0} s")).ArgInt(milliseconds / 1000).GetResult();

    // The fraction in one to three digits, trailing zeros dropped: 1500 gives "1,5".
    int32_t fraction = std::abs(milliseconds % 1000);
    int32_t digits = 3;
    while (fraction % 10 == 0)
    {
        fraction /= 10;
        --digits;
    }
    YString fractionText;
    fractionText.FromInteger(fraction, 10, static_cast<int8_t>(digits), u'0');
    const char* format = milliseconds < 0 && milliseconds > -1000 ? "-{0},{1}" : "{0},{1}";
    return YFormatter(Lit(format)).ArgInt(milliseconds / 1000).Arg(fractionText.Ref()).GetResult();
}

YString AmplitudeToDecibelText(double amplitude)
{
    if (!(amplitude >= 1e-10))
        return Lit("silence");
    const double db = std::log(amplitude) * kDecibelsPerNeper;
    return WithUnit(db, std::fabs(db) >= 10.0 ? 1 : 2, "{0} dB");
}

YString AmplitudeToDecibelNumberText(double amplitude)
{
    if (!(amplitude >= 1e-10))
        return Lit("-inf");
    const double db = std::log(amplitude) * kDecibelsPerNeper;
    return Number(db, std::fabs(db) >= 10.0 ? 1 : 2);
}

YString FrequencyToText(double hz)
{
    const double magnitude = std::fabs(hz);
    if (!(magnitude >= 9.9999e-6))
        return Lit("0 Hz");
    if (magnitude < 0.9999999999)
        return WithUnit(hz, 4, "{0} Hz");
    if (magnitude < 9.9999999999)
        return WithUnit(hz, 3, "{0} Hz");
    if (magnitude < 99.9999999999)
        return WithUnit(hz, 2, "{0} Hz");
    if (magnitude < 999.9999999999)
        return WithUnit(hz, 1, "{0} Hz");
    if (magnitude < 9999.9999999999)
        return WithUnit(hz, 0, "{0} Hz");
    return WithUnit(hz / 1000.0, 1, "{0} kHz");
}

namespace
{

bool IsDigit(char16_t c) noexcept
{
    return c >= u'0' && c <= u'9';
}

bool IsSpace(char16_t c) noexcept
{
    return c == u' ' || c == u'\t' || c == 0x00A0;
}

// Whether text[first..end) is name, ASCII case ignored.
bool IsUnit(YStringRef text, int32_t first, int32_t end, const char* name) noexcept
{
    int32_t i = first;
    for (; *name != 0; ++name, ++i)
    {
        if (i >= end)
            return false;
        const char16_t c = text[i];
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        const char n = *name >= 'A' && *name <= 'Z' ? static_cast<char>(*name + 32) : *name;
        if (lower != static_cast<unsigned char>(n))
            return false;
    }
    return i == end;
}

bool IsLetter(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The unit that follows a number at index i: true with the unit's factor in factor.
bool ReadUnit(YStringRef text, int32_t i, std::initializer_list<YTypedUnit> units, double& factor)
{
    const int32_t length = text.Length();
    while (i < length && IsSpace(text[i]))
        ++i;
    int32_t end = length;
    while (end > i && IsSpace(text[end - 1]))
        --end;
    for (const YTypedUnit& unit : units)
        if (IsUnit(text, i, end, unit.name))
        {
            factor = unit.factor;
            return true;
        }
    return false;
}

// The typed decimal number (an optional '-', digits with '.' or ',', an optional exponent) times
// factor. A power of ten moves the number's exponent instead of multiplying, so the result is the
// nearest number to the typed one scaled ("70 %" is 0.7 and "0.7 %" 0.007, where 70 x 0.01 and
// 0.7 / 100 each land one step off).
double ScaledNumber(std::u16string typed, double factor)
{
    const int32_t power = static_cast<int32_t>(std::lround(std::log10(factor)));
    if (power == 0 || std::pow(10.0, power) != factor)
        return YString(std::u16string_view(typed)).ToDouble() * factor;
    int32_t exponent = 0;
    const std::size_t e = typed.find_first_of(u"eE");
    if (e != std::u16string::npos)
    {
        exponent = static_cast<int32_t>(std::clamp(YString(std::u16string_view(typed).substr(e + 1)).ToDouble(), -1e6, 1e6));
        typed.resize(e);
    }
    const std::string shifted = std::to_string(exponent + power);
    typed.push_back(u'e');
    typed.append(shifted.begin(), shifted.end());
    return YString(std::u16string_view(typed)).ToDouble();
}

} // namespace

bool ReadTypedNumber(YStringRef text, std::initializer_list<YTypedUnit> units, double& number)
{
    const int32_t length = text.Length();
    int32_t i = 0;
    while (i < length && IsSpace(text[i]))
        ++i;
    const int32_t start = i;
    if (i < length && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    // The words of the infinities, which name the ends of a range; "nan" names no value and is
    // refused as any other word is.
    for (const char* word : {"infinity", "inf"})
    {
        const int32_t n = static_cast<int32_t>(std::char_traits<char>::length(word));
        if (i + n <= length && IsUnit(text, i, i + n, word) && (i + n == length || !IsLetter(text[i + n])))
        {
            const bool negative = i > start && text[start] == u'-';
            double factor = 1.0;
            if (!ReadUnit(text, i + n, units, factor))
                return false;
            number = (negative ? -INFINITY : INFINITY) * factor;
            return true;
        }
    }
    int32_t digits = 0;
    for (; i < length && IsDigit(text[i]); ++i)
        ++digits;
    if (i < length && (text[i] == u'.' || text[i] == u','))
        for (++i; i < length && IsDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    // An exponent only with its digits: "2e" leaves the 'e' to the unit.
    if (i < length && (text[i] == u'e' || text[i] == u'E'))
    {
        int32_t k = i + 1;
        if (k < length && (text[k] == u'-' || text[k] == u'+'))
            ++k;
        if (k < length && IsDigit(text[k]))
        {
            while (k < length && IsDigit(text[k]))
                ++k;
            i = k;
        }
    }
    std::u16string digitsText;
    for (int32_t k = start; k < i; ++k)
        if (text[k] != u'+')
            digitsText.push_back(text[k]);
    double factor = 1.0;
    if (!ReadUnit(text, i, units, factor))
        return false;
    number = ScaledNumber(std::move(digitsText), factor);
    return true;
}

double LeadingNumber(const YString& text)
{
    const double number = text.ToDouble();
    return std::isnan(number) ? 0.0 : number;
}

double TextToFrequency(const YString& text)
{
    double hz = 0.0;
    return ReadTypedNumber(text, {{"", 1.0}, {"Hz", 1.0}, {"k", 1000.0}, {"kHz", 1000.0}}, hz) ? hz : NAN;
}

YString NoteNumberToText(int32_t note)
{
    if (note < 0)
        return YString();
    return NoteName(note + kNoteShift);
}

YString FrequencyToNoteText(double hz)
{
    if (!(hz > 0.0))
        return YString();
    const double shifted = ShiftedNote(hz);
    if (!(shifted >= -0.5))
        return YString();
    return NoteName(RoundToInt(shifted));
}

namespace
{

// Nearest shifted note and the deviation from it in whole cents, or false for frequencies
// without a note.
bool NoteAndCents(double hz, int32_t& note, int32_t& cents)
{
    if (!(hz > 0.0))
        return false;
    const double shifted = ShiftedNote(hz);
    if (!(shifted >= -0.5))
        return false;
    note = RoundToInt(shifted);
    if (note < 0)
        return false;
    cents = RoundToInt((shifted - note) * 100.0);
    return true;
}

} // namespace

YString FrequencyToCentsText(double hz)
{
    int32_t note = 0;
    int32_t cents = 0;
    if (!NoteAndCents(hz, note, cents))
        return YString();
    return YFormatter(Lit("{0+} cents")).ArgInt(cents).GetResult();
}

YString FrequencyToNoteAndCentsText(double hz)
{
    int32_t note = 0;
    int32_t cents = 0;
    if (!NoteAndCents(hz, note, cents))
        return YString();
    return YFormatter(Lit("{0}{1} ({2+} cents)"))
        .Arg(Lit(kNoteNames[note % 12]).Ref())
        .ArgInt(note / 12 - 101)
        .ArgInt(cents)
        .GetResult();
}

YString PanToText(double pan)
{
    if (!(std::fabs(pan) >= 1e-10))
        return Lit("center");
    if (pan > 0.0)
        return YFormatter(Lit("{0}% right")).ArgInt(RoundToInt(pan * 100.0)).GetResult();
    return YFormatter(Lit("{0}% left")).ArgInt(RoundToInt(-pan * 100.0)).GetResult();
}

YString PhaseToText(double turns)
{
    static const char16_t kDegree[] = u"\u00B0";
    const YString degree(kDegree);
    if (!(std::fabs(turns) >= 1e-10))
        return YFormatter(Lit("0{0} (0%)")).Arg(degree.Ref()).GetResult();
    return YFormatter(Lit("{0}{1} ({2.1}%)"))
        .ArgInt(RoundToInt(360.0 * turns))
        .Arg(degree.Ref())
        .ArgDouble(turns * 100.0)
        .GetResult();
}
