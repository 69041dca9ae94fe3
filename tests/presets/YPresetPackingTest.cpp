/*
 * Tests packing, expanding and merging of preset trees on documents kept in memory. Parse turns
 * short XML texts into trees, the operation under test changes them, and Outline writes the result
 * as one line to compare, so a table row shows a whole tree before and after. Values are missing
 * from the outline, which is why the round trip is checked with Compare instead.
 */
#include "presets/YPresetMerge.h"
#include "presets/YPresetPacking.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A document from text XML.
void Parse(YXMLNode& document, const char* xml)
{
    YMemoryStream stream;
    stream.Write(xml, static_cast<int64_t>(std::strlen(xml)));
    // Writing leaves the position at the end, so the stream must return to the start before it is
    // loaded.
    stream.Seek(0, YStream::kSeekStart);
    document.Load(stream);
}

// The outline of a tree: element names with their "name"/"Name", attributes other than the name
// as key=value, children in brackets; packed values are left out.
std::string Outline(const YXMLNode& node)
{
    std::string text = Utf8(node.GetName());
    // Attributes appear in stored order, so the expected texts depend on that order too. An
    // element r with the children a, whose x is 1, and b gives "r [a x=1, b]".
    for (const YXMLAttribute* a = node.GetFirstAttribute(); a != nullptr; a = a->m_next)
        text.append(" ").append(Utf8(a->m_key.Text())).append("=").append(Utf8(a->m_value.GetString()));
    if (node.GetChildCount() > 0)
    {
        text += " [";
        for (const YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            text += (child == node.GetFirstChild() ? "" : ", ") + Outline(*child);
        text += "]";
    }
    return text;
}

TEST(PresetPackingTest, DocumentsBeforeAndAfterPacking)
{
    // Settings such as gain and mode vanish from the outline because they move into the packed
    // value. A root folder ONLINE EXCHANGE is flattened as one change: its own preset x comes
    // first, then a1, a2 and b1 from the folders inside it, which disappear. The same folder below
    // s is left alone. Element names match without regard to case, as PRESET shows.
    struct Case
    {
        const char* before;
        int32_t changes;
        const char* after;
    } cases[] = {
        {"<r><Directory Name=\"x\"/></r>", 0, "r [Directory Name=x]"},
        {"<r><preset name=\"A\" info=\"\" Favourite=\"0\" ExchangeIndex=\"17\" gain=\"1\"><mode/></preset></r>", 1,
         "r [preset name=A compressed=1 Favourite=1 ExchangeIndex=0]"},
        {"<r><PRESET name=\"7\" info=\"mine\"/></r>", 1, "PRESET name=7 info=mine compressed=1"},
        {"<r><preset/><preset name=\"a\" compressed=\"1\"/></r>", 0, "r [preset name=a compressed=1]"},
        {"<r><preset gain=\"1\"/><preset name=\"a\"/></r>", 0, "r [preset gain=1, preset name=a]"},
        {"<r><Directory Name=\"Randomizer\"><preset name=\"q\"/></Directory></r>", 1,
         "r [Directory Name=Randomizer [preset name=q compressed=1]]"},
        {"<r><Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"A\"><preset name=\"a1\" compressed=\"1\"/>"
         "<preset name=\"a2\" compressed=\"1\"/><Directory Name=\"B\"><preset name=\"b1\" compressed=\"1\"/>"
         "</Directory></Directory><preset name=\"x\" compressed=\"1\"/></Directory></r>",
         1,
         "r [Directory Name=ONLINE EXCHANGE [preset name=x compressed=1, preset name=a1 compressed=1, "
         "preset name=a2 compressed=1, preset name=b1 compressed=1]]"},
        {"<r><Directory Name=\"s\"><Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"A\"/></Directory>"
         "</Directory></r>",
         0, "r [Directory Name=s [Directory Name=ONLINE EXCHANGE [Directory Name=A]]]"},
    };
    for (const Case& c : cases)
    {
        YXMLNode document;
        Parse(document, c.before);
        EXPECT_EQ(PackPresetDocument(document), c.changes) << c.before;
        const std::string outline = Outline(document);
        EXPECT_NE(outline.find(c.after), std::string::npos) << c.before << "\n" << outline;
        // Packing is done once.
        EXPECT_EQ(PackPresetDocument(document), 0) << c.before;
    }
}

TEST(PresetPackingTest, APackedPresetExpandsToTheElementAsItWas)
{
    YXMLNode root;
    YXMLNode* preset = AddTestPreset(root, "Warm", 5);
    preset->SetAttribute(YHashedName::FromLiteral("info"), YVariant(YString("soft")));
    YXMLNode original;
    // The copy is taken first, as the unpacked form to compare with.
    original.CopyFrom(*preset);
    for (bool textXML : {false, true})
    {
        // The setting is shared by the whole process, so it must be put back to false after the
        // loop for the tests that follow.
        YXMLNode::SetTextXMLSetting(textXML);
        YXMLNode copy;
        AddTestPreset(copy, "Warm", 5)->CopyFrom(original);
        ASSERT_EQ(PackPresetDocument(copy), 1);
        YXMLNode expanded;
        YPresetManager::ExpandPreset(*copy.GetFirstChild(), expanded);
        EXPECT_EQ(expanded.Compare(original), 0) << textXML;
    }
    YXMLNode::SetTextXMLSetting(false);
    // A damaged packed value is an error, and the document stays as it was.
    YXMLNode broken;
    YXMLNode* packed = AddTestPreset(broken, "x", 1);
    // The attribute marks the element as packed although its value cannot be unpacked.
    packed->SetAttribute(YHashedName::FromLiteral("compressed"), YVariant(int8_t{1}));
    // The length 10 counts two escaped bytes, a space and the seven letters of the word.
    packed->Value().SetStoredBuffer("\x78\x9c garbage", 10, true);
    YXMLNode target;
    target.SetName(YString("kept"));
    EXPECT_THROW(YPresetManager::ExpandPreset(*packed, target), YException);
    EXPECT_EQ(Utf8(target.GetName()), "kept");
}

TEST(PresetMergeTest, FoldersAndPresetsMergeByTheirKeys)
{
    // The count is that of merged presets, not folders. With replace, a preset of the same name,
    // in whatever case, is replaced; without it the source preset is added beside the old one. A
    // marker of 0 is written as ExchangeIndex on the merged presets, and -1 writes none. An
    // unpacked source also replaces the name, so P becomes p.
    struct Case
    {
        const char* destination;
        const char* source;
        int32_t marker;
        bool replace, categories;
        int32_t count;
        const char* after;
    } cases[] = {
        // A packed source replaces the value; the destination's name, information and favourite stay.
        {"<d><preset name=\"Pad 1\" info=\"mine\" Favourite=\"1\" compressed=\"1\"/></d>",
         "<s><preset name=\"pad 1\" info=\"theirs\" compressed=\"1\">$AAAA</preset></s>", -1, true, false, 1,
         "d [preset name=Pad 1 info=mine Favourite=1 compressed=1]"},
        {"<d><preset name=\"P\" gain=\"1\"/></d>", "<s><preset name=\"p\" gain=\"2\" x=\"y\"/></s>", -1, true, false, 1,
         "d [preset name=p gain=2 x=y]"},
        {"<d><preset name=\"P\"/><Directory Name=\"F\"/></d>",
         "<s><preset name=\"P\"/><Directory Name=\"f\"><preset name=\"q\"/></Directory></s>", -1, false, false, 2,
         "d [preset name=P, Directory Name=F [preset name=q], preset name=P]"},
        {"<d><preset gain=\"1\" ExchangeIndex=\"3\"/></d>", "<s><preset gain=\"1\" ExchangeIndex=\"4\"/></s>", -1, true,
         false, 1, "d [preset gain=1 ExchangeIndex=4]"},
        {"<d><Directory Name=\"Drums\"/></d>",
         "<s><Directory Name=\"Drum Loops\"><preset name=\"k\"/></Directory><Directory Name=\"Bass A\"/>"
         "<Directory Name=\"Bass B\"><Directory Name=\"Sound Effects\"/></Directory><Directory Name=\"Ambient\"/></s>",
         -1, false, true, 1,
         "d [Directory Name=Drums [preset name=k], Directory Name=Bass, Directory Name=Bass [Directory Name=FX], "
         "Directory Name=Ambient]"},
        {"<d><preset name=\"a\"/></d>", "<s><preset name=\"a\"/><Directory Name=\"N\"><preset name=\"n\"/></Directory></s>",
         0, true, false, 2, "d [preset name=a ExchangeIndex=0, Directory Name=N [preset name=n ExchangeIndex=0]]"},
        {"<d><preset name=\"a\"/></d>", "<s/>", 0, true, false, 0, "d [preset name=a]"},
    };
    for (const Case& c : cases)
    {
        YXMLNode destination, source;
        Parse(destination, c.destination);
        Parse(source, c.source);
        EXPECT_EQ(YPresetManager::MergePresets(destination, source, c.marker, c.replace, c.categories), c.count)
            << c.source;
        EXPECT_EQ(Outline(destination), c.after) << c.source;
    }
}

TEST(PresetMergeTest, KeysAndTheirFailures)
{
    YXMLNode a, b;
    Parse(a, "<preset gain=\"1\" ExchangeIndex=\"1\"/>");
    Parse(b, "<preset gain=\"1\" ExchangeIndex=\"2\"/>");
    // A preset without a name is matched by its attributes; ExchangeIndex is left out of the key,
    // so presets that differ only in it count as the same.
    EXPECT_EQ(Utf8(GetPresetMergeKey(a)), "gain=1;");
    EXPECT_EQ(GetPresetMergeKey(a), GetPresetMergeKey(b));
    YXMLNode destination, source;
    Parse(destination, "<d/>");
    // A nameless preset with a child element and a folder without a name give no usable key, so
    // merging throws.
    Parse(source, "<s><preset gain=\"1\"><mode/></preset></s>");
    EXPECT_THROW(YPresetManager::MergePresets(destination, source, -1, true, false), YException);
    Parse(source, "<s><Directory/></s>");
    EXPECT_THROW(YPresetManager::MergePresets(destination, source, -1, true, false), YException);
}

TEST(PresetMergeTest, CategoryNamesFollowTheTableOrder)
{
    // A keyword may match inside a word, so Monkey becomes Keyboards. Arpeggiated Keys contains
    // both arp and key, and the earlier table entry decides for Arp.
    struct Case
    {
        const char* name;
        const char* category;
    } cases[] = {{"Synth Bass", "Bass"}, {"Arpeggiated Keys", "Arp"}, {"Monkey", "Keyboards"},
                 {"Sequenced Pads", "Pad"}, {"Sound Effects", "FX"}, {"Ambient", "Ambient"}};
    for (const Case& c : cases)
    {
        // Fresh documents per case make the merged folder the first child of the destination.
        YXMLNode destination, source;
        destination.SetName(YString("d"));
        source.SetName(YString("s"));
        AddTestPreset(*AddFolder(source, c.name), "p", 1);
        YPresetManager::MergePresets(destination, source, -1, false, true);
        EXPECT_EQ(Utf8(destination.GetFirstChild()->GetAttributeString(YHashedName::FromLiteral("Name"), YString())),
                  c.category);
    }
}
} // namespace
