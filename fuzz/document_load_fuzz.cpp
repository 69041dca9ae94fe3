// Loads arbitrary bytes as a document in any form (YBX or text XML, either compressed, or a '$'
// Base64 line of one): every input must end in a tree or in a YException, never in a crash, and a
// failed load must leave the node as it was. A tree that loads must save in every form without a
// crash, and its YBX and clipboard forms must load back to the same tree. Its text XML, whatever
// its names hold, is either refused by both layouts or reads back with the same names.
#include "fuzz/FuzzSupport.h"
#include "fuzz/XMLFuzzSupport.h"
#include "runtime/xml/YXMLNode.h"

#include <string>

namespace
{

void Load(YXMLNode& root, const void* data, size_t size)
{
    YMemoryStream stream;
    stream.Attach(data, static_cast<int64_t>(size));
    root.Load(stream);
}

void CheckReload(const YXMLNode& tree, YMemoryStream& saved)
{
    YXMLNode back;
    Load(back, saved.GetData(), static_cast<size_t>(saved.GetSize()));
    BRV_FUZZ_CHECK(SameTree(tree, back, true));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("untouched"));
    root.SetAttribute(YXMLAttributeKey::FromLiteral("kept"), YVariant(int32_t{1}));
    try
    {
        Load(root, data, size);
    }
    catch (const YException&)
    {
        BRV_FUZZ_CHECK(root.GetName() == "untouched" && root.GetAttributeCount() == 1 && root.GetChildCount() == 0);
        return 0;
    }
    for (bool compress : {false, true})
    {
        YMemoryStream saved;
        root.Save(saved, compress);
        CheckReload(root, saved);
    }
    const YString clipboard = root.ToClipboardText();
    YMemoryStream line;
    for (int32_t i = 0; i < clipboard.Length(); ++i)
    {
        const char c = static_cast<char>(clipboard[i]);
        line.Write(&c, 1);
    }
    CheckReload(root, line);
    // Values change their type and whitespace in text, so only the names and the shape are compared;
    // the text is read back only when UTF-8 carries its values too.
    int refused = 0;
    for (bool compact : {false, true})
    {
        YMemoryStream text;
        try
        {
            root.WriteXML(text, false, compact);
        }
        catch (const YException&)
        {
            ++refused; // an unnamed element, or a name that text cannot carry
            continue;
        }
        if (!AllCarried(root) || Levels(root) > YXMLNode::kMaxTextXMLDepth)
            continue;
        YXMLNode back;
        text.Seek(0, YStream::kSeekStart);
        back.ReadXML(text);
        BRV_FUZZ_CHECK(EveryNodeInStep(root, back, SameNames));
    }
    BRV_FUZZ_CHECK(refused == 0 || refused == 2);
    return 0;
}
