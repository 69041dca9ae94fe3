#include "tests/support/YAllocationCounter.h"

#include "tests/support/YAllocationRecorder.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The test programs are linked with --wrap for the C heap calls: every call in the project's code
// and in this file reaches the __wrap_ function, which counts it and calls the C library's own
// (__real_) function. operator new and delete are replaced here, over the C calls, so that they
// are counted too (the C++ library's own operators would call the heap from inside it, where the
// wrapping does not reach). Under the address sanitizer its allocator hooks count instead: they see
// every allocation of the process, also those of libraries loaded at run time and of the system
// loader (a loaded library's thread-local block), on the thread that makes it.

extern "C"
{
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void* __real_aligned_alloc(std::size_t alignment, std::size_t size);
int __real_posix_memalign(void** block, std::size_t alignment, std::size_t size);
void __real_free(void* block);

// Present only under the address sanitizer.
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*)) __attribute__((weak));
}

namespace
{

// Constant-initialised, so reading them never runs code on a new thread.
thread_local int64_t t_allocations = 0;
thread_local int64_t t_releases = 0;
thread_local int64_t t_bytes = 0;
// The allocations at the last Start.
thread_local int64_t t_started = 0;

// The sanitizer's hooks count; the wrapped calls then pass through uncounted.
std::atomic<bool> s_hooked{false};

void CountAllocation(const volatile void* block, std::size_t size)
{
    if (block != nullptr)
    {
        ++t_allocations;
        t_bytes += static_cast<int64_t>(size);
        YAllocationRecorder::OnAllocation(block, size);
    }
}

void CountRelease(const volatile void* block)
{
    if (block != nullptr)
    {
        ++t_releases;
        YAllocationRecorder::OnRelease(block);
    }
}

// Installs the sanitizer's hooks once, when there are any.
void InstallHooks() noexcept
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease) != 0;
    s_hooked.store(installed, std::memory_order_relaxed);
}

bool Wrapped() noexcept
{
    return !s_hooked.load(std::memory_order_relaxed);
}

void* AllocateOrThrow(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    void* block = nullptr;
    std::size_t a = static_cast<std::size_t>(alignment);
    if (a < sizeof(void*))
        a = sizeof(void*);
    if (posix_memalign(&block, a, size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return block;
}

} // namespace

extern "C"
{
void* __wrap_malloc(std::size_t size)
{
    if (Wrapped())
    {
        ++t_allocations;
        t_bytes += static_cast<int64_t>(size);
        YAllocationRecorder::OnAllocation(nullptr, size);
    }
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size)
{
    if (Wrapped())
    {
        ++t_allocations;
        t_bytes += static_cast<int64_t>(count * size);
        YAllocationRecorder::OnAllocation(nullptr, count * size);
    }
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* block, std::size_t size)
{
    if (Wrapped())
    {
        ++t_allocations;
        t_bytes += static_cast<int64_t>(size);
        YAllocationRecorder::OnAllocation(nullptr, size);
        if (block != nullptr)
            ++t_releases;
    }
    return __real_realloc(block, size);
}

void* __wrap_aligned_alloc(std::size_t alignment, std::size_t size)
{
    if (Wrapped())
    {
        ++t_allocations;
        t_bytes += static_cast<int64_t>(size);
        YAllocationRecorder::OnAllocation(nullptr, size);
    }
    return __real_aligned_alloc(alignment, size);
}

int __wrap_posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    if (Wrapped())
    {
        ++t_allocations;
        t_bytes += static_cast<int64_t>(size);
        YAllocationRecorder::OnAllocation(nullptr, size);
    }
    return __real_posix_memalign(block, alignment, size);
}

void __wrap_free(void* block)
{
    if (block != nullptr && Wrapped())
        ++t_releases;
    __real_free(block);
}
}

bool YAllocationCounter::SeesLoadedLibraries() noexcept
{
    InstallHooks();
    return s_hooked.load(std::memory_order_relaxed);
}

void YAllocationCounter::Start() noexcept
{
    InstallHooks();
    t_started = t_allocations;
}

int64_t YAllocationCounter::Stop() noexcept
{
    return t_allocations - t_started;
}

YAllocationCounter::YAllocationCounter() noexcept
{
    InstallHooks();
    m_allocations = t_allocations;
    m_releases = t_releases;
    m_bytes = t_bytes;
}

int64_t YAllocationCounter::Allocations() const noexcept
{
    return t_allocations - m_allocations;
}

int64_t YAllocationCounter::Releases() const noexcept
{
    return t_releases - m_releases;
}

int64_t YAllocationCounter::Bytes() const noexcept
{
    return t_bytes - m_bytes;
}

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAlignedOrThrow(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAlignedOrThrow(size, alignment);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return AllocateAlignedOrThrow(size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return operator new(size, alignment, tag);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
