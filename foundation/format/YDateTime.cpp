/*
 * Turns calendar fields into one microsecond count for ordering, and converts them to and from
 * text. Writing and reading share format strings: YFormatter fills the placeholders from the
 * fields, and YFormatParser captures them back. FromText splits its text at the first blank and
 * hands the halves to DateFromText and TimeFromText, which load defaults before they parse.
 */
#include "foundation/format/YDateTime.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatParser.h"
#include "foundation/format/YFormatter.h"

#include <algorithm>

namespace
{
constexpr const char* kTimeFormat = "{0:02}:{1:02}:{2:02}.{3}";
constexpr const char* kTimeFormatNoFraction = "{0:02}:{1:02}:{2:02}";
constexpr const char* kDateFormat = "{0:04}-{1:02}-{2:02}";

constexpr int64_t kMicrosecondsPerDay = 86400000000;

bool IsLeapYear(int64_t year) noexcept
{
    return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Days before month m (1-12) of a year.
int64_t DaysBeforeMonth(int32_t month, bool leap) noexcept
{
    static constexpr int16_t kCommon[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static constexpr int16_t kLeap[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    // Months are not checked when stored, so the clamp keeps the index inside the tables: 0 reads
    // as January, 13 as December.
    const int32_t m = std::clamp(month, 1, 12) - 1;
    return leap ? kLeap[m] : kCommon[m];
}
} // namespace

// The leap terms count the years before this one; this year's own leap day comes from the month
// table. Subtracting 366 makes 0001-01-01 day 0 (1 + 365 - 366), and 2024-05-01 gives 121 + 1 +
// 738760 + 505 - 20 + 5 - 366 = 739006.
int64_t YDateTime::ToMicroseconds() const noexcept
{
    const int64_t year = m_year;
    // Days from 0001-01-01 to this date: whole years, their leap days, then the months and days.
    const int64_t days = DaysBeforeMonth(m_month, IsLeapYear(year)) + m_day + 365 * year + (year - 1) / 4 -
                         (year - 1) / 100 + (year - 1) / 400 - 366;
    const int64_t seconds = int64_t{m_hour} * 3600 + int64_t{m_minute} * 60 + m_second;
    return days * kMicrosecondsPerDay + seconds * 1000000 + m_microsecond;
}

int32_t YDateTime::Compare(const YDateTime& other) const noexcept
{
    // Instants are compared, not fields, so hour 24 of one day equals hour 0 of the next.
    const int64_t a = ToMicroseconds();
    const int64_t b = other.ToMicroseconds();
    return a < b ? -1 : (a == b ? 0 : 1);
}

YString YDateTime::TimeToText(bool withFraction) const
{
    YFormatter formatter(YString::FromLiteral(withFraction ? kTimeFormat : kTimeFormatNoFraction));
    // Without the fraction the format has no fourth placeholder, and the formatter drops the
    // microseconds.
    formatter.ArgInt(m_hour).ArgInt(m_minute).ArgInt(m_second).ArgInt(m_microsecond);
    return formatter.GetResult();
}

YString YDateTime::DateToText() const
{
    YFormatter formatter{YString::FromLiteral(kDateFormat)};
    formatter.ArgInt(m_year).ArgInt(m_month).ArgInt(m_day);
    return formatter.GetResult();
}

YString YDateTime::ToText() const
{
    YString text = DateToText();
    text.Append(YString::FromLiteral(" "));
    text.Append(TimeToText(false));
    return text;
}

void YDateTime::TimeFromText(YStringRef text)
{
    // The parser leaves variables of unmet fields alone, so "13:07" keeps these zeros for seconds
    // and microseconds.
    m_hour = 0;
    m_minute = 0;
    m_second = 0;
    m_microsecond = 0;
    YFormatParser(YString::FromLiteral(kTimeFormat), text)
        .GetChar(m_hour)
        .GetChar(m_minute)
        .GetChar(m_second)
        .GetInt(m_microsecond);
}

void YDateTime::DateFromText(YStringRef text)
{
    m_year = 1980;
    // GetChar needs a signed 8-bit variable, while the month and day members are unsigned.
    int8_t month = 1;
    int8_t day = 1;
    YFormatParser(YString::FromLiteral(kDateFormat), text).GetShort(m_year).GetChar(month).GetChar(day);
    m_month = static_cast<uint8_t>(month);
    m_day = static_cast<uint8_t>(day);
}

YDateTime YDateTime::FromText(YStringRef text)
{
    YString trimmed;
    trimmed.Append(text);
    trimmed.TrimLeft();
    trimmed.TrimRight();
    int32_t blank = -1;
    for (int32_t i = 0; i < trimmed.Length() && blank < 0; ++i)
        if (trimmed[i] == ' ')
            blank = i;
    // After trimming, a lone date has no blank left and ends here; a tab between date and time
    // does not count as one.
    if (blank < 0)
        throw YException("Invalid datetime format.", YException::kGeneral);

    YDateTime result;
    result.DateFromText(trimmed.Mid(0, blank));
    result.TimeFromText(trimmed.Mid(blank + 1, trimmed.Length()));
    return result;
}
