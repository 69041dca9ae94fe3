#pragma once

#include "runtime/codecs/YTextCodec.h"

#include <cstdint>

/// The UTF-8 codec "utf8": text read and written without a byte-order mark.
class YUTF8Codec final : public YTextCodec
{
public:
    /// The process-wide codec object.
    static YUTF8Codec& Instance() noexcept;

    /// Decodes count UTF-8 bytes: a zero byte ends the text, each well-formed sequence gives its
    /// code point (from U+10000 a surrogate pair; U+FEFF is dropped), and every other byte (one that
    /// starts no sequence, or belongs to an overlong form, an encoded surrogate, a code point beyond
    /// U+10FFFF or a broken or cut-off sequence) its raw-byte code point U+10FE00 + byte, which
    /// `YString::ToUTF8` writes back as the byte: nothing is lost, nothing becomes another character.
    static YString DecodeBytes(const uint8_t* bytes, int64_t count);
    /// text as it reads back from its UTF-8 form (`YString::ToUTF8`, then this codec's decoding):
    /// itself, unless bytes of their own meet in it (texts decoded apart and joined, or a byte-order
    /// mark dropped between them) and read again as the character they form. Every text this codec
    /// decodes is so, so that what is read is saved and read again unchanged.
    static YString Settled(YString text);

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
