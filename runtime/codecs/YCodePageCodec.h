#pragma once

#include "foundation/containers/YArray.h"
#include "runtime/codecs/YTextCodec.h"

#include <cstdint>
#include <mutex>

namespace detail
{
struct YCodePageData;
}

/// The codec of one single-byte code page: bytes below 0x80 are ASCII, bytes from 0x80 map through
/// the code page's table (undefined bytes decode to U+FFFD). Characters the code page cannot encode
/// are left out. One object per code page; the reverse map (character to byte) is built the first
/// time the code page encodes, safely when several threads get there at once.
class YCodePageCodec final : public YTextCodec
{
public:
    /// The code page with the name or alias (ignoring case and accents), or null. Thread-safe.
    static YCodePageCodec* Find(YStringRef name);
    /// The code page at index 0 to 27 in table order. Unchecked.
    static YCodePageCodec& At(int32_t index) noexcept;

    /// Every name of the code page: the primary name first, then the aliases, ended by a null.
    const char* const* GetNames() const noexcept;

    YString GetName() const override;
    YString Decode(const YMemoryBlock& bytes) const override;
    YMemoryBlock Encode(const YString& text, bool terminate) const override;
    void ReadHeader(YStream& stream) const override;
    void WriteHeader(YStream& stream) const override;
    bool ReadLine(YCodecStreamBuffer& source, YString& line) const override;
    void Write(YCodecStreamBuffer& sink, const YString& text) const override;

    /// The byte of a character, or -1 when the code page has none.
    int32_t EncodeChar(char16_t c) const;

private:
    struct Pair
    {
        uint16_t key;
        uint8_t byte;
    };
    static constexpr int32_t kBucketCount = 32;

    YCodePageCodec() noexcept = default;
    char16_t DecodeByte(uint8_t byte) const noexcept;
    void BuildReverseMap() const;

    const detail::YCodePageData* m_page = nullptr;
    mutable std::once_flag m_reverseBuilt;
    mutable YArray<Pair, YArrayHeap::Plain> m_reverse[kBucketCount];
};
