#include "editor/generators/YSignalTypeThumbnails.h"

#include "generators/generator/YGeneratorShapeTables.h"
#include "tests/support/YTestPng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The 16 pictures of the generator's type menu: at scale 1 each is 61 x 41 pixels, its curve
// centred on row 20 and reaching 20 rows up and down; each column is painted from the centre row
// to the type's sample there, and nothing else is.

TEST(YSignalTypeThumbnails, EachTypeShowsItsCycleAroundTheCentreRow)
{
    const YGeneratorShapeTables& tables = YGeneratorShapeTables::BuildShapeTables();
    const YColor colour = YColor::FromRGBA(240, 220, 60, 255);
    for (int32_t type = 0; type < 16; ++type)
    {
        SCOPED_TRACE(tables.ShapeNames[type]);
        const YBitmap b = MakeSignalTypeThumbnail(type, 60, 40, colour);
        ASSERT_EQ(b.GetWidth(), 61);
        ASSERT_EQ(b.GetHeight(), 41);
        SaveTestPng(b, "generator-type-" + std::to_string(type));
        const float* s = tables.WaveTables[type];
        // The row of column x's sample; the line starts at the last sample and ends at the first.
        const auto rowAt = [&](int32_t x) {
            const int32_t j = x < 0 ? 8191 : x >= 61 ? 0 : static_cast<int32_t>(std::lround(x * 8192.0 / 61)) % 8192;
            return 20 - s[j] * 20.0;
        };
        for (int32_t x = 0; x < 61; ++x)
        {
            const double y = rowAt(x);
            // The painted rows of the column: the area from row 20 to the sample, the line through
            // it (the line may reach the neighbours' rows).
            int32_t first = -1, last = -1;
            for (int32_t row = 0; row < 41; ++row)
                if (b.GetPixels()[row * 61 + x].Alpha() != 0)
                    last = row, first = first < 0 ? row : first;
            ASSERT_GE(first, 0) << "column " << x;
            const double low = std::min(20.0, y), high = std::max(20.0, y);
            const double prev = rowAt(x - 1), next = rowAt(x + 1);
            const double reachLow = std::min({low, prev, next}), reachHigh = std::max({high, prev, next});
            EXPECT_LE(first, std::lround(low)) << "column " << x;
            EXPECT_GE(last, std::lround(high)) << "column " << x;
            EXPECT_GE(first, std::floor(reachLow) - 1) << "column " << x;
            EXPECT_LE(last, std::ceil(reachHigh) + 1) << "column " << x;
        }
    }
    // The ground keeps the colour at alpha 0; a larger scale makes odd sizes too.
    const YBitmap sine = MakeSignalTypeThumbnail(5, 60, 40, colour);
    EXPECT_EQ(sine.GetPixels()[0].Value(), YColor::FromRGBA(240, 220, 60, 0).Value());
    const YBitmap large = MakeSignalTypeThumbnail(5, 90, 60, colour);
    EXPECT_EQ(large.GetWidth(), 91);
    EXPECT_EQ(large.GetHeight(), 61);
}
