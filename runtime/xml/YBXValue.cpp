/*
 * Converts variants to and from YBX typed values, a tag byte followed by a payload. Writing picks
 * the tag from the variant's type and then from the value itself, so the smallest fitting form
 * goes out through the buffered writer. Reading dispatches on the tag and moves an offset through
 * a memory block; the small helpers check the remaining bytes before memory is touched. The tags
 * and payload layouts of the two directions must be changed together.
 */
#include "runtime/xml/YBXValue.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/containers/YVariant.h"
#include "foundation/core/YException.h"
#include "runtime/codecs/YUTF8Codec.h"
#include "runtime/xml/YBXWriter.h"

#include <cstring>
#include <limits>

namespace
{

// Tag and value are packed into a byte array, not a struct, so no padding can slip between them:
// an int32 takes exactly five bytes.
template <typename T> void WriteTagged(YBXWriter& writer, char tag, T value)
{
    uint8_t bytes[1 + sizeof(T)];
    bytes[0] = static_cast<uint8_t>(tag);
    std::memcpy(bytes + 1, &value, sizeof(T)); // the machine is little-endian, as the format
    writer.Write(bytes, sizeof bytes);
}

void WriteInteger(YBXWriter& writer, int64_t value)
{
    // The ranges are tested from narrow to wide, so the first match is the shortest form. 127 goes
    // out as '1' in two bytes, 200 as '2' with the bytes C8 00, and 40000 as '4'.
    if (value >= -128 && value <= 127)
        WriteTagged(writer, '1', static_cast<int8_t>(value));
    else if (value >= -32768 && value <= 32767)
        WriteTagged(writer, '2', static_cast<int16_t>(value));
    else if (value == static_cast<int32_t>(value))
        WriteTagged(writer, '4', static_cast<int32_t>(value));
    else
        WriteTagged(writer, '8', value);
}

// Chooses between the two text forms by content, not by storage: a text stored wide whose
// characters all lie below 256 still takes the one-byte form.
void WriteText(YBXWriter& writer, const YShortString& text)
{
    const YStringRef ref = text.Ref();
    if (!ref.IsNarrow())
    {
        bool wide = false;
        // The scan covers the whole length, also past a U+0000, and ends at the first character
        // that one byte cannot hold.
        for (int32_t i = 0; i < ref.Length() && !wide; ++i)
            wide = ref[i] >= 256;
        if (wide)
        {
            const YMemoryBlock utf8 = text.ToUTF8(false);
            // UTF-8 uses a zero byte for U+0000 alone, so cutting at the first one can't split a
            // character. The size test keeps memchr away from an empty block.
            const void* zero = utf8.Size() > 0 ? std::memchr(utf8.Data(), 0, static_cast<size_t>(utf8.Size())) : nullptr;
            const int64_t count = zero != nullptr ? static_cast<const uint8_t*>(zero) - utf8.Data() : utf8.Size();
            WriteTagged(writer, 'u', static_cast<int32_t>(count));
            writer.Write(utf8.Data(), count);
            return;
        }
    }
    writer.WriteByte('s');
    // Narrow text is copied up to its terminating zero. Wide text is narrowed character by
    // character, so U+00E9 becomes the single byte E9.
    if (ref.IsNarrow())
        writer.Write(ref.Bytes(), static_cast<int64_t>(std::strlen(ref.Bytes())));
    else
        for (int32_t i = 0; i < ref.Length() && ref[i] != 0; ++i)
            writer.WriteByte(static_cast<uint8_t>(ref[i]));
    // The reader finds the end of an 's' text by this byte, as no length is stored.
    writer.WriteByte(0);
}

[[noreturn]] void ThrowMalformed(const char* message)
{
    throw YException(message, YException::kStreamData);
}

// The number of bytes from offset to the end, after checking that offset lies within the data.
int64_t Remaining(const YMemoryBlock& data, int64_t offset)
{
    // An offset equal to the size is valid and leaves 0 bytes; the callers then decide whether
    // that is enough.
    if (offset < 0 || offset > data.Size())
        ThrowMalformed("Data range not available.");
    return data.Size() - offset;
}

// Reads a T at offset and moves the caller's offset past it. The offset moves only after the size
// check, so a throw leaves it as it was.
template <typename T> T ReadFixed(const YMemoryBlock& data, int64_t& offset)
{
    if (Remaining(data, offset) < static_cast<int64_t>(sizeof(T)))
        ThrowMalformed("Data range not available.");
    T value;
    // Copied rather than cast, because a payload after a one-byte tag can start at an unaligned
    // address.
    std::memcpy(&value, data.Data() + offset, sizeof(T));
    offset += static_cast<int64_t>(sizeof(T));
    return value;
}

// Checks that count bytes follow offset; returns them.
const uint8_t* Payload(const YMemoryBlock& data, int64_t offset, int64_t count)
{
    // The count is compared with what remains instead of being added to offset, since a huge
    // 64-bit count from the data could overflow that sum.
    if (count < 0 || count > Remaining(data, offset))
        ThrowMalformed("Data range not available.");
    return data.Data() + offset;
}

} // namespace

void YBXWriteValue(const YVariant& value, YBXWriter& writer)
{
    switch (value.GetType())
    {
    case YVariantType::Int64:
    case YVariantType::Int32:
    case YVariantType::Int16:
    case YVariantType::Int8:
        WriteInteger(writer, value.GetInt64());
        return;
    case YVariantType::Float:
        WriteTagged(writer, 'f', value.GetFloat());
        return;
    case YVariantType::Double:
        WriteTagged(writer, 'd', value.GetDouble());
        return;
    case YVariantType::String:
        WriteText(writer, value.GetText());
        return;
    case YVariantType::Buffer:
    {
        const YMemoryBlock* block = value.GetBlock();
        // A variant without a block is written like an empty one: a size of 0 and no bytes after
        // it.
        const int64_t size = block != nullptr ? block->Size() : 0;
        const bool compressed = value.IsCompressed();
        // A size of exactly 2147483647 still takes the four-byte form.
        if (size > std::numeric_limits<int32_t>::max())
            WriteTagged(writer, compressed ? 'Z' : 'B', size);
        else
            WriteTagged(writer, compressed ? 'z' : 'b', static_cast<int32_t>(size));
        if (size > 0)
            writer.Write(block->Data(), size);
        return;
    }
    }
    // Types without a case above become this lone tag, with no payload.
    writer.WriteByte('!');
}

// The offset is a local copy that steps over tag and payload, and the returned value is where the
// next item starts. Range and termination checks come before target is assigned, so data that
// fails them leaves target unchanged.
int64_t YBXReadValue(YVariant& target, const YMemoryBlock& data, int64_t offset)
{
    if (Remaining(data, offset) < 1)
        ThrowMalformed("Data range not available.");
    const uint8_t tag = data.Data()[offset++];
    switch (tag)
    {
    case '1':
        target = YVariant(ReadFixed<int8_t>(data, offset));
        return offset;
    case '2':
        target = YVariant(ReadFixed<int16_t>(data, offset));
        return offset;
    case '4':
        target = YVariant(ReadFixed<int32_t>(data, offset));
        return offset;
    case '8':
        target = YVariant(ReadFixed<int64_t>(data, offset));
        return offset;
    case 'f':
        target = YVariant(ReadFixed<float>(data, offset));
        return offset;
    case 'd':
        target = YVariant(ReadFixed<double>(data, offset));
        return offset;
    case 's':
    {
        const int64_t left = Remaining(data, offset);
        const uint8_t* start = data.Data() + offset;
        const void* zero = left > 0 ? std::memchr(start, 0, static_cast<size_t>(left)) : nullptr;
        if (zero == nullptr)
            ThrowMalformed("Not a terminated string for GetStringLength.");
        // The constructor reads up to a zero byte, which is why the search above has to succeed
        // first.
        target = YVariant(YString(reinterpret_cast<const char*>(start)));
        // The extra 1 steps over the zero byte. With the tag at offset 10 and the text "AB", start
        // is at 11, the zero at 13, and 14 is returned.
        return offset + (static_cast<const uint8_t*>(zero) - start) + 1;
    }
    case 'u':
    {
        // The stored int32 is widened, so a negative count stays negative and Payload rejects it.
        const int64_t count = ReadFixed<int32_t>(data, offset);
        const uint8_t* bytes = Payload(data, offset, count);
        target = YVariant(YUTF8Codec::DecodeBytes(bytes, count));
        return offset + count;
    }
    case 'b':
    case 'z':
    case 'B':
    case 'Z':
    {
        // The width of the count follows the tag, and reading it moves offset to the first byte of
        // the block, so this must come before Payload.
        const int64_t count = tag == 'b' || tag == 'z' ? ReadFixed<int32_t>(data, offset) : ReadFixed<int64_t>(data, offset);
        const uint8_t* bytes = Payload(data, offset, count);
        target.SetStoredBuffer(bytes, count, tag == 'z' || tag == 'Z');
        return offset + count;
    }
    default:
        ThrowMalformed("Unknown variant type.");
    }
}
