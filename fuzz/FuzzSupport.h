#pragma once

#include "foundation/core/YException.h"
#include "foundation/text/YString.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// Helpers shared by the fuzz targets: wrap the input as a stream, and stop on a broken invariant.

/// A read-only memory stream over the fuzzer's bytes.
inline void AttachInput(YMemoryStream& stream, const uint8_t* data, size_t size)
{
    stream.Attach(data, static_cast<int64_t>(size));
}

/// Reads a stream to its end in pieces, keeping at most limit bytes; returns what it read.
inline std::string ReadAll(YStream& stream, size_t limit = size_t(64) << 20)
{
    std::string result;
    char piece[4096];
    for (;;)
    {
        const int64_t got = stream.Read(piece, sizeof piece);
        result.append(piece, static_cast<size_t>(got));
        if (got < static_cast<int64_t>(sizeof piece) || result.size() >= limit)
            return result;
    }
}

/// The fuzzer's bytes as a text: pairs of bytes as UTF-16 units (an odd last byte dropped), or
/// each byte as one unit, so both the wide and the 8-bit paths into texts are reached.
inline YString TextFromBytes(const std::string& bytes, bool wide)
{
    if (!wide)
        return YString::FromLiteral(bytes.c_str(), static_cast<int32_t>(bytes.size()));
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return YString(std::u16string_view(units));
}

/// A broken invariant is a finding: abort so that the fuzzer keeps the input.
#define BRV_FUZZ_CHECK(condition)                                                                  \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            __builtin_printf("check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
