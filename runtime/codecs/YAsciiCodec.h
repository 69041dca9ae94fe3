#pragma once

#include "runtime/codecs/YTextCodec.h"

#include <cstdint>

/// The 8-bit codec "ascii": each byte is the character of the same value (0-255).
class YAsciiCodec final : public YTextCodec
{
public:
    /// The process-wide codec object.
    static YAsciiCodec& Instance() noexcept;

    YString GetName() const override;
    YString Decode(const YMemoryBlock& bytes) const override;
    YMemoryBlock Encode(const YString& text, bool terminate) const override;
    void ReadHeader(YStream& stream) const override;
    void WriteHeader(YStream& stream) const override;
    bool ReadLine(YCodecStreamBuffer& source, YString& line) const override;
    void Write(YCodecStreamBuffer& sink, const YString& text) const override;

private:
    YAsciiCodec() noexcept = default;
};
