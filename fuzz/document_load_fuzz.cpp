// Loads arbitrary bytes as a document in any form (YBX or text XML, either compressed, or a '$'
// Base64 line of one): every input must end in a tree or in a YException, never in a crash, and a
// failed load must leave the node as it was. A tree that loads must save in every form without a
// crash, and its YBX and clipboard forms must load back to the same tree.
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
    // Names and values of any content are written as text; whether such text reads back depends on
    // the names, so only the writing itself is checked here.
    for (bool compact : {false, true})
    {
        YMemoryStream text;
        try
        {
            root.WriteXML(text, false, compact);
        }
        catch (const YException&)
        {
            BRV_FUZZ_CHECK(compact); // an unnamed element, which only the compact layout refuses
        }
    }
    return 0;
}
