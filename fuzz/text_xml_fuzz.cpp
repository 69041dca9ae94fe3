// Reads arbitrary bytes as a text XML document: every input must end in a tree or in a YException,
// never in a crash, a hang or unbounded memory, and a failed read must leave the node as it was. A
// tree that reads must write in both layouts and, when UTF-8 carries all its texts, read back from
// each to the same tree; names that UTF-8 cannot carry are refused by both layouts alike.
#include "fuzz/FuzzSupport.h"
#include "fuzz/XMLFuzzSupport.h"
#include "runtime/xml/YXMLNode.h"

#include <string>

namespace
{

void Read(YXMLNode& root, const void* data, size_t size)
{
    YMemoryStream stream;
    stream.Attach(data, static_cast<int64_t>(size));
    root.ReadXML(stream);
}

void CheckRoundTrip(const YXMLNode& tree, bool compact)
{
    YMemoryStream text;
    tree.WriteXML(text, false, compact);
    YXMLNode back;
    Read(back, text.GetData(), static_cast<size_t>(text.GetSize()));
    BRV_FUZZ_CHECK(SameTree(tree, back, false));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXMLNode root;
    root.SetName(YString::FromLiteral("untouched"));
    new YXMLNode(&root, YString::FromLiteral("child"));
    try
    {
        Read(root, data, size);
    }
    catch (const YException&)
    {
        BRV_FUZZ_CHECK(root.GetName() == "untouched" && root.GetChildCount() == 1);
        return 0;
    }
    if (!AllCarried(root))
    {
        // Still written in both layouts without a crash, or refused by both for a name that UTF-8
        // cannot carry.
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
                ++refused;
            }
        }
        BRV_FUZZ_CHECK(refused == 0 || refused == 2);
        return 0;
    }
    CheckRoundTrip(root, false);
    CheckRoundTrip(root, true);
    return 0;
}
