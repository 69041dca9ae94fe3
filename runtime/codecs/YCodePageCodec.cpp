/*
 * Converts text to and from single-byte code pages, with one codec object per table entry. Find
 * and At reach the objects, which are all tied to their entries together on first use. Decoding is
 * a direct lookup; encoding goes through buckets that the first non-ASCII character causes to be
 * filled and that are only read afterwards. The block and the stream methods share the same two
 * conversions, DecodeByte and EncodeChar.
 */
#include "runtime/codecs/YCodePageCodec.h"

#include "foundation/containers/YSortedInsert.h"
#include "foundation/text/YTextCompare.h"
#include "runtime/codecs/detail/YCodePageData.h"
#include "runtime/codecs/detail/YCodecBuffers.h"

#include <algorithm>

YCodePageCodec& YCodePageCodec::At(int32_t index) noexcept
{
    // Bound to their table entries on first use; a local static is safe from several threads.
    static YCodePageCodec* const s_codecs = [] {
        // Static, so the pointer returned from the lambda stays valid.
        static YCodePageCodec table[detail::kCodePageCount];
        for (int32_t i = 0; i < detail::kCodePageCount; ++i)
            table[i].m_page = &detail::kCodePages[i];
        return table;
    }();
    return s_codecs[index];
}

YCodePageCodec* YCodePageCodec::Find(YStringRef name)
{
    for (int32_t i = 0; i < detail::kCodePageCount; ++i)
    {
        YCodePageCodec& codec = At(i);
        // The names end with a null pointer, and the first code page that matches wins.
        for (const char* const* alias = codec.GetNames(); *alias != nullptr; ++alias)
            if (CompareNoCase(name, YString::FromLiteral(*alias)) == 0)
                return &codec;
    }
    return nullptr;
}

const char* const* YCodePageCodec::GetNames() const noexcept
{
    return m_page->names;
}

YString YCodePageCodec::GetName() const
{
    return YString::FromLiteral(m_page->names[0]);
}

char16_t YCodePageCodec::DecodeByte(uint8_t byte) const noexcept
{
    // Byte 0x80 reads high[0] and 0xFF reads high[127].
    return byte < 0x80 ? static_cast<char16_t>(byte) : m_page->high[byte - 0x80];
}

void YCodePageCodec::BuildReverseMap() const
{
    // Byte 0x80 first; where several bytes decode to one character (U+FFFD for the undefined
    // bytes) the lowest of them is the one that character encodes to.
    for (int32_t b = 0x80; b < 0x100; ++b)
    {
        const uint16_t key = m_page->high[b - 0x80];
        // The low five bits of the character choose one of 32 buckets: U+20AC goes to bucket 12.
        // The mask works only while kBucketCount is a power of two, and EncodeChar must use the
        // same one.
        auto& bucket = m_reverse[key & (kBucketCount - 1)];
        const int32_t position = YSortedInsertPosition(bucket.Count(), [&](int32_t i) {
            return bucket[i].key < key ? -1 : (bucket[i].key > key ? 1 : 0);
        });
        // An equal key may sit on either side of the insert position; the two checks together keep
        // the byte entered first, the lowest.
        if (position > 0 && bucket[position - 1].key == key)
            continue;
        if (position < bucket.Count() && bucket[position].key == key)
            continue;
        bucket.InsertAt(position, Pair{key, static_cast<uint8_t>(b)});
    }
}

int32_t YCodePageCodec::EncodeChar(char16_t c) const
{
    if (c < 0x80)
        return c;
    // Other threads wait here until the build is done, so the lookup below needs no lock.
    std::call_once(m_reverseBuilt, [this] { BuildReverseMap(); });
    const auto& bucket = m_reverse[c & (kBucketCount - 1)];
    const Pair* end = bucket.end();
    // The binary search relies on BuildReverseMap keeping each bucket sorted by key.
    const Pair* found = std::lower_bound(bucket.begin(), end, c, [](const Pair& p, char16_t k) { return p.key < k; });
    return found != end && found->key == c ? found->byte : -1;
}

YString YCodePageCodec::Decode(const YMemoryBlock& bytes) const
{
    YString text;
    const uint8_t* data = bytes.Data();
    const int64_t size = bytes.Size();
    if (size <= 0)
        return text;
    const int32_t room = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX - 1));
    int32_t length = 0;
    // A zero byte ends the text.
    while (length < room && data[length] != 0)
        ++length;
    text.SetLength(length);
    char16_t* out = text.WritableUnits();
    for (int32_t i = 0; i < length; ++i)
        out[i] = DecodeByte(data[i]);
    text.CommitLength(length);
    return text;
}

YMemoryBlock YCodePageCodec::Encode(const YString& text, bool terminate) const
{
    const YStringRef units = text.Ref();
    YMemoryBlock bytes;
    // One byte per character is the upper bound. Three characters, one of them not encodable, plus
    // a terminator reserve 4 bytes and keep 3 after the final Resize.
    bytes.Resize(int64_t{units.Length()} + (terminate ? 1 : 0));
    uint8_t* out = bytes.Data();
    int64_t written = 0;
    for (int32_t i = 0; i < units.Length(); ++i)
    {
        const int32_t b = EncodeChar(units[i]);
        if (b >= 0)
            out[written++] = static_cast<uint8_t>(b);
    }
    if (terminate)
        out[written++] = 0;
    bytes.Resize(written);
    return bytes;
}

void YCodePageCodec::ReadHeader(YStream&) const
{
}

void YCodePageCodec::WriteHeader(YStream&) const
{
}

bool YCodePageCodec::ReadLine(YCodecStreamBuffer& source, YString& line) const
{
    // A decoded character is 0 to 0xFFFF, so the wider return type keeps -1 free for the end of
    // the source.
    return detail::ReadLineFrame(line, [&]() -> int32_t {
        const int32_t byte = detail::NextSourceByte(source);
        return byte < 0 ? -1 : DecodeByte(static_cast<uint8_t>(byte));
    });
}

void YCodePageCodec::Write(YCodecStreamBuffer& sink, const YString& text) const
{
    const YStringRef units = text.Ref();
    for (int32_t i = 0; i < units.Length(); ++i)
    {
        // As in Encode, a character without a byte writes nothing.
        const int32_t b = EncodeChar(units[i]);
        if (b >= 0)
            detail::PutSinkByte(sink, static_cast<uint8_t>(b));
    }
}
