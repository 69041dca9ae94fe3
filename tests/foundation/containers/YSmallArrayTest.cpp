/*
 * Tests an array that keeps a few elements inside itself and moves to the heap when they no longer
 * fit. Up to the inline room the capacity equals the count; beyond it, it is the next power of
 * two, unless SetCapacity reserved an exact size. Much of the coverage is about storage moves:
 * elements that own memory or point into themselves must survive growing, shrinking, copying and
 * moving. Counts above 2^30 are refused before anything changes.
 */
#include "foundation/containers/YAlignedArray.h"
#include "foundation/containers/YAlignedBuffer.h"
#include "foundation/containers/YAlignedBufferPairArray.h"
#include "foundation/containers/YArray.h"
#include "foundation/containers/YFloatArray.h"
#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YException.h"
#include "foundation/text/YString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

// The low five bits are zero just for multiples of 32: address 96 passes, while 112 leaves 16.
bool IsAligned32(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 31) == 0;
}

/// True when the array's elements lie inside the array object, that is in its inline room.
template <typename Array> bool IsInline(const Array& array)
{
    const char* data = reinterpret_cast<const char*>(array.Data());
    const char* object = reinterpret_cast<const char*>(&array);
    return data >= object && data < object + sizeof(Array);
}

template <typename Array> std::vector<int32_t> CapacitiesWhileAdding(Array& array, int32_t n)
{
    // Holds the capacity seen after each Add, so entry i belongs to a count of i + 1.
    std::vector<int32_t> capacities;
    for (int32_t i = 0; i < n; ++i)
    {
        // array[0] appears only inside decltype and is never evaluated, so an empty array is fine
        // here.
        array.Add(static_cast<typename std::remove_reference_t<decltype(array[0])>>(i));
        capacities.push_back(array.Capacity());
    }
    return capacities;
}

// An inlineRoom of 0 stands for an array that keeps its elements on the heap only.
struct CapacityCase
{
    int32_t inlineRoom;
    int32_t count;
    int32_t capacity;
};

TEST(YSmallArrayTest, CapacityPolicyTable)
{
    // With room 4, a count of 3 gives exactly 3 and a count of 5 jumps to 8. With no room, 3 gives
    // 4, while 1 and 2 stay exact because they are powers of two already. A negative count gives
    // 0.
    const CapacityCase cases[] = {
        {0, 0, 0},   {0, 1, 1},   {0, 2, 2},   {0, 3, 4},   {0, 4, 4},   {0, 5, 8},    {0, 1000, 1024},
        {4, 1, 1},   {4, 3, 3},   {4, 4, 4},   {4, 5, 8},   {4, 9, 16},  {32, 32, 32}, {32, 33, 64},
        {1, 1, 1},   {1, 2, 2},   {1, 3, 4},   {8, 8, 8},   {8, 9, 16},  {0, -3, 0},
    };
    for (const CapacityCase& c : cases)
        EXPECT_EQ(detail::ArrayCapacityFor(c.count, c.inlineRoom), c.capacity) << "N " << c.inlineRoom << " count " << c.count;
    EXPECT_EQ((YSmallArray<int, 4>::CapacityFor(5)), 8);
    EXPECT_EQ(YArray<int>::CapacityFor(3), 4);
    // The largest power of two of the signed capacity, and no wrap past it.
    EXPECT_EQ(YArray<int>::CapacityFor((1 << 30) - 1), 1 << 30);
    // 2^30 is the largest power of two an int32_t holds; doubling once more would overflow.
    EXPECT_EQ(YArray<int>::CapacityFor(1 << 30), 1 << 30);
    // Past that limit no exact result is required, only one that has not wrapped to something
    // small or negative, so that callers can recognise the request as too large.
    EXPECT_GT(YArray<int>::CapacityFor((1 << 30) + 1), 1 << 30);
    EXPECT_GT(YArray<int>::CapacityFor(INT32_MAX), 1 << 30);
}

TEST(YSmallArrayTest, ACountBeyondTwoToTheThirtyIsRefusedBeforeAnythingChanges)
{
    // Each asks for more elements than a signed capacity can double to; none may reach the
    // storage, which still holds what it held.
    const auto refused = [](const char* what, auto&& grow) {
        // Three elements in a room of 4 give a capacity of exactly 3. Count, capacity and the last
        // value are compared again after the refusal.
        YSmallArray<uint8_t, 4> array;
        array.Append(3, uint8_t{7});
        try
        {
            grow(array);
            // Records the failure without leaving the lambda, so the checks on the array's state
            // still run.
            ADD_FAILURE() << what << " did not throw";
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.Message(), "An array cannot hold that many elements.") << what;
            EXPECT_EQ(e.Code(), YException::kInvalidArgument) << what;
        }
        EXPECT_EQ(array.Count(), 3) << what;
        EXPECT_EQ(array.Capacity(), 3) << what;
        EXPECT_EQ(array[2], 7) << what;
    };
    refused("SetCount(2^30 + 1)", [](auto& a) { a.SetCount((1 << 30) + 1); });
    refused("SetCount(INT32_MAX)", [](auto& a) { a.SetCount(INT32_MAX); });
    refused("SetCapacity(2^30 + 1)", [](auto& a) { a.SetCapacity((1 << 30) + 1); });
    // 3 + (INT32_MAX - 1) does not fit an int32_t, so the new count has to be checked without
    // letting the sum wrap.
    refused("Append past INT32_MAX", [](auto& a) { a.Append(INT32_MAX - 1, uint8_t{1}); });
    // 3 + 2^30 - 2 is 2^30 + 1, just one above the limit, with no overflow involved.
    refused("Append past 2^30", [](auto& a) { a.Append((1 << 30) - 2, uint8_t{1}); });
}

TEST(YSmallArrayTest, InlineRoomFourGrowsByPowersOfTwo)
{
    YSmallArray<int32_t, 4> array;
    // Counts 1 to 4 stay in the inline room with exact capacities; the fifth element moves them to
    // a heap block of 8 and the ninth to one of 16.
    EXPECT_EQ(CapacitiesWhileAdding(array, 9), (std::vector<int32_t>{1, 2, 3, 4, 8, 8, 8, 8, 16}));
    EXPECT_TRUE(IsAligned32(array.Data()));
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(array[i], i);

    // Removes from the front five times with shrinking on, which leaves 5, 6, 7, 8. Four elements
    // fit the inline room again, so they must move back from the heap.
    while (array.Count() > 4)
        array.RemoveAt(0, true);
    EXPECT_EQ(array.Capacity(), 4);
    EXPECT_TRUE(IsInline(array)) << "back in the inline room";
    EXPECT_EQ(array[0], 5);
    EXPECT_EQ(array[3], 8);
}

TEST(YSmallArrayTest, ArrayWithoutInlineRoomKeepsOneAndTwoExact)
{
    YArray<int64_t> array;
    EXPECT_EQ(CapacitiesWhileAdding(array, 5), (std::vector<int32_t>{1, 2, 4, 4, 8}));
}

TEST(YSmallArrayTest, RemoveAtRejectsBadIndexesAndLeavesTheArray)
{
    YArray<int32_t> array;
    for (int32_t i = 0; i < 3; ++i)
        array.Add(i * 10);
    // The indexes cover a negative value, the count itself and one far beyond. Shrinking is
    // requested, yet the capacity must still be 4 afterwards: the index is checked before anything
    // is touched.
    for (const int32_t index : {-1, 3, 100})
    {
        try
        {
            array.RemoveAt(index, true);
            FAIL() << "no exception for index " << index;
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.Message(), "Index out of range.");
            EXPECT_EQ(e.Code(), 0);
            EXPECT_TRUE(e.Context().IsEmpty());
        }
    }
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(array.Capacity(), 4);
    // Without the shrink flag the capacity stays at 4 while 20 closes the gap at index 1.
    array.RemoveAt(1, false);
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array.Capacity(), 4);
    EXPECT_EQ(array[1], 20);
    // Removing the last two elements with shrinking ends at capacity 0, where the storage is gone
    // and Data returns null.
    array.RemoveAt(0, true);
    array.RemoveAt(0, true);
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.Data(), nullptr);
}

TEST(YSmallArrayTest, InsertAtClampsItsIndex)
{
    YArray<int32_t> array;
    for (int32_t i = 1; i <= 3; ++i)
        array.Add(i);
    // 100 is clamped to the count, 3, and -5 to 0. The array goes from 1 2 3 to 1 2 3 4, then 0 1
    // 2 3 4, and the valid index 2 then puts 9 between 1 and 2. The return value is the index
    // really used.
    EXPECT_EQ(array.InsertAt(100, 4), 3);
    EXPECT_EQ(array.InsertAt(-5, 0), 0);
    EXPECT_EQ(array.InsertAt(2, 9), 2);
    const std::vector<int32_t> expected{0, 1, 9, 2, 3, 4};
    EXPECT_EQ(std::vector<int32_t>(array.begin(), array.end()), expected);
}

TEST(YSmallArrayTest, SetCapacityKeepsValuesAcrossInlineAndHeap)
{
    // A ring buffer sets its capacity and keeps its own positions: every place is carried.
    YAlignedArray<float, 8> ring;
    // Reserves places without raising the count. The code below reads and writes by index up to
    // the capacity while Count stays 0.
    ring.SetCapacity(6);
    for (int32_t i = 0; i < 6; ++i)
        ring[i] = static_cast<float>(i + 1);
    EXPECT_EQ(ring.Count(), 0);
    // Outgrows the inline room of 8. All six places must be carried over although the count is 0,
    // so a move that copied just the counted elements would lose them.
    ring.SetCapacity(20);
    EXPECT_TRUE(IsAligned32(ring.Data()));
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(ring[i], static_cast<float>(i + 1));
    for (int32_t i = 6; i < 20; ++i)
        EXPECT_EQ(ring[i], 0.0f) << "new places read as zero";
    // Shrinking cuts from the end: the first three places keep 1, 2 and 3.
    ring.SetCapacity(3);
    EXPECT_EQ(ring.Capacity(), 3);
    EXPECT_EQ(ring[2], 3.0f);
    ring.SetCapacity(0);
    EXPECT_EQ(ring.Data(), nullptr);
    EXPECT_EQ(ring.Capacity(), 0);
}

TEST(YSmallArrayTest, SetCapacityNeverLeavesTheCountAboveIt)
{
    YSmallArray<int32_t, 2> array;
    for (int32_t i = 0; i < 5; ++i)
        array.Add(i);
    array.SetCapacity(16);
    EXPECT_EQ(array.Count(), 5);
    // The count is cut from 5 to 2 along with the capacity; otherwise indexes 2 to 4 would lie
    // outside the storage.
    array.SetCapacity(2);
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array[1], 1);
}

TEST(YSmallArrayTest, FloatAppendGrowsByPowersOfTwoAndNeverShrinks)
{
    YFloatArray array;
    array.Append(3, 0.5f);
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(array.Capacity(), 4);
    for (const float v : array)
        EXPECT_EQ(v, 0.5f);
    EXPECT_TRUE(IsAligned32(array.Data()));

    // A negative amount removes from the end, 3 - 2 = 1, and leaves the capacity alone.
    array.Append(-2, 0.0f);
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(array.Capacity(), 4);
    array.Append(2, 1.0f);
    EXPECT_EQ(array.Capacity(), 4);
    // The count goes from 3 to 5, so the capacity doubles to 8. The contents are now 0.5, 1, 1, 2,
    // 2, with the removed places overwritten.
    array.Append(2, 2.0f);
    EXPECT_EQ(array.Count(), 5);
    EXPECT_EQ(array.Capacity(), 8);
    EXPECT_EQ(array[0], 0.5f);
    EXPECT_EQ(array[2], 1.0f);
    EXPECT_EQ(array[4], 2.0f);
    // Removing more than there is stops at 0 and still keeps the block of 8.
    array.Append(-10, 0.0f);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 8);

    YFloatArray pair;
    pair.Append(2, 1.0f);
    EXPECT_EQ(pair.Capacity(), 2);
}

TEST(YSmallArrayTest, AnExactCapacityKeepsItsBlockWhileItHoldsTheCount)
{
    // Rings reserve exactly their longest length; moving their count within it must not reallocate.
    YFloatArray array;
    // Gives exactly 500, not the 512 that the growth rule would choose.
    array.SetCapacity(500);
    const float* storage = array.Data();
    // The count moves 300, 500, 300, 500 and never passes the reserved size, so the data pointer
    // must not change. Code that holds on to the pointer depends on this.
    array.Append(300, 1.0f);
    array.SetCount(500);
    array.Append(-200, 0.0f);
    array.Append(200, 2.0f);
    EXPECT_EQ(array.Data(), storage);
    EXPECT_EQ(array.Count(), 500);
    EXPECT_EQ(array[299], 1.0f);
    EXPECT_EQ(array[300], 2.0f);
    array.Append(1, 3.0f);
    EXPECT_EQ(array.Capacity(), 512) << "beyond the block the array grows by its rule";
    EXPECT_EQ(array[500], 3.0f);
}

TEST(YSmallArrayTest, CopyHasTheCapacityOfItsCount)
{
    YArray<int32_t> source;
    for (int32_t i = 0; i < 5; ++i)
        source.Add(i);
    // Raises the capacity far above what five elements need, to show that a copy follows the
    // count, giving 8, and not the source's 64.
    source.SetCapacity(64);
    YArray<int32_t> copy(source);
    EXPECT_EQ(copy.Count(), 5);
    EXPECT_EQ(copy.Capacity(), 8);
    YArray<int32_t> assigned;
    assigned.Add(7);
    assigned = source;
    EXPECT_EQ(assigned.Capacity(), 8);
    EXPECT_EQ(assigned[4], 4);
    YArray<int32_t> two;
    two.Add(1);
    two.Add(2);
    // Assigning a shorter array also brings the capacity down, from 8 to 2.
    assigned = two;
    EXPECT_EQ(assigned.Capacity(), 2);
}

TEST(YSmallArrayTest, MoveCarriesInlineElements)
{
    YSmallArray<YString, 4> texts;
    texts.Add(YString("one"));
    texts.Add(YString("two"));
    // Elements in the inline room can't be handed over by passing on a pointer; they are moved one
    // by one into the new object's own room. The source must end up with count and capacity 0.
    YSmallArray<YString, 4> moved(std::move(texts));
    EXPECT_EQ(texts.Count(), 0);
    EXPECT_EQ(texts.Capacity(), 0);
    ASSERT_EQ(moved.Count(), 2);
    EXPECT_EQ(moved[1], "two");
}

TEST(YSmallArrayTest, NestedSmallArraysKeepPointingAtTheirOwnInlineRoom)
{
    // The outer storage moves between inline room and heap; each inner array must still see its
    // elements in its own inline room.
    YSmallArray<YSmallArray<int32_t, 4, YArrayHeap::Plain>, 2, YArrayHeap::Plain> outer;
    for (int32_t i = 0; i < 9; ++i)
    {
        YSmallArray<int32_t, 4, YArrayHeap::Plain> inner;
        // The inner arrays get 1 to 5 items. Only the one for i = 4 has five and outgrows its
        // room, so both kinds of storage travel with the outer array.
        for (int32_t j = 0; j <= i % 5; ++j)
            inner.Add(i * 100 + j);
        outer.Add(std::move(inner));
    }
    // Two more moves of the inner arrays: one into a larger outer block, then a shift down by one
    // place with shrinking. This is why index i - 1 holds the array built for i.
    outer.SetCapacity(32);
    outer.RemoveAt(0, true);
    ASSERT_EQ(outer.Count(), 8);
    for (int32_t i = 1; i < 9; ++i)
    {
        const auto& inner = outer[i - 1];
        ASSERT_EQ(inner.Count(), i % 5 + 1);
        // An inner array with capacity up to 4 must have its data inside itself at its present
        // address. A data pointer carried over unchanged would still aim at the former place.
        EXPECT_EQ(IsInline(inner), inner.Capacity() <= 4);
        for (int32_t j = 0; j < inner.Count(); ++j)
            EXPECT_EQ(inner[j], i * 100 + j);
    }
}

TEST(YSmallArrayTest, SetCountZeroFillsAndShrinksWithTheCount)
{
    YSmallArray<YAlignedBuffer<float>, 2, YArrayHeap::Plain> buffers;
    // The five new buffers must start out empty with null data, since zero-filled elements have to
    // be valid ones.
    buffers.SetCount(5);
    EXPECT_EQ(buffers.Count(), 5);
    EXPECT_EQ(buffers.Capacity(), 8);
    for (const auto& buffer : buffers)
    {
        EXPECT_EQ(buffer.Data(), nullptr);
        EXPECT_EQ(buffer.Count(), 0);
    }
    // Element 4 has storage of its own when SetCount(2) drops it, and element 0 has storage that
    // must survive the move from the heap back into the inline room of 2.
    buffers[4].Append(100, 1.0f);
    buffers[0].Append(10, 2.0f);
    buffers.SetCount(2);
    EXPECT_EQ(buffers.Count(), 2);
    EXPECT_EQ(buffers.Capacity(), 2);
    EXPECT_EQ(buffers[0].Count(), 10);
    EXPECT_EQ(buffers[0][9], 2.0f);
    // A negative count is treated as 0 and gives up the storage too.
    buffers.SetCount(-1);
    EXPECT_EQ(buffers.Count(), 0);
    EXPECT_EQ(buffers.Capacity(), 0);
}

TEST(YSmallArrayTest, BufferPairArrayClearFreesEveryBuffer)
{
    YAlignedBufferPairArray pairs;
    for (int32_t i = 0; i < 14; ++i)
    {
        YAlignedBufferPair pair;
        pair.first.Append(64, 1.0f);
        pair.second.Append(32, 2.0f);
        // The pair is moved in, so both buffers change owner and the local pair has nothing left
        // to free.
        pairs.Add(std::move(pair));
    }
    EXPECT_EQ(pairs.Capacity(), 16);
    EXPECT_EQ(pairs[13].second[31], 2.0f);
    // 14 pairs hold 28 buffers here. Clear has to destroy the pairs and not merely reset the
    // count; a buffer left behind would show up under a leak checker.
    pairs.Clear();
    EXPECT_EQ(pairs.Count(), 0);
    EXPECT_EQ(pairs.Capacity(), 0);
}

TEST(YSmallArrayTest, AddOfOwnElementSurvivesGrowth)
{
    YArray<YString> texts;
    texts.Add(YString(u"a text long enough to live in a shared block rather than inline, surely"));
    // The argument refers to an element of the array itself. Growth at counts 2, 3, 5 and 9
    // replaces the storage, so Add has to secure the value before the old block goes away.
    for (int32_t i = 0; i < 10; ++i)
        texts.Add(texts[0]);
    EXPECT_EQ(texts.Count(), 11);
    EXPECT_EQ(texts[10], texts[0]);
}

} // namespace

TEST(YSmallArrayTest, TruncateFitsTheCapacityAndKeepsNestedArraysInTheirRoom)
{
    // Entries that are small arrays themselves (room 2 of 8-byte items) in an outer array of room 6:
    // truncating back into the inline room moves them there and each must still find its items.
    using Entry = YSmallArray<int64_t, 2, YArrayHeap::Plain>;
    YSmallArray<Entry, 6, YArrayHeap::Plain> outer;
    for (int32_t i = 0; i < 13; ++i)
    {
        Entry entry;
        // Entries hold 1 to 3 items; those with three exceed their room of 2 and use the heap.
        for (int32_t j = 0; j <= i % 3; ++j)
            entry.Add(int64_t{i} * 10 + j);
        outer.Add(std::move(entry));
    }
    ASSERT_EQ(outer.Capacity(), 16);

    struct Step
    {
        int32_t n;
        int32_t count;
        int32_t capacity;
    };
    // Beyond the count nothing happens; up to the room the capacity is the count; beyond it the
    // next power of two.
    for (const Step& step : {Step{20, 13, 16}, Step{13, 13, 16}, Step{9, 9, 16}, Step{7, 7, 8}, Step{4, 4, 4}})
    {
        // The steps run on the same array, one after the other. 9 still needs 16 places and 7 fits
        // in 8; 4 is within the room of 6, so the capacity becomes exactly 4 and the entries move
        // inline.
        outer.Truncate(step.n);
        EXPECT_EQ(outer.Count(), step.count) << step.n;
        EXPECT_EQ(outer.Capacity(), step.capacity) << step.n;
    }
    EXPECT_TRUE(IsInline(outer));
    for (int32_t i = 0; i < outer.Count(); ++i)
    {
        const Entry& entry = outer[i];
        ASSERT_EQ(entry.Count(), i % 3 + 1);
        // Of the four entries left, only the one at index 2 has three items and lives on the heap.
        // The others must point into their own new place inside the outer array.
        EXPECT_EQ(IsInline(entry), entry.Capacity() <= 2);
        for (int32_t j = 0; j < entry.Count(); ++j)
            EXPECT_EQ(entry[j], int64_t{i} * 10 + j);
    }
    // A negative length acts as 0 and frees everything, leaving a null data pointer.
    outer.Truncate(-3);
    EXPECT_EQ(outer.Count(), 0);
    EXPECT_EQ(outer.Capacity(), 0);
    EXPECT_EQ(outer.Data(), nullptr);
}

TEST(YSmallArrayTest, TruncateWithoutInlineRoomKeepsOneAndTwoExact)
{
    YArray<YString, YArrayHeap::Plain> texts;
    for (int32_t i = 0; i < 9; ++i)
        texts.Add(YString("bank name that is long enough to need a block of its own"));
    ASSERT_EQ(texts.Capacity(), 16);
    // With no inline room the power-of-two rule applies throughout: 3 gives 4, 2 gives 2 and 0
    // gives 0. The text checked at index 1 has by then been through two moves into smaller blocks.
    texts.Truncate(3);
    EXPECT_EQ(texts.Capacity(), 4);
    texts.Truncate(2);
    EXPECT_EQ(texts.Capacity(), 2);
    EXPECT_EQ(texts[1], YString("bank name that is long enough to need a block of its own"));
    texts.Truncate(0);
    EXPECT_EQ(texts.Capacity(), 0);
}
