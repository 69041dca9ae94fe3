/*
 * Hands every caller the same function-local mutex, built on first call.
 */
#include "foundation/core/YGuiLock.h"

std::recursive_mutex& YGuiLock() noexcept
{
    static std::recursive_mutex lock;
    return lock;
}
