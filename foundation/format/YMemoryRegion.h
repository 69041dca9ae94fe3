#pragma once

#include <cstdint>

// Reserved memory regions: address space for a buffer's largest size is reserved once and pages
// are committed only as the buffer grows, so its base address never changes while it grows.

/// Reserves size bytes, rounded up to whole pages, for later read and write access; nothing is
/// committed yet. Gives nullptr for a size of 0 or below and when the system refuses.
void* ReserveMemoryRegion(int64_t size);

/// Makes exactly the pages that newSize needs committed, where oldSize says how much is committed
/// now (both rounded up to whole pages). Growing commits the pages from the old end to the new end
/// (they read as zeros); shrinking decommits the pages from the new end to the old end (their
/// contents are lost, the address space stays reserved); equal page counts do nothing.
/// Throws `YException` "Error reallocating virtual memory: " and the system's error text (code 0)
/// when the system refuses.
void ResizeMemoryRegion(void* base, int64_t oldSize, int64_t newSize);

/// Releases a whole reservation made by `ReserveMemoryRegion`; size is not needed, and a null base
/// does nothing.
void ReleaseMemoryRegion(void* base, int64_t size);
