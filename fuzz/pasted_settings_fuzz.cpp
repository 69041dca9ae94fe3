// Hands arbitrary bytes to the settings paste as the clipboard or a settings file brings them
// (any document form, packed in layers of '$' and Base64 or zlib): every input ends in a tree or in
// a YException, a refused one leaves the node as it was, no layer unpacks past the document bound,
// and a tree that loads saves to a document that pastes back to the same tree, as far as the saved
// form carries it (YBX holds attribute names in 8 bits).
#include "fuzz/FuzzSupport.h"
#include "fuzz/XMLFuzzSupport.h"
#include "foundation/core/YException.h"
#include "gui/controls/YClipboard.h"
#include "runtime/xml/YXMLNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXMLNode node(nullptr, YString("untouched"));
    try
    {
        YClipboard::LoadSettingsDocument(data, static_cast<int64_t>(size), node, "too large");
    }
    catch (const YException&)
    {
        BRV_FUZZ_CHECK(node.GetName() == "untouched" && node.GetAttributeCount() == 0 && node.GetChildCount() == 0);
        return 0;
    }
    const YString line = node.ToClipboardText();
    const YMemoryBlock utf8 = line.ToUTF8(false);
    YXMLNode back;
    YClipboard::LoadSettingsDocument(utf8.Data(), utf8.Size(), back, "too large");
    BRV_FUZZ_CHECK(SameTree(node, back, true));
    return 0;
}
