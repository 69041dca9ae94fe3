/*
 * Builds a message in two phases that share the result text and a table of insertion points.
 * Construction copies the literal text into the result and records, for each placeholder index,
 * where its argument belongs and how to render it. Each argument call then takes the next index,
 * renders its value and inserts it, shifting the positions of the placeholders still to be filled.
 * Arguments must therefore come in index order, whatever order the format names them in.
 */
#include "foundation/format/YFormatter.h"

#include "foundation/core/YException.h"
#include "foundation/format/detail/YPlaceholderReader.h"

#include <algorithm>
#include <cstring>

using YPlaceholderReader::At;

namespace
{
// Literal characters are moved into the result in batches of this many units.
constexpr int32_t kLiteralBatch = 255;
} // namespace

// The message is the formatter's text at this moment, so its arguments have to be chained before
// the exception is built.
YException::YException(const YString& context, const YFormatter& formatter, int32_t code)
    : YException(context, formatter.GetResult(), code)
{
}

YFormatter::YFormatter(YStringRef format)
{
    if (format.IsNarrow())
        Parse(format.Bytes(), format.Length());
    else
        Parse(format.Units(), format.Length());
}

template <typename Char> void YFormatter::Parse(const Char* format, int32_t length)
{
    char16_t batch[kLiteralBatch];
    int32_t batched = 0;
    // A full batch is flushed before the next unit is stored. Until then the result lacks the
    // batched units, which is why a placeholder's position is the result's length plus the batched
    // count.
    auto put = [&](char16_t c) {
        if (batched == kLiteralBatch)
        {
            AppendLiteral(batch, batched);
            batched = 0;
        }
        batch[batched++] = c;
    };

    int32_t i = 0;
    for (char16_t c = At(format, length, i); c != 0; c = At(format, length, i))
    {
        if (c == '{')
        {
            if (At(format, length, i + 1) == '{')
            {
                put('{');
                i += 2;
            }
            else
                i = ParsePlaceholder(format, length, i + 1, m_result.Length() + batched);
        }
        else if (c == '}')
        {
            // The closing brace escapes the character after it; at the end there is none to copy.
            const char16_t next = At(format, length, i + 1);
            if (next == 0)
                break;
            put(next);
            i += 2;
        }
        else
        {
            put(c);
            ++i;
        }
    }
    // Whatever is still batched goes out here, also after the break on a trailing '}'.
    AppendLiteral(batch, batched);
}

template <typename Char>
int32_t YFormatter::ParsePlaceholder(const Char* format, int32_t length, int32_t i, int32_t position)
{
    const int32_t index = YPlaceholderReader::ReadIndex(format, length, i);
    // An index outside the table still has its options read, into a slot that nothing uses.
    Slot ignored = kUnseen;
    Slot* slot = &ignored;
    if (index >= 0 && index < kSlotCount)
    {
        // Indexes the format skips become unseen slots. With "{2}" alone, slots 0 and 1 keep
        // position -1, so the first two arguments are dropped and the third is inserted.
        for (; m_slotCount <= index; ++m_slotCount)
            m_slots[m_slotCount] = kUnseen;
        slot = &m_slots[index];
        slot->m_position = position;
        // Placeholders that meet at one position keep the order in which the format names them.
        for (int32_t other = 0; other < m_slotCount; ++other)
        {
            // In "{1}{0}" both positions are 0; slot 1 is recorded first with tie order 0 and slot
            // 0 gets 1. Insert uses this to keep argument 1 in front although argument 0 arrives
            // first.
            if (other != index && m_slots[other].m_position == position)
                ++slot->m_tieOrder;
        }
    }
    return YPlaceholderReader::ReadOptions(format, length, i, slot->m_options);
}

void YFormatter::AppendLiteral(const char16_t* units, int32_t count)
{
    if (count == 0)
        return;
    const int32_t length = m_result.Length();
    // The old length is the write offset, so it is read before the text grows; the pointer is
    // fetched after the growth so that it refers to the enlarged text.
    m_result.SetLength(length + count);
    std::memcpy(m_result.WritableUnits() + length, units, static_cast<size_t>(count) * sizeof(char16_t));
    m_result.CommitLength(length + count);
}

int32_t YFormatter::TakeSlot() noexcept
{
    if (m_nextArgument >= m_slotCount)
        return -1;
    // The counter advances for an unseen slot too, so a gap in the indexes uses up its argument
    // instead of passing it to the next placeholder.
    const int32_t s = m_nextArgument++;
    return m_slots[s].m_position >= 0 ? s : -1;
}

void YFormatter::Insert(int32_t s, char16_t sign, YStringRef text)
{
    const int32_t n = text.Length() + (sign != 0 ? 1 : 0);
    // Empty text needs no shift: the later positions are still right.
    if (n == 0)
        return;
    const int32_t length = m_result.Length();
    const int32_t p = std::min(m_slots[s].m_position, length);

    m_result.SetLength(length + n);
    char16_t* units = m_result.WritableUnits();
    // Source and target can overlap when the tail is longer than the insertion, hence memmove
    // rather than memcpy.
    std::memmove(units + p + n, units + p, static_cast<size_t>(length - p) * sizeof(char16_t));
    char16_t* out = units + p;
    if (sign != 0)
        *out++ = sign;
    if (text.IsNarrow())
    {
        // Read as unsigned, a byte such as 0xE9 widens to 0x00E9; through a signed char it would
        // become 0xFFE9.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.Bytes());
        for (int32_t k = 0; k < text.Length(); ++k)
            out[k] = bytes[k];
    }
    else
        std::memcpy(out, text.Units(), static_cast<size_t>(text.Length()) * sizeof(char16_t));
    m_result.CommitLength(length + n);

    // Later placeholders behind the insertion point move with the text; those at the same point
    // move only when the format named them after this one, so that theirs lands behind this text.
    const uint8_t tie = m_slots[s].m_tieOrder;
    // Slots up to s have had their turn, so only later ones matter. In "{0} of {1}" the positions
    // are 0 and 4; inserting "12" moves the second to 6, the end of "12 of ".
    for (int32_t later = s + 1; later < m_slotCount; ++later)
    {
        Slot& slot = m_slots[later];
        if (slot.m_position > p || (slot.m_position == p && slot.m_tieOrder > tie))
            slot.m_position += n;
    }
}

YFormatter& YFormatter::Arg(YStringRef text)
{
    const int32_t s = TakeSlot();
    if (s >= 0)
        Insert(s, 0, text);
    return *this;
}

YFormatter& YFormatter::ArgInt(int64_t value)
{
    const int32_t s = TakeSlot();
    if (s < 0)
        return *this;
    const YPlaceholderOptions& slot = m_slots[s].m_options;
    YString digits;
    digits.FromInteger(value, (slot.m_flags & YPlaceholderOptions::kHexFlag) != 0 ? 16 : 10, static_cast<int8_t>(slot.m_width),
                       static_cast<char16_t>(slot.m_pad));
    // The plus sign is added outside the padded digits and does not count towards the width: 7
    // with '+' and a zero-padded width of 2 gives "+07". Zero gets no sign.
    Insert(s, (slot.m_flags & YPlaceholderOptions::kPlusFlag) != 0 && value > 0 ? u'+' : u'\0', digits);
    return *this;
}

YFormatter& YFormatter::ArgUnsigned(uint64_t value)
{
    const int32_t s = TakeSlot();
    if (s < 0)
        return *this;
    const YPlaceholderOptions& slot = m_slots[s].m_options;
    const uint8_t radix = (slot.m_flags & YPlaceholderOptions::kHexFlag) != 0 ? 16 : 10;
    const char16_t pad = slot.m_pad;
    const int8_t width = static_cast<int8_t>(slot.m_width);
    YString digits;
    // FromInteger takes a signed value, so only the lower half of the unsigned range can go to it
    // directly.
    if (value <= static_cast<uint64_t>(INT64_MAX))
        digits.FromInteger(static_cast<int64_t>(value), radix, width, pad);
    else
    {
        // Beyond the signed range: the leading digits are those of value / radix, padded to one
        // less, followed by the last digit.
        digits.FromInteger(static_cast<int64_t>(value / radix), radix, static_cast<int8_t>(width > 0 ? width - 1 : 0), pad);
        // Dividing by 10 or 16 brings the value back into signed range. For 18446744073709551615
        // in decimal, FromInteger renders 1844674407370955161 and the remainder 5 is appended
        // here; the width was reduced by one to leave room for that digit.
        const int32_t length = digits.Length();
        digits.SetLength(length + 1);
        digits.WritableUnits()[length] = static_cast<char16_t>("0123456789ABCDEF"[value % radix]);
        digits.CommitLength(length + 1);
    }
    Insert(s, (slot.m_flags & YPlaceholderOptions::kPlusFlag) != 0 && value != 0 ? u'+' : u'\0', digits);
    return *this;
}

YFormatter& YFormatter::ArgDouble(double value)
{
    const int32_t s = TakeSlot();
    if (s < 0)
        return *this;
    const YPlaceholderOptions& slot = m_slots[s].m_options;
    YString digits;
    digits.FromDouble(value, static_cast<int8_t>(slot.m_decimals));
    // Zero, negative values, NaN and positive values up to 1e-10 get no plus sign.
    Insert(s, (slot.m_flags & YPlaceholderOptions::kPlusFlag) != 0 && value > 1e-10 ? u'+' : u'\0', digits);
    return *this;
}
