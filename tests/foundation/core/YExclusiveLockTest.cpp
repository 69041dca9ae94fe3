/*
 * Checks that an exclusive hold on a shared mutex ends at the first explicit unlock or, failing
 * that, at destruction, by trying a shared lock from another thread.
 */
#include "foundation/core/YExclusiveLock.h"

#include <gtest/gtest.h>

#include <future>
#include <shared_mutex>

namespace
{

bool OtherThreadCanRead(std::shared_mutex& lock)
{
    return std::async(std::launch::async, [&] {
               const bool locked = lock.try_lock_shared();
               if (locked)
                   lock.unlock_shared();
               return locked;
           }).get();
}

TEST(YExclusiveLockTest, HoldsUntilTheFirstUnlock)
{
    std::shared_mutex lock;
    {
        YExclusiveLock hold(lock);
        EXPECT_FALSE(OtherThreadCanRead(lock));
        hold.Unlock();
        EXPECT_TRUE(OtherThreadCanRead(lock));
        // Must do nothing, as must the destructor after it: unlocking a std::shared_mutex that is
        // not held is undefined behaviour.
        hold.Unlock();
    }
    EXPECT_TRUE(OtherThreadCanRead(lock));
    {
        YExclusiveLock hold(lock);
    }
    EXPECT_TRUE(OtherThreadCanRead(lock)) << "destruction releases";
}

} // namespace
