#include "tools/render/YValueText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// What the render tool takes as the value a person meant: the text the parameter shows for the
// value it read from the person's text.

namespace
{

struct MeaningCase
{
    const char* given;
    const char* shown;
    bool means;
};

void PrintTo(const MeaningCase& c, std::ostream* os)
{
    *os << '"' << c.given << "\" for \"" << c.shown << '"';
}

class ValueTextMeaning : public testing::TestWithParam<MeaningCase>
{
};

const MeaningCase kMeaningCases[] = {
    {"60%", "60.0 %", true},        // unit written without its space
    {"60", "60.0 %", true},         // unit left out
    {"60.04 %", "60.0 %", true},    // within the shown rounding
    {"60.06 %", "60.0 %", false},   // beyond it
    {"-6dB", "-6.00 dB", true},
    {"+3 dB", "3.00 dB", true},
    {"-6 ms", "-6.00 dB", false},   // another unit
    {"1200 Hz", "1.20 kHz", true},  // the shown unit's thousands
    {"1200", "1.20 kHz", true},
    {"1.2", "1.20 kHz", true},
    {"1.2 kHz", "1.20 kHz", true},
    {"1300 Hz", "1.20 kHz", false},
    {"British", "british", true},   // words, case aside
    {" Soft 2 ", "Soft2", true},    // and spaces
    {"loud", "0.0000", false},      // a text the parameter cannot read
    {"150%", "100.0 %", false},     // a value beyond the range, clamped by the parameter
    {"", "0.0000", false},
};

TEST_P(ValueTextMeaning, MatchesTheShownText)
{
    const MeaningCase& c = GetParam();
    EXPECT_EQ(YValueText::Means(c.given, c.shown), c.means);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueTextMeaning, testing::ValuesIn(kMeaningCases));

} // namespace
