#include "foundation/text/YString.h"

#include "foundation/containers/YMemoryBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Bytes(const YMemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*>(block.Data());
    return std::vector<uint8_t>(data, data + block.Size());
}

YString Wide(std::u16string_view units)
{
    return YString(units);
}

// Strict UTF-8 reader for checking the writer: rejects overlong forms, encoded surrogates,
// code points above U+10FFFF, stray continuation bytes and cut-off sequences.
std::optional<std::u32string> DecodeStrict(const std::vector<uint8_t>& bytes)
{
    std::u32string out;
    size_t i = 0;
    while (i < bytes.size())
    {
        const uint8_t b = bytes[i];
        int extra;
        char32_t c;
        char32_t minimum;
        if (b < 0x80)
        {
            extra = 0, c = b, minimum = 0;
        }
        else if ((b & 0xE0) == 0xC0)
        {
            extra = 1, c = b & 0x1F, minimum = 0x80;
        }
        else if ((b & 0xF0) == 0xE0)
        {
            extra = 2, c = b & 0x0F, minimum = 0x800;
        }
        else if ((b & 0xF8) == 0xF0)
        {
            extra = 3, c = b & 0x07, minimum = 0x10000;
        }
        else
        {
            return std::nullopt;
        }
        if (i + static_cast<size_t>(extra) >= bytes.size())
            return std::nullopt;
        for (int k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (bytes[i + k] & 0x3F);
        }
        if (c < minimum || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return std::nullopt;
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::u32string CodePoints(std::u16string_view units)
{
    std::u32string out;
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            out.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        }
        else if (u < 0xD800 || u > 0xDFFF)
            out.push_back(u);
    }
    return out;
}
} // namespace

TEST(YStringEncodingTest, ToUTF8Sequences)
{
    struct Case
    {
        std::u16string text;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {u"A", {0x41}},
        {u"\u00e9", {0xC3, 0xA9}},
        {u"\u07ff", {0xDF, 0xBF}},
        {u"\u0800", {0xE0, 0xA0, 0x80}},
        {u"\u20ac", {0xE2, 0x82, 0xAC}},
        {u"\uffff", {0xEF, 0xBF, 0xBF}},
        {u"\xD83D\xDE00" u"A", {0xF0, 0x9F, 0x98, 0x80, 0x41}},
        {u"\xD800\xDC00", {0xF0, 0x90, 0x80, 0x80}},
        {u"\xDBFF\xDFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
        // Raw-byte escapes: U+10FE01..U+10FEFF are the single bytes 01..FF; U+10FE00 is not one.
        {u"\xDBFF\xDE41", {0x41}},
        {u"\xDBFF\xDE01", {0x01}},
        {u"\xDBFF\xDEFF", {0xFF}},
        {u"\xDBFF\xDE00", {0xF4, 0x8F, 0xB8, 0x80}},
        {u"\xDBFF\xDF00", {0xF4, 0x8F, 0xBC, 0x80}},
        // Surrogates without their partner are dropped; the next unit is read normally.
        {u"\xD800" u"A", {0x41}},
        {u"\xDC00" u"A", {0x41}},
        {u"A\xD800", {0x41}},
        {u"\xD800\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
        {u"\xD83D\xDE00\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
        {u"\xD800\u00e9\xDC00", {0xC3, 0xA9}},
        {u"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Wide(c.text)));
        const YMemoryBlock block = Wide(c.text).ToUTF8(false);
        EXPECT_EQ(Bytes(block), c.expected);
        EXPECT_FALSE(block.IsBorrowed());
    }
}

TEST(YStringEncodingTest, ToUTF8Terminates)
{
    EXPECT_EQ(Bytes(YString().ToUTF8(true)), std::vector<uint8_t>{0});
    EXPECT_EQ(Bytes(Wide(u"\u00e9").ToUTF8(true)), (std::vector<uint8_t>{0xC3, 0xA9, 0}));
}

TEST(YStringEncodingTest, LiteralBytesAreCharacters0To255)
{
    const YString literal = YString::FromLiteral("x\xe9");
    EXPECT_EQ(Bytes(literal.ToUTF8(false)), (std::vector<uint8_t>{0x78, 0xC3, 0xA9}));

    const YMemoryBlock utf16 = literal.ToUTF16Buffer(true);
    EXPECT_FALSE(utf16.IsBorrowed());
    ASSERT_EQ(utf16.Size(), 6);
    const auto* units = reinterpret_cast<const char16_t*>(utf16.Data());
    EXPECT_EQ(units[0], 0x78);
    EXPECT_EQ(units[1], 0x00E9);
    EXPECT_EQ(units[2], 0);
    EXPECT_EQ(literal.ToUTF16Buffer(false).Size(), 4);

    const YMemoryBlock latin1 = literal.ToLatin1(true);
    EXPECT_TRUE(latin1.IsBorrowed());
    EXPECT_EQ(latin1.Data(), static_cast<const void*>(literal.LiteralBytes()));
    EXPECT_EQ(Bytes(latin1), (std::vector<uint8_t>{0x78, 0xE9, 0}));
    EXPECT_EQ(literal.ToLatin1(false).Size(), 2);
}

TEST(YStringEncodingTest, UTF16BufferBorrowsTheUnits)
{
    for (const YString& text : {Wide(u"short"), Wide(std::u16string(200, u'\u00e9'))})
    {
        const YMemoryBlock with = text.ToUTF16Buffer(true);
        EXPECT_TRUE(with.IsBorrowed());
        EXPECT_EQ(with.Data(), static_cast<const void*>(text.Units()));
        EXPECT_EQ(with.Size(), 2 * (text.Length() + 1));
        EXPECT_EQ(reinterpret_cast<const char16_t*>(with.Data())[text.Length()], 0);
        EXPECT_EQ(text.ToUTF16Buffer(false).Size(), 2 * text.Length());
    }
}

TEST(YStringEncodingTest, ToLatin1)
{
    struct Case
    {
        std::u16string text;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {u"\u0152", {0x52}}, // no decomposition: its low byte
        {u"\u00c0", {0xC0}},
        {u"\u0100", {0x41}},
        {u"\u20ac", {0xAC}},
        {u"\u1ec7", {0x65}},
        {u"Caf\u00e9", {0x43, 0x61, 0x66, 0xE9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Wide(c.text)));
        const YMemoryBlock block = Wide(c.text).ToLatin1(false);
        EXPECT_FALSE(block.IsBorrowed());
        EXPECT_EQ(Bytes(block), c.expected);
    }
    EXPECT_EQ(Bytes(Wide(u"\u0100").ToLatin1(true)), (std::vector<uint8_t>{0x41, 0}));
}

TEST(YStringEncodingTest, EveryUnitGivesWellFormedUTF8)
{
    // Each unit alone: surrogates vanish, every other unit round-trips through a strict reader.
    for (uint32_t u = 1; u <= 0xFFFF; ++u)
    {
        const char16_t unit = static_cast<char16_t>(u);
        const std::vector<uint8_t> bytes = Bytes(Wide(std::u16string_view(&unit, 1)).ToUTF8(false));
        const std::optional<std::u32string> decoded = DecodeStrict(bytes);
        ASSERT_TRUE(decoded.has_value()) << u;
        if (u >= 0xD800 && u <= 0xDFFF)
            EXPECT_TRUE(decoded->empty()) << u;
        else
            EXPECT_EQ(*decoded, std::u32string(1, char32_t(u))) << u;
    }
}

TEST(YStringEncodingTest, PairsRoundTrip)
{
    // Every high surrogate with a spread of low ones, skipping the raw-byte escapes.
    for (char32_t high = 0xD800; high <= 0xDBFF; ++high)
    {
        for (char32_t low : {0xDC00u, 0xDC01u, 0xDD55u, 0xDFFEu, 0xDFFFu})
        {
            const char16_t pair[] = {char16_t(high), char16_t(low), u'z'};
            const std::u16string_view units(pair, 3);
            const char32_t c = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
            if (c >= 0x10FE01 && c <= 0x10FEFF)
                continue;
            const std::optional<std::u32string> decoded = DecodeStrict(Bytes(Wide(units).ToUTF8(false)));
            ASSERT_TRUE(decoded.has_value()) << uint32_t(high) << " " << uint32_t(low);
            EXPECT_EQ(*decoded, CodePoints(units));
        }
    }
}

TEST(YStringEncodingTest, MixedTextWithBrokenSurrogatesRoundTrips)
{
    const std::u16string text = u"Gr\u00fc\u00dfe \xD83C\xDFB5 \xDC00\u4e2d\xD800 \xD801\xDC37!";
    const std::optional<std::u32string> decoded = DecodeStrict(Bytes(Wide(text).ToUTF8(true)));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, CodePoints(text) + U'\0');
}

TEST(YStringEncodingTest, LongTextShrinksToItsBytes)
{
    const std::u16string text(10000, u'a');
    const YMemoryBlock block = Wide(text).ToUTF8(false);
    EXPECT_EQ(block.Size(), 10000);
    EXPECT_EQ(std::memcmp(block.Data(), std::string(10000, 'a').data(), 10000), 0);
}
