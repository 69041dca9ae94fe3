#pragma once

#include <atomic>
#include <cstdint>

// Heap blocks of shared texts: a header of two signed 32-bit fields (block size in bytes, both
// fields included, and the reference count) followed by the units. A string points at the first
// unit, directly behind the header.
namespace YStringBlock
{

/// Bytes of the header in front of the first unit.
inline constexpr int32_t kHeaderBytes = 8;
/// Largest unit count whose block size still fits a signed 32-bit field (2n+10 <= 2^30).
inline constexpr int32_t kMaxUnits = 536870907;

/// Block size for n units: 2n+10 bytes (header, units, terminator) taken up to the next power of
/// two; a sum that already is a power of two is kept. Throws for n above kMaxUnits.
int32_t SizeFor(int32_t n);

/// A new block of the given byte size with reference count 1; returns its first unit.
char16_t* Allocate(int32_t bytes);

/// Grows the block of a private text to the given byte size, keeping its content; returns the
/// (possibly moved) first unit.
char16_t* Reallocate(char16_t* units, int32_t bytes);

inline int32_t* Header(const char16_t* units) noexcept
{
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(const_cast<char16_t*>(units)) - kHeaderBytes);
}

inline int32_t Size(const char16_t* units) noexcept
{
    return Header(units)[0];
}

inline int32_t Count(const char16_t* units) noexcept
{
    return std::atomic_ref<int32_t>(Header(units)[1]).load();
}

inline void Retain(const char16_t* units) noexcept
{
    std::atomic_ref<int32_t>(Header(units)[1]).fetch_add(1);
}

/// Drops one reference; the last one frees the block.
void Release(const char16_t* units) noexcept;

} // namespace YStringBlock
