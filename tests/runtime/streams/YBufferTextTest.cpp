/*
 * Tests the text forms of binary data, Base64 marked by a leading "$" and plain hex, and the
 * buffer variants built on them. The first group decodes text into a memory stream and encodes a
 * stream to text. The second group packs bytes into a YVariant through BufferOf and reads them
 * back with GetBuffer, directly or by way of the text, with and without compression.
 */
#include "runtime/streams/YBufferText.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

// Used as the byte limit of GetBuffer where the whole content is wanted.
constexpr int64_t kAll = std::numeric_limits<int64_t>::max();

std::string Bytes(YMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

YVariant BufferOf(const std::string& bytes, bool compress)
{
    YVariant v;
    v.SetBuffer(bytes.data(), static_cast<int64_t>(bytes.size()), compress);
    return v;
}

} // namespace

TEST(YBufferTextTest, DecodesBothForms)
{
    struct Case
    {
        const char16_t* text;
        bool dollar;
        const char* bytes;
    };
    // With the flag set, "$" selects Base64 and anything else is read as hex. With it clear, the
    // text is bare Base64 and a "$" yields nothing. An odd last hex digit is dropped, so 41424
    // gives two bytes. A line break inside Base64 is skipped, while a space makes the result
    // empty.
    const Case cases[] = {
        {u"$QUJD", true, "ABC"},  {u"414243", true, "ABC"}, {u"41424", true, "AB"},  {u"$QU\nJD", true, "ABC"},
        {u"$QU JD", true, ""},    {u"$QQ==", true, "A"},    {u"QUJD", false, "ABC"}, {u"$QUJD", false, ""},
        {u"", true, ""},          {u"$", true, ""},         {u"4a4B", true, "JK"},
    };
    for (const Case& c : cases)
    {
        YMemoryStream stream;
        const int32_t n = DecodeBufferText(stream, YString(c.text), c.dollar);
        // The pointer difference is the index of the case in the table.
        EXPECT_EQ(Bytes(stream), c.bytes) << "case " << (&c - cases);
        EXPECT_EQ(n, static_cast<int32_t>(std::string(c.bytes).size())) << "case " << (&c - cases);
    }
}

TEST(YBufferTextTest, BadHexDigitThrowsAfterTheGoodPairs)
{
    YMemoryStream stream;
    try
    {
        // The pairs 41 and 42 are written before 4G fails, and these two bytes stay in the stream.
        DecodeBufferText(stream, YString(u"41424G"), true);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Invalid character to be converted to a number.");
        EXPECT_EQ(e.Code(), 0);
    }
    EXPECT_EQ(Bytes(stream), "AB");
}

TEST(YBufferTextTest, EncodesStreamsInPieces)
{
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data.push_back(static_cast<char>(i * 7));
    YMemoryStream source;
    source.Write(data.data(), static_cast<int64_t>(data.size()));
    YString text;
    // The source stands at its end after the write, yet all 1000 bytes are encoded with these
    // flags.
    Base64EncodeStream(source, text, true, true);
    // 1000 bytes make 334 groups of up to three, so 1336 characters, plus one for the "$".
    EXPECT_EQ(text.Length(), 1 + (1000 + 2) / 3 * 4);
    EXPECT_EQ(text[0], u'$');
    YMemoryStream back;
    EXPECT_EQ(DecodeBufferText(back, text, true), 1000);
    EXPECT_EQ(Bytes(back), data);

    YString plain;
    // One byte is left from position 999. With both flags false, encoding starts there and adds no
    // "$", so a single padded group of 4 characters results.
    source.Seek(999, YStream::kSeekStart);
    EXPECT_EQ(Base64EncodeStream(source, plain, false, false).Length(), 4);
}

TEST(YVariantBufferTest, BufferTexts)
{
    // The explicit length is needed because the first byte is zero and would end a C string.
    EXPECT_EQ(BufferOf(std::string("\x00\xff\x10", 3), false).GetString(), "$AP8Q");
    // The bits split into the values 62, 63, 63, 63. The alphabet used here writes 62 as "+" and
    // 63 as "-", where standard Base64 has "/".
    EXPECT_EQ(BufferOf("\xfb\xff\xff", false).GetString(), "$+---");
    EXPECT_EQ(BufferOf("A", false).GetString(), "$QQ==");
    EXPECT_EQ(BufferOf("AB", false).GetString(), "$QUI=");
    const YVariant empty = BufferOf("", false);
    // An empty buffer turns into an empty string variant, without even the "$".
    EXPECT_EQ(empty.GetType(), YVariantType::String);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetString(), "");
}

TEST(YVariantBufferTest, BuffersConvertAndCompare)
{
    const YVariant a = BufferOf("AB", false);
    EXPECT_FALSE(a.GetBool());
    EXPECT_EQ(a.GetInt(), 0);
    EXPECT_EQ(a.GetDouble(), 0.0);
    EXPECT_LT(a.Compare(BufferOf("ABC", false)), 0);
    EXPECT_GT(BufferOf("AC", false).Compare(a), 0);
    EXPECT_EQ(a.Compare(BufferOf("AB", false)), 0);
    EXPECT_EQ(a.Compare(YVariant(YString(u"$QUI="))), 0) << "a buffer compares by its text with a text";
    const YVariant copy(a);
    // A copy gets a block of its own, so the two variants do not share storage.
    EXPECT_NE(copy.GetBlock(), a.GetBlock());
    EXPECT_EQ(copy.Compare(a), 0);
}

TEST(YVariantBufferTest, GetBufferWritesTheBytes)
{
    YMemoryStream out;
    EXPECT_EQ(BufferOf("hello", false).GetBuffer(out, false, true, kAll), 5);
    EXPECT_EQ(Bytes(out), "hello");
    YMemoryStream cut;
    // The limit cuts the output without an error, and the result is the number of bytes written.
    EXPECT_EQ(BufferOf("hello", false).GetBuffer(cut, false, true, 3), 3);
    EXPECT_EQ(Bytes(cut), "hel");
    YMemoryStream text;
    EXPECT_EQ(YVariant(YString(u"$QUJD")).GetBuffer(text, false, true, kAll), 3);
    EXPECT_EQ(Bytes(text), "ABC");
    YMemoryStream notZlib;
    // Inflating is requested here, but the decoded bytes are no zlib data and come out unchanged.
    EXPECT_EQ(YVariant(YString(u"414243")).GetBuffer(notZlib, true, true, kAll), 3) << "raw bytes when not zlib";
    EXPECT_EQ(Bytes(notZlib), "ABC");
    YMemoryStream none;
    try
    {
        YVariant(int32_t{4}).GetBuffer(none, false, true, kAll);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Not a buffer variant.");
        EXPECT_EQ(e.Code(), 0);
    }
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(YVariantBufferTest, CompressedBuffersRoundTripThroughTheirText)
{
    std::string data;
    for (int i = 0; i < 200000; ++i)
        data.push_back(static_cast<char>('a' + i % 13));
    const YVariant packed = BufferOf(data, true);
    EXPECT_TRUE(packed.IsCompressed());
    // The 13-letter pattern repeats, so 200000 bytes shrink to a text below 4000 characters. This
    // shows that the text carries the compressed form.
    EXPECT_LT(packed.GetString().Length(), 4000);

    YMemoryStream direct;
    // The variant knows that it is compressed and inflates even though the second argument is
    // false.
    EXPECT_EQ(packed.GetBuffer(direct, false, true, kAll), static_cast<int64_t>(data.size()));
    EXPECT_EQ(Bytes(direct), data);

    // Made from text alone, this variant is an ordinary string, so inflating has to be asked for.
    const YVariant asText(packed.GetString());
    YMemoryStream inflated;
    EXPECT_EQ(asText.GetBuffer(inflated, true, true, kAll), static_cast<int64_t>(data.size()));
    EXPECT_EQ(Bytes(inflated), data);

    YMemoryStream limited;
    // The limit counts inflated bytes: the compressed data is far shorter than 70000.
    EXPECT_EQ(asText.GetBuffer(limited, true, true, 70000), 70000);
    EXPECT_EQ(Bytes(limited), data.substr(0, 70000));
}
