/*
 * Converts between the bytes of a stream and their text form, in both directions. Encoding takes
 * pieces from the source until a read gives nothing and appends their Base64 to the target string.
 * Decoding picks hexadecimal or Base64 from the flag and the first character, then writes the
 * resulting bytes to the target stream.
 */
#include "runtime/streams/YBufferText.h"

#include "foundation/containers/YBase64.h"
#include "runtime/streams/YStream.h"

#include <memory>

YString& Base64EncodeStream(YStream& source, YString& target, bool rewind, bool dollar)
{
    if (rewind)
        source.Seek(0, YStream::kSeekStart);
    target.Clear();
    if (dollar)
        target = YString::FromLiteral("$");
    // 192 is a multiple of 3, so a full piece becomes whole Base64 groups and the next piece joins
    // on without a partial group between them.
    uint8_t piece[192];
    for (;;)
    {
        const int64_t n = source.Read(piece, sizeof piece);
        if (n < 1)
            break;
        Base64AppendBytes(piece, n, target);
    }
    return target;
}

namespace
{

int32_t DecodeHex(YStream& target, const YString& text)
{
    // Bytes are gathered in a small area and written before any failure propagates, so that the
    // pairs before a bad digit reach the stream as if written one by one.
    uint8_t area[256];
    int32_t held = 0;
    const int32_t pairs = text.Length() / 2;
    try
    {
        for (int32_t i = 0; i < pairs; ++i)
        {
            const char16_t high = text[2 * i];
            const char16_t low = text[2 * i + 1];
            // The right side is evaluated before held++, so a bad digit throws while held still
            // counts complete bytes only. "4F" gives 4 * 16 + 15 = 79.
            area[held++] = static_cast<uint8_t>(HexDigitValue(high) * 16 + HexDigitValue(low));
            if (held == static_cast<int32_t>(sizeof area))
            {
                target.Write(area, held);
                held = 0;
            }
        }
    }
    catch (...)
    {
        if (held > 0)
            target.Write(area, held);
        throw;
    }
    if (held > 0)
        target.Write(area, held);
    return pairs;
}

} // namespace

int32_t DecodeBufferText(YStream& target, YString text, bool dollar)
{
    const int32_t length = text.Length();
    if (length == 0)
        return 0;
    int32_t start = 0;
    if (dollar)
    {
        if (text[0] != u'$')
            return DecodeHex(target, text);
        start = 1;
    }
    const int64_t n = length - start;
    // Rounded up to whole groups: 10 characters give 13 / 4 * 3 = 9 bytes.
    const int64_t room = (n + 3) / 4 * 3;
    std::unique_ptr<uint8_t[]> out(new uint8_t[static_cast<size_t>(room > 0 ? room : 1)]);
    const int64_t count = Base64DecodeText(text.Ref(), start, out.get());
    if (count > 0)
        target.Write(out.get(), count);
    return static_cast<int32_t>(count);
}
