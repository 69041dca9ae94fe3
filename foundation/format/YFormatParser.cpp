#include "foundation/format/YFormatParser.h"

#include "foundation/format/detail/YPlaceholderReader.h"

#include <algorithm>
#include <type_traits>

using YPlaceholderReader::At;

namespace
{
// Blanks, tabs, line breaks and the other control characters; the zero unit too.
constexpr bool IsBlank(char16_t c) noexcept
{
    return c <= 32;
}

// Value of a decimal digit, or of a hexadecimal one when hex; -1 for any other character.
int32_t DigitValue(char16_t c, bool hex) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

YFormatParser::YFormatParser(YString format, YStringRef input)
{
    // A private copy: the captured fields are cut from it, and the caller's text may go away.
    m_input.Append(input);

    const YStringRef f = format.Ref();
    if (f.IsNarrow())
        Match(f.Bytes(), f.Length());
    else
        Match(f.Units(), f.Length());
}

YFormatParser::~YFormatParser() = default;

template <typename Char> void YFormatParser::Match(const Char* format, int32_t length)
{
    const YStringRef input = m_input.Ref();
    const int32_t inputLength = input.Length();
    int32_t f = 0;
    int32_t i = 0;
    for (;;)
    {
        const char16_t c = At(format, length, f);
        if (c == 0 || i >= inputLength)
            return;

        if (IsBlank(c))
        {
            // A run of blanks in the format matches any run of at least one in the input.
            if (!IsBlank(input[i]))
                return;
            while (At(format, length, f) != 0 && IsBlank(At(format, length, f)))
                ++f;
            while (i < inputLength && IsBlank(input[i]))
                ++i;
            continue;
        }

        char16_t literal = c;
        if (c == '{' && At(format, length, f + 1) != '{')
        {
            f += 1;
            const int32_t index = YPlaceholderReader::ReadIndex(format, length, f);
            YPlaceholderOptions options;
            f = YPlaceholderReader::ReadOptions(format, length, f, options);

            const char16_t terminator = At(format, length, f);
            int32_t end = i;
            if (IsBlank(terminator))
                while (end < inputLength && !IsBlank(input[end]))
                    ++end;
            else
                while (end < inputLength && input[end] != terminator)
                    ++end;
            Capture(index, options.m_flags, i, end);
            // The terminator is then matched as a literal of the format.
            i = end;
            continue;
        }
        if (c == '{' || c == '}')
        {
            // "{{" stands for '{'; '}' takes the character after it as the literal.
            literal = At(format, length, f + 1);
            if (literal == 0)
                return;
            ++f;
        }
        if (input[i] != literal)
            return;
        ++f;
        ++i;
    }
}

void YFormatParser::Capture(int32_t index, uint8_t flags, int32_t start, int32_t end)
{
    if (index < 0 || index >= kSlotCount)
        return;
    Slot& slot = m_slots[index];
    slot.m_text = m_input.Mid(start, end - start);
    slot.m_flags |= static_cast<uint8_t>(flags & (YPlaceholderOptions::kHexFlag | YPlaceholderOptions::kPlusFlag));
    ++m_placeholderCount;
    m_slotCount = std::max(m_slotCount, index + 1);
}

const YFormatParser::Slot* YFormatParser::NextSlot() noexcept
{
    if (m_nextField >= m_placeholderCount)
        return nullptr;
    return &m_slots[m_nextField++];
}

template <typename T> void YFormatParser::ReadInteger(T& value, bool stopOnMissing)
{
    const int32_t field = m_nextField;
    const Slot* slot = NextSlot();
    if (slot == nullptr)
        return;
    const YString& text = slot->m_text;
    const int32_t length = text.Length();
    int32_t k = 0;
    const bool hex = (slot->m_flags & YPlaceholderOptions::kHexFlag) != 0;
    const bool negative = length > 0 && text[0] == '-';
    if (negative)
        ++k;
    else if (length == 0 || DigitValue(text[0], hex) < 0)
    {
        value = 0;
        if (stopOnMissing)
            m_placeholderCount = field;
        return;
    }

    // Accumulated unsigned in the width of the output, so that large values wrap silently.
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned accumulated = 0;
    for (int32_t digit; k < length && (digit = DigitValue(text[k], hex)) >= 0; ++k)
        accumulated = static_cast<Unsigned>(accumulated * static_cast<Unsigned>(hex ? 16 : 10) +
                                            static_cast<Unsigned>(digit));
    if (negative)
        accumulated = static_cast<Unsigned>(Unsigned{0} - accumulated);
    value = static_cast<T>(accumulated);
}

YFormatParser& YFormatParser::GetUInt64(uint64_t& value)
{
    ReadInteger(value, false);
    return *this;
}

YFormatParser& YFormatParser::GetInt(int32_t& value)
{
    ReadInteger(value, true);
    return *this;
}

YFormatParser& YFormatParser::GetShort(int16_t& value)
{
    ReadInteger(value, true);
    return *this;
}

YFormatParser& YFormatParser::GetChar(int8_t& value)
{
    ReadInteger(value, true);
    return *this;
}

YFormatParser& YFormatParser::GetDouble(double& value)
{
    if (const Slot* slot = NextSlot())
        value = slot->m_text.ToDouble();
    return *this;
}

YFormatParser& YFormatParser::GetFloat(float& value)
{
    if (const Slot* slot = NextSlot())
        value = static_cast<float>(slot->m_text.ToDouble());
    return *this;
}
