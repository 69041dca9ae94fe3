/*
 * Tests a stable merge sort on doubles, tagged records and strings. The comparison answers whether
 * the right item must go before the left one; when it says no, the left item goes first, and that
 * is what keeps ties in their original order. With a tolerance in the comparison, values that
 * differ by less than it count as ties.
 */
#include "foundation/containers/YArray.h"
#include "foundation/containers/YDoubleArray.h"
#include "foundation/containers/YMergeSort.h"
#include "foundation/text/YString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

// Goes through the double array's own Sort, so these cases use the tolerance built into it rather
// than one given here.
std::vector<double> Sorted(std::vector<double> values)
{
    YDoubleArray array;
    for (const double v : values)
        array.Add(v);
    array.Sort();
    return std::vector<double>(array.begin(), array.end());
}

TEST(YMergeSortTest, DoublesSortAscending)
{
    EXPECT_EQ(Sorted({3.0, 1.0, 2.0}), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(Sorted({}), (std::vector<double>{}));
    EXPECT_EQ(Sorted({4.0}), (std::vector<double>{4.0}));
    EXPECT_EQ(Sorted({5.0, -1.0, 5.0, 0.0, -7.5}), (std::vector<double>{-7.5, -1.0, 0.0, 5.0, 5.0}));
}

TEST(YMergeSortTest, ValuesWithinToleranceKeepTheirOrder)
{
    // A gap of 1e-12 is inside the tolerance, so the slightly smaller value stays second; the gap
    // of 1e-9 further down is beyond it and the two change places.
    const double below = 1.0 - 1e-12;
    const std::vector<double> kept = Sorted({1.0, below});
    EXPECT_EQ(kept[0], 1.0);
    EXPECT_EQ(kept[1], below);

    const double further = 1.0 - 1e-9;
    const std::vector<double> swapped = Sorted({1.0, further});
    EXPECT_EQ(swapped[0], further);
    EXPECT_EQ(swapped[1], 1.0);
}

// The order field records the position at insertion, which makes a broken tie visible after
// sorting.
struct Tagged
{
    double key;
    int32_t order;
};

TEST(YMergeSortTest, StableOverManyRunsOnBothScratchKinds)
{
    // 30000 records of 16 bytes need more scratch than the thread's buffer serves.
    for (const int32_t count : {2, 3, 7, 8, 9, 100, 1023, 30000})
    {
        // The whole part of a key takes one of 13 values, so ties are frequent. The added -1e-11,
        // 0 or 1e-11 keeps tied keys within 2e-11 of each other, well inside the 1e-10 tolerance.
        YArray<Tagged> items;
        for (int32_t i = 0; i < count; ++i)
            items.Add(Tagged{static_cast<double>((i * 7919) % 13) + ((i % 3) - 1) * 1e-11, i});
        YMergeSort(items.Data(), items.Count(),
                   [](const Tagged& l, const Tagged& r) { return l.key - r.key > 1e-10; });
        for (int32_t i = 1; i < count; ++i)
        {
            const Tagged& a = items[i - 1];
            const Tagged& b = items[i];
            ASSERT_LE(a.key, b.key + 1e-10) << "count " << count << " at " << i;
            // Neighbours within the tolerance in both directions are a tie and must still be in
            // insertion order.
            if (b.key - a.key <= 1e-10 && a.key - b.key <= 1e-10)
            {
                ASSERT_LT(a.order, b.order) << "count " << count << " at " << i;
            }
        }
    }
}

TEST(YMergeSortTest, MovesTextsWithoutLosingThem)
{
    YArray<YString> texts;
    const char* words[] = {"pear", "apple", "fig", "a much longer text that does not fit inline at all, really", "kiwi"};
    for (const char* word : words)
        texts.Add(YString(word));
    // Sorts by length alone: pear and kiwi both have 4 characters, so pear stays ahead as it was
    // added first.
    YMergeSort(texts.Data(), texts.Count(), [](const YString& l, const YString& r) { return l.Length() > r.Length(); });
    EXPECT_EQ(texts[0], "fig");
    EXPECT_EQ(texts[1], "pear");
    EXPECT_EQ(texts[2], "kiwi");
    EXPECT_EQ(texts[3], "apple");
    EXPECT_EQ(texts[4], "a much longer text that does not fit inline at all, really");
}

TEST(YMergeSortTest, NestedSortsUseSeparateScratch)
{
    YDoubleArray outer;
    for (int32_t i = 0; i < 10; ++i)
        outer.Add(10.0 - i);
    std::vector<double> inner{3.0, 2.0, 1.0};
    // The comparison runs a complete sort while the outer merge is still using its scratch space.
    // If both used the same memory, the inner sort would overwrite outer values in transit.
    YMergeSort(outer.Data(), outer.Count(), [&](double l, double r) {
        YMergeSort(inner.data(), static_cast<int32_t>(inner.size()), YTakeRightBeyondTolerance{});
        return l - r > 1e-10;
    });
    EXPECT_TRUE(std::is_sorted(outer.begin(), outer.end()));
    EXPECT_EQ(inner, (std::vector<double>{1.0, 2.0, 3.0}));
}

} // namespace
