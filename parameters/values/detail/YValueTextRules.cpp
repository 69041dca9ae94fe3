#include "parameters/values/detail/YValueTextRules.h"

#include "foundation/format/YFormatParser.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace YValueTextRules
{
YString FormatDouble(YStringRef format, double number)
{
    if (format.Length() == 0)
    {
        YString text;
        text.FromDouble(number, 4);
        return text;
    }
    return YFormatter(format).ArgDouble(number).GetResult();
}

YString FormatInteger(YStringRef format, int64_t number)
{
    if (format.Length() == 0)
    {
        YString text;
        text.FromInteger(number, 10, 0, u' ');
        return text;
    }
    return YFormatter(format).ArgInt(number).GetResult();
}

namespace
{
// The parser leaves a variable untouched for a field it did not meet. Reading the first two fields
// twice, with two different pre-loads, tells met fields (the same bits both times) from missed
// ones, which is how many fields the text filled.
template <typename T> bool SameBits(T a, T b) noexcept
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename T, typename Read> bool ReadSingle(const YString& format, YStringRef text, T& number, Read read)
{
    T first[2] = {T(0), T(0)};
    T second[2] = {T(1), T(1)};
    {
        YFormatParser parser(format, text);
        read(parser, first[0]);
        read(parser, first[1]);
    }
    {
        YFormatParser parser(format, text);
        read(parser, second[0]);
        read(parser, second[1]);
    }
    const bool firstMet = SameBits(first[0], second[0]);
    const bool secondMet = SameBits(first[1], second[1]);
    if (!firstMet || secondMet)
        return false;
    number = first[0];
    return true;
}
} // namespace

bool ReadSingleDouble(const YString& format, YStringRef text, double& number)
{
    // A field that reads as not-a-number ("nan") names no value: refused as a word is.
    double read = 0.0;
    if (!ReadSingle(format, text, read, [](YFormatParser& p, double& v) { p.GetDouble(v); }) || std::isnan(read))
        return false;
    number = read;
    return true;
}

bool ReadSingleInt(const YString& format, YStringRef text, int32_t& number)
{
    return ReadSingle(format, text, number, [](YFormatParser& p, int32_t& v) { p.GetInt(v); });
}

bool ReadSingleChar(const YString& format, YStringRef text, int8_t& number)
{
    return ReadSingle(format, text, number, [](YFormatParser& p, int8_t& v) { p.GetChar(v); });
}

bool ReadSingleShort(const YString& format, YStringRef text, int16_t& number)
{
    return ReadSingle(format, text, number, [](YFormatParser& p, int16_t& v) { p.GetShort(v); });
}

bool ReadSingleUInt64(const YString& format, YStringRef text, uint64_t& number)
{
    return ReadSingle(format, text, number, [](YFormatParser& p, uint64_t& v) { p.GetUInt64(v); });
}

int64_t ReadDecimalInteger64(YStringRef text)
{
    int32_t i = 0;
    const int32_t length = text.Length();
    bool negative = false;
    if (i < length && text[i] == u'-')
    {
        negative = true;
        ++i;
    }
    // Beyond the 64-bit range the number is held at its end; more digits change nothing.
    constexpr uint64_t kLimit = uint64_t{1} << 63;
    uint64_t magnitude = 0;
    for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i)
    {
        const uint64_t digit = static_cast<uint64_t>(text[i] - u'0');
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
    }
    if (negative)
        return magnitude >= kLimit ? INT64_MIN : -static_cast<int64_t>(magnitude);
    return magnitude >= kLimit ? INT64_MAX : static_cast<int64_t>(magnitude);
}

int32_t ReadDecimalInteger(YStringRef text)
{
    int32_t i = 0;
    const int32_t length = text.Length();
    bool negative = false;
    if (i < length && text[i] == u'-')
    {
        negative = true;
        ++i;
    }
    int64_t magnitude = 0;
    for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i)
    {
        magnitude = magnitude * 10 + (text[i] - u'0');
        // Beyond the 32-bit range the number is held at its end; more digits change nothing.
        magnitude = std::min<int64_t>(magnitude, int64_t{1} << 32);
    }
    const int64_t signedNumber = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(signedNumber, INT32_MIN, INT32_MAX));
}

bool EqualNoCase(YStringRef a, YStringRef b)
{
    return a.Length() == b.Length() && CompareNoCase(a, b) == 0;
}
} // namespace YValueTextRules
