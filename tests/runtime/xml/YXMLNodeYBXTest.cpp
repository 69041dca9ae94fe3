/*
 * Tests the binary YBX form of a YXMLNode tree, from single values up to whole documents. Save and
 * ValueBytes turn trees and values into byte vectors that are checked against literal bytes, while
 * Load feeds bytes back through LoadYBX. Round trips compare the tree that was read or save it
 * again and compare the bytes. The later tests feed in damaged and truncated documents, which must
 * raise a YException with code 256, and check when YBXWriter passes its bytes on to the stream.
 */
#include "foundation/containers/YMemoryBlock.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YBXValue.h"
#include "runtime/xml/YBXWriter.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/runtime/streams/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes Save(const YXMLNode& root)
{
    YMemoryStream stream;
    YBXWriter::WriteDocument(root, stream);
    return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

// The literal bodies below start at the first command. Without these four bytes a document is
// refused as "Not an YBX file.".
Bytes WithSignature(Bytes body)
{
    body.insert(body.begin(), {0x00, 0x59, 0x42, 0x58});
    return body;
}

void Load(YXMLNode& root, const Bytes& bytes)
{
    YMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    root.LoadYBX(stream);
}

Bytes ValueBytes(const YVariant& value)
{
    YMemoryStream stream;
    YBXWriter writer(stream);
    YBXWriteValue(value, writer);
    // The writer holds small pieces back, so without this the stream could still be empty when its
    // bytes are copied.
    writer.Flush();
    return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

} // namespace

TEST(YXMLNodeYBXTest, EmptyRootBytes)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("R"));
    // After the signature come X to open an element, the name R with its closing zero, and ~ to
    // end the document.
    EXPECT_EQ(Save(root), (Bytes{0x00, 0x59, 0x42, 0x58, 0x58, 0x52, 0x00, 0x7E}));
}

TEST(YXMLNodeYBXTest, RootWithAttributeAndChildBytes)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("R"));
    root.SetAttribute(Key("a"), YVariant(int32_t{1}));
    YXMLNode* child = new YXMLNode(&root, YString::FromLiteral("C"));
    child->Value() = YVariant(0.5);
    // In order: X opens R; A adds attribute a, whose value is tag 1 and the byte 1; X opens C; V
    // sets its value, tag d with the eight bytes of 0.5, lowest byte first. Then / closes the
    // child and ~ closes the root, so the two endings are not interchangeable.
    EXPECT_EQ(Save(root), WithSignature({0x58, 0x52, 0x00, 0x41, 0x61, 0x00, 0x31, 0x01, 0x58, 0x43, 0x00, 0x56, 0x64,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, 0x2F, 0x7E}));
}

TEST(YXMLNodeYBXTest, IntegersTakeTheNarrowestTag)
{
    // The cases sit on the limits of each width: 127 still fits one byte and -129 needs two, 32767
    // fits two and -32769 needs four, and 2147483648 is one more than four signed bytes hold.
    // Bytes go lowest first, so -129, which is 0xFF7F, is written as 7F FF.
    const struct
    {
        int64_t value;
        Bytes bytes;
    } cases[] = {
        {-128, {'1', 0x80}},
        {127, {'1', 0x7F}},
        {-129, {'2', 0x7F, 0xFF}},
        {32767, {'2', 0xFF, 0x7F}},
        {-32769, {'4', 0xFF, 0x7F, 0xFF, 0xFF}},
        {2147483647, {'4', 0xFF, 0xFF, 0xFF, 0x7F}},
        {2147483648, {'8', 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueBytes(YVariant(c.value)), c.bytes) << c.value;
    // The number decides the tag, not the type that holds it: a 16-bit 5 still takes one byte.
    EXPECT_EQ(ValueBytes(YVariant(int16_t{5})), (Bytes{'1', 5}));
    EXPECT_EQ(ValueBytes(YVariant(1.5f)), (Bytes{'f', 0x00, 0x00, 0xC0, 0x3F}));
}

TEST(YXMLNodeYBXTest, TextsAndBlocks)
{
    // Tag s stores one byte per character and ends with a zero. U+0100 does not fit one byte, so
    // that text switches to tag u: a four-byte length, here 2, then UTF-8 without a closing zero.
    EXPECT_EQ(ValueBytes(YVariant(YString(u"\u00E9"))), (Bytes{'s', 0xE9, 0x00}));
    EXPECT_EQ(ValueBytes(YVariant(YString(u"\u0100"))), (Bytes{'u', 0x02, 0x00, 0x00, 0x00, 0xC4, 0x80}));
    EXPECT_EQ(ValueBytes(YVariant(YString::FromLiteral("ab"))), (Bytes{'s', 'a', 'b', 0x00}));
    EXPECT_EQ(ValueBytes(YVariant(YString())), (Bytes{'s', 0x00}));
    // YBX cannot carry U+0000: the text stops there.
    EXPECT_EQ(ValueBytes(YVariant(YString(std::u16string_view(u"a\0b", 3)))), (Bytes{'s', 'a', 0x00}));

    YVariant block;
    const uint8_t three[] = {7, 8, 9};
    // The flag only marks the block as compressed and selects tag z instead of b. The three bytes
    // are written as they stand.
    block.SetStoredBuffer(three, 3, true);
    EXPECT_EQ(ValueBytes(block), (Bytes{'z', 0x03, 0x00, 0x00, 0x00, 7, 8, 9}));
    YMemoryBlock data;
    const Bytes encoded = ValueBytes(block);
    data.Attach(const_cast<uint8_t*>(encoded.data()), static_cast<int64_t>(encoded.size()));
    YVariant back;
    // 8 is the whole encoding: one tag byte, four length bytes and three bytes of data.
    EXPECT_EQ(YBXReadValue(back, data, 0), 8);
    EXPECT_EQ(back.GetType(), YVariantType::Buffer);
    EXPECT_TRUE(back.IsCompressed());
    ASSERT_EQ(back.GetBlock()->Size(), 3);
    EXPECT_EQ(std::memcmp(back.GetBlock()->Data(), three, 3), 0);
    block.SetStoredBuffer(three, 2, false);
    EXPECT_EQ(ValueBytes(block), (Bytes{'b', 0x02, 0x00, 0x00, 0x00, 7, 8}));
    // A variant that was never set is written like an empty text, so the two cannot be told apart
    // after loading.
    EXPECT_EQ(ValueBytes(YVariant()), (Bytes{'s', 0x00}));
}

TEST(YXMLNodeYBXTest, EmptyTextValueIsLeftOutButZeroIsWritten)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("R"));
    EXPECT_EQ(Save(root), WithSignature({'X', 'R', 0, '~'}));
    // Only the empty text counts as no value. Leaving out 0 as well would turn a stored number
    // into an empty text on loading.
    root.Value() = YVariant(int32_t{0});
    EXPECT_EQ(Save(root), WithSignature({'X', 'R', 0, 'V', '1', 0x00, '~'}));
}

TEST(YXMLNodeYBXTest, RoundTripKeepsTreeTypesAndOrder)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("Settings"));
    // Goes in as a 64-bit integer but comes back as Int32: 70000 is too large for two bytes and
    // fits four, and the tag decides the type on reading.
    root.SetAttribute(Key("Version"), YVariant(int64_t{70000}));
    root.SetAttribute(Key("Gain"), YVariant(0.25));
    YXMLNode* a = new YXMLNode(&root, YString(u"Kn\u00F6pfe\u0100"));
    a->SetAttribute(Key("Name"), YVariant(YString(u"\u041A\u043D\u043E\u043F\u043A\u0430 \U0001F600")));
    a->Value() = YVariant(-3.5f);
    YXMLNode* deep = new YXMLNode(new YXMLNode(a, YString::FromLiteral("Inner")), YString::FromLiteral("Deeper"));
    // The zero inside the data must not end it; a block is read by its length.
    const uint8_t raw[] = {1, 2, 3, 0, 255};
    deep->SetValueData(raw, 5, false);
    new YXMLNode(&root, YString::FromLiteral("Last"));

    YXMLNode back;
    Load(back, Save(root));
    EXPECT_EQ(back.GetName(), "Settings");
    ASSERT_EQ(back.GetAttributeCount(), 2);
    EXPECT_EQ(back.GetFirstAttribute()->m_key.Text(), "Version");
    EXPECT_EQ(back.GetFirstAttribute()->m_value.GetType(), YVariantType::Int32);
    EXPECT_EQ(back.GetFirstAttribute()->m_value.GetInt(), 70000);
    EXPECT_EQ(back.GetFirstAttribute()->m_next->m_value.GetDouble(), 0.25);
    ASSERT_EQ(back.GetChildCount(), 2);
    const YXMLNode* a2 = back.GetFirstChild();
    // Element names are read as the UTF-8 they were written as.
    EXPECT_EQ(a2->GetName(), std::u16string_view(u"Kn\u00F6pfe\u0100"));
    EXPECT_EQ(a2->GetFirstAttribute()->m_value.GetText(),
              std::u16string_view(u"\u041A\u043D\u043E\u043F\u043A\u0430 \U0001F600"));
    EXPECT_EQ(a2->Value().GetType(), YVariantType::Float);
    EXPECT_EQ(a2->Value().GetFloat(), -3.5f);
    const YXMLNode* deep2 = a2->GetFirstChild()->GetFirstChild();
    EXPECT_EQ(deep2->GetName(), "Deeper");
    ASSERT_EQ(deep2->Value().GetType(), YVariantType::Buffer);
    EXPECT_EQ(deep2->Value().Compare(deep->Value()), 0);
    EXPECT_EQ(back.GetLastChild()->GetName(), "Last");
    // Saving again gives the same bytes although Version has changed its type, because the tag
    // follows from the number.
    EXPECT_EQ(Save(back), Save(root));
}

TEST(YXMLNodeYBXTest, CompressedDocumentsLoadToo)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("R"));
    root.SetAttribute(Key("x"), YVariant(YString::FromLiteral("y")));
    const Bytes plain = Save(root);
    YMemoryStream packed;
    {
        YZlibStream zlib;
        zlib.Init(&packed, true, 100);
        zlib.Write(plain.data(), static_cast<int64_t>(plain.size()));
        zlib.Finish();
        zlib.Terminate();
    }
    YXMLNode back;
    // Load is called just as for a plain document, so LoadYBX has to recognise the packed form
    // from the bytes themselves.
    Load(back, Bytes(packed.GetData(), packed.GetData() + packed.GetSize()));
    EXPECT_EQ(Save(back), plain);
}

TEST(YXMLNodeYBXTest, AttributeNamesKeepTheirBlanksAndRepeat)
{
    YXMLNode back;
    Load(back, WithSignature({'X', 'R', 0, 'A', 'a', ' ', 'b', 0, '1', 1, 'A', 'a', 'b', 0, '1', 2, 'A', 'a', 'b', 0,
                              '1', 3, '~'}));
    ASSERT_EQ(back.GetAttributeCount(), 3);
    EXPECT_EQ(back.GetFirstAttribute()->m_key.Text(), "a b");
    EXPECT_EQ(back.GetFirstAttribute()->m_next->m_key.Text(), "ab");
    EXPECT_EQ(back.GetFirstAttribute()->m_next->m_next->m_key.Text(), "ab");
    EXPECT_EQ(back.GetFirstAttribute()->m_next->m_next->m_value.GetInt(), 3);
    // A name with a blank is a name of its own: each key finds the attribute written under it.
    ASSERT_TRUE(back.HasAttribute(Key("a b")));
    EXPECT_EQ(back.GetAttribute().GetInt(), 1);
    ASSERT_TRUE(back.HasAttribute(Key("ab")));
    EXPECT_EQ(back.GetAttribute().GetInt(), 2);
    EXPECT_FALSE(back.HasAttribute(Key("a c")));
    // Saving keeps the repeated key and the order of the attributes.
    EXPECT_EQ(Save(back), WithSignature({'X', 'R', 0, 'A', 'a', ' ', 'b', 0, '1', 1, 'A', 'a', 'b', 0, '1', 2, 'A', 'a',
                                         'b', 0, '1', 3, '~'}));
}

TEST(YXMLNodeYBXTest, LoadReplacesTheWholeNodeAndIgnoresBytesAfterTheEnd)
{
    YXMLNode back;
    back.SetAttribute(Key("old"), YVariant(int32_t{1}));
    new YXMLNode(&back, YString::FromLiteral("Old"));
    // Reading stops at ~, so the two bytes behind it are not taken for commands.
    Load(back, WithSignature({'X', 'N', 0, '~', 0xFF, 0xFF}));
    EXPECT_EQ(back.GetName(), "N");
    EXPECT_EQ(back.GetAttributeCount(), 0);
    EXPECT_EQ(back.GetChildCount(), 0);
}

TEST(YXMLNodeYBXTest, MalformedDocumentsFailWithStreamDataErrors)
{
    // Ending the root with / and ending the document while a child is open give different
    // messages. X alone has no bytes left for a name, while X R has a name without its zero. The
    // length cases go to the extremes: B carries the lowest signed 64-bit value, and Z the
    // highest, which would overflow if an offset were simply added to it. Each must fail as a
    // missing range, before anything of that size is read.
    const struct
    {
        Bytes bytes;
        const char* message;
    } cases[] = {
        {{}, "Not an YBX file."},
        {{0x00, 0x59, 0x42}, "Not an YBX file."},
        {{0x00, 0x59, 0x42, 0x59, 'X', 'R', 0, '~'}, "Not an YBX file."},
        {WithSignature({}), "Unexpected YBX end."},
        {WithSignature({'X', 'R', 0, '/'}), "Incorrect YBX ending."},
        {WithSignature({'X', 'R', 0, 'X', 'C', 0, '~'}), "Unexpected YBX end."},
        {WithSignature({'X', 'R', 0, 'X', 'C', 0}), "Unexpected YBX end."},
        {WithSignature({'X', 'R', 0}), "Unexpected YBX end."},
        {WithSignature({'Q'}), "Incorrect YBX command identifier."},
        {WithSignature({'A', 'a', 0, '1', 1, '~'}), "Incorrect YBX command identifier."},
        {WithSignature({'V', '1', 1, '~'}), "Incorrect YBX command identifier."},
        {WithSignature({'/'}), "Incorrect YBX command identifier."},
        {WithSignature({'~'}), "Unexpected YBX end."},
        {WithSignature({'X'}), "Invalid buffer GetStringLength call."},
        {WithSignature({'X', 'R'}), "Not a terminated string for GetStringLength."},
        {WithSignature({'X', 'R', 0, 'A', 'a'}), "Not a terminated string for GetStringLength."},
        {WithSignature({'X', 'R', 0, 'A', 'a', 0}), "Data range not available."},
        {WithSignature({'X', 'R', 0, 'V', '!', '~'}), "Unknown variant type."},
        {WithSignature({'X', 'R', 0, 'V', 'q', '~'}), "Unknown variant type."},
        {WithSignature({'X', 'R', 0, 'V', '4', 1, 2}), "Data range not available."},
        {WithSignature({'X', 'R', 0, 'V', 'd', 1, 2, 3, 4, 5, 6, 7}), "Data range not available."},
        {WithSignature({'X', 'R', 0, 'V', 's', 'a', 'b'}), "Not a terminated string for GetStringLength."},
        {WithSignature({'X', 'R', 0, 'V', 'u', 5, 0, 0, 0, 'a', '~'}), "Data range not available."},
        {WithSignature({'X', 'R', 0, 'V', 'u', 0xFF, 0xFF, 0xFF, 0xFF, '~'}), "Data range not available."},
        {WithSignature({'X', 'R', 0, 'V', 'b', 0xFF, 0xFF, 0xFF, 0x7F, '~'}), "Data range not available."},
        {WithSignature({'X', 'R', 0, 'V', 'B', 0, 0, 0, 0, 0, 0, 0, 0x80, '~'}), "Data range not available."},
        {WithSignature({'X', 'R', 0, 'V', 'Z', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, '~'}),
         "Data range not available."},
        {WithSignature({'X', 'R', 0, 'V', 'z', 2, 0}), "Data range not available."},
    };
    for (const auto& c : cases)
    {
        YXMLNode back;
        ExpectYException([&] { Load(back, c.bytes); }, c.message, 256);
    }
}

TEST(YXMLNodeYBXTest, TruncatedDocumentsNeverLoad)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("R"));
    // Text outside one byte, a block and a double put cuts inside a length, inside counted data
    // and inside a fixed-size number.
    root.SetAttribute(Key("t"), YVariant(YString(u"\u0100\u0101")));
    YXMLNode* child = new YXMLNode(&root, YString::FromLiteral("C"));
    const uint8_t raw[] = {1, 2, 3};
    child->SetValueData(raw, 3, false);
    child->SetAttribute(Key("d"), YVariant(2.0));
    const Bytes whole = Save(root);
    // n stops one short of the full size, so the last round lacks only the final ~. Zero bytes are
    // tried too.
    for (size_t n = 0; n < whole.size(); ++n)
    {
        YXMLNode back;
        try
        {
            Load(back, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
            // Does not end the test, so the remaining cuts are still tried.
            ADD_FAILURE() << "a document cut at " << n << " loaded";
        }
        catch (const YException& e)
        {
            // Only YException is caught; an exception of another type escapes the loop and fails
            // the test.
            EXPECT_EQ(e.Code(), 256) << n;
        }
    }
}

TEST(YXMLNodeYBXTest, WriterBuffersSmallPiecesAndPassesLargeOnes)
{
    YMemoryStream stream;
    YBXWriter writer(stream);
    std::vector<uint8_t> big(3000, 0x5A);
    writer.WriteByte(1);
    EXPECT_EQ(stream.GetSize(), 0);
    // 1001 bytes are now waiting in the writer.
    writer.Write(big.data(), 1000);
    EXPECT_EQ(stream.GetSize(), 0);
    // The large piece goes through without a Flush and takes the waiting bytes with it: 1 + 1000 +
    // 3000 = 4001.
    writer.Write(big.data(), 3000);
    EXPECT_EQ(stream.GetSize(), 4001);
    writer.Write(big.data(), 30);
    // Pushes out what is still held, which brings the total to 4001 + 30 = 4031.
    writer.Flush();
    EXPECT_EQ(stream.GetSize(), 4031);
}
