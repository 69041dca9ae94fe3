// Texts to numbers and numbers to texts, always in the classic "C" convention: '.' is written as the
// decimal point; ',' is read as one too, so numbers typed in either convention are understood.
#include "foundation/text/YString.h"

#include "foundation/core/YException.h"
#include "platform/ClassicNumbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
constexpr char kDigits[] = "0123456789ABCDEF";

// Digits, padding and sign of the longest integer text: a width of up to 127 pad characters, or
// 64 binary digits, and the sign.
constexpr int kIntegerTextRoom = 130;

// The longest double text: 309 integer digits of the largest double, '.', 9 decimals, the sign;
// or 99 significant digits with an exponent.
constexpr int kDoubleTextRoom = 400;

// Number texts up to this many characters are narrowed on the stack; longer ones on the heap.
constexpr int kNarrowRoom = 128;

// Characters the classic conversion can read: white space, signs, digits, '.', the letters of
// exponents, hexadecimal digits, "inf", "infinity" and "nan(...)". Any other character ends the
// number, so the narrowed copy may stop there without changing the result.
bool CanBePartOfNumber(char16_t c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' ||
           c == '-' || c == '_' || c == '(' || c == ')' || c == ' ' || (c >= '\t' && c <= '\r');
}

// Number of leading characters of the text that the narrowed copy needs.
int32_t NumberPrefixLength(YStringRef text) noexcept
{
    int32_t n = 0;
    while (n < text.Length() && (CanBePartOfNumber(text[n]) || text[n] == ','))
        ++n;
    return n;
}

// Magnitude digits in the radix, padding and sign, written backwards from end; returns the
// first character. Width counts digits and padding, never the sign.
char16_t* WriteIntegerText(char16_t* end, uint64_t magnitude, bool negative, int radix, int width, char16_t pad)
{
    char16_t* p = end;
    do
    {
        *--p = static_cast<char16_t>(kDigits[magnitude % static_cast<unsigned>(radix)]);
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude != 0);
    while (end - p < width)
        *--p = pad;
    if (negative)
        *--p = '-';
    return p;
}

// Nearest integer, halves to the even neighbour, independent of the processor's rounding mode.
double RoundHalfEven(double value) noexcept
{
    // std::round takes halves away from zero; an exact half goes to the even neighbour instead.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value * 0.5);
    return std::round(value);
}
} // namespace

template <int32_t N>
void YBasicString<N>::FromInteger(int64_t value, uint8_t radix, int8_t width, const char16_t& pad)
{
    // Radixes outside 2..16 have no digits of their own; they are held to the nearest valid one.
    const int base = radix < 2 ? 2 : (radix > 16 ? 16 : radix);
    const bool negative = value < 0;
    // Unsigned negation keeps the most negative value exact.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char16_t buffer[kIntegerTextRoom];
    char16_t* const end = buffer + kIntegerTextRoom;
    const char16_t* first = WriteIntegerText(end, magnitude, negative, base, width, pad);
    const int32_t length = static_cast<int32_t>(end - first);
    Clear();
    SetLength(length);
    std::memcpy(WritableUnits(), first, static_cast<size_t>(length) * sizeof(char16_t));
    CommitLength(length);
}

template <int32_t N> void YBasicString<N>::FromDouble(double value, int8_t decimals)
{
    char buffer[kDoubleTextRoom];
    std::to_chars_result written;
    if (decimals <= 0)
    {
        // Negative decimal counts mean no decimals too.
        const double rounded = RoundHalfEven(value);
        if (rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max())
        {
            FromInteger(static_cast<int32_t>(rounded), 10, 0, u' ');
            return;
        }
        // Beyond 32 bits, and for infinities and not-a-number, the fixed form without decimals says
        // the same exactly, where the integer cannot hold it.
        written = std::to_chars(buffer, buffer + kDoubleTextRoom, rounded, std::chars_format::fixed, 0);
    }
    else if (decimals <= 9)
    {
        // Noise around zero such as -1e-9 reads as zero, never as a negative zero text.
        if (std::fabs(value) < 1e-6)
            value = 0.0;
        written = std::to_chars(buffer, buffer + kDoubleTextRoom, value, std::chars_format::fixed, decimals);
    }
    else
    {
        // Significant digits; more than 99 say nothing more about a double.
        const int digits = decimals > 99 ? 99 : decimals;
        written = std::to_chars(buffer, buffer + kDoubleTextRoom, value, std::chars_format::general, digits);
    }
    const int32_t length = static_cast<int32_t>(written.ptr - buffer);
    Clear();
    SetLength(length);
    char16_t* units = WritableUnits();
    for (int32_t i = 0; i < length; ++i)
        units[i] = static_cast<unsigned char>(buffer[i]);
    CommitLength(length);
}

template <int32_t N> double YBasicString<N>::ToDouble() const
{
    const YStringRef text = Ref();
    const int32_t length = NumberPrefixLength(text);
    if (text.IsNarrow() && std::memchr(text.Bytes(), ',', static_cast<size_t>(length)) == nullptr)
        return ClassicTextToDouble(text.Bytes());

    char local[kNarrowRoom];
    std::string heap;
    char* narrow = local;
    if (length >= kNarrowRoom)
    {
        heap.resize(static_cast<size_t>(length) + 1);
        narrow = heap.data();
    }
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        narrow[i] = c == ',' ? '.' : static_cast<char>(c);
    }
    narrow[length] = '\0';
    return ClassicTextToDouble(narrow);
}

int32_t HexDigitValue(const char16_t& c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    throw YException("Invalid character to be converted to a number.", YException::kGeneral);
}

template void YBasicString<60>::FromInteger(int64_t, uint8_t, int8_t, const char16_t&);
template void YBasicString<24>::FromInteger(int64_t, uint8_t, int8_t, const char16_t&);
template void YBasicString<4>::FromInteger(int64_t, uint8_t, int8_t, const char16_t&);
template void YBasicString<60>::FromDouble(double, int8_t);
template void YBasicString<24>::FromDouble(double, int8_t);
template void YBasicString<4>::FromDouble(double, int8_t);
template double YBasicString<60>::ToDouble() const;
template double YBasicString<24>::ToDouble() const;
template double YBasicString<4>::ToDouble() const;
