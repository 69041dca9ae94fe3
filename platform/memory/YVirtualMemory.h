#pragma once

#include <cstddef>

/// Address space reserved without memory behind it, and pages committed and decommitted within it.
/// Functions that can fail return 0 on success or the system's error number.
namespace YVirtualMemory
{

/// The system's page size in bytes.
size_t PageSize() noexcept;

/// Reserves bytes (a whole number of pages) of address space that no access may touch yet;
/// nullptr when the system refuses.
void* Reserve(size_t bytes) noexcept;

/// Makes the pages of [address, address + bytes) readable and writable; pages never committed
/// before, or decommitted since, read as zeros. address and bytes are page-aligned.
int Commit(void* address, size_t bytes) noexcept;

/// Gives the memory of the pages back to the system and makes them inaccessible again; the
/// address space stays reserved. address and bytes are page-aligned.
int Decommit(void* address, size_t bytes) noexcept;

/// Makes the pages read-only. address and bytes are page-aligned.
int ProtectReadOnly(void* address, size_t bytes) noexcept;

/// Releases a whole reservation of bytes made by `Reserve`.
void Release(void* address, size_t bytes) noexcept;

} // namespace YVirtualMemory
