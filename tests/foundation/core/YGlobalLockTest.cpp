/*
 * Checks the switchable library-wide lock by asking, from a second thread, whether the global
 * section can be entered. The switch and the section are shared by the whole process, so the
 * fixture turns the switch off after each test and each test balances its entries.
 */
#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YGlobalLock.h"

#include <gtest/gtest.h>

#include <future>

namespace
{

bool OtherThreadCanEnter()
{
    return std::async(std::launch::async, [] {
               YCriticalSection& section = GetGlobalCriticalSection();
               const bool entered = section.Lock(false);
               if (entered)
                   section.Unlock();
               return entered;
           }).get();
}

/// Leaves the library-wide lock switched off, as at load, whatever a test did.
class YGlobalLockTest : public ::testing::Test
{
protected:
    void TearDown() override { SetGlobalLockActive(false); }
};

TEST_F(YGlobalLockTest, InactiveLockDoesNotTouchTheSection)
{
    ASSERT_FALSE(IsGlobalLockActive());
    EnterGlobalLock();
    // The probe succeeds between enter and leave, which shows that the entry took nothing while
    // the switch was off.
    EXPECT_TRUE(OtherThreadCanEnter());
    LeaveGlobalLock();
    {
        YGlobalLock scope;
        EXPECT_TRUE(OtherThreadCanEnter());
    }
}

TEST_F(YGlobalLockTest, ActiveLockIsRecursiveAndExcludesOtherThreads)
{
    SetGlobalLockActive(true);
    {
        YGlobalLock outer;
        EXPECT_FALSE(OtherThreadCanEnter());
        {
            // Its destructor gives back one of two holds, so the section stays closed to others
            // until the outer scope ends.
            YGlobalLock inner;
        }
        EXPECT_FALSE(OtherThreadCanEnter()) << "the outer hold is still there";
    }
    EXPECT_TRUE(OtherThreadCanEnter());
}

TEST_F(YGlobalLockTest, SwitchingOffInsideStillReleasesTheHold)
{
    SetGlobalLockActive(true);
    EnterGlobalLock();
    SetGlobalLockActive(false);
    // Leaving has to go by whether the entry took the section, not by the switch's present value;
    // otherwise the hold would stay for good.
    LeaveGlobalLock();
    EXPECT_TRUE(OtherThreadCanEnter());

    // Entered while off, left while on: nothing to release.
    EnterGlobalLock();
    SetGlobalLockActive(true);
    LeaveGlobalLock();
    EXPECT_TRUE(OtherThreadCanEnter());
}

} // namespace
