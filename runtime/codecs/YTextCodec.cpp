/*
 * Maps an encoding name to a shared codec object, testing the fixed names before the code pages,
 * and gives codecs a line writer built on their own Write.
 */
#include "runtime/codecs/YTextCodec.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "runtime/codecs/YAsciiCodec.h"
#include "runtime/codecs/YCodePageCodec.h"
#include "runtime/codecs/YUTF16Codec.h"
#include "runtime/codecs/YUTF8Codec.h"

YTextCodec* YTextCodec::GetCodec(YStringRef name)
{
    if (name.Length() == 0)
        return &YAsciiCodec::Instance();
    const auto is = [&](const char* candidate) {
        return CompareNoCase(name, YString::FromLiteral(candidate)) == 0;
    };
    if (is("utf8") || is("utf-8"))
        return &YUTF8Codec::Instance();
    if (is("utf16") || is("utf-16"))
        return &YUTF16Codec::Instance();
    if (YCodePageCodec* codePage = YCodePageCodec::Find(name))
        return codePage;
    throw YException(YString(), YFormatter(YString::FromLiteral("No codec found for encoding {0}.")).Arg(name),
                     YException::kGeneral);
}

void YTextCodec::WriteLine(YCodecStreamBuffer& sink, const YString& text) const
{
    // text is const, so the line feed goes onto a copy; the one virtual Write then encodes both in
    // the codec's own form, two bytes for the line feed in UTF-16.
    YString line(text);
    line.Append(YString::FromLiteral("\n"));
    Write(sink, line);
}
