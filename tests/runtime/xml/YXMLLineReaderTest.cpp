/*
 * Checks how YXMLLineReader cuts its input, given as one string or as a stream with a codec, into
 * tokens, collapsed texts and raw stretches. Each read continues where the last one stopped, so
 * the expectations in a test depend on their order.
 */
#include "runtime/codecs/YTextCodec.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLLineReader.h"
#include "tests/runtime/streams/StreamTestSupport.h"
#include "tests/runtime/xml/XMLTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(YXMLLineReaderTest, TokensAreSpecialCharactersOrRunsOfNameCharacters)
{
    YXMLLineReader reader(YString("  name?x=\"v\" a'b&c;"));
    EXPECT_EQ(Utf8(reader.ReadToken()), "name?x");
    EXPECT_EQ(Utf8(reader.ReadToken()), "=");
    // A special character is consumed when it is returned, so the next token is v and not the
    // quote.
    EXPECT_EQ(reader.NextSpecial(), u'"');
    EXPECT_EQ(Utf8(reader.ReadToken()), "v");
    EXPECT_EQ(Utf8(reader.ReadToken()), "\"");
    EXPECT_EQ(reader.NextSpecial(), 0) << "a name character is left unread";
    EXPECT_EQ(Utf8(reader.ReadToken()), "a'b&c;");
    // The last characters have been read, yet the end is only reported after a further read has
    // come back empty.
    EXPECT_FALSE(reader.IsEnd());
    EXPECT_TRUE(reader.ReadToken().IsEmpty());
    EXPECT_TRUE(reader.IsEnd());
}

TEST(YXMLLineReaderTest, TextsCollapseWhitespaceAcrossLinesAndKeepOneBlankAtTheEnds)
{
    const std::string lines = "first\n  two\t\twords  <\n\n rest\n<last<";
    YMemoryStream stream;
    stream.Attach(lines.data(), static_cast<int64_t>(lines.size()));
    YXMLLineReader reader(stream, YTextCodec::GetCodec(YString::FromLiteral("utf-8")));
    // The line break with its two blanks, the two tabs and the blanks before the terminator each
    // become one blank. The terminator itself is consumed.
    EXPECT_EQ(Utf8(reader.ReadText(u'<')), "first two words ");
    EXPECT_EQ(Utf8(reader.ReadText(u'<')), " rest ");
    EXPECT_EQ(Utf8(reader.ReadText(u'<')), "last");
    EXPECT_FALSE(reader.IsEnd());
    EXPECT_TRUE(reader.ReadText(u'<').IsEmpty());
    EXPECT_TRUE(reader.IsEnd());
}

TEST(YXMLLineReaderTest, RawReadsJoinLinesDirectly)
{
    const std::string lines = "a b\ncd\"tail";
    YMemoryStream stream;
    stream.Attach(lines.data(), static_cast<int64_t>(lines.size()));
    YXMLLineReader reader(stream, YTextCodec::GetCodec(YString::FromLiteral("utf-8")));
    // Raw reading drops the line break without putting a blank in its place: b and cd become bcd.
    EXPECT_EQ(Utf8(reader.ReadUntilChar(u'"', false)), "a bcd");
    EXPECT_EQ(Utf8(reader.ReadToken()), "tail");
    EXPECT_TRUE(reader.ReadUntilChar(u'"', false).IsEmpty()) << "nothing left before the read: no failure";
    EXPECT_TRUE(reader.IsEnd());
}

TEST(YXMLLineReaderTest, ATerminatorIsFoundInsideOneWordOnly)
{
    YXMLLineReader reader(YString(" one two--x -->rest"));
    // The two dashes in two--x do not complete the terminator, and the blanks at both ends of the
    // text are dropped.
    EXPECT_EQ(Utf8(reader.ReadUntilText(YString::FromLiteral("-->"))), "one two--x");
    EXPECT_EQ(Utf8(reader.ReadToken()), "rest");
    YXMLLineReader cut(YString("ab]]>cd"));
    EXPECT_EQ(Utf8(cut.ReadUntilText(YString::FromLiteral("]]>"))), "ab");
    EXPECT_EQ(Utf8(cut.ReadToken()), "cd");
    // The blank between ]] and > splits the terminator, so it is never found and the read fails.
    YXMLLineReader split(YString("a ]] > b"));
    ExpectYException([&] { split.ReadUntilText(YString::FromLiteral("]]>")); },
                     "Invalid file contents. No ending delimiter found.", 256);
}

} // namespace
