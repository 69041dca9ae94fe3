// Reads arbitrary bytes as a text XML document: every input must end in a tree or in a YException,
// never in a crash, a hang or unbounded memory, and a failed read must leave the node as it was. A
// tree that reads must write in both layouts and, when UTF-8 carries all its texts, read back from
// each to the same tree.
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

// True when every name, key and text value of the tree survives UTF-8. Texts decoded from UTF-16 or
// cut inside a raw-byte pair may hold units that UTF-8 drops or turns into other characters (a blank
// or '<' among them), which would change the structure of the written document.
bool AllCarried(const YXMLNode& root)
{
    const YXMLNode* node = &root;
    for (;;)
    {
        if (!CarriedExactly(node->GetName()) || !CarriedExactly(node->Value().GetText()))
            return false;
        for (const YXMLAttribute* a = node->GetFirstAttribute(); a != nullptr; a = a->m_next)
            if (!CarriedExactly(a->m_key.Text()) || !CarriedExactly(a->m_value.GetText()))
                return false;
        if (node->GetFirstChild() != nullptr)
        {
            node = node->GetFirstChild();
            continue;
        }
        while (node != &root && node->GetNextSibling() == nullptr)
            node = node->GetParent();
        if (node == &root)
            return true;
        node = node->GetNextSibling();
    }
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
        // Still written in both layouts, without a crash.
        YMemoryStream text;
        root.WriteXML(text, false, false);
        root.WriteXML(text, false, true);
        return 0;
    }
    CheckRoundTrip(root, false);
    CheckRoundTrip(root, true);
    return 0;
}
