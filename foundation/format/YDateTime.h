#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// Calendar date and time of day with microseconds, in the proleptic Gregorian calendar.
/// A plain value; the default is 1980-01-01 00:00:00.000000. Values are ordered by their instant
/// (`ToMicroseconds`). The fields are not checked: months below 1 count as January and above 12
/// as December when the instant is taken.
class YDateTime
{
public:
    int8_t m_hour = 0;         ///< 0-23
    int8_t m_minute = 0;       ///< 0-59
    int8_t m_second = 0;       ///< 0-59
    int32_t m_microsecond = 0; ///< 0-999999
    int16_t m_year = 1980;     ///< Gregorian year, 1 and above
    uint8_t m_month = 1;       ///< 1-12
    uint8_t m_day = 1;         ///< 1-31

    /// Microseconds since 0001-01-01 00:00:00.
    int64_t ToMicroseconds() const noexcept;

    /// -1 when this instant is earlier than other's, 0 when equal, 1 when later.
    int32_t Compare(const YDateTime& other) const noexcept;

    /// "13:07:09.250000" with the fraction (the microseconds unpadded: 5 gives ".5"), "13:07:09" without.
    YString TimeToText(bool withFraction) const;
    /// "2024-05-01".
    YString DateToText() const;
    /// The date text, one blank and the time text without fraction: "2024-05-01 13:07:09".
    YString ToText() const;

    /// Sets the time fields from a text of the form of `TimeToText`; fields that are missing or
    /// come after a mismatch become 0.
    void TimeFromText(YStringRef text);
    /// Sets the date fields from a text of the form of `DateToText`; fields that are missing or
    /// come after a mismatch become 1980, 1 and 1.
    void DateFromText(YStringRef text);
    /// Reads a text of the form of `ToText` (leading and trailing blanks and control characters
    /// ignored; a fraction of the seconds accepted). Throws `YException` "Invalid datetime
    /// format." (code 0) when the text holds no blank between date and time.
    static YDateTime FromText(YStringRef text);
};
