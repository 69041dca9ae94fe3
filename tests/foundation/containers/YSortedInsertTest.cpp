/*
 * Checks that putting one keyed entry into a sorted small array returns the chosen index and keeps
 * the keys in order. TableOf fills a table by plain appends, so its callers must pass keys that
 * are already sorted; each value records the entry's starting position, which tells an old entry
 * from a new one with the same key. The tests use tables of four and eight entries, then a table
 * with signed keys grown from empty.
 */
#include "foundation/containers/YSmallArray.h"
#include "foundation/containers/YSortedInsert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using ShortEntry = YKeyedEntry<uint16_t, uint8_t>;
using ShortTable = YSmallArray<ShortEntry, 4, YArrayHeap::Plain>;

ShortTable TableOf(const std::vector<uint16_t>& keys)
{
    ShortTable table;
    for (size_t i = 0; i < keys.size(); ++i)
        table.Add(ShortEntry{keys[i], static_cast<uint8_t>(i)});
    return table;
}

TEST(YSortedInsertTest, ShortTablesInsertBeforeTheFirstEqualKey)
{
    ShortTable table = TableOf({1, 3, 5, 7});
    EXPECT_EQ(YInsertSortedByKey(ShortEntry{5, 99}, table), 2);
    EXPECT_EQ(table[2].value, 99);
    // The old 5 carried value 2 and has moved up one place behind the new one.
    EXPECT_EQ(table[3].value, 2);
    EXPECT_EQ(table.Count(), 5);
    EXPECT_EQ(table.Capacity(), 8);
    EXPECT_EQ(YInsertSortedByKey(ShortEntry{0, 0}, table), 0);
    EXPECT_EQ(YInsertSortedByKey(ShortEntry{65535, 0}, table), 6) << "keys compare as unsigned 16-bit";
}

TEST(YSortedInsertTest, LongTablesAppendBisectOrPrepend)
{
    ShortTable table = TableOf({1, 2, 2, 3, 4, 4, 4, 5});
    EXPECT_EQ(YInsertSortedByKey(ShortEntry{5, 99}, table), 8) << "a key equal to the last goes to the end";
    ShortTable front = TableOf({10, 20, 30, 40, 50, 60, 70, 80});
    EXPECT_EQ(YInsertSortedByKey(ShortEntry{10, 0}, front), 0);
    EXPECT_EQ(YInsertSortedByKey(ShortEntry{25, 0}, front), 3);
    // The keys are now 10, 10, 20, 25, 30, 40, 50, 60, 70, 80, so the old 70 sits at index 8.
    EXPECT_EQ(YInsertSortedByKey(ShortEntry{70, 0}, front), 8) << "an equal middle gives its own index";
    std::vector<uint16_t> keys;
    for (const ShortEntry& e : front)
        keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<uint16_t>{10, 10, 20, 25, 30, 40, 50, 60, 70, 70, 80}));
}

TEST(YSortedInsertTest, SignedWideKeysKeepTheTableSorted)
{
    YSmallArray<YKeyedEntry<int64_t, double>, 4, YArrayHeap::Plain> table;
    const int64_t keys[] = {5, -3, 100, 0, -3, 7, 42, -100000000000, 8, 9, 1, 5};
    for (const int64_t key : keys)
        YInsertSortedByKey(YKeyedEntry<int64_t, double>{key, 0.0}, table);
    ASSERT_EQ(table.Count(), 12);
    for (int32_t i = 1; i < table.Count(); ++i)
        EXPECT_LE(table[i - 1].key, table[i].key);
}

} // namespace
