/*
 * Saves YXMLNode trees in each document form, binary YBX or text XML, plain or zlib-packed, or
 * wrapped as a Base64 line starting with '$', and checks that loading gives an equal tree. Which
 * form Save writes depends on a process-wide setting, which the tests switch through a scoped
 * guard. Other tests feed in damaged or oversized input and check the exact failure and that the
 * target node is unchanged. The last group does the same work through files on a scratch drive.
 */
#include "foundation/containers/YMemoryBlock.h"
#include "runtime/streams/YBufferText.h"
#include "runtime/streams/YMD5Stream.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/runtime/files/FileTestSupport.h"
#include "tests/runtime/streams/StreamTestSupport.h"
#include "tests/runtime/xml/XMLTestSupport.h"
#include "tests/support/YInflationBomb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Restores the process-wide text-XML setting after a test that changes it.
class TextXMLSettingGuard
{
public:
    // The old value is read in the initializer list, before the body changes the setting. Because
    // the destructor restores it, an ASSERT that leaves the test early cannot leak the setting
    // into later tests.
    explicit TextXMLSettingGuard(bool on) : m_old(YXMLNode::GetTextXMLSetting()) { YXMLNode::SetTextXMLSetting(on); }
    ~TextXMLSettingGuard() { YXMLNode::SetTextXMLSetting(m_old); }

private:
    bool m_old;
};

// The form follows the process-wide setting at the time of the call: YBX while it is off, text XML
// while a TextXMLSettingGuard(true) is alive.
std::string Save(const YXMLNode& root, bool compress)
{
    YMemoryStream stream;
    root.Save(stream, compress);
    return BytesOf(stream);
}

std::string AsBase64Line(const std::string& bytes)
{
    YMemoryStream source;
    source.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    YString text;
    Base64EncodeStream(source, text, true, true);
    return Utf8(text);
}

// Fills root with values that are easily lost on the way: 70000 does not fit 16 bits, 1 << 40 does
// not fit 32, one string needs XML escaping and another holds a line break. 0.5 and 0.25 are exact
// in binary, so rounding cannot spoil the comparison. Nodes created with a parent join its tree at
// once, so no pointer to them is deleted here.
void BuildSettings(YXMLNode& root)
{
    root.SetName(YString::FromLiteral("Brenvaticasettings"));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("Version"), YVariant(int32_t{70000}));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("Big"), YVariant(int64_t{1} << 40));
    YXMLNode* module = new YXMLNode(&root, YString(u"Modul\u00E9"));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Gain"), YVariant(0.5));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Mix"), YVariant(0.25f));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Name"), YVariant(YString(u"<\u041A\u043E\u043C\u043F & \"x\">")));
    module->SetAttribute(YXMLAttributeKey::FromLiteral("Short"), YVariant(int16_t{-300}));
    module->Value() = YVariant(YString("text value"));
    new YXMLNode(module, YString::FromLiteral("Empty"));
    // sizeof counts the terminating zero, so the stored block is 21 bytes long and ends in a zero
    // byte.
    const char raw[] = "raw bytes of a block";
    (new YXMLNode(module, YString::FromLiteral("Data")))->SetValueData(raw, sizeof raw, false);
    (new YXMLNode(&root, YString::FromLiteral("Lines")))->Value() = YVariant(YString("one\ntwo"));
}

TEST(YXMLNodeDocumentTest, ACompressedSaveIsZlibYBXAndLoadsBack)
{
    YXMLNode root;
    BuildSettings(root);
    const std::string bytes = Save(root, true);
    ASSERT_GE(bytes.size(), 2u);
    // A zlib stream opens with these two header bytes.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x78);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xDA);
    // The length 4 is needed because the text begins with a zero byte, which would otherwise end
    // it at once.
    EXPECT_EQ(Save(root, false).substr(0, 4), std::string("\0YBX", 4));
    YXMLNode back;
    LoadBytes(back, bytes);
    EXPECT_EQ(back.Compare(root), 0);
    EXPECT_EQ(back.GetChildCount(), 2);
    // YBX keeps the type of a value; after a load from text XML the same attribute is a String.
    EXPECT_EQ(back.GetFirstAttribute()->m_value.GetType(), YVariantType::Int32);
}

TEST(YXMLNodeDocumentTest, EveryFormLoadsBackToAnEqualTree)
{
    YXMLNode root;
    BuildSettings(root);
    std::string forms[6];
    forms[0] = Save(root, false);
    forms[1] = Save(root, true);
    {
        // Only the two saves inside this block write text XML; the forms before and after it are
        // made with the setting restored.
        TextXMLSettingGuard text(true);
        forms[2] = Save(root, false);
        forms[3] = Save(root, true);
    }
    forms[4] = Utf8(root.ToClipboardText());
    // Wraps a text that already starts with '$' into a second '$' line, so the load has to unwrap
    // twice. Whatever follows the line break must not disturb it.
    forms[5] = AsBase64Line(forms[4]) + "\r\nignored";
    EXPECT_EQ(forms[2].substr(0, 39), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    EXPECT_NE(forms[2].find("\n\t<Modul\xC3\xA9 "), std::string::npos) << "indented";
    EXPECT_EQ(forms[4][0], '$');
    EXPECT_EQ(forms[5][0], '$');
    for (const std::string& form : forms)
    {
        YXMLNode back;
        // A name left over from before shows that the load replaces the name as well.
        back.SetName(YString::FromLiteral("old"));
        LoadBytes(back, form);
        // This holds for the text forms too, where numbers come back as strings, so Compare cannot
        // insist on equal value types.
        EXPECT_EQ(back.Compare(root), 0) << form.substr(0, 8);
        EXPECT_EQ(back.GetName(), "Brenvaticasettings");
        const YXMLNode* lines = back.GetLastChild();
        EXPECT_EQ(Utf8(lines->Value().GetString()), "one\ntwo");
    }
    // Text XML turns every value into text with the same characters.
    YXMLNode text;
    LoadBytes(text, forms[3]);
    EXPECT_EQ(text.GetFirstAttribute()->m_value.GetType(), YVariantType::String);
    EXPECT_EQ(Utf8(text.GetFirstAttribute()->m_value.GetText()), "70000");
    // The float 0.25 is written with six decimals, and that text is what comes back.
    EXPECT_EQ(Utf8(text.GetFirstChild()->GetAttributeString(YXMLAttributeKey::FromLiteral("Mix"), YString())),
              "0.250000");
}

// An attribute name follows one rule in every form: a document read from text saves and loads back
// equal, names and all, whichever form it is saved in. Blanks inside a name are part of it; a
// character beyond 8 bits (which the YBX form cannot hold) is read as the 8-bit character that every
// form keeps; text whose bytes are not UTF-8 keeps those bytes as its characters.
TEST(YXMLNodeDocumentTest, AnAttributeNameReadFromTextLoadsBackEqualFromEveryForm)
{
    // U+0100 followed by b is read as Ab, while the omega and the emoji have no 8-bit counterpart
    // and each become one question mark, although the emoji takes two UTF-16 units. D6 FF is not
    // valid UTF-8 and stays as two characters. The literal before b is split because b is a hex
    // digit and would otherwise extend the escape.
    const struct
    {
        const char* text;
        std::u16string name;
    } cases[] = {
        {"<Preset x y=\"1\"/>", u"x y"},
        {"<Preset #Low cut=\"1\"/>", u"#Low cut"},
        {"<Preset \"a\tb\"=\"1\"/>", u"a\tb"},
        {"<Preset \xC3\xA9t\xC3\xA9=\"1\"/>", u"\u00E9t\u00E9"},
        {"<Preset \xC4\x80" "b=\"1\"/>", u"Ab"},
        {"<Preset \xCE\xA9 x=\"1\"/>", u"? x"},
        {"<Preset \xF0\x9F\x98\x80=\"1\"/>", u"?"},
        {"<Preset \xD6\xFF x=\"1\"/>", u"\u00D6\u00FF x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        YXMLNode read;
        LoadBytes(read, std::string("<?xml version=\"1.0\"?>\n") + c.text);
        // An ASSERT, because the next line dereferences the first attribute.
        ASSERT_EQ(read.GetAttributeCount(), 1);
        EXPECT_EQ(read.GetFirstAttribute()->m_key.Text(), std::u16string_view(c.name));
        std::vector<std::string> forms{Save(read, false), Save(read, true)};
        {
            TextXMLSettingGuard text(true);
            forms.push_back(Save(read, false));
            forms.push_back(Save(read, true));
        }
        for (const std::string& form : forms)
        {
            YXMLNode back;
            LoadBytes(back, form);
            EXPECT_EQ(back.Compare(read), 0) << form;
            ASSERT_EQ(back.GetAttributeCount(), 1) << form;
            EXPECT_EQ(back.GetFirstAttribute()->m_key.Text(), std::u16string_view(c.name)) << form;
            EXPECT_EQ(Utf8(back.GetFirstAttribute()->m_value.GetString()), "1") << form;
        }
    }
}

TEST(YXMLNodeDocumentTest, EveryAttemptStartsAtTheStreamPosition)
{
    YXMLNode root;
    BuildSettings(root);
    std::string forms[4] = {Save(root, false), Save(root, true), "", Utf8(root.ToClipboardText())};
    {
        TextXMLSettingGuard text(true);
        forms[2] = Save(root, true);
    }
    for (const std::string& form : forms)
    {
        const std::string bytes = "prefix" + form;
        YMemoryStream stream;
        stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
        // The prefix is six bytes long, so the document starts at offset 6. Load tries several
        // forms in turn, and each try has to return to this offset; a rewind to 0 would meet the
        // prefix and fail.
        stream.Seek(6, YStream::kSeekStart);
        YXMLNode back;
        back.Load(stream);
        EXPECT_EQ(back.Compare(root), 0);
    }
}

TEST(YXMLNodeDocumentTest, BytesInNoKnownFormFailAndLeaveTheNodeAlone)
{
    YXMLNode root;
    BuildSettings(root);
    YXMLNode target;
    // The target gets content of its own, so that a failed load which had already cleared it would
    // show in the comparison.
    target.CopyFrom(root);
    ExpectYException([&] { LoadBytes(target, ""); }, "Could not read the required data from stream.", 256);
    EXPECT_EQ(target.Compare(root), 0);
    // Most of these are near misses: elements left open, a YBX head with one stray byte after it,
    // and a zlib header followed by other bytes. The explicit length 5 keeps the leading zero byte
    // in the string.
    for (const std::string& bad : {std::string("x"), std::string("<a><b>"), std::string("\0YBXX", 5), std::string("not xml at all"),
                                  std::string("\x78\xDA garbage")})
    {
        ExpectYException([&] { LoadBytes(target, bad); }, "Invalid file contents. The data is in no known document form.",
                         256);
        EXPECT_EQ(target.Compare(root), 0) << bad;
    }
    // A '$' text passes the failure of the document inside it on.
    ExpectYException([&] { LoadBytes(target, AsBase64Line("<a>")); },
                     "Invalid file contents. The data is in no known document form.", 256);
    // After the mark there is no line left to decode, which fails with a message of its own
    // instead of the one for an unknown form.
    ExpectYException([&] { LoadBytes(target, "$"); }, "Could not load a line from stream.", 256);
    EXPECT_EQ(target.Compare(root), 0);
}

TEST(YXMLNodeDocumentTest, ADocumentPastTheBoundIsRefusedWhileItInflates)
{
    // A few hundred kilobytes that unpack to four times the bound, in every form a load tries.
    const std::vector<uint8_t> ybx = MakeInflationBomb(4 * YXMLNode::kMaxDocumentSize, YBXBombHead());
    const std::vector<uint8_t> xml = MakeInflationBomb(4 * YXMLNode::kMaxDocumentSize, XMLBombHead());
    // The packed input stays below 1 MiB while it unpacks to four times the 64 MB bound, so a
    // check of the input size alone could not refuse it.
    ASSERT_LT(ybx.size(), size_t{1} << 20);
    const std::string ybxText(ybx.begin(), ybx.end());
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"compressed YBX", ybxText},
        {"compressed text XML", std::string(xml.begin(), xml.end())},
        {"'$' and Base64 of compressed YBX", AsBase64Line(ybxText)},
    };
    for (const auto& [name, bytes] : cases)
    {
        YXMLNode root(nullptr, YString("kept"));
        YMemoryStream source;
        source.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Load reads from the current position, which the write has moved to the end.
        source.Seek(0, YStream::kSeekStart);
        // The exception object itself is needed here, since IsDocumentTooLarge takes it as its
        // argument.
        try
        {
            root.Load(source);
            ADD_FAILURE() << name << " was loaded";
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.Message(), "The document unpacks to more than the largest document (64 MB).") << name;
            EXPECT_EQ(e.Code(), YException::kStreamData) << name;
            EXPECT_TRUE(YXMLNode::IsDocumentTooLarge(e)) << name;
        }
        EXPECT_EQ(root.GetName(), "kept") << name << ": the node is left as it was";
    }
    // Up to the bound a document unpacks: the same zeros, one byte short of it, fail only as YBX.
    const std::vector<uint8_t> within = MakeInflationBomb(YXMLNode::kMaxDocumentSize, YBXBombHead());
    YMemoryStream source;
    source.Write(within.data(), static_cast<int64_t>(within.size()));
    source.Seek(0, YStream::kSeekStart);
    YXMLNode root;
    try
    {
        root.Load(source);
        ADD_FAILURE() << "zeros are no YBX document";
    }
    catch (const YException& e)
    {
        // This load fails as well, but for its content and not its size, and IsDocumentTooLarge
        // has to tell the two apart.
        EXPECT_FALSE(YXMLNode::IsDocumentTooLarge(e));
    }
}

TEST(YXMLNodeDocumentTest, ADocumentPastTheItemBoundIsRefusedWhileItIsRead)
{
    // The root counts as an item. With the bound of 1048576, a document of kMost - 1 siblings or
    // attributes holds exactly 1048576 items and loads, while kMost of them make 1048577 and are
    // refused.
    constexpr int64_t kMost = YXMLNode::kMaxDocumentItems;
    // The root and its siblings, or the root and its attributes, up to the bound and one past it.
    const auto bytes = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    struct Case
    {
        const char* name;
        std::string document;
        bool loads;
        // Compared only after a successful load; the refused cases leave them at 0.
        int64_t children, attributes;
    };
    const Case cases[] = {
        {"siblings in YBX", bytes(MakeSiblingDocument(kMost - 1, true)), true, kMost - 1, 0},
        {"siblings in text XML", bytes(MakeSiblingDocument(kMost - 1, false)), true, kMost - 1, 0},
        {"attributes in YBX", bytes(MakeSiblingDocument(kMost - 1, true, true)), true, 0, kMost - 1},
        {"attributes in text XML", bytes(MakeSiblingDocument(kMost - 1, false, true)), true, 0, kMost - 1},
        {"one sibling more in YBX", bytes(MakeSiblingDocument(kMost, true)), false, 0, 0},
        {"one sibling more in text XML", bytes(MakeSiblingDocument(kMost, false)), false, 0, 0},
        {"one attribute more in YBX", bytes(MakeSiblingDocument(kMost, true, true)), false, 0, 0},
        {"one attribute more in text XML", bytes(MakeSiblingDocument(kMost, false, true)), false, 0, 0},
        {"'$' and Base64 of one sibling more", AsBase64Line(bytes(MakeSiblingDocument(kMost, true))), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        YXMLNode root(nullptr, YString("kept"));
        YMemoryStream source;
        source.Write(c.document.data(), static_cast<int64_t>(c.document.size()));
        source.Seek(0, YStream::kSeekStart);
        try
        {
            root.Load(source);
            // Reached only when Load did not throw, so a document that should have been refused is
            // caught here.
            EXPECT_TRUE(c.loads) << c.name << " was loaded";
            EXPECT_EQ(root.GetName(), "Preset") << c.name;
            EXPECT_EQ(root.GetChildCount(), c.children) << c.name;
            EXPECT_EQ(root.GetAttributeCount(), c.attributes) << c.name;
        }
        catch (const YException& e)
        {
            EXPECT_FALSE(c.loads) << c.name << " was refused";
            // The bound is spelled out in the expected text, so a change of kMaxDocumentItems
            // needs a change here too.
            EXPECT_EQ(e.Message(), "The document holds more than the 1048576 elements and attributes of the largest document.")
                << c.name;
            EXPECT_EQ(e.Code(), YException::kStreamData) << c.name;
            EXPECT_TRUE(YXMLNode::IsDocumentTooLarge(e)) << c.name;
            EXPECT_EQ(root.GetName(), "kept") << c.name << ": the node is left as it was";
        }
    }
}

TEST(YXMLNodeDocumentTest, ALoadReplacesContentButKeepsThePlaceInTheParent)
{
    YXMLNode parent;
    parent.SetName(YString::FromLiteral("p"));
    YXMLNode* first = new YXMLNode(&parent, YString::FromLiteral("first"));
    new YXMLNode(first, YString::FromLiteral("old"));
    first->SetAttribute(YXMLAttributeKey::FromLiteral("old"), YVariant(int32_t{1}));
    new YXMLNode(&parent, YString::FromLiteral("second"));
    // Besides answering, this call remembers the node it found. The load below destroys that node,
    // and GetSubItem must then throw instead of handing out a dangling pointer.
    ASSERT_TRUE(parent.HasSubItemRecursive(YString::FromLiteral("old")));
    LoadBytes(*first, "<loaded a=\"1\"><c/><c/></loaded>");
    EXPECT_EQ(first->GetName(), "loaded");
    EXPECT_EQ(first->GetParent(), &parent);
    EXPECT_EQ(parent.GetFirstChild(), first);
    EXPECT_EQ(first->GetNextSibling()->GetName(), "second");
    EXPECT_EQ(first->GetChildCount(), 2);
    EXPECT_EQ(first->GetFirstChild()->GetParent(), first);
    // The document brings one attribute of its own; a count of 2 would mean that the old one had
    // survived.
    EXPECT_EQ(first->GetAttributeCount(), 1);
    EXPECT_THROW(parent.GetSubItem(), YException) << "the cached node was destroyed";
}

TEST(YXMLNodeDocumentTest, WithTheTextSettingSavesWriteTextXML)
{
    TextXMLSettingGuard text(true);
    YXMLNode root;
    root.SetName(YString::FromLiteral("r"));
    new YXMLNode(&root, YString::FromLiteral("c"));
    EXPECT_EQ(Save(root, false), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\n\t<c/>\n</r>\n");
    const std::string packed = Save(root, true);
    YMemoryStream stream;
    stream.Attach(packed.data(), static_cast<int64_t>(packed.size()));
    YZlibStream zlib;
    zlib.Init(&stream, false, 100);
    // Read returns the number of bytes it delivered, and the text below is built from that count,
    // not from the size of the buffer.
    char inflated[256] = {};
    const int64_t got = zlib.Read(inflated, sizeof inflated);
    // The packed text is compact: r and c share a line, whereas the unpacked save above puts c on
    // a line of its own behind a tab.
    EXPECT_EQ(std::string(inflated, static_cast<size_t>(got)), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r><c/>\n</r>\n");
}

TEST(YXMLNodeDocumentTest, ADocumentDigestsTheSameThroughAHashStream)
{
    // Saving needs only Write of its target, so a document can be digested without a copy.
    YXMLNode root;
    BuildSettings(root);
    for (bool textForm : {false, true})
    {
        TextXMLSettingGuard text(textForm);
        YMD5Stream direct;
        // The document is packed straight into the digest. The second half of the loop saves it
        // again into memory and digests those bytes, so equal digests also require that two saves
        // of one tree give the same bytes.
        root.Save(direct, true);
        // The digest is finished before it is written out, here and for every other digest in
        // these tests.
        direct.Finish();
        YMemoryStream directDigest;
        direct.WriteDigest(directDigest);
        const std::string bytes = Save(root, true);
        YMD5Stream copied;
        copied.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        copied.Finish();
        YMemoryStream copiedDigest;
        copied.WriteDigest(copiedDigest);
        EXPECT_EQ(BytesOf(directDigest), BytesOf(copiedDigest));
        EXPECT_EQ(directDigest.GetSize(), 16);
    }
}

TEST(YXMLNodeDocumentTest, TheMD5OfAKnownDocumentIsFixed)
{
    // The text layout is fixed byte for byte, so its digest is too; computed over the bytes of the
    // expected document text.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r a=\"1\">\n\t<c/>\n</r>\n";
    YMD5Stream reference;
    reference.Write(expected.data(), static_cast<int64_t>(expected.size()));
    reference.Finish();
    YMemoryStream referenceDigest;
    reference.WriteDigest(referenceDigest);
    YString referenceHex;
    ReadStreamHex(referenceDigest, referenceHex, true);

    // The guard has to be alive before the Save below, since the expected bytes are those of the
    // text form.
    TextXMLSettingGuard text(true);
    YXMLNode root;
    root.SetName(YString::FromLiteral("r"));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("a"), YVariant(int32_t{1}));
    new YXMLNode(&root, YString::FromLiteral("c"));
    YMD5Stream digest;
    root.Save(digest, false);
    digest.Finish();
    YMemoryStream bytes;
    digest.WriteDigest(bytes);
    YString hex;
    ReadStreamHex(bytes, hex, true);
    EXPECT_EQ(hex, referenceHex);
    // Sixteen digest bytes give 32 hex digits; the check also rules out that two empty texts were
    // found equal.
    EXPECT_EQ(hex.Length(), 32);
}

// Gives the file tests their own group name on top of the scratch drive fixture. A path such as
// C:/doc.bin and the bare name doc.bin given to ReadFile mean the same file there.
class YXMLNodeFileTest : public ScratchDriveTest
{
};

TEST_F(YXMLNodeFileTest, FilesAreWrittenAndReadInEitherForm)
{
    YXMLNode root;
    BuildSettings(root);
    for (bool compress : {false, true})
    {
        // Both rounds write to the same two files, the packed form last, and the check of doc.bin
        // after the loop relies on that order.
        root.SaveToFile(YString::FromLiteral("C:/doc.bin"), compress);
        YXMLNode back;
        back.LoadFromFile(YString::FromLiteral("C:/doc.bin"));
        EXPECT_EQ(back.Compare(root), 0);
        // SaveXMLToFile writes text XML although the process-wide setting is not switched on here.
        root.SaveXMLToFile(YString::FromLiteral("C:/doc.xml"), compress);
        YXMLNode text;
        text.LoadFromFile(YString::FromLiteral("C:/doc.xml"));
        EXPECT_EQ(text.Compare(root), 0);
    }
    // A separate file is needed, because doc.xml was last written in packed form.
    root.SaveXMLToFile(YString::FromLiteral("C:/plain.xml"), false);
    EXPECT_EQ(ReadFile("plain.xml").substr(0, 40), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<");
    EXPECT_EQ(ReadFile("doc.bin").substr(0, 2), "\x78\xDA");
}

// A settings file under a long name in any script is saved like any other, in either form.
TEST_F(YXMLNodeFileTest, SettingsFilesWithNamesNearTheLimitAreSaved)
{
    YXMLNode root;
    BuildSettings(root);
    std::string cyrillic; // 120 letters and ".settings": 249 bytes
    for (int i = 0; i < 120; ++i)
        cyrillic += "\xD0\x96";
    // The first name is 246 + 9 = 255 bytes long, the usual limit for one file name, so a save
    // that went through a longer temporary name would fail. The Cyrillic one has only 129
    // characters but 249 bytes, so lengths counted in characters would mislead.
    const std::vector<std::string> names = {std::string(246, 's') + ".settings", cyrillic + ".settings"};
    for (const std::string& name : names)
        for (bool compress : {false, true})
        {
            SCOPED_TRACE(name);
            // An older file is already in place, so each save has to replace it and not just
            // create a new one.
            WriteFile(name, "old");
            root.SaveXMLToFile(Text("C:/" + name), compress);
            YXMLNode back;
            back.LoadFromFile(Text("C:/" + name));
            EXPECT_EQ(back.Compare(root), 0);
        }
}

TEST_F(YXMLNodeFileTest, AFailedSaveKeepsTheOldFile)
{
    WriteFile("keep.xml", "old content");
    YXMLNode root;
    root.SetName(YString::FromLiteral("r"));
    // The nameless child sits below a valid root, so the failure comes from inside the tree. The
    // old file survives only if nothing is written over it before the whole document has
    // succeeded.
    new YXMLNode(&root, YString());
    // SaveToFile follows the setting, and the message expected below comes from writing text XML.
    TextXMLSettingGuard text(true);
    ExpectYException([&] { root.SaveToFile(YString::FromLiteral("C:/keep.xml"), true); },
                     "XML entity cannot have empty name.", 0);
    EXPECT_EQ(ReadFile("keep.xml"), "old content");
}

TEST_F(YXMLNodeFileTest, AMissingFileFailsWithTheFileStreamMessage)
{
    YXMLNode root;
    try
    {
        root.LoadFromFile(YString::FromLiteral("C:/missing.xml"));
        ADD_FAILURE() << "expected a failure";
    }
    catch (const YException& e)
    {
        // The code of the file stream comes through unchanged, distinct from the 256 that bad
        // content gives.
        EXPECT_EQ(e.Code(), 257);
        EXPECT_NE(Utf8(e.Message()).find("could not be opened"), std::string::npos);
    }
}

} // namespace
