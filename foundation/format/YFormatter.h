#pragma once

#include "foundation/format/detail/YPlaceholderReader.h"
#include "foundation/text/YString.h"

#include <cstdint>

/// Builds a message from a format text with numbered placeholders "{0}" to "{31}" and arguments
/// given in order by chained calls:
///
///     YFormatter(YString::FromLiteral("{0.2} Hz")).ArgDouble(440.0).GetResult()   // "440.00 Hz"
///
/// A placeholder may carry options after its index: '+' (plus sign on positive numbers), 'x'
/// (hexadecimal integers), '.' and a number (decimals of floating-point arguments, 4 by default),
/// '0' or ' ' and a number (integers padded to that many digits with that character); other
/// characters such as ':' and ';' are skipped. "{{" gives '{'; '}' outside a placeholder gives the
/// character after it ("}}" gives '}'). When an index occurs more than once, only its last
/// occurrence receives the argument.
///
/// The format is parsed once, at construction: the literal text goes into the result and each
/// placeholder leaves an insertion point. Each argument call inserts its text there. Arguments fill
/// the placeholders 0, 1, 2, ... in call order; placeholders left without an argument produce
/// nothing, and arguments without a placeholder are dropped. A formatter is a short-lived value on
/// the caller's stack, used for one set of arguments.
class YFormatter
{
public:
    /// Number of placeholder indexes, 0 to 31.
    static constexpr int32_t kSlotCount = 32;

    /// Parses the format (any text form). Throws `YException` "Formatting string ends in an
    /// argument specification." (code 0) when the format ends inside a placeholder. Indexes
    /// outside 0..31 are read and ignored.
    explicit YFormatter(YStringRef format);

    /// Inserts a text argument; the placeholder's options do not apply to texts.
    YFormatter& Arg(YStringRef text);
    /// Inserts an integer: hexadecimal when the placeholder has 'x', else decimal, padded to the
    /// placeholder's width; '+' in front of values above 0 when it has '+'.
    YFormatter& ArgInt(int64_t value);
    /// Inserts an unsigned integer, with the options of `ArgInt`.
    YFormatter& ArgUnsigned(uint64_t value);
    /// Inserts a floating-point number with the placeholder's decimals (see `YString::FromDouble`);
    /// '+' in front of values above 1e-10 when it has '+'. Width and padding do not apply.
    YFormatter& ArgDouble(double value);

    /// The formatted text: the literal text with the arguments given so far.
    const YString& GetResult() const noexcept { return m_result; }

private:
    /// One placeholder index: where its argument goes and how it is rendered. Slots from the slot
    /// count up are never read; each is set to kUnseen when the count first reaches it, so that
    /// building a formatter costs only the slots its format uses.
    struct Slot
    {
        int32_t m_position; ///< insertion point in the result, in units; -1 while unseen
        YPlaceholderOptions m_options; ///< how the argument is rendered
        uint8_t m_tieOrder;            ///< placeholders recorded before this one at the same position
    };
    static constexpr Slot kUnseen{-1, YPlaceholderOptions{}, 0};

    template <typename Char> void Parse(const Char* format, int32_t length);
    template <typename Char> int32_t ParsePlaceholder(const Char* format, int32_t length, int32_t i, int32_t position);
    void AppendLiteral(const char16_t* units, int32_t count);
    /// Index of the slot that the next argument fills, or -1 when the argument has no placeholder;
    /// either way the argument is consumed.
    int32_t TakeSlot() noexcept;
    /// Inserts sign (when not 0) followed by text at the position of slot s.
    void Insert(int32_t s, char16_t sign, YStringRef text);

    Slot m_slots[kSlotCount];
    YString m_result;
    int32_t m_slotCount = 0;
    int32_t m_nextArgument = 0;
};
