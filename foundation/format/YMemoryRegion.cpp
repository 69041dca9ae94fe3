#include "foundation/format/YMemoryRegion.h"

#include "foundation/core/YException.h"
#include "foundation/format/YErrorTexts.h"
#include "platform/memory/YVirtualMemory.h"

#include <atomic>
#include <cstring>

namespace
{
// Asked from the system on first use; concurrent first uses store the same value.
std::atomic<int64_t> s_pageSize{0};

int64_t PageSize() noexcept
{
    int64_t page = s_pageSize.load(std::memory_order_relaxed);
    if (page == 0)
    {
        page = static_cast<int64_t>(YVirtualMemory::PageSize());
        s_pageSize.store(page, std::memory_order_relaxed);
    }
    return page;
}

// (size + page - 1) with the low bits of the page size cleared.
int64_t RoundToPages(int64_t size) noexcept
{
    const int64_t page = PageSize();
    return size <= 0 ? 0 : (size + page - 1) & ~(page - 1);
}

// The system needs the size of a reservation to release it, and callers need not know it: one
// read-only page in front of the region records the size of the whole reservation.
struct RegionHeader
{
    int64_t m_reservedBytes;
};

uint8_t* HeaderPage(void* base) noexcept
{
    return static_cast<uint8_t*>(base) - PageSize();
}

[[noreturn]] void ThrowResizeFailure(int error)
{
    YString message = YString::FromLiteral("Error reallocating virtual memory: ");
    message.Append(GetSystemErrorText(error));
    throw YException(YString(), message, YException::kGeneral);
}
} // namespace

void* ReserveMemoryRegion(int64_t size)
{
    if (size <= 0)
        return nullptr;
    const int64_t page = PageSize();
    const int64_t bytes = RoundToPages(size);
    if (bytes < size || bytes > INT64_MAX - page)
        return nullptr;
    const int64_t reserved = bytes + page;
    uint8_t* header = static_cast<uint8_t*>(YVirtualMemory::Reserve(static_cast<size_t>(reserved)));
    if (header == nullptr)
        return nullptr;
    if (YVirtualMemory::Commit(header, static_cast<size_t>(page)) != 0)
    {
        YVirtualMemory::Release(header, static_cast<size_t>(reserved));
        return nullptr;
    }
    const RegionHeader record{reserved};
    std::memcpy(header, &record, sizeof record);
    YVirtualMemory::ProtectReadOnly(header, static_cast<size_t>(page));
    return header + page;
}

void ResizeMemoryRegion(void* base, int64_t oldSize, int64_t newSize)
{
    const int64_t oldBytes = RoundToPages(oldSize);
    const int64_t newBytes = RoundToPages(newSize);
    if (oldBytes == newBytes)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(base);
    int error = 0;
    if (newBytes > oldBytes)
        error = YVirtualMemory::Commit(bytes + oldBytes, static_cast<size_t>(newBytes - oldBytes));
    else
        error = YVirtualMemory::Decommit(bytes + newBytes, static_cast<size_t>(oldBytes - newBytes));
    if (error != 0)
        ThrowResizeFailure(error);
}

void ReleaseMemoryRegion(void* base, int64_t)
{
    if (base == nullptr)
        return;
    uint8_t* header = HeaderPage(base);
    RegionHeader record;
    std::memcpy(&record, header, sizeof record);
    YVirtualMemory::Release(header, static_cast<size_t>(record.m_reservedBytes));
}
