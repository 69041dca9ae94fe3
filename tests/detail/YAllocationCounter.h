#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The allocator hooks of the address sanitizer, when the test runs under it; they let a test see
// every heap allocation of the process while it counts.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));

/// Counts the heap allocations made while counting is on. Works only under the address sanitizer
/// (`Available` is false otherwise, and the test should be skipped).
class YAllocationCounter
{
public:
    /// Whether allocations can be observed; installs the hooks on first use.
    static bool Available()
    {
        if (__sanitizer_install_malloc_and_free_hooks == nullptr)
            return false;
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(Count, Ignore) != 0;
        return installed;
    }

    /// Starts counting from zero.
    static void Start()
    {
        s_allocations.store(0, std::memory_order_relaxed);
        s_counting.store(true, std::memory_order_relaxed);
    }
    /// Stops counting; returns the allocations counted since Start.
    static int64_t Stop()
    {
        s_counting.store(false, std::memory_order_relaxed);
        return s_allocations.load(std::memory_order_relaxed);
    }

private:
    static void Count(const volatile void*, size_t)
    {
        if (s_counting.load(std::memory_order_relaxed))
            s_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    static void Ignore(const volatile void*) {}

    static inline std::atomic<bool> s_counting{false};
    static inline std::atomic<int64_t> s_allocations{0};
};
