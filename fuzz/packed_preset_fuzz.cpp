// Hands arbitrary bytes to the reader of packed preset values, both as a stored buffer (compressed
// or not, the first byte choosing) and as a buffer text, as preset documents hold them: every value
// ends in a document or in a YException, never past the document bound, and a refused one leaves
// the document as it was. An expanded document packs again into a value that expands to it, as far
// as YBX carries it (attribute names in 8 bits).
#include "fuzz/FuzzSupport.h"
#include "fuzz/XMLFuzzSupport.h"
#include "foundation/containers/YVariant.h"
#include "foundation/core/YException.h"
#include "presets/YPresetManager.h"
#include "presets/YPresetPacking.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <string>

namespace
{

void Expand(const YVariant& value)
{
    YXMLNode document(nullptr, YString("untouched"));
    try
    {
        ExpandPresetValue(value, document, YPresetManager::kMaxSettingsBytes);
    }
    catch (const YException&)
    {
        BRV_FUZZ_CHECK(document.GetName() == "untouched" && document.GetChildCount() == 0);
        return;
    }
    YMemoryStream saved;
    document.Save(saved, true);
    YVariant packed;
    packed.SetStoredBuffer(saved.GetData(), saved.GetSize(), true);
    YXMLNode back;
    ExpandPresetValue(packed, back, YPresetManager::kMaxSettingsBytes);
    BRV_FUZZ_CHECK(SameTree(document, back, true));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    YVariant stored;
    stored.SetStoredBuffer(data + 1, static_cast<int64_t>(size - 1), (data[0] & 1) != 0);
    Expand(stored);
    const std::string text(reinterpret_cast<const char*>(data), size);
    Expand(YVariant(TextFromBytes(text, false)));
    return 0;
}
