#pragma once

#include <cstdint>
#include <type_traits>

// The one reading of the placeholder grammar "{index[options]}", shared by the formatter, which
// fills placeholders, and the format parser, which captures the input that stands at them.

/// Options of one placeholder, in the form the formatter renders them.
struct YPlaceholderOptions
{
    /// Bit of 'x': integers in hexadecimal.
    static constexpr uint8_t kHexFlag = 1;
    /// Bit of '+': a plus sign in front of positive numbers.
    static constexpr uint8_t kPlusFlag = 2;

    uint8_t m_flags = 0;    ///< kHexFlag, kPlusFlag
    uint8_t m_width = 0;    ///< minimum digits and padding of integers
    uint8_t m_pad = ' ';    ///< ' ' or '0'
    uint8_t m_decimals = 4; ///< decimals of floating-point arguments
};

namespace YPlaceholderReader
{

/// Character i of a format of length units; 0 past the end, so that the end and a zero unit both
/// end the format. 8-bit formats read as bytes 0-255.
template <typename Char> char16_t At(const Char* format, int32_t length, int32_t i) noexcept
{
    return i < length ? static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(format[i])) : u'\0';
}

/// Reads an optional '-' and decimal digits from at most maxChars characters at i, advancing i
/// past them; no digits give 0.
template <typename Char> int32_t ReadNumber(const Char* format, int32_t length, int32_t& i, int32_t maxChars) noexcept
{
    int32_t used = 0;
    bool negative = false;
    if (used < maxChars && At(format, length, i) == '-')
    {
        negative = true;
        ++i;
        ++used;
    }
    int32_t value = 0;
    for (char16_t c = At(format, length, i); used < maxChars && c >= '0' && c <= '9'; c = At(format, length, i))
    {
        value = value * 10 + (c - '0');
        ++i;
        ++used;
    }
    return negative ? -value : value;
}

/// Reads the index of a placeholder whose '{' lies just before i: at most three characters
/// ('-' included), advancing i past them. The index may lie outside any table; callers check.
template <typename Char> int32_t ReadIndex(const Char* format, int32_t length, int32_t& i) noexcept
{
    return ReadNumber(format, length, i, 3);
}

/// Throws `YException` "Formatting string ends in an argument specification." (code 0).
[[noreturn]] void ThrowUnterminated();

/// Reads the options after the index up to and including the closing '}' into options (flags are
/// added to those already set; '.', '0' and ' ' each take a number of at most two characters;
/// other characters such as ':' are skipped) and returns the index just after the '}'. Throws as
/// `ThrowUnterminated` when the format ends first.
template <typename Char>
int32_t ReadOptions(const Char* format, int32_t length, int32_t i, YPlaceholderOptions& options)
{
    for (;;)
    {
        const char16_t c = At(format, length, i);
        if (c == 0)
            ThrowUnterminated();
        ++i;
        switch (c)
        {
        case '}':
            return i;
        case '+':
            options.m_flags |= YPlaceholderOptions::kPlusFlag;
            break;
        case 'x':
            options.m_flags |= YPlaceholderOptions::kHexFlag;
            break;
        case '.':
            options.m_decimals = static_cast<uint8_t>(ReadNumber(format, length, i, 2));
            break;
        case '0':
        case ' ':
            options.m_pad = static_cast<uint8_t>(c);
            options.m_width = static_cast<uint8_t>(ReadNumber(format, length, i, 2));
            break;
        default:
            break;
        }
    }
}

} // namespace YPlaceholderReader
