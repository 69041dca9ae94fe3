/*
 * Checks the conversion between UTF-16 and UTF-8 both ways, including bytes that are not valid
 * UTF-8. Such a byte decodes to the pair DBFF DExx with the byte in xx, and encoding that pair
 * gives the single byte back, so any of the sampled strings survives a round trip.
 */
#include "platform/text/YUtf8.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct Utf8Case
{
    std::u16string units;
    std::string bytes;
};

// Found by the test library through the argument's namespace. It prints only the length, so
// unpaired surrogates never reach the output.
void PrintTo(const Utf8Case& c, std::ostream* os)
{
    *os << c.units.size() << " units";
}

class Utf8EncodeTest : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8EncodeTest, Encodes)
{
    EXPECT_EQ(YUtf8::Encode(GetParam().units), GetParam().bytes);
}

// An unpaired surrogate is dropped and the text after it kept. DBFF DE41 is an escaped byte and
// gives 0x41, while DBFF DE00 is encoded as an ordinary character of four bytes.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8EncodeTest,
                         testing::Values(Utf8Case{u"", ""}, Utf8Case{u"abc", "abc"},
                                         Utf8Case{u"\u00e9", "\xc3\xa9"}, Utf8Case{u"\u20ac", "\xe2\x82\xac"},
                                         Utf8Case{u"\xD83D\xDE00" u"A", "\xf0\x9f\x98\x80" "A"},
                                         Utf8Case{u"\xD800" u"A", "A"}, Utf8Case{u"\xDC00" u"A", "A"},
                                         Utf8Case{u"\xDBFF\xDE41", "\x41"},
                                         Utf8Case{u"\xDBFF\xDE00", "\xf4\x8f\xb8\x80"}));

TEST(Utf8DecodeTest, EveryByteStringRoundTrips)
{
    // The samples include cut-off, overlong, surrogate and out-of-range sequences. F4 8F B8 81 is
    // well formed but stands for DBFF DE01, which would encode to one byte, so it too has to be
    // kept byte by byte.
    const std::string samples[] = {
        "plain", "Caf\xc3\xa9", "\xff\xfe", "\xc3", "\xc3(", "\xe2\x82", "\xed\xa0\x80", "\xc0\xaf",
        "\xf4\x90\x80\x80", "\xf4\x8f\xb8\x81", "\xf4\x8f\xb8\x80", "\xf0\x9f\x98\x80", "a\x80" "b",
    };
    for (const std::string& bytes : samples)
        EXPECT_EQ(YUtf8::Encode(YUtf8::Decode(bytes)), bytes) << testing::PrintToString(bytes);
}

TEST(Utf8DecodeTest, ValidSequencesGiveCharacters)
{
    EXPECT_EQ(YUtf8::Decode("Caf\xc3\xa9"), u"Caf\u00e9");
    EXPECT_EQ(YUtf8::Decode("\xf0\x9f\x98\x80"), u"\xD83D\xDE00");
    EXPECT_EQ(YUtf8::Decode("\xff"), u"\xDBFF\xDEFF");
}
} // namespace
