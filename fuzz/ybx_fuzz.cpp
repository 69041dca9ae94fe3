// Loads arbitrary bytes as a YBX document, compressed or not: every input must end in a tree or in
// a YException, never in a crash or an over-read. A tree that loads must save and load again to the
// same tree, and from then on save to the same bytes.
#include "fuzz/FuzzSupport.h"
#include "fuzz/XMLFuzzSupport.h"
#include "runtime/xml/YBXWriter.h"
#include "runtime/xml/YXMLNode.h"

#include <string>

namespace
{

std::string Save(const YXMLNode& root)
{
    YMemoryStream stream;
    YBXWriter::WriteDocument(root, stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

void Load(YXMLNode& root, const std::string& bytes)
{
    YMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    root.LoadYBX(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXMLNode first;
    try
    {
        Load(first, std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const YException&)
    {
        return 0;
    }
    const std::string saved = Save(first);
    YXMLNode second;
    Load(second, saved);
    BRV_FUZZ_CHECK(SameTree(first, second, true));
    const std::string again = Save(second);
    YXMLNode third;
    Load(third, again);
    BRV_FUZZ_CHECK(SameTree(second, third, true));
    BRV_FUZZ_CHECK(Save(third) == again);
    return 0;
}
