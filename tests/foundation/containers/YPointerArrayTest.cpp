/*
 * Tests three arrays of pointers that differ in when they delete the objects: on request through
 * flags, or, for the owned array, also in the destructor. A class that counts its live instances
 * makes each deletion visible, and the fixture checks after each test that none is left. Where a
 * call merely forgets pointers, the test deletes those objects itself.
 */
#include "foundation/containers/YOwnedArray.h"
#include "foundation/containers/YPointerArray.h"
#include "foundation/containers/YPtrArray.h"
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// Counts its live instances, through a virtual destructor as the arrays' users have.
class Counted
{
public:
    explicit Counted(int value) : m_value(value) { ++s_live; }
    virtual ~Counted() { --s_live; }
    int Value() const { return m_value; }
    static int s_live;

private:
    int m_value;
};

int Counted::s_live = 0;

// Logs its own destruction. The log grows only if deleting through a Counted pointer reaches this
// destructor. The log is not owned and must outlive the object.
class Derived : public Counted
{
public:
    explicit Derived(std::vector<int>* log) : Counted(-1), m_log(log) {}
    ~Derived() override { m_log->push_back(1); }

private:
    std::vector<int>* m_log;
};

// The counter is static, so it is reset before each test to keep a leak in one from failing the
// next. TearDown runs once the test's locals are gone, so it also sees what the arrays'
// destructors deleted.
class YPointerArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { Counted::s_live = 0; }
    void TearDown() override { EXPECT_EQ(Counted::s_live, 0); }
};

TEST_F(YPointerArrayTest, AddReturnsThePointerAndGrowsByPowersOfTwo)
{
    YPointerArray<Counted> array;
    std::vector<int32_t> capacities;
    // These objects are on the stack and still in the array when the test ends, so the array's
    // destructor must not delete them.
    Counted objects[5] = {Counted(0), Counted(1), Counted(2), Counted(3), Counted(4)};
    for (Counted& object : objects)
    {
        EXPECT_EQ(array.Add(&object), &object);
        capacities.push_back(array.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4, 8}));
}

TEST_F(YPointerArrayTest, TruncateDeletesTheTailAndShrinks)
{
    YPointerArray<Counted> array;
    for (int i = 0; i < 5; ++i)
        array.Add(new Counted(i));
    // Deletes the objects at indexes 2 to 4 and fits the capacity to the two that remain.
    array.Truncate(2, false);
    EXPECT_EQ(Counted::s_live, 2);
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array.Capacity(), 2);
    EXPECT_EQ(array[1]->Value(), 1);

    array.Truncate(3, false);
    EXPECT_EQ(array.Count(), 2) << "a first index beyond the count changes nothing";

    // Saved beforehand, because the next call drops the pointer without deleting the object and
    // the test must do that itself.
    Counted* kept = array[1];
    array.Truncate(1, true);
    EXPECT_EQ(Counted::s_live, 2) << "keepObjects only forgets";
    EXPECT_EQ(array.Count(), 1);
    delete kept;

    // A null entry has to pass through deletion without harm, and a negative first index counts as
    // 0, which empties the array and frees its storage.
    array.Add(nullptr);
    array.Truncate(-4, false);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.Data(), nullptr);
}

TEST_F(YPointerArrayTest, PtrArrayInsertsAtAClampedIndexAndClears)
{
    YPtrArray<Counted> array;
    for (int i = 0; i < 3; ++i)
        array.Add(new Counted(i));
    Counted* last = new Counted(3);
    // An index past the end is clamped to the count, 3, and a negative one to 0. The second insert
    // shifts the rest, so last ends up at index 4.
    EXPECT_EQ(array.InsertAt(100, last), 3);
    Counted* first = new Counted(-5);
    EXPECT_EQ(array.InsertAt(-5, first), 0);
    EXPECT_EQ(array[0], first);
    EXPECT_EQ(array[4], last);

    // Copied out first, because clearing with forgetOnly leaves these pointers nowhere else.
    std::vector<Counted*> all(array.begin(), array.end());
    // The first flag forgets the objects instead of deleting them. The second, false, keeps the
    // storage, so the capacity stays at the 8 that five entries needed.
    array.Clear(true, false);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 8);
    EXPECT_EQ(Counted::s_live, 5) << "forgetOnly deletes nothing";
    for (Counted* object : all)
        delete object;
}

TEST_F(YPointerArrayTest, PtrArrayClearDeletesAndFreesStorage)
{
    YPtrArray<Counted> array;
    for (int i = 0; i < 3; ++i)
        array.Add(new Counted(i));
    array.Add(nullptr);
    // The flags are reversed here: objects are deleted, the null entry is passed over, and the
    // storage is freed.
    array.Clear(false, true);
    EXPECT_EQ(Counted::s_live, 0);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 0);
}

TEST_F(YPointerArrayTest, PointerArrayRemoveAtForgetsAndChecksTheIndex)
{
    YPointerArray<Counted> array;
    Counted a(1);
    Counted b(2);
    array.Add(&a);
    array.Add(&b);
    // The true flag shrinks the capacity from 2 to 1. The object is on the stack, so removal must
    // only forget it.
    array.RemoveAt(0, true);
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(array.Capacity(), 1);
    EXPECT_EQ(array[0], &b);
    try
    {
        // Index 1 was valid before the removal but now equals the count, the first value out of
        // range.
        array.RemoveAt(1, false);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Index out of range.");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST_F(YPointerArrayTest, OwnedArrayDeletesThroughTheVirtualDestructor)
{
    // Declared outside the block so that it outlives the Derived object that writes to it.
    std::vector<int> log;
    {
        YOwnedArray<Counted> array;
        array.Add(new Counted(0));
        array.Add(new Derived(&log));
        array.Add(new Counted(2));
        array.Add(nullptr);
        array.RemoveAt(1);
        EXPECT_EQ(log.size(), 1u) << "the derived destructor ran";
        EXPECT_EQ(Counted::s_live, 2);

        Counted* kept = array[0];
        // With both flags set the object is forgotten, not deleted, and the capacity is fitted to
        // the two entries left, one of them null.
        array.RemoveAt(0, true, true);
        EXPECT_EQ(Counted::s_live, 2);
        EXPECT_EQ(array.Count(), 2);
        EXPECT_EQ(array.Capacity(), 2);
        delete kept;

        EXPECT_THROW(array.RemoveAt(2), YException);
        EXPECT_EQ(Counted::s_live, 1);

        // The move must leave the source empty. Both arrays are destroyed at the end of the block,
        // and a pointer held by both would be deleted twice.
        YOwnedArray<Counted> moved(std::move(array));
        EXPECT_EQ(array.Count(), 0);
        EXPECT_EQ(moved.Count(), 2);
    }
    EXPECT_EQ(Counted::s_live, 0) << "the destructor deletes what is left";
}

TEST_F(YPointerArrayTest, OwnedArrayClearForms)
{
    YOwnedArray<Counted> array;
    for (int i = 0; i < 5; ++i)
        array.Add(new Counted(i));
    // Deletes the objects but keeps the storage of 8. The call without arguments further down
    // frees the storage as well.
    array.Clear(false, false);
    EXPECT_EQ(Counted::s_live, 0);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 8);
    array.Add(new Counted(9));
    array.Clear();
    EXPECT_EQ(Counted::s_live, 0);
    EXPECT_EQ(array.Capacity(), 0);
}

} // namespace
