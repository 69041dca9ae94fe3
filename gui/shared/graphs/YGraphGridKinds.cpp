/*
 * Fills four fixed kinds of graph axis with captioned, levelled lines, each kind entirely in its
 * constructor. The lines go in through the base class's three-argument AddLine, which takes no
 * lock, so it suits only a grid nobody else uses yet. They are added in ascending position because
 * Layout takes the first and last entries as the ends of the axis.
 */
#include "gui/shared/graphs/YGraphGridKinds.h"

#include "foundation/format/YFormatter.h"

#include <cmath>
#include <cstdlib>

namespace
{
struct FrequencyRow
{
    double hz;
    int8_t level;
    const char* label;
};

// Rows must stay in ascending frequency: the constructor below stops at the first one above its
// maximum.
constexpr FrequencyRow kFrequencies[] = {
    {1, 0, "1"}, {1.5, 2, "1.5"}, {2, 0, "2"}, {2.5, 2, "2.5"}, {3, 1, "3"}, {3.5, 2, "3.5"}, {4, 1, "4"},
    {4.5, 2, "4.5"}, {5, 0, "5"}, {5.5, 2, "5.5"}, {6, 1, "6"}, {6.5, 2, "6.5"}, {7, 1, "7"}, {7.5, 2, "7.5"},
    {8, 1, "8"}, {8.5, 2, "8.5"}, {9, 1, "9"}, {9.5, 2, "9.5"}, {10, 0, "10"}, {15, 2, "15"}, {20, 0, "20"},
    {25, 2, "25"}, {30, 1, "30"}, {35, 2, "35"}, {40, 1, "40"}, {45, 2, "45"}, {50, 0, "50"}, {55, 2, "55"},
    {60, 1, "60"}, {65, 2, "65"}, {70, 1, "70"}, {75, 2, "75"}, {80, 1, "80"}, {85, 2, "85"}, {90, 1, "90"},
    {95, 2, "95"}, {100, 0, "100"}, {150, 2, "150"}, {200, 0, "200"}, {250, 2, "250"}, {300, 1, "300"},
    {350, 2, "350"}, {400, 1, "400"}, {450, 2, "450"}, {500, 0, "500"}, {550, 2, "550"}, {600, 1, "600"},
    {650, 2, "650"}, {700, 1, "700"}, {750, 2, "750"}, {800, 1, "800"}, {850, 2, "850"}, {900, 1, "900"},
    {950, 2, "950"}, {1000, 0, "1k"}, {1500, 2, "1.5k"}, {2000, 0, "2k"}, {2500, 2, "2.5k"}, {3000, 1, "3k"},
    {3500, 2, "3.5k"}, {4000, 1, "4k"}, {4500, 2, "4.5k"}, {5000, 0, "5k"}, {5500, 2, "5.5k"}, {6000, 1, "6k"},
    {6500, 2, "6.5k"}, {7000, 1, "7k"}, {7500, 2, "7.5k"}, {8000, 1, "8k"}, {8500, 2, "8.5k"}, {9000, 1, "9k"},
    {9500, 2, "9.5k"}, {10000, 0, "10k"}, {12000, 2, "12k"}, {15000, 2, "15k"}, {18000, 2, "18k"},
    {20000, 0, "20k"}};

// ln 10 / 20: decibels to nepers of amplitude.
constexpr double kNepersPerDecibel = 0.11512925464970228;

YSharedCaption DecibelCaption(int32_t db)
{
    return MakeSharedCaption(YFormatter(YString::FromLiteral("{0} dB")).ArgInt(db), 24);
}
} // namespace

YFrequencyGrid::YFrequencyGrid(int32_t minimum, int32_t maximum)
{
    // The logarithm needs a positive minimum, and equal bounds would make logSpan zero; such a
    // grid stays empty and Layout returns false for it.
    if (minimum <= 0 || maximum <= minimum)
        return;
    const double logMinimum = std::log(static_cast<double>(minimum));
    const double logSpan = std::log(static_cast<double>(maximum)) - logMinimum;
    for (const FrequencyRow& row : kFrequencies)
    {
        const double hz = std::rint(row.hz);
        if (hz < minimum)
            continue;
        if (hz > maximum)
            break;
        // Equal ratios take equal lengths: for 20 to 20000, the 200 row lies at ln 10 / ln 1000, a
        // third of the way.
        AddLine((std::log(row.hz) - logMinimum) / logSpan, MakeSharedCaption(row.label, 24), row.level);
    }
}

YDecibelGrid::YDecibelGrid(int32_t top)
{
    AddLine(0.0, MakeSharedCaption("silence", 24), 0);
    // With top 6, the line for 6 lies at 1 with level 0, and -18 at about 0.063 with level 1 (24 /
    // 24). The cap of 100 keeps the level within int8_t.
    for (int32_t i = -90; i <= top; ++i)
        AddLine(std::exp((i - top) * kNepersPerDecibel), DecibelCaption(i),
                static_cast<int8_t>(std::min(std::abs(top - i) / 24, 100)));
}

YSqrtDecibelGrid::YSqrtDecibelGrid(int32_t top)
{
    static constexpr int8_t kLevels[] = {0, 2, 2, 1, 2, 2};
    AddLine(0.0, MakeSharedCaption("silence", 24), 0);
    // Levels follow the decibel value itself, not its distance from top: -9 gives 9 % 6 = 3, level
    // 1. The abs keeps the index from going negative.
    for (int32_t i = -120; i <= top; ++i)
        AddLine(std::sqrt(std::exp((i - top) * kNepersPerDecibel)), DecibelCaption(i), kLevels[std::abs(i) % 6]);
}

YBarsGrid::YBarsGrid()
{
    double x = 0;
    for (int32_t bar = 1; bar <= 4; ++bar)
    {
        YString barText;
        barText.FromInteger(bar, 10, 0, u' ');
        AddLine(x, MakeSharedCaption(barText, 24), 0);
        for (int32_t beat = 2; beat <= 4; ++beat)
        {
            // A sixteenth is exact in binary, so the sums carry no rounding error: bar 2 starts at
            // exactly 0.25 and "2.3" lies at 0.375.
            x += 0.0625;
            YString text = barText;
            text.Append(YString::FromLiteral("."));
            YString beatText;
            beatText.FromInteger(beat, 10, 0, u' ');
            text.Append(beatText);
            AddLine(x, MakeSharedCaption(text, 24), 1);
        }
        x += 0.0625;
    }
    // Without this line Layout would take "4.4" at 0.9375 as the end of the axis.
    AddLine(1.0, MakeSharedCaption(YString(), 24), 0);
}
