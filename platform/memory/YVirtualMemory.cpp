#include "platform/memory/YVirtualMemory.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

size_t YVirtualMemory::PageSize() noexcept
{
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void* YVirtualMemory::Reserve(size_t bytes) noexcept
{
    // No access and no swap accounting: only address space is taken until pages are committed.
    void* base = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return base == MAP_FAILED ? nullptr : base;
}

int YVirtualMemory::Commit(void* address, size_t bytes) noexcept
{
    return mprotect(address, bytes, PROT_READ | PROT_WRITE) == 0 ? 0 : errno;
}

int YVirtualMemory::Decommit(void* address, size_t bytes) noexcept
{
    // Dropping private anonymous pages frees their memory; they come back as zeros when committed.
    if (madvise(address, bytes, MADV_DONTNEED) != 0)
        return errno;
    return mprotect(address, bytes, PROT_NONE) == 0 ? 0 : errno;
}

int YVirtualMemory::ProtectReadOnly(void* address, size_t bytes) noexcept
{
    return mprotect(address, bytes, PROT_READ) == 0 ? 0 : errno;
}

void YVirtualMemory::Release(void* address, size_t bytes) noexcept
{
    munmap(address, bytes);
}
