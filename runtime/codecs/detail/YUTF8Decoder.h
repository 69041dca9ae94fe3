#pragma once

#include <cstdint>

namespace detail
{

/// Byte-by-byte UTF-8 decoding state, shared by buffer decoding and line reading.
struct YUTF8Decoder
{
    int32_t m_expected = 0; ///< continuation bytes still expected
    uint32_t m_value = 0;   ///< code point assembled so far

    /// True while a lead byte is expected.
    bool AtLead() const noexcept { return m_expected == 0; }

    /// Feeds one byte; stores the units it completes into out and returns their number (0 to 2).
    /// A lead byte 0 gives the unit 0. A byte that breaks a sequence gives U+0001 and is consumed.
    int32_t Feed(uint8_t byte, char16_t out[2]) noexcept
    {
        if (m_expected == 0)
        {
            if (byte < 0x80)
            {
                out[0] = byte;
                return 1;
            }
            if (byte >= 0xC0 && byte <= 0xDF)
                Start(1, byte & 0x1Fu);
            else if (byte >= 0xE0 && byte <= 0xEF)
                Start(2, byte & 0x0Fu);
            else if (byte >= 0xF0 && byte <= 0xF7)
                Start(3, byte & 0x07u);
            return 0; // continuation bytes without a lead, and F8-FF, are dropped
        }
        if (byte < 0x80 || byte > 0xBF)
        {
            m_expected = 0;
            out[0] = 1;
            return 1;
        }
        m_value = (m_value << 6) | (byte & 0x3Fu);
        if (--m_expected > 0)
            return 0;
        const uint32_t cp = m_value;
        if (cp == 0xFEFF)
            return 0; // byte-order marks vanish wherever they stand
        if (cp >= 0x10000)
        {
            out[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            return 2;
        }
        out[0] = static_cast<char16_t>(cp);
        return 1;
    }

private:
    void Start(int32_t continuation, uint32_t bits) noexcept
    {
        m_expected = continuation;
        m_value = bits;
    }
};

} // namespace detail
