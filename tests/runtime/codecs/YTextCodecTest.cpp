/*
 * Exercises the text codecs (ASCII, UTF-8, UTF-16 and 28 code pages) in both of their forms: whole
 * blocks through Encode and Decode, and streams through ReadLine, Write and WriteLine on a
 * YCodecStreamBuffer. The helpers ReadLines and WriteText run a codec over a memory stream with a
 * chosen buffer size, and small sizes force characters and lines to cross a refill. Codecs are
 * shared instances, so tests compare their addresses. Written text reaches the stream for certain
 * only after Flush, and a header goes straight to the stream, so it has to come before the
 * buffered text.
 */
#include "runtime/codecs/YTextCodec.h"

#include "foundation/containers/YMemoryBlock.h"
#include "runtime/codecs/YAsciiCodec.h"
#include "runtime/codecs/YCodePageCodec.h"
#include "runtime/codecs/YCodecStreamBuffer.h"
#include "runtime/codecs/YUTF16Codec.h"
#include "runtime/codecs/YUTF8Codec.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/runtime/streams/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{

YMemoryBlock Bytes(const std::vector<uint8_t>& bytes)
{
    YMemoryBlock block;
    block.Resize(static_cast<int64_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        block.Data()[i] = bytes[i];
    return block;
}

std::vector<uint8_t> ToVector(const YMemoryBlock& block)
{
    return std::vector<uint8_t>(block.Data(), block.Data() + block.Size());
}

std::vector<uint8_t> StreamBytes(YMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

YString Text(std::u16string_view units)
{
    return YString(units);
}

// Every line of the source, read with the given buffer size.
std::vector<std::u16string> ReadLines(YTextCodec& codec, const std::vector<uint8_t>& bytes, int64_t bufferSize)
{
    YMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    YCodecStreamBuffer source(stream, bufferSize);
    std::vector<std::u16string> lines;
    YString line;
    while (codec.ReadLine(source, line))
        lines.push_back(line.ToStdU16());
    // The read that reports the end also has to clear the line, so the text of the line before
    // does not linger in it.
    EXPECT_TRUE(line.IsEmpty());
    return lines;
}

std::vector<uint8_t> WriteText(YTextCodec& codec, const YString& text, int64_t bufferSize)
{
    YMemoryStream stream;
    YCodecStreamBuffer sink(stream, bufferSize);
    codec.Write(sink, text);
    // Without this the characters still held in the buffer would be missing from the stream.
    sink.Flush();
    return StreamBytes(stream);
}

// Every character a codec can carry through its bytes, except the line characters.
std::u16string RepresentableText(YTextCodec& codec)
{
    std::u16string text;
    if (&codec == &YAsciiCodec::Instance())
    {
        // This codec maps each byte to the character of the same number. Zero is left out because
        // it ends a text.
        for (char16_t c = 1; c < 256; ++c)
            text += c;
    }
    else if (&codec == &YUTF8Codec::Instance() || &codec == &YUTF16Codec::Instance())
    {
        // Covers one to four UTF-8 bytes per character, a surrogate pair, and the two characters
        // on either side of the surrogate range.
        text = u"plain \u00E9\u0100\u20AC\uFFFD \U0001F600 \uD7FF\uE000 end";
    }
    else
    {
        // The cast holds because AllCodecs supplies nothing but the three instances tested above
        // and code pages.
        auto& page = static_cast<YCodePageCodec&>(codec);
        for (char16_t c = 1; c < 0x80; ++c)
            text += c;
        // The counter is a byte: after 0xFF it wraps to 0, which ends the loop once the 128 upper
        // bytes are done.
        for (uint8_t b = 0x80; b != 0; ++b)
        {
            const std::u16string one = page.Decode(Bytes({b})).ToStdU16();
            // A byte without a character decodes to U+FFFD and would not be sure to encode back to
            // itself, so it is left out.
            if (one[0] != 0xFFFD)
                text += one;
        }
    }
    std::u16string kept;
    // A line feed would split the text into two lines and a carriage return is dropped by
    // ReadLine, so neither survives the trip through a stream.
    for (char16_t c : text)
        if (c != 10 && c != 13)
            kept += c;
    return kept;
}

std::vector<YTextCodec*> AllCodecs()
{
    std::vector<YTextCodec*> codecs = {&YAsciiCodec::Instance(), &YUTF8Codec::Instance(), &YUTF16Codec::Instance()};
    for (int32_t i = 0; i < 28; ++i)
        codecs.push_back(&YCodePageCodec::At(i));
    return codecs;
}

} // namespace

TEST(YTextCodecTest, GetCodecFindsEveryNameIgnoringCaseAndAccents)
{
    // Pairs a name to look up with the name the found codec reports. Several names share one
    // codec: "ISO-8859-1" leads to windows-1252, and an accent in "lâtin2" makes no difference.
    const struct
    {
        const char16_t* name;
        const char* codec;
    } cases[] = {
        {u"", "ascii"},
        {u"UTF-8", "utf8"},
        {u"utf8", "utf8"},
        {u"Utf-16", "utf16"},
        {u"UTF16", "utf16"},
        {u"latin2", "ISO-8859-2"},
        {u"l\u00E2tin2", "ISO-8859-2"},
        {u"koi8-r", "KOI8-R"},
        {u"KOI8-RU", "KOI8-U"},
        {u"iso 8859-8-i", "ISO-8859-8"},
        {u"ISO-8859-1", "windows-1252"},
        {u"cp1252", "windows-1252"},
        {u"ISO-8859-10:1992", "ISO-8859-10"},
        {u"apple roman", "Apple Roman"},
        {u"HP-ROMAN8", "roman8"},
        {u"ASMO-708", "ISO-8859-6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YTextCodec::GetCodec(Text(c.name))->GetName(), c.codec) << testing::PrintToString(Text(c.name));
    // The same object is expected, not an equal one.
    EXPECT_EQ(YTextCodec::GetCodec(YString::FromLiteral("latin2")), &YCodePageCodec::At(2));
}

TEST(YTextCodecTest, GetCodecRejectsUnknownNames)
{
    // "ascii" is a name a codec reports for itself, but it is not one that GetCodec accepts.
    ExpectYException([] { YTextCodec::GetCodec(YString::FromLiteral("ascii")); },
                     "No codec found for encoding ascii.", 0);
    ExpectYException([] { YTextCodec::GetCodec(YString::FromLiteral("foo")); }, "No codec found for encoding foo.",
                     0);
}

TEST(YTextCodecTest, EveryCodePageHasItsNames)
{
    int32_t names = 0;
    // Each list of names ends with a null pointer. A name listed by two pages would fail for one
    // of them, since a lookup can lead to only one page.
    for (int32_t i = 0; i < 28; ++i)
        for (const char* const* alias = YCodePageCodec::At(i).GetNames(); *alias != nullptr; ++alias, ++names)
            EXPECT_EQ(YTextCodec::GetCodec(YString::FromLiteral(*alias)), &YCodePageCodec::At(i)) << *alias;
    // The total catches a name that is dropped from a list, which the loop alone would not notice.
    EXPECT_EQ(names, 72);
}

// Every byte that is no part of a well-formed sequence stays a byte of its own (its raw-byte code
// point, U+10FE00 + byte): nothing is lost and nothing becomes another character, so that what is
// read writes back as the same bytes.
TEST(YTextCodecTest, Utf8DecodeOfBrokenAndSpecialBytes)
{
    const auto raw = [](std::initializer_list<uint8_t> bytes) {
        std::u16string units;
        // The surrogate pair of U+10FE00 + b: byte 0xC3 is U+10FEC3, written as 0xDBFF 0xDEC3.
        for (const uint8_t b : bytes)
            units += {u'\xDBFF', static_cast<char16_t>(0xDE00 + b)};
        return units;
    };
    // A byte-order mark is dropped wherever it stands, and a zero byte ends the text, so C3 00 44
    // leaves just the raw C3. F4 8F BB 96 would decode to U+10FED6, the raw form of byte D6, and
    // would then be written back as that one byte; it is therefore kept as four raw bytes. F4 8F
    // B8 80 is U+10FE00, which stands for no broken byte, and decodes normally.
    const struct
    {
        std::vector<uint8_t> bytes;
        std::u16string text;
    } cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, u"A"},
        {{0xC3, 0xA9}, u"\u00E9"},
        {{0xC3, 0x41}, raw({0xC3}) + u"A"},
        {{0x80, 0x41}, raw({0x80}) + u"A"},
        {{0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},
        {{0xE2, 0x82}, raw({0xE2, 0x82})},
        {{0x41, 0xEF, 0xBB, 0xBF, 0x42}, u"AB"},
        {{0xF8, 0xFF, 0x43}, raw({0xF8, 0xFF}) + u"C"},
        {{0xC3, 0x00, 0x44}, raw({0xC3})},
        {{0x41, 0x00, 0x42}, u"A"},
        // Overlong forms of "/" and of ".", never the characters themselves.
        {{0xC0, 0xAF}, raw({0xC0, 0xAF})},
        {{0xE0, 0x80, 0xAE}, raw({0xE0, 0x80, 0xAE})},
        {{0xF0, 0x80, 0x80, 0xAF}, raw({0xF0, 0x80, 0x80, 0xAF})},
        // An encoded surrogate, a code point beyond U+10FFFF, the form of a raw-byte code point.
        {{0xED, 0xA0, 0x80}, raw({0xED, 0xA0, 0x80})},
        {{0xF4, 0x90, 0x80, 0x80}, raw({0xF4, 0x90, 0x80, 0x80})},
        {{0xF4, 0x8F, 0xBB, 0x96}, raw({0xF4, 0x8F, 0xBB, 0x96})},
        {{0xF4, 0x8F, 0xB8, 0x80}, u"\xDBFF\xDE00"},
        // A byte that breaks a sequence starts its own.
        {{0xE2, 0xE2, 0x82, 0xAC}, raw({0xE2}) + u"\u20AC"},
        {{0xD6, 0x2E, 0x70}, raw({0xD6}) + u".p"},
        {{}, u""},
    };
    for (const auto& c : cases)
    {
        const YString text = YUTF8Codec::Instance().Decode(Bytes(c.bytes));
        EXPECT_EQ(text.ToStdU16(), c.text) << testing::PrintToString(c.bytes);
        const std::vector<uint8_t> mark = {0xEF, 0xBB, 0xBF};
        const bool marked = std::search(c.bytes.begin(), c.bytes.end(), mark.begin(), mark.end()) != c.bytes.end();
        // Dropped marks and whatever follows a zero byte cannot come back, so those cases are left
        // out of the write-back check.
        if (!marked && std::find(c.bytes.begin(), c.bytes.end(), 0) == c.bytes.end())
        {
            EXPECT_EQ(ToVector(text.ToUTF8(false)), c.bytes) << "written back as it was read";
        }
    }
}

TEST(YTextCodecTest, EncodeWithTerminatorCountsIt)
{
    const YString text = Text(u"A\u00E9");
    EXPECT_EQ(ToVector(YAsciiCodec::Instance().Encode(text, true)), (std::vector<uint8_t>{0x41, 0xE9, 0x00}));
    EXPECT_EQ(ToVector(YUTF8Codec::Instance().Encode(text, true)), (std::vector<uint8_t>{0x41, 0xC3, 0xA9, 0x00}));
    // The terminator is one whole UTF-16 unit, so it takes two bytes here and one byte in the
    // other codecs.
    EXPECT_EQ(ToVector(YUTF16Codec::Instance().Encode(text, true)),
              (std::vector<uint8_t>{0x41, 0x00, 0xE9, 0x00, 0x00, 0x00}));
    // Page 0 has no é, so the character vanishes and only the terminator follows the A.
    EXPECT_EQ(ToVector(YCodePageCodec::At(0).Encode(text, true)), (std::vector<uint8_t>{0x41, 0x00}));
    EXPECT_FALSE(YUTF16Codec::Instance().Encode(text, false).IsBorrowed());
    EXPECT_FALSE(YAsciiCodec::Instance().Encode(YString::FromLiteral("lit"), false).IsBorrowed());
}

TEST(YTextCodecTest, AsciiEncodeFoldsToBaseLetterButWriteKeepsLowByte)
{
    // Encode turns U+0106 into its base letter C, while Write just cuts it to its low byte 0x06.
    // In the same way U+0141 is written as 0x41, which reads as an A.
    EXPECT_EQ(ToVector(YAsciiCodec::Instance().Encode(Text(u"\u0106"), false)), (std::vector<uint8_t>{'C'}));
    EXPECT_EQ(WriteText(YAsciiCodec::Instance(), Text(u"\u0106"), 1024), (std::vector<uint8_t>{0x06}));
    EXPECT_EQ(WriteText(YAsciiCodec::Instance(), Text(u"\u0141"), 1024), (std::vector<uint8_t>{0x41}));
    EXPECT_EQ(ReadLines(YAsciiCodec::Instance(), {0xE9}, 1024), (std::vector<std::u16string>{u"\u00E9"}));
}

TEST(YTextCodecTest, Utf16ReadsUnitsAndSkipsCarriageReturns)
{
    EXPECT_EQ(ReadLines(YUTF16Codec::Instance(), {0x41, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x42, 0x00}, 1024),
              (std::vector<std::u16string>{u"A", u"B"}));
    // A unit split by the refill is joined again; an odd last byte is no unit.
    EXPECT_EQ(ReadLines(YUTF16Codec::Instance(), {0x41, 0x00, 0x42, 0x01, 0x0A, 0x00, 0x43}, 5),
              (std::vector<std::u16string>{u"A\u0142"}));
    // Decode follows the same rules on a whole block: a single last byte is ignored, and a zero
    // unit ends the text before the B.
    EXPECT_EQ(YUTF16Codec::Instance().Decode(Bytes({0x41, 0x00, 0x42})).ToStdU16(), u"A");
    EXPECT_EQ(YUTF16Codec::Instance().Decode(Bytes({0x41, 0x00, 0x00, 0x00, 0x42, 0x00})).ToStdU16(), u"A");
}

TEST(YTextCodecTest, ReadLineEndsAtLineFeedZeroAndEndOfData)
{
    // Carriage returns are dropped, so this reads as "ab", an empty line between the two line
    // feeds, "c" ended by the zero, and "d" ended by the end of the data.
    const std::vector<uint8_t> bytes = {'a', 'b', 0x0D, 0x0A, 0x0A, 'c', 0x00, 'd', 0x0D};
    for (YTextCodec* codec : {static_cast<YTextCodec*>(&YAsciiCodec::Instance()),
                              static_cast<YTextCodec*>(&YUTF8Codec::Instance()),
                              static_cast<YTextCodec*>(&YCodePageCodec::At(19))})
        for (int64_t size : {4, 1024})
            EXPECT_EQ(ReadLines(*codec, bytes, size), (std::vector<std::u16string>{u"ab", u"", u"c", u"d"}))
                << testing::PrintToString(codec->GetName());
    EXPECT_TRUE(ReadLines(YUTF8Codec::Instance(), {}, 16).empty());
    // A lone carriage return leaves no text and no line end, so it does not count as a line.
    EXPECT_TRUE(ReadLines(YUTF8Codec::Instance(), {0x0D}, 16).empty());
}

TEST(YTextCodecTest, Utf8ReadLineDecodesAcrossRefills)
{
    // C0 8A, a line feed in its long form, is two bytes and no line end; C3 before a line feed is a
    // byte of its own, and so are those of a sequence cut off by the end.
    const std::vector<uint8_t> bytes = {0xF0, 0x9F, 0x98, 0x80, 'x', 0xC0, 0x8A, 0xC3, 0x0A, 'y', 0xE2, 0x82};
    // Each raw byte shows as a pair whose second unit is 0xDE00 + byte: C0, 8A and C3 end the
    // first line, E2 and 82 the second. With a buffer of 4 bytes the sequences and their
    // neighbours arrive in different refills.
    EXPECT_EQ(ReadLines(YUTF8Codec::Instance(), bytes, 4),
              (std::vector<std::u16string>{u"\xD83D\xDE00x\xDBFF\xDEC0\xDBFF\xDE8A\xDBFF\xDEC3",
                                           u"y\xDBFF\xDEE2\xDBFF\xDE82"}));
}

TEST(YTextCodecTest, LongLinesGatherPastTheLocalBuffer)
{
    std::string line(1000, 'q');
    // One different letter in the middle makes a lost, repeated or swapped piece visible, which a
    // run of equal letters could hide.
    line[500] = 'r';
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * line.size() + 1);
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back(0x0A);
    bytes.insert(bytes.end(), line.begin(), line.end());
    const std::u16string expected(line.begin(), line.end());
    // The buffer holds at most a tenth of a line, so each line is gathered over many refills. The
    // second one has no line feed and is closed by the end of the data.
    EXPECT_EQ(ReadLines(YUTF8Codec::Instance(), bytes, 100), (std::vector<std::u16string>{expected, expected}));
}

TEST(YTextCodecTest, Utf8WriteOfPairsAndLoneSurrogates)
{
    EXPECT_EQ(WriteText(YUTF8Codec::Instance(), Text(u"\U0001F600B"), 1024),
              (std::vector<uint8_t>{0xF0, 0x9F, 0x98, 0x80, 'B'}));
    // Surrogates without a partner are left out of the output. The literal is split because a hex
    // escape takes in every hex digit after it, and b and c are hex digits.
    EXPECT_EQ(WriteText(YUTF8Codec::Instance(), Text(u"a\xD800" u"b\xDC00" u"c"), 1024),
              (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST(YTextCodecTest, WriteLineEndsWithLineFeedAlone)
{
    YMemoryStream stream;
    YCodecStreamBuffer sink(stream, 1024);
    YUTF8Codec::Instance().WriteLine(sink, YString::FromLiteral("abc"));
    sink.Flush();
    EXPECT_EQ(StreamBytes(stream), (std::vector<uint8_t>{0x61, 0x62, 0x63, 0x0A}));
}

TEST(YTextCodecTest, WriteReachesTheStreamInBlocksOfTheBuffer)
{
    YMemoryStream stream;
    YCodecStreamBuffer sink(stream, 16);
    // 40 bytes leave as two blocks of 15, and 10 stay in the buffer.
    YAsciiCodec::Instance().Write(sink, YString(std::string(40, 'z').c_str()));
    // Full buffers (size - 1 bytes) have gone on; the rest waits for the owner.
    EXPECT_EQ(stream.GetSize(), 30);
    EXPECT_EQ(sink.m_count, 10);
    sink.Flush();
    EXPECT_EQ(stream.GetSize(), 40);

    YMemoryStream wide;
    YCodecStreamBuffer wideSink(wide, 16);
    YUTF16Codec::Instance().Write(wideSink, YString(std::string(10, 'z').c_str()));
    // Seven units fill 14 of the 15 usable bytes and an eighth does not fit, so the block goes out
    // short instead of splitting a unit. The other three units, 6 bytes, wait for Flush.
    EXPECT_EQ(wide.GetSize(), 14);
    wideSink.Flush();
    EXPECT_EQ(wide.GetSize(), 20);
}

TEST(YTextCodecTest, Utf16HeaderIsChecked)
{
    YMemoryStream out;
    YUTF16Codec::Instance().WriteHeader(out);
    EXPECT_EQ(StreamBytes(out), (std::vector<uint8_t>{0xFF, 0xFE}));
    out.Seek(0, YStream::kSeekStart);
    YUTF16Codec::Instance().ReadHeader(out);

    const uint8_t wrong[] = {0xFE, 0xFF, 0x41};
    YMemoryStream bad;
    bad.Attach(wrong, 3);
    ExpectYException([&] { YUTF16Codec::Instance().ReadHeader(bad); }, "Invalid UTF8 header.", 0);
    // Both header bytes are consumed before the check fails, and the byte after them is left
    // unread.
    EXPECT_EQ(bad.GetPosition(), 2);
    YMemoryStream shortStream;
    // With one byte there is no header to compare, so the error comes from the stream's own read
    // and carries another code.
    shortStream.Attach(wrong, 1);
    ExpectYException([&] { YUTF16Codec::Instance().ReadHeader(shortStream); },
                     "Could not read the required data from stream.", 256);
    for (YTextCodec* codec : {static_cast<YTextCodec*>(&YAsciiCodec::Instance()),
                              static_cast<YTextCodec*>(&YUTF8Codec::Instance()),
                              static_cast<YTextCodec*>(&YCodePageCodec::At(0))})
    {
        // These codecs have no header: they write nothing, and reading one from an empty stream
        // does not fail.
        YMemoryStream none;
        codec->WriteHeader(none);
        codec->ReadHeader(none);
        EXPECT_EQ(none.GetSize(), 0);
    }
}

TEST(YTextCodecTest, EveryCodecRoundTripsWhatItCanCarry)
{
    for (YTextCodec* codec : AllCodecs())
    {
        SCOPED_TRACE(testing::PrintToString(codec->GetName()));
        const std::u16string text = RepresentableText(*codec);
        const YString original = Text(text);
        EXPECT_EQ(codec->Decode(codec->Encode(original, false)).ToStdU16(), text);
        // The terminator encodes as a zero, which ends the text on decoding, so both forms give
        // the same result.
        EXPECT_EQ(codec->Decode(codec->Encode(original, true)).ToStdU16(), text);
        // Through a sink and back, two lines, with buffers that split every character.
        for (int64_t size : {5, 1024})
        {
            YMemoryStream stream;
            {
                YCodecStreamBuffer sink(stream, size);
                // The header bypasses the sink, so it has to be written before the sink can send
                // out its first full buffer.
                codec->WriteHeader(stream);
                codec->WriteLine(sink, original);
                // The second copy has no line feed, so the last line has to be closed by the end
                // of the data.
                codec->Write(sink, original);
                sink.Flush();
            }
            stream.Seek(0, YStream::kSeekStart);
            // This reads from the stream itself and has to come before the source takes bytes from
            // it; otherwise the header would turn up as text.
            codec->ReadHeader(stream);
            YCodecStreamBuffer source(stream, size);
            YString line;
            ASSERT_TRUE(codec->ReadLine(source, line));
            EXPECT_EQ(line.ToStdU16(), text);
            ASSERT_TRUE(codec->ReadLine(source, line));
            EXPECT_EQ(line.ToStdU16(), text);
            EXPECT_FALSE(codec->ReadLine(source, line));
        }
    }
}

TEST(YTextCodecTest, CodePageTablesAndUnmappableCharacters)
{
    YTextCodec& cp1252 = *YTextCodec::GetCodec(YString::FromLiteral("windows-1252"));
    EXPECT_EQ(cp1252.Decode(Bytes({0x80})).ToStdU16(), u"\u20AC");
    EXPECT_EQ(YTextCodec::GetCodec(YString::FromLiteral("ISO-8859-1"))->Decode(Bytes({0x80})).ToStdU16(), u"\u20AC");
    YTextCodec& koi8 = *YTextCodec::GetCodec(YString::FromLiteral("KOI8-R"));
    EXPECT_EQ(ToVector(koi8.Encode(Text(u"\u0410"), false)), (std::vector<uint8_t>{0xE1}));
    // A character the page lacks is dropped, not folded to a base letter as the ASCII Encode does.
    // Write drops it as well, and its neighbours close up.
    EXPECT_EQ(ToVector(koi8.Encode(Text(u"\u00E9"), false)), (std::vector<uint8_t>{}));
    EXPECT_EQ(ToVector(koi8.Encode(Text(u"A"), false)), (std::vector<uint8_t>{0x41}));
    EXPECT_EQ(WriteText(koi8, Text(u"x\u00E9\u0410y"), 1024), (std::vector<uint8_t>{'x', 0xE1, 'y'}));
    const struct
    {
        const char* page;
        uint8_t byte;
        char16_t c;
    } cases[] = {
        {"ISO-8859-7", 0xA4, 0xFFFD}, {"ISO-8859-7", 0xA5, 0xFFFD}, {"ISO-8859-7", 0xAA, 0xFFFD},
        {"ISO-8859-7", 0xC1, 0x0391}, {"ISO-8859-8", 0xAF, 0x203E}, {"ISO-8859-8", 0xFD, 0xFFFD},
        {"ISO-8859-8", 0xFE, 0xFFFD}, {"roman8", 0x80, 0xFFFD},     {"roman8", 0x9F, 0xFFFD},
        {"roman8", 0xA1, 0x00C0},     {"CP874", 0x80, 0x20AC},      {"CP866", 0x80, 0x0410},
        {"CP850", 0x80, 0x00C7},      {"Apple Roman", 0x80, 0x00C4}, {"ISO-8859-2", 0xA1, 0x0104},
        {"ISO-8859-16", 0xA4, 0x20AC}, {"KOI8-U", 0xA4, 0x0454},     {"windows-1251", 0xC0, 0x0410},
    };
    for (const auto& c : cases)
    {
        YTextCodec& codec = *YTextCodec::GetCodec(YString::FromLiteral(c.page));
        // The zero after the tested byte ends the text, so exactly one character is expected and
        // the 0x41 must not show.
        EXPECT_EQ(codec.Decode(Bytes({c.byte, 0x00, 0x41})).ToStdU16(), std::u16string(1, c.c))
            << c.page << " " << int(c.byte);
    }
    // The replacement character encodes to the lowest undefined byte.
    EXPECT_EQ(YCodePageCodec::At(27).EncodeChar(0xFFFD), 0x80);
}

TEST(YTextCodecTest, ReverseMapsAreBuiltOnceFromSeveralThreads)
{
    YCodePageCodec& page = *YCodePageCodec::Find(YString::FromLiteral("windows-1258"));
    std::vector<std::thread> threads;
    std::vector<int32_t> results(8, 0);
    // Each thread writes to its own slot of a vector that already has its full size, so the
    // results need no lock. The index is captured by value because the loop goes on changing it.
    for (int32_t t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { results[t] = page.EncodeChar(0x20AC); });
    for (auto& thread : threads)
        thread.join();
    for (int32_t r : results)
        EXPECT_EQ(r, 0x80);
}

// Bytes of their own that meet once texts decoded apart are joined (the lines of a quoted value)
// read as the character they form, so that the joined text saves and reads back unchanged.
TEST(YTextCodecTest, Utf8SettledTextsReadBackUnchanged)
{
    // The raw bytes C3 and A9 stand side by side and form the UTF-8 sequence of é. In the text
    // below a z lies between them, so they stay raw and nothing changes.
    const YString joined{std::u16string_view(u"a\xDBFF\xDEC3\xDBFF\xDEA9z")};
    EXPECT_EQ(YUTF8Codec::Settled(joined).ToStdU16(), u"a\u00E9z");
    const YString apart{std::u16string_view(u"a\xDBFF\xDEC3z\xDBFF\xDEA9")};
    EXPECT_EQ(YUTF8Codec::Settled(apart).ToStdU16(), apart.ToStdU16());
    // A byte-order mark dropped between two bytes of their own.
    EXPECT_EQ(YUTF8Codec::Instance().Decode(Bytes({0xC3, 0xEF, 0xBB, 0xBF, 0xA9})).ToStdU16(), u"\u00E9");
}
