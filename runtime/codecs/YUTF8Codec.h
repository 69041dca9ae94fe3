#pragma once

#include "runtime/codecs/YTextCodec.h"

#include <cstdint>

/// The UTF-8 codec "utf8": text read and written without a byte-order mark.
class YUTF8Codec final : public YTextCodec
{
public:
    /// The process-wide codec object.
    static YUTF8Codec& Instance() noexcept;

    /// Decodes count UTF-8 bytes: a zero byte ends the text, a broken sequence becomes U+0001 (the
    /// byte that broke it is lost), bytes that cannot start a sequence are dropped, U+FEFF is dropped,
    /// a sequence cut off by the end gives nothing, code points from U+10000 become surrogate pairs.
    static YString DecodeBytes(const uint8_t* bytes, int64_t count);

    YString GetName() const override;
    YString Decode(const YMemoryBlock& bytes) const override;
    YMemoryBlock Encode(const YString& text, bool terminate) const override;
    void ReadHeader(YStream& stream) const override;
    void WriteHeader(YStream& stream) const override;
    bool ReadLine(YCodecStreamBuffer& source, YString& line) const override;
    void Write(YCodecStreamBuffer& sink, const YString& text) const override;

private:
    YUTF8Codec() noexcept = default;
};
