/*
 * Checks a calendar date and time held in separate narrow fields, its conversion to microseconds
 * and text and back, and the texts for system error numbers. Comparison works on the instant the
 * fields describe, so the tests can compare a parsed value with one built by hand in a single
 * step. Parsing is lenient about parts that are missing inside a date or a time, but a text
 * without any time part raises an exception.
 */
#include "foundation/format/YDateTime.h"

#include "foundation/core/YException.h"
#include "foundation/format/YErrorTexts.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace
{
// Takes plain ints and narrows them to the field types, so that cases can be written without
// casts. Nothing is range-checked here, which lets tests pass months such as 0 or 13.
YDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0)
{
    YDateTime t;
    t.m_year = static_cast<int16_t>(year);
    t.m_month = static_cast<uint8_t>(month);
    t.m_day = static_cast<uint8_t>(day);
    t.m_hour = static_cast<int8_t>(hour);
    t.m_minute = static_cast<int8_t>(minute);
    t.m_second = static_cast<int8_t>(second);
    t.m_microsecond = microsecond;
    return t;
}

constexpr int64_t kDay = 86400000000;

TEST(DateTimeTest, MicrosecondsSinceYearOne)
{
    EXPECT_EQ(Make(1, 1, 1).ToMicroseconds(), 0);
    EXPECT_EQ(Make(1, 1, 2).ToMicroseconds(), kDay);
    // 1 h 2 min 3 s are 3723 seconds, or 3723000000 microseconds, plus the 4 given.
    EXPECT_EQ(Make(1, 1, 1, 1, 2, 3, 4).ToMicroseconds(), 3723000004);
    // 2000 is a leap year, 1900 is not.
    EXPECT_EQ(Make(2000, 3, 1).ToMicroseconds() - Make(2000, 2, 28).ToMicroseconds(), 2 * kDay);
    EXPECT_EQ(Make(1900, 3, 1).ToMicroseconds() - Make(1900, 2, 28).ToMicroseconds(), kDay);
    // The Unix epoch lies 719162 days after 0001-01-01.
    EXPECT_EQ(Make(1970, 1, 1).ToMicroseconds(), 719162 * kDay);
}

TEST(DateTimeTest, CompareOrdersByInstant)
{
    EXPECT_EQ(Make(2024, 2, 29).Compare(Make(2024, 2, 28, 23, 59, 59)), 1);
    EXPECT_EQ(Make(2024, 2, 28, 23, 59, 59).Compare(Make(2024, 2, 29)), -1);
    EXPECT_EQ(Make(2024, 1, 1, 0, 0, 0, 5).Compare(Make(2024, 1, 1, 0, 0, 0, 6)), -1);
    EXPECT_EQ(Make(2024, 1, 1, 0, 0, 0, 6).Compare(Make(2024, 1, 1, 0, 0, 0, 6)), 0);
    // Months beyond the year count as December, below it as January.
    EXPECT_EQ(Make(2024, 13, 5).Compare(Make(2024, 12, 5)), 0);
    EXPECT_EQ(Make(2024, 0, 5).Compare(Make(2024, 1, 5)), 0);
}

TEST(DateTimeTest, Texts)
{
    EXPECT_EQ(YDateTime().ToText(), "1980-01-01 00:00:00");
    EXPECT_EQ(Make(2024, 5, 1, 13, 7, 9).ToText(), "2024-05-01 13:07:09");
    EXPECT_EQ(Make(2024, 5, 1, 13, 7, 9, 250000).TimeToText(true), "13:07:09.250000");
    // The digits after the point are the plain microsecond count without leading zeros: 5 gives
    // ".5", not ".000005". Reading follows the same rule, so "09.5" yields 5 microseconds.
    EXPECT_EQ(Make(2024, 5, 1, 13, 7, 9, 5).TimeToText(true), "13:07:09.5");
    EXPECT_EQ(Make(2024, 5, 1, 13, 7, 9, 5).TimeToText(false), "13:07:09");
    EXPECT_EQ(Make(33, 5, 1).DateToText(), "0033-05-01");
}

TEST(DateTimeTest, FromText)
{
    const YDateTime t = YDateTime::FromText(YString(" \t2024-05-01 13:07:09  \n"));
    EXPECT_EQ(t.Compare(Make(2024, 5, 1, 13, 7, 9)), 0);
    EXPECT_EQ(t.m_microsecond, 0);

    // The missing day becomes 1 and the missing seconds 0.
    const YDateTime partial = YDateTime::FromText(YString("2024-05 13:07"));
    EXPECT_EQ(partial.Compare(Make(2024, 5, 1, 13, 7, 0)), 0);

    const YDateTime fraction = YDateTime::FromText(YString("2024-05-01 13:07:09.5"));
    EXPECT_EQ(fraction.m_microsecond, 5);

    try
    {
        YDateTime::FromText(YString("2024-05-01"));
        FAIL() << "expected YException";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Invalid datetime format.");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST(DateTimeTest, MalformedPartsKeepDefaults)
{
    YDateTime t = Make(1, 2, 3, 4, 5, 6, 7);
    // A wrong separator ends the reading, and the remaining fields take fixed defaults, not their
    // former values: month 2 and day 3 both become 1, and minute 5, second 6 and microsecond 7
    // become 0.
    t.DateFromText(YString("1999/7"));
    t.TimeFromText(YString("12-30"));
    EXPECT_EQ(t.Compare(Make(1999, 1, 1, 12, 0, 0)), 0);
    // A field without a number reads as 0 and ends the reading.
    t.DateFromText(YString("x-5-6"));
    EXPECT_EQ(t.m_year, 0);
    EXPECT_EQ(t.m_month, 1);
    EXPECT_EQ(t.m_day, 1);
}

TEST(ErrorTextsTest, SystemAndRuntimeTexts)
{
    errno = ENOENT;
    EXPECT_EQ(GetSystemErrorText(), "No such file or directory");
    // Set again because calls made since the first assignment may have changed errno.
    errno = ENOENT;
    EXPECT_EQ(GetRuntimeErrorText(), "No such file or directory");
    EXPECT_EQ(GetSystemErrorText(99999), "No error description available.");
    // The wording for an unknown number belongs to the C library, so only its presence is checked.
    EXPECT_FALSE(GetRuntimeErrorText(99999).IsEmpty());
}
} // namespace
