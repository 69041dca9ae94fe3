/*
 * Checks the text form of YXMLNode in both directions. The reading half feeds short documents to
 * the parser and compares the resulting tree, or the exact message and code of the failure. The
 * writing half compares the output of the indented, compact and compressed forms, and often reads
 * it back, so the escaping and quoting of the writer and the decoding of the reader are held to
 * each other. ReadText and WriteText do the stream work; the two flags of WriteText choose
 * compression and the compact layout. ParseXML is also driven directly with a handler that records
 * its events.
 */
#include "foundation/containers/YMemoryBlock.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLAttributeList.h"
#include "runtime/xml/YXMLEntityTable.h"
#include "runtime/xml/YXMLLineReader.h"
#include "runtime/xml/YXMLNode.h"
#include "runtime/xml/YXMLParseHandler.h"
#include "tests/runtime/streams/StreamTestSupport.h"
#include "tests/runtime/xml/XMLTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string Text(const YVariant& value)
{
    return Utf8(value.GetString());
}

// HasAttribute is called again in the return line because it fills the cache that GetAttribute
// reads. A missing attribute is reported as a failure and yields an empty string, so the test goes
// on instead of ending in an exception.
std::string Attribute(YXMLNode& node, const char* name)
{
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
    EXPECT_TRUE(node.HasAttribute(key)) << name;
    return node.HasAttribute(key) ? Text(node.GetAttribute()) : std::string();
}

std::string Deflate(const std::string& bytes)
{
    YMemoryStream packed;
    YZlibStream zlib;
    zlib.Init(&packed, true, 100);
    zlib.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Deflate holds back output until the stream is finished, so the packed bytes are complete
    // only after this call.
    zlib.Finish();
    zlib.Terminate();
    return BytesOf(packed);
}

std::string Inflate(const std::string& bytes)
{
    YMemoryStream packed;
    packed.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    YZlibStream zlib;
    zlib.Init(&packed, false, 100);
    std::string out;
    char piece[256];
    for (;;)
    {
        const int64_t got = zlib.Read(piece, sizeof piece);
        out.append(piece, static_cast<size_t>(got));
        // A short read marks the end. When the length is an exact multiple of 256, one more read
        // returns 0 and ends the loop.
        if (got < static_cast<int64_t>(sizeof piece))
            return out;
    }
}

// The line feed belongs to the header. The reading tests use the same text as input, the writing
// tests as the expected start of the output.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// ---- reading ----

TEST(YXMLNodeTextTest, ElementsAttributesAndTextPiecesBuildTheTree)
{
    YXMLNode root;
    // The child splits the text in two pieces, which are joined with one blank: "hello" and
    // "world" become "hello world". The value of y has no quotes and ends at the tag's closing
    // character.
    ReadText(root, "<a x=\"1\" y=2>hello<b/>world</a>");
    EXPECT_EQ(root.GetName(), "a");
    ASSERT_EQ(root.GetAttributeCount(), 2);
    EXPECT_EQ(Attribute(root, "x"), "1");
    EXPECT_EQ(Attribute(root, "y"), "2");
    // Values that look like numbers stay strings; the reader does not guess types.
    EXPECT_EQ(root.GetFirstAttribute()->m_value.GetType(), YVariantType::String);
    EXPECT_EQ(root.GetFirstAttribute()->m_next->m_value.GetType(), YVariantType::String);
    EXPECT_EQ(root.Value().GetType(), YVariantType::String);
    EXPECT_EQ(Text(root.Value()), "hello world");
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetFirstChild()->GetName(), "b");
    EXPECT_EQ(root.GetFirstChild()->GetAttributeCount(), 0);
    EXPECT_TRUE(root.GetFirstChild()->Value().IsEmpty());
}

TEST(YXMLNodeTextTest, WhitespaceCollapsesOutsideQuotedValues)
{
    struct Case
    {
        const char* document;
        const char* value;
        const char* attribute;
    };
    // Outside quotes a run of blanks, tabs and line breaks becomes one blank, and the ends are
    // trimmed. Inside quotes blanks are kept but a raw line break vanishes, so "ab", a break and
    // "cd" give "abcd". An entity is the way to carry a line feed. Apostrophes do not delimit a
    // value; they become part of it.
    const Case cases[] = {
        {"<a v=\"x\">two\n\t\t\twords</a>", "two words", "x"},
        {"<a v=\"ab\ncd\">  lead   and trail  </a>", "lead and trail", "abcd"},
        {"<a v=\"  keeps  its blanks \"/>", "", "  keeps  its blanks "},
        {"<a v='1'/>", "", "'1'"},
        {"<a\nv\n=\n\"q\"\n>\n</a>", "", "q"},
        {"<a v=\"&lt;&amp;&gt;&apos;&quot;&#10;\"/>", "", "<&>'\"\n"},
    };
    for (const Case& c : cases)
    {
        YXMLNode root;
        ReadText(root, c.document);
        EXPECT_EQ(Text(root.Value()), c.value) << c.document;
        EXPECT_EQ(Attribute(root, "v"), c.attribute) << c.document;
    }
}

TEST(YXMLNodeTextTest, EntitiesAreDecodedOneLevelInAnyCase)
{
    const YXMLEntityTable entities;
    // Decoding makes one pass: "&amp;lt;" gives "&lt;" and is not decoded again to "<". Unknown
    // entities, and the one for character 13, stay as written. The character after a known name is
    // consumed even if it is no semicolon: in "&quot&apos;" the second ampersand is swallowed and
    // "apos;" is left over.
    const std::pair<const char*, const char*> cases[] = {
        {"&amp;lt;", "&lt;"},   {"&AMP;", "&"},      {"&#10;", "\n"},       {"&#13;", "&#13;"},
        {"&nbsp;", "&nbsp;"},   {"a&lt;b&gt;c", "a<b>c"}, {"&", "&"},       {"&amp", "&"},
        {"&quot&apos;", "\"apos;"}, {"no entity", "no entity"}, {"&Lt;&gT;", "<>"},
    };
    for (const auto& [input, output] : cases)
        EXPECT_EQ(Utf8(entities.Decode(YString(input))), output) << input;
    YXMLNode root;
    ReadText(root, "<a>&amp;lt; &AMP; x&#10;y &#13; &nbsp;</a>");
    EXPECT_EQ(Text(root.Value()), "&lt; & x\ny &#13; &nbsp;");
}

TEST(YXMLNodeTextTest, CDataKeepsItsTextAndOtherSectionsAreDropped)
{
    YXMLNode root;
    // Markup and entities inside the section are plain text, so "&amp;" stays undecoded. The
    // blanks at both ends are still trimmed, as for other text.
    ReadText(root, "<a><![CDATA[  x < y &amp; ]]></a>");
    EXPECT_EQ(Text(root.Value()), "x < y &amp;");
    ReadText(root, "<a>t<![IGNORE[ z ]]></a>");
    EXPECT_EQ(Text(root.Value()), "t");
    // The section keyword matches in lower case too, and its text is joined to its neighbours with
    // single blanks, like pieces separated by an element.
    ReadText(root, "<a>one<![cdata[two]]>three</a>");
    EXPECT_EQ(Text(root.Value()), "one two three");
}

TEST(YXMLNodeTextTest, CommentsDeclarationsAndInstructionsAreSkipped)
{
    YXMLNode root;
    // An element whose bare name begins with a question mark is dropped even when it ends like a
    // normal empty element, so b is the sole child.
    ReadText(root, kHeader + "<!DOCTYPE a>\n<!-- a comment\n over lines -->\n<a><!--x--><?pi a=\"1\" ?><?empty/><b/></a>");
    EXPECT_EQ(root.GetName(), "a");
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetFirstChild()->GetName(), "b");
    EXPECT_TRUE(root.Value().IsEmpty());
}

TEST(YXMLNodeTextTest, EndTagsMatchIgnoringCaseAndNothingAfterTheRootIsRead)
{
    YXMLNode root;
    // The control bytes, the open bracket and the unpaired quote would be errors inside the
    // document. Parsing ends at the root's end tag, so they do no harm.
    ReadText(root, "<A><b></B></a>\x01\x02 trailing < junk \"");
    EXPECT_EQ(root.GetName(), "A");
    EXPECT_EQ(root.GetChildCount(), 1);
    // A tag without any content is passed over, and the text behind it still belongs to the root.
    ReadText(root, "<a><>x</a>");
    EXPECT_EQ(Text(root.Value()), "x");
}

TEST(YXMLNodeTextTest, FailuresCarryTheirExactMessages)
{
    struct Case
    {
        const char* document;
        const char* message;
        int32_t code;
    };
    // Malformed markup carries the code 256, the other failures carry 0. Text before the root is
    // quoted up to 32 characters: of the four groups of ten digits the first three with their two
    // blanks remain, 10+1+10+1+10. A document that is empty or blank gets another message than one
    // holding just a comment or a declaration.
    const Case cases[] = {
        {"<a x=\"1></a>", "Invalid file contents. No ending delimiter found.", 256},
        {"<a><!-- open", "Invalid file contents. No ending delimiter found.", 256},
        {"<a><![CDATA[ open", "Invalid file contents. No ending delimiter found.", 256},
        {"<a><!DOCTYPE open", "Invalid file contents. No ending delimiter found.", 256},
        {"<a></a b>", "Invalid file contents. Invalid closing element syntax. 'a'", 256},
        {"<a><", "Invalid file contents. No element name found. ' '", 256},
        {"<?xml version=\"1.0\" ? x>", "Invalid file contents. Invalid special element sequence. ' '", 256},
        {"<?xml ?/>", "Invalid file contents. Invalid special element sequence. '/'", 256},
        {"<a x/>", "Invalid file contents. Invalid character found where attribute was expected. '/'", 256},
        {"<a x y/>", "Invalid file contents. Invalid character found where attribute was expected. '/'", 256},
        {"<a x\ny/>", "Invalid file contents. Invalid character found where attribute was expected. ' '", 256},
        {"<a \"x\">", "Invalid file contents. Invalid character found where attribute was expected. '>'", 256},
        {"<a/x>", "Invalid file contents. Invalid element finishing sequence. ' '", 256},
        {"<a/=", "Invalid file contents. Invalid element finishing sequence. '='", 256},
        {"<a!>", "Invalid file contents. Special character found where attribute was expected. '!'", 256},
        {"<a x=1<", "Invalid file contents. Special character found where attribute was expected. '<'", 256},
        {"<a =1>", "Invalid file contents. Special character found where attribute was expected. '='", 256},
        {"<\"\"/>", "Invalid file contents. No element name found. ' '", 256},
        {"<\"open/>", "Invalid file contents. No ending delimiter found.", 256},
        {"<a \"open=\"1\"/>", "Invalid file contents. Invalid character found where attribute was expected. ' '", 256},
        {"<\"a b\"></a>", "Invalid file contents. Invalid closing element name.", 256},
        {"<a></b>", "Invalid file contents. Invalid closing element name.", 256},
        {"</a>", "Invalid file contents. Invalid closing element name.", 256},
        {"<a><b>", "Invalid file contents. The root element is not closed.", 256},
        {"<a>", "Invalid file contents. The root element is not closed.", 256},
        {"hello<a/>", "Text outside of any element. 'hello'", 0},
        {"0123456789 0123456789 0123456789 0123456789<a/>", "Text outside of any element. '0123456789 0123456789 0123456789'", 0},
        {"", "Error parsing a XML file.", 0},
        {" \n\t \n", "Error parsing a XML file.", 0},
        {"<!-- only a comment -->", "The XML does not contain any elements.", 0},
        {"<?xml version=\"1.0\"?>", "The XML does not contain any elements.", 0},
        {"<?xml encoding=\"no-such-code\"?><a/>", "No codec found for encoding no-such-code.", 0},
    };
    for (const Case& c : cases)
    {
        YXMLNode root;
        ExpectYException([&] { ReadText(root, c.document); }, c.message, c.code);
    }
}

TEST(YXMLNodeTextTest, AFailedReadLeavesTheNodeAsItWas)
{
    YXMLNode root;
    ReadText(root, "<keep k=\"v\">text<child/></keep>");
    // These fail at different points: at the end of input, at a wrong end tag, with no input,
    // before the root and inside a quoted value. The same node goes through all of them, so a
    // partial change made by one would show. The old tree may therefore be replaced only once the
    // whole parse has succeeded.
    for (const char* bad : {"<a><b>", "<a></b>", "", "x<a/>", "<a x=\"1"})
    {
        EXPECT_THROW(ReadText(root, bad), YException) << bad;
        EXPECT_EQ(root.GetName(), "keep");
        EXPECT_EQ(Attribute(root, "k"), "v");
        EXPECT_EQ(Text(root.Value()), "text");
        EXPECT_EQ(root.GetChildCount(), 1);
    }
}

TEST(YXMLNodeTextTest, NestingIsBoundedAtTheDocumentedDepth)
{
    // Builds the given number of start tags followed by as many end tags, so the root counts as
    // level one.
    const auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<e>";
        for (int i = 0; i < levels; ++i)
            text += "</e>";
        return text;
    };
    YXMLNode root;
    // The bound is inclusive: a document of exactly this depth is read, one level more is refused.
    ReadText(root, nested(YXMLNode::kMaxTextXMLDepth));
    int depth = 1;
    for (const YXMLNode* node = root.GetFirstChild(); node != nullptr; node = node->GetFirstChild())
        ++depth;
    EXPECT_EQ(depth, YXMLNode::kMaxTextXMLDepth);
    ExpectYException([&] { ReadText(root, nested(YXMLNode::kMaxTextXMLDepth + 1)); },
                     "Invalid file contents. Elements are nested deeper than 1024 levels.", 256);
    // The refused document has left the tree of the earlier successful read in place.
    EXPECT_EQ(root.GetChildCount(), 1);
}

TEST(YXMLNodeTextTest, TheDeclarationSwitchesTheEncodingOfTheFollowingLines)
{
    YXMLNode root;
    // The byte 80 is the euro sign in windows-1252 but a control character in Latin-1, so it shows
    // that the declared code page is really used. The bytes E9 and 80 come back as UTF-8.
    ReadText(root, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a v=\"\xE9\">\x80</a>");
    EXPECT_EQ(Attribute(root, "v"), "\xC3\xA9");
    EXPECT_EQ(Text(root.Value()), "\xE2\x82\xAC");
    // The encoding of the previous document must not linger: the same letter, now in two UTF-8
    // bytes, has to give the same value.
    ReadText(root, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a v=\"\xC3\xA9\"/>");
    EXPECT_EQ(Attribute(root, "v"), "\xC3\xA9");
}

TEST(YXMLNodeTextTest, UTF16DocumentsAreReadAfterTheirByteOrderMark)
{
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<a v=\"\u0394\">\u4E2D</a>";
    // FF FE announces little-endian order, so the loop writes the low byte of each unit first. The
    // declaration is itself in UTF-16 and can be read only because the mark has settled the
    // encoding before it.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
    {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    YXMLNode root;
    ReadText(root, bytes);
    EXPECT_EQ(root.GetName(), "a");
    EXPECT_EQ(Attribute(root, "v"), "\xCE\x94");
    EXPECT_EQ(Text(root.Value()), "\xE4\xB8\xAD");
}

TEST(YXMLNodeTextTest, LoadXMLReadsPlainAndCompressedTextFromTheStartPosition)
{
    const std::string document = "<a v=\"1\"><b>t</b></a>";
    for (const std::string& form : {document, Deflate(document)})
    {
        const std::string bytes = "pad" + form;
        YMemoryStream stream;
        stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Loading must begin at the current position. The three leading bytes would spoil both the
        // plain text and the recognition of the compressed form if the stream were rewound.
        stream.Seek(3, YStream::kSeekStart);
        YXMLNode root;
        root.LoadXML(stream);
        EXPECT_EQ(root.GetName(), "a");
        ASSERT_EQ(root.GetChildCount(), 1);
        EXPECT_EQ(Text(root.GetFirstChild()->Value()), "t");
    }
}

// A handler of its own sees the elements and texts in order and can stop the parse.
class RecordingHandler final : public YXMLParseHandler
{
public:
    // Records a start as "name#count" and an end as "/name#count", where count is the number of
    // attributes passed. Returning true at the end tag of "stop" asks the parser to quit.
    bool Element(const YString& name, YXMLAttributeList& attributes, bool end) override
    {
        m_events.push_back((end ? "/" : "") + Utf8(name) + "#" + std::to_string(attributes.GetCount()));
        return end && name == "stop";
    }
    bool Text(const YString& text) override
    {
        m_events.push_back("'" + Utf8(text) + "'");
        return false;
    }
    std::vector<std::string> m_events;
};

TEST(YXMLNodeTextTest, ParseReportsToAnyHandlerOverAWholeText)
{
    RecordingHandler handler;
    YXMLLineReader reader(YString("<b x=1 y=2>bold <i/> text</b><stop></stop><never/>"));
    // The result is true when the handler stopped the parse and false when the text ran out, as in
    // the second run. The element "never" is not reported because it follows the stop.
    EXPECT_TRUE(YXMLNode::ParseXML(handler, reader));
    // An empty element gives a start and an end event, and end events carry no attributes. Texts
    // arrive with their outer blanks, as in "bold " and " text", so the trimming seen in a node's
    // value is not done by the parser.
    const std::vector<std::string> expected = {"b#2", "'bold '", "i#0", "/i#0", "' text'", "/b#0", "stop#0", "/stop#0"};
    EXPECT_EQ(handler.m_events, expected);
    RecordingHandler none;
    YXMLLineReader plain(YString("just text"));
    EXPECT_FALSE(YXMLNode::ParseXML(none, plain));
    EXPECT_EQ(none.m_events, std::vector<std::string>{"'just text'"});
}

// ---- writing ----

YXMLNode* Child(YXMLNode* parent, const char* name)
{
    return new YXMLNode(parent, YString(name));
}

// Makes the smallest tree with both kinds of child: c holds just an attribute and closes in its
// own tag, d holds just a value and needs an end tag.
void BuildExample(YXMLNode& root)
{
    root.SetName(YString::FromLiteral("root"));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("a"), YVariant(int32_t{1}));
    Child(&root, "c")->SetAttribute(YXMLAttributeKey::FromLiteral("x"), YVariant(YString("y")));
    Child(&root, "d")->Value() = YVariant(YString("t"));
}

TEST(YXMLNodeTextTest, TheIndentedLayoutHasOneTagPerLine)
{
    YXMLNode root;
    BuildExample(root);
    // Each level adds one tab, and a value stands on its own line one level deeper than its tag.
    EXPECT_EQ(WriteText(root, false, false), kHeader +
                                                 "<root a=\"1\">\n"
                                                 "\t<c x=\"y\"/>\n"
                                                 "\t<d>\n"
                                                 "\t\tt\n"
                                                 "\t</d>\n"
                                                 "</root>\n");
}

TEST(YXMLNodeTextTest, TheCompactLayoutHasOneLinePerChildOfTheRoot)
{
    YXMLNode root;
    BuildExample(root);
    // Nests e and f below d to show that the compact layout breaks lines after the children of the
    // root but not after deeper elements. The value t comes before the child elements, and the
    // integer 0 is written rather than taken for an empty value.
    Child(root.GetLastChild(), "e");
    Child(root.GetLastChild()->GetLastChild(), "f")->Value() = YVariant(int32_t{0});
    EXPECT_EQ(WriteText(root, false, true), kHeader +
                                                "<root a=\"1\"><c x=\"y\"/>\n"
                                                "<d>t<e><f>0</f></e></d>\n"
                                                "</root>\n");
}

TEST(YXMLNodeTextTest, TheHeaderIsExactAndNoByteOrderMarkPrecedesIt)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("r"));
    const std::string text = WriteText(root, false, false);
    // A byte order mark would push the header back by three bytes and make this comparison fail.
    EXPECT_EQ(text.substr(0, 39), kHeader);
    EXPECT_EQ(kHeader.size(), 39u);
    EXPECT_EQ(text, kHeader + "<r/>\n");
}

TEST(YXMLNodeTextTest, SixCharactersAreEscapedAndEverythingElseIsWrittenAsItIs)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("r"));
    // Holds the six escaped characters, followed by a tab, a carriage return and two letters
    // beyond ASCII that are written without escapes.
    const YString special(u"&<>'\"\n\t\r\u00E9\u20AC");
    root.SetAttribute(YXMLAttributeKey::FromLiteral("v"), YVariant(special));
    root.Value() = YVariant(special);
    const std::string escaped = "&amp;&lt;&gt;&apos;&quot;&#10;\t\r\xC3\xA9\xE2\x82\xAC";
    EXPECT_EQ(WriteText(root, false, true), kHeader + "<r v=\"" + escaped + "\">" + escaped + "</r>\n");
    YXMLNode back;
    ReadText(back, WriteText(root, false, true));
    // The attribute is compared because quoted text keeps its tab; in the element's value the tab
    // would be collapsed to a blank.
    EXPECT_EQ(Utf8(back.GetFirstAttribute()->m_value.GetText()), "&<>'\"\n\t\xC3\xA9\xE2\x82\xAC")
        << "the codec drops carriage returns";
    EXPECT_EQ(Utf8(YXMLEscape(YString("a<b&\"c\""))), "a&lt;b&amp;&quot;c&quot;");
}

TEST(YXMLNodeTextTest, ALineFeedInAValueReadsBack)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("r"));
    root.Value() = YVariant(YString("one\ntwo"));
    const std::string text = WriteText(root, false, false);
    // Written as a raw line break, the line feed would be read back as a blank and the value would
    // become "one two".
    EXPECT_NE(text.find("one&#10;two"), std::string::npos);
    YXMLNode back;
    ReadText(back, text);
    EXPECT_EQ(Text(back.Value()), "one\ntwo");
}

TEST(YXMLNodeTextTest, LongValuesAreWrappedAtTheFirstBlankFromSixtyCharacters)
{
    // Twenty words of nine letters, each followed by a blank, give 199 characters once the last
    // blank is dropped. Blanks sit at 9, 19 and so on up to 59 and 69. The one at 59 comes too
    // early, so the first two lines take seven words or 69 characters each, and the last line
    // takes the remaining six words.
    std::string value;
    for (int i = 0; i < 20; ++i)
        value += std::string(9, static_cast<char>('a' + i)) + " ";
    value.pop_back();
    YXMLNode root;
    root.SetName(YString::FromLiteral("r"));
    root.Value() = YVariant(YString(value.c_str()));
    const std::string text = WriteText(root, false, false);
    std::vector<std::string> lines;
    // Cuts the text behind the header into lines without their line feeds. The output ends in a
    // line feed, so no empty line is added at the end.
    for (size_t at = kHeader.size(); at < text.size();)
    {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u); // start tag, 3 value lines, end tag
    std::string joined;
    for (size_t i = 1; i + 1 < lines.size(); ++i)
    {
        ASSERT_EQ(lines[i][0], '\t');
        const std::string part = lines[i].substr(1);
        // The last value line holds whatever is left and may be shorter than the minimum.
        if (i + 2 < lines.size())
        {
            EXPECT_GE(part.size(), 60u);
        }
        EXPECT_NE(part.back(), ' ');
        // The blank at a wrap point is not in the file. Joining with one blank repeats what the
        // reader does with a line break.
        joined += (joined.empty() ? "" : " ") + part;
    }
    EXPECT_EQ(joined, value);
    // Without a blank there is no place to wrap, so the value stays on one line however long it
    // is. Breaking inside the word would read back with a blank in it.
    root.Value() = YVariant(YString(std::string(100, 'z').c_str()));
    EXPECT_EQ(WriteText(root, false, false), kHeader + "<r>\n\t" + std::string(100, 'z') + "\n</r>\n");
}

TEST(YXMLNodeTextTest, IndentationStopsGrowingAtThirtyTwoTabs)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("n"));
    YXMLNode* node = &root;
    for (int i = 0; i < 40; ++i)
        node = Child(node, "n");
    node->Value() = YVariant(YString("deep"));
    const std::string text = WriteText(root, false, false);
    // The innermost element would need 40 tabs. Its tags stop at 32, and its value gets one more,
    // 33, the longest run in the file.
    EXPECT_NE(text.find("\n" + std::string(32, '\t') + "<n>\n" + std::string(33, '\t') + "deep\n" +
                        std::string(32, '\t') + "</n>\n"),
              std::string::npos);
    EXPECT_EQ(text.find(std::string(34, '\t')), std::string::npos);
    YXMLNode back;
    ReadText(back, text);
    // The capped indentation loses nothing, since nesting is read from the tags and the leading
    // tabs are trimmed.
    EXPECT_EQ(back.Compare(root), 0);
}

TEST(YXMLNodeTextTest, DeepTreesAreWrittenWithoutRecursionButReadOnlyToTheDepthBound)
{
    // A tree from a binary document may nest far deeper than text XML may; writing it must not
    // exhaust the stack, and reading the text back stops at the bound.
    YXMLNode root;
    root.SetName(YString::FromLiteral("n"));
    YXMLNode* node = &root;
    for (int i = 0; i < 100000; ++i)
        node = Child(node, "n");
    for (bool compact : {false, true})
    {
        const std::string text = WriteText(root, false, compact);
        // The innermost element is the one without a child, so this tag proves that the writer
        // reached the bottom of the chain.
        EXPECT_NE(text.find("<n/>"), std::string::npos);
        YXMLNode back;
        ExpectYException([&] { ReadText(back, text); },
                         "Invalid file contents. Elements are nested deeper than 1024 levels.", 256);
    }
}

TEST(YXMLNodeTextTest, NumbersAndBuffersAreWrittenAsTheirTexts)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("r"));
    Child(&root, "zero")->Value() = YVariant(int32_t{0});
    // Bytes are stored as a text of a dollar sign and Base64: 01 02 03 gives "$AQID". The writer
    // puts out that text like any other string.
    const char raw[] = {1, 2, 3};
    Child(&root, "data")->SetValueData(raw, sizeof raw, false);
    Child(&root, "half")->Value() = YVariant(0.5);
    EXPECT_EQ(WriteText(root, false, true), kHeader + "<r><zero>0</zero>\n<data>$AQID</data>\n<half>0.5</half>\n</r>\n");
}

// ---- names ----

struct NameCase
{
    // The same name is tested as element and as attribute, because the two need quotes in
    // different cases. A bare element name ends at the first blank, a bare attribute name runs on
    // to the equals sign: "Low cut" is quoted as an element and stays bare as an attribute.
    std::u16string name;
    // Begins with the opening bracket and leaves the tag open, so a test can append an attribute
    // or the end of the tag. Null marks a name for which no element is made.
    const char* element;   // how an element of that name is written (start tag)
    // Ends with the equals sign, so the quoted value can follow directly. Entities are decoded in
    // quoted names but not in bare ones, which is why an ampersand is escaped inside quotes and
    // written as it is outside them.
    const char* attribute; // how an attribute of that name is written
};

// Names of any content: written as they are when the reader reads them back so, else quoted.
const NameCase kNameCases[] = {
    {u"plain", "<plain", "plain="},
    {u"Low cut", "<\"Low cut\"", "Low cut="},
    {u"#HQ oversampling", "<\"#HQ oversampling\"", "#HQ oversampling="},
    {u"two  blanks\tand a tab", "<\"two  blanks\tand a tab\"", "two  blanks\tand a tab="},
    {u"R&D", "<R&D", "R&D="},
    {u"&amp;", "<&amp;", "&amp;="},
    {u"it's", "<it's", "it's="},
    {u"\u00E9t\u00E9", "<\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9="},
    {u"?x", "<\"?x\"", "?x="},
    {u"?", "<\"?\"", "\"?\"="},
    {u"? x", "<\"? x\"", "\"? x\"="},
    {u" lead", "<\" lead\"", "\" lead\"="},
    {u"trail ", "<\"trail \"", "\"trail \"="},
    {u"line\nfeed", "<\"line&#10;feed\"", "\"line&#10;feed\"="},
    {u"a\x01" "b", "<\"a\x01" "b\"", "a\x01" "b="},
    {u"a<b", "<\"a&lt;b\"", "\"a&lt;b\"="},
    {u"a>b", "<\"a&gt;b\"", "\"a&gt;b\"="},
    {u"a=b", "<\"a=b\"", "\"a=b\"="},
    {u"a/b", "<\"a/b\"", "\"a/b\"="},
    {u"a!b", "<\"a!b\"", "\"a!b\"="},
    {u"\"q\"", "<\"&quot;q&quot;\"", "\"&quot;q&quot;\"="},
    {u"x=\"1\" y", "<\"x=&quot;1&quot; y\"", "\"x=&quot;1&quot; y\"="},
    {u"&amp;lt; x", "<\"&amp;amp;lt; x\"", "&amp;lt; x="},
    {u"", nullptr, "\"\"="},
};

// A root with an attribute of the name, and a child of the name holding an attribute, a value and a
// child of its own; an empty name makes no child.
void BuildNamed(YXMLNode& root, const YString& name)
{
    root.SetName(YString::FromLiteral("r"));
    root.SetAttribute(YXMLAttributeKey(name), YVariant(YString("v")));
    // The writer refuses an element without a name, so the empty name is tried as an attribute
    // alone.
    if (name.IsEmpty())
        return;
    YXMLNode* child = new YXMLNode(&root, name);
    child->SetAttribute(YXMLAttributeKey(name), YVariant(YString("w")));
    child->Value() = YVariant(YString("text"));
    new YXMLNode(child, name);
}

TEST(YXMLNodeTextTest, NamesOfAnyContentReadBackUnchangedInBothLayouts)
{
    for (const NameCase& c : kNameCases)
    {
        const YString name{std::u16string_view(c.name)};
        YXMLNode root;
        BuildNamed(root, name);
        for (const bool compact : {false, true})
        {
            const std::string text = WriteText(root, false, compact);
            EXPECT_NE(text.find(std::string("<r ") + c.attribute + "\"v\""), std::string::npos) << text;
            if (c.element != nullptr)
            {
                // The child has a value and a child, so its start tag ends plainly, while the
                // innermost element closes in its own tag.
                EXPECT_NE(text.find(c.element + std::string(" ") + c.attribute + "\"w\">"), std::string::npos) << text;
                EXPECT_NE(text.find(c.element + std::string("/>")), std::string::npos) << text;
                // Skipping the opening bracket leaves the name as written, quotes included: the
                // entry for a/b must close with the quoted form as well.
                EXPECT_NE(text.find(std::string("</") + (c.element + 1) + ">"), std::string::npos) << text;
            }
            YXMLNode back;
            ReadText(back, text);
            ASSERT_EQ(back.GetAttributeCount(), 1) << text;
            EXPECT_EQ(back.GetFirstAttribute()->m_key.Text(), name) << text;
            EXPECT_EQ(Text(back.GetFirstAttribute()->m_value), "v") << text;
            ASSERT_EQ(back.GetChildCount(), c.element != nullptr ? 1 : 0) << text;
            if (c.element == nullptr)
                continue;
            const YXMLNode* child = back.GetFirstChild();
            EXPECT_EQ(child->GetName(), name) << text;
            ASSERT_EQ(child->GetAttributeCount(), 1) << text;
            EXPECT_EQ(child->GetFirstAttribute()->m_key.Text(), name) << text;
            EXPECT_EQ(Text(child->Value()), "text") << text;
            ASSERT_EQ(child->GetChildCount(), 1) << text;
            EXPECT_EQ(child->GetFirstChild()->GetName(), name) << text;
            // Writing the tree just read must give the same text again, so repeated loading and
            // saving does not change a file.
            EXPECT_EQ(WriteText(back, false, compact), text);
        }
    }
}

TEST(YXMLNodeTextTest, HandWrittenNamesReadAsTheyStand)
{
    struct Case
    {
        const char* document;
        std::u16string element;
        std::u16string attribute;
    };
    // Blanks around a bare attribute name are dropped, including line breaks, while those inside
    // it stay, as the two in "Low  cut" do. A quoted element name may be followed at once by an
    // attribute, and blanks may stand between the bracket and the name. "&amp;" stays literal in a
    // bare name, whereas the quoted name is decoded in any case.
    const Case cases[] = {
        {"<a Low cut=\"1\"/>", u"a", u"Low cut"},
        {"<a  Low  cut \t = 1/>", u"a", u"Low  cut"},
        {"<a\n  x y\n  =\"1\"/>", u"a", u"x y"},
        {"<a ?x=\"1\"/>", u"a", u"?x"},
        {"<a \"Low cut\"=\"1\"/>", u"a", u"Low cut"},
        {"<a \"\"=\"1\"/>", u"a", u""},
        {"<a \"?\"=\"1\"/>", u"a", u"?"},
        {"<a \"x&#10;&LT;\"=\"1\"/>", u"a", u"x\n<"},
        {"<a &amp;=\"1\"/>", u"a", u"&amp;"},
        {"< \"Low cut\" x=\"1\"></\"LOW CUT\">", u"Low cut", u"x"},
        {"<\"?pi\" x=\"1\"/>", u"?pi", u"x"},
        {"<\"a/b\"x=\"1\"></ \"a/b\" >", u"a/b", u"x"},
    };
    for (const Case& c : cases)
    {
        YXMLNode root;
        ReadText(root, c.document);
        EXPECT_EQ(root.GetName(), YString(std::u16string_view(c.element))) << c.document;
        ASSERT_EQ(root.GetAttributeCount(), 1) << c.document;
        EXPECT_EQ(root.GetFirstAttribute()->m_key.Text(), YString(std::u16string_view(c.attribute))) << c.document;
        EXPECT_EQ(Text(root.GetFirstAttribute()->m_value), "1") << c.document;
    }
}

TEST(YXMLNodeTextTest, NamesThatTextCannotCarryAreRefusedBeforeTheirNodeIsWritten)
{
    // The carriage return would be dropped on reading. The name with a zero needs its explicit
    // length, or it would end at that zero. Two entries hold half a surrogate pair, which has no
    // valid encoding; the last is a complete pair and is refused all the same.
    const std::u16string names[] = {
        std::u16string(u"a\rb"), std::u16string(u"a\0b", 3), u"\uFEFF", u"a\xD800", u"\xDC00z", u"\xDBFF\xDE3C",
    };
    for (const std::u16string& bad : names)
    {
        const YString name{std::u16string_view(bad)};
        for (const bool compact : {false, true})
        {
            YXMLNode element;
            element.SetName(YString::FromLiteral("r"));
            new YXMLNode(&element, name);
            ExpectYException([&] { WriteText(element, false, compact); },
                             "XML entity name holds a character that text XML cannot carry.", 0);
            YXMLNode attribute;
            attribute.SetName(YString::FromLiteral("r"));
            new YXMLNode(&attribute, YString::FromLiteral("c"));
            attribute.GetFirstChild()->SetAttribute(YXMLAttributeKey(name), YVariant(int32_t{1}));
            // Written to a stream of the test's own, so that the output produced before the
            // exception can be examined.
            YMemoryStream stream;
            ExpectYException([&] { attribute.WriteXML(stream, false, compact); },
                             "XML entity name holds a character that text XML cannot carry.", 0);
            // The bad name is on an attribute of c, yet not even the start of c's tag may be out.
            // The names have to be checked before the first character of the node is written.
            EXPECT_EQ(BytesOf(stream).find("<c"), std::string::npos);
        }
    }
    // So is an attribute name beyond 8 bits, which no form keeps as it is (an element name is carried).
    for (const bool compact : {false, true})
    {
        YXMLNode wide;
        wide.SetName(YString(std::u16string_view(u"\u03A9")));
        // U+00E9 in the name table fits in 8 bits and passes as an attribute name; U+03A9 does
        // not.
        wide.SetAttribute(YXMLAttributeKey(YString(std::u16string_view(u"\u03A9"))), YVariant(int32_t{1}));
        ExpectYException([&] { WriteText(wide, false, compact); },
                         "XML entity name holds a character that text XML cannot carry.", 0);
    }
    // A surrogate pair is carried.
    YXMLNode root;
    root.SetName(YString(std::u16string_view(u"\xD83D\xDE00")));
    YXMLNode back;
    ReadText(back, WriteText(root, false, false));
    EXPECT_EQ(back.GetName(), root.GetName());
}

TEST(YXMLNodeTextTest, NeitherLayoutWritesAnUnnamedElement)
{
    for (const bool compact : {false, true})
    {
        YXMLNode root;
        root.SetName(YString::FromLiteral("r"));
        Child(&root, "");
        ExpectYException([&] { WriteText(root, false, compact); }, "XML entity cannot have empty name.", 0);
        // A node constructed without a name is refused as the root too, not just as a child.
        YXMLNode unnamed;
        ExpectYException([&] { WriteText(unnamed, false, compact); }, "XML entity cannot have empty name.", 0);
    }
}

TEST(YXMLNodeTextTest, CompressedTextIsTheCompactLayoutInsideZlib)
{
    YXMLNode root;
    BuildExample(root);
    // The compact flag is false here, yet the unpacked text equals the compact layout: compression
    // decides the layout by itself.
    const std::string packed = WriteText(root, true, false);
    ASSERT_GE(packed.size(), 2u);
    // The usual first byte of a zlib stream, which shows that the zlib wrapper is present and not
    // bare deflate data.
    EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78);
    EXPECT_EQ(Inflate(packed), WriteText(root, false, true));
}

} // namespace
