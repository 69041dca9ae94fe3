/*
 * Compares texts in two stages: first as squeezed words, then as a leading number plus unit. Both
 * sides go through the same parser, but the test is not symmetric: only the shown text sets the
 * precision and the unit that must be met. No state is kept between calls.
 */
#include "tools/render/YValueText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace
{

/// The text without spaces, lower case.
std::string Squeezed(const std::string& text)
{
    std::string out;
    for (const char c : YValueText::Lower(text))
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

/// A number at the start of a text, the count of its decimals and the rest (its unit).
struct LeadingNumber
{
    bool found = false;
    double value = 0.0;
    int32_t decimals = 0;
    std::string unit;
};

LeadingNumber ReadLeadingNumber(const std::string& text)
{
    LeadingNumber number;
    const std::string trimmed = YValueText::Trim(text);
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // std::from_chars rejects a leading plus sign, so "+3 dB" would otherwise not count as a
    // number.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, number.value);
    // from_chars also reads "inf" and "nan"; these stay not found and can match only as words.
    if (error != std::errc() || !std::isfinite(number.value))
        return number;
    number.found = true;
    const char* dot = std::find(begin, stop, '.');
    number.decimals = dot == stop ? 0 : static_cast<int32_t>(stop - dot - 1);
    number.unit = Squeezed(std::string(stop, end));
    return number;
}

} // namespace

bool YValueText::Means(const std::string& given, const std::string& shown)
{
    if (Squeezed(given) == Squeezed(shown))
        return true;
    const LeadingNumber a = ReadLeadingNumber(given);
    const LeadingNumber b = ReadLeadingNumber(shown);
    if (!a.found || !b.found)
        return false;
    // Half a unit of the last digit shown: what the shown text rounds away.
    const double tolerance = 0.5 * std::pow(10.0, -b.decimals) + 1e-9 * std::fabs(b.value);
    if ((a.unit.empty() || a.unit == b.unit) && std::fabs(a.value - b.value) <= tolerance)
        return true;
    // Units are already lower case here, so "K" counts too. Given "1234 Hz" and shown "1.2 kHz",
    // the tolerance 0.05 becomes 50, and 34 off 1200 passes.
    if (!b.unit.empty() && b.unit[0] == 'k')
    {
        const std::string base = b.unit.substr(1);
        if ((a.unit.empty() || a.unit == base) && std::fabs(a.value - 1000.0 * b.value) <= 1000.0 * tolerance)
            return true;
    }
    return false;
}

std::string YValueText::Lower(std::string text)
{
    // Taking unsigned char matters: std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string YValueText::Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // Blank text must stop here, as substr throws when started at npos.
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}
