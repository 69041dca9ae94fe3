/*
 * Converts parameter values to text and back without using the locale, so the decimal sign is a
 * point in both directions.
 */
#include "hosts/aax/YAAXValueDisplay.h"

#include <charconv>
#include <cmath>

std::unique_ptr<YAax::IDisplayDelegate> YAAXValueDisplay::Clone() const
{
    return std::make_unique<YAAXValueDisplay>();
}

bool YAAXValueDisplay::ValueToString(double value, std::string& text) const
{
    // Numbers in the classic form whatever the process locale.
    char buffer[400];
    // Infinities and NaN are shown as "0.000". The buffer holds the longest finite double: a sign,
    // 309 digits, the point and 3 decimals make 314 characters.
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(value) ? value : 0.0, std::chars_format::fixed, 3);
    text.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
    return true;
}

bool YAAXValueDisplay::ValueToStringWithMaxChars(double value, int32_t maxChars, std::string& text) const
{
    ValueToString(value, text);
    if (maxChars < 1)
    {
        text.clear();
        return true;
    }
    if (text.size() > static_cast<std::size_t>(maxChars))
        text.resize(static_cast<std::size_t>(maxChars));
    // "0.500" cut to 2 characters is "0.", which becomes "0"; cut to 3 it stays "0.5".
    if (text.size() == static_cast<std::size_t>(maxChars) && text.back() == '.')
        text.pop_back();
    return true;
}

bool YAAXValueDisplay::StringToValue(const std::string& text, double& value) const
{
    double parsed = 0.0;
    const char* first = text.data();
    const char* const last = first + text.size();
    while (first != last && (*first == ' ' || *first == '\t'))
        ++first;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand. It
    // stops at the first character that does not fit, so "0.5 x" reads as 0.5.
    if (first != last && *first == '+')
        ++first;
    const std::from_chars_result result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc())
    {
        value = 0.0;
        return false;
    }
    // Rounded to float precision, as the default values are when the adapter publishes its
    // parameters.
    value = static_cast<double>(static_cast<float>(parsed));
    return true;
}
