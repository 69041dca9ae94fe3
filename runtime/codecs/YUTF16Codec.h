#pragma once

#include "runtime/codecs/YTextCodec.h"

#include <cstdint>

/// The UTF-16 codec "utf16": little-endian units after the byte-order mark FF FE.
class YUTF16Codec final : public YTextCodec
{
public:
    /// The process-wide codec object.
    static YUTF16Codec& Instance() noexcept;

    YString GetName() const override;
    YString Decode(const YMemoryBlock& bytes) const override;
    YMemoryBlock Encode(const YString& text, bool terminate) const override;
    void ReadHeader(YStream& stream) const override;
    void WriteHeader(YStream& stream) const override;
    bool ReadLine(YCodecStreamBuffer& source, YString& line) const override;
    void Write(YCodecStreamBuffer& sink, const YString& text) const override;

private:
    YUTF16Codec() noexcept = default;
};
