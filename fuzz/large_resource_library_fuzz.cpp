// Opens arbitrary bytes as a large resource library (a preset backup): every input must end in a
// library or in a YException, never in a crash or an over-read. Every entry of a library that
// opens must read to its end, and every restore path it yields must stay below its folder.
#include "fuzz/FuzzSupport.h"
#include "runtime/largeresources/YLargeResourceLibrary.h"

#include <memory>

namespace
{

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// True when no component of path is "..".
bool StaysBelow(const YString& path)
{
    int32_t start = 0;
    for (int32_t i = 0; i <= path.Length(); ++i)
    {
        if (i < path.Length() && !IsSeparator(path[i]))
            continue;
        if (i - start == 2 && path[start] == u'.' && path[start + 1] == u'.')
            return false;
        start = i + 1;
    }
    return true;
}

void VisitEntry(YLargeResourceLibrary& library, YXMLNode& element)
{
    try
    {
        std::unique_ptr<YLargeResourceEntry> entry = library.OpenEntry(element);
        ReadAll(entry->GetStream(), size_t(16) << 20);
    }
    catch (const YException&)
    {
    }
    try
    {
        const YString base = YString::FromLiteral("C:/restore");
        BRV_FUZZ_CHECK(StaysBelow(YLargeResourceLibrary::GetEntryTargetPath(base, element)));
    }
    catch (const YException&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YMemoryStream input;
    AttachInput(input, data, size);
    auto library = std::make_unique<YLargeResourceLibrary>();
    try
    {
        library->Open(input);
    }
    catch (const YException&)
    {
        return 0;
    }
    // Every element below the definition, depth first without recursion.
    for (YXMLNode* node = library->GetFirstChild(); node != nullptr;)
    {
        VisitEntry(*library, *node);
        if (node->GetFirstChild() != nullptr)
        {
            node = node->GetFirstChild();
            continue;
        }
        while (node != nullptr && node != library.get() && node->GetNextSibling() == nullptr)
            node = node->GetParent();
        node = (node == nullptr || node == library.get()) ? nullptr : node->GetNextSibling();
    }
    return 0;
}
