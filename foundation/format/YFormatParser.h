#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// Reads the fields of a text back by a format of the formatter's placeholder grammar: the part of
/// the input that stands at each placeholder is captured, and the getters then read the captured
/// fields as numbers in placeholder-index order.
///
///     int32_t width = 0, height = 0;
///     YFormatParser(YString::FromLiteral("{0},{1}"), text).GetInt(width).GetInt(height);
///
/// Matching is forgiving: it stops quietly at the first mismatch and the fields captured up to
/// there stay readable; a getter for a field that was not met leaves its variable unchanged, so
/// callers pre-load their variables with defaults. Widths in the format play no part in matching:
/// a field ends at the format character that follows its placeholder, or, when that is a blank or
/// control character or the end of the format, at the first blank or control character.
/// A parser is a short-lived value on the caller's stack.
class YFormatParser
{
public:
    /// Number of placeholder indexes, 0 to 31. Placeholders with other indexes still consume their
    /// field of the input but capture nothing.
    static constexpr int32_t kSlotCount = 32;

    /// Copies the input and matches it against the format. Throws `YException` "Formatting string
    /// ends in an argument specification." (code 0) when matching reaches a placeholder that the
    /// format ends inside.
    YFormatParser(YString format, YStringRef input);
    /// Releases the captured texts and the input copy.
    ~YFormatParser();

    YFormatParser(const YFormatParser&) = delete;
    YFormatParser& operator=(const YFormatParser&) = delete;

    /// Reads the next field as an unsigned 64-bit integer (hexadecimal when its placeholder has 'x');
    /// a field without a number stores 0 and later fields stay readable.
    YFormatParser& GetUInt64(uint64_t& value);
    /// Reads the next field as a signed 32-bit integer: an optional '-', then decimal digits (or
    /// hexadecimal ones with 'x'); the text after the number is ignored and the value wraps in 32
    /// bits. A field without a number stores 0 and every later getter leaves its variable unchanged.
    YFormatParser& GetInt(int32_t& value);
    /// As `GetInt`, in 16 bits.
    YFormatParser& GetShort(int16_t& value);
    /// As `GetInt`, in 8 bits.
    YFormatParser& GetChar(int8_t& value);
    /// Reads the next field with `YString::ToDouble` (',' is taken as the decimal point too).
    YFormatParser& GetDouble(double& value);
    /// As `GetDouble`, narrowed to float.
    YFormatParser& GetFloat(float& value);

private:
    /// One placeholder index: the input captured at it and its 'x' and '+' options.
    struct Slot
    {
        YString m_text;
        uint8_t m_flags = 0; ///< YPlaceholderOptions::kHexFlag, kPlusFlag
    };

    template <typename Char> void Match(const Char* format, int32_t length);
    void Capture(int32_t index, uint8_t flags, int32_t start, int32_t end);
    /// Slot of the next field, which the caller then has read; nullptr when none is left.
    const Slot* NextSlot() noexcept;
    /// Reads a signed integer of type T from slot; on a field without a number stores 0 and stops
    /// all later reads when stopOnMissing.
    template <typename T> void ReadInteger(T& value, bool stopOnMissing);

    Slot m_slots[kSlotCount];
    YString m_input;
    int32_t m_placeholderCount = 0;
    int32_t m_slotCount = 0;
    int32_t m_nextField = 0;
};
