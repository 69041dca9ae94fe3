#pragma once

#include <cstdint>

namespace detail
{

/// Byte-by-byte UTF-8 decoding state, shared by buffer decoding and line reading, by the rule of
/// `YUtf8::Decode`: each well-formed sequence gives its code point, and every other byte (one that
/// starts no sequence, a byte of an overlong form, of an encoded surrogate, of a code point beyond
/// U+10FFFF or of a raw-byte code point, of a sequence that is broken or cut off) gives its raw-byte
/// code point U+10FE00 + byte, which the UTF-8 encoder writes back as that byte. So no byte is lost
/// and none becomes another character: an overlong "/" stays two bytes and never a separator.
/// U+FEFF vanishes wherever it stands (a byte-order mark).
struct YUTF8Decoder
{
    /// Most units one byte can complete: three waiting bytes and itself, each as a raw-byte pair.
    static constexpr int32_t kMaxUnits = 8;

    /// True while no sequence is waiting for its continuation bytes.
    bool AtLead() const noexcept { return m_count == 0; }

    /// Feeds one byte; stores the units it completes into out and returns their number. A byte that
    /// breaks a sequence first gives the raw-byte code points of the waiting bytes, then counts as a
    /// byte of its own. A byte 0 gives the unit 0.
    int32_t Feed(uint8_t byte, char16_t out[kMaxUnits]) noexcept
    {
        if (m_count == 0)
            return Lead(byte, out);
        if (!Continues(byte))
        {
            const int32_t n = Finish(out);
            return n + Lead(byte, out + n);
        }
        m_bytes[m_count++] = byte;
        if (m_count < m_length)
            return 0;
        uint32_t c = m_bytes[0] & (0x7Fu >> m_length);
        for (int32_t k = 1; k < m_length; ++k)
            c = (c << 6) | (m_bytes[k] & 0x3Fu);
        // The raw-byte code points themselves stand for their bytes, so that those round-trip too.
        if (c > kRawByteBase && c <= kRawByteBase + 0xFF)
            return Finish(out);
        m_count = 0;
        if (c == 0xFEFF)
            return 0;
        if (c >= 0x10000)
        {
            out[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            return 2;
        }
        out[0] = static_cast<char16_t>(c);
        return 1;
    }

    /// Ends a waiting sequence (at the end of the data): the raw-byte code points of its bytes.
    int32_t Finish(char16_t out[kMaxUnits]) noexcept
    {
        int32_t n = 0;
        for (int32_t k = 0; k < m_count; ++k)
            n += Raw(m_bytes[k], out + n);
        m_count = 0;
        return n;
    }

private:
    static constexpr uint32_t kRawByteBase = 0x10FE00;

    static int32_t Raw(uint8_t byte, char16_t out[2]) noexcept
    {
        out[0] = 0xDBFF;
        out[1] = static_cast<char16_t>(0xDE00 + byte);
        return 2;
    }

    int32_t Lead(uint8_t byte, char16_t out[2]) noexcept
    {
        if (byte < 0x80)
        {
            out[0] = byte;
            return 1;
        }
        // C0, C1 and F5-FF start no well-formed sequence.
        m_length = byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3 : byte >= 0xF0 && byte <= 0xF4 ? 4 : 0;
        if (m_length == 0)
            return Raw(byte, out);
        m_bytes[0] = byte;
        m_count = 1;
        return 0;
    }

    /// True when byte may follow the waiting bytes: the second byte's range excludes the overlong
    /// forms, the surrogates and what lies beyond U+10FFFF.
    bool Continues(uint8_t byte) const noexcept
    {
        uint8_t low = 0x80, high = 0xBF;
        if (m_count == 1)
        {
            switch (m_bytes[0])
            {
            case 0xE0: low = 0xA0; break;
            case 0xED: high = 0x9F; break;
            case 0xF0: low = 0x90; break;
            case 0xF4: high = 0x8F; break;
            default: break;
            }
        }
        return byte >= low && byte <= high;
    }

    uint8_t m_bytes[4] = {};
    int32_t m_count = 0;  ///< bytes of the waiting sequence
    int32_t m_length = 0; ///< bytes the waiting sequence needs
};

} // namespace detail
