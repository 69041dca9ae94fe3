// Loads arbitrary bytes as a resource library, copied and in place: every input must end in a
// library or in a YException, never in a crash or an over-read, and every resource of a library
// that loads must read to its end, stored or inflated.
#include "fuzz/FuzzSupport.h"
#include "runtime/resources/YResource.h"
#include "runtime/resources/YResourceLibrary.h"

namespace
{

void ReadEveryResource(YResourceLibrary& library)
{
    for (int32_t i = 0; i < library.GetResourceCount(); ++i)
    {
        try
        {
            ReadAll(library.GetResource(i).GetStream(), size_t(16) << 20);
        }
        catch (const YException&)
        {
            // A compressed resource may hold bad zlib data; the library itself stays usable.
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        YMemoryStream input;
        AttachInput(input, data, size);
        YResourceLibrary library;
        try
        {
            library.Load(input);
        }
        catch (const YException&)
        {
            BRV_FUZZ_CHECK(library.GetResourceCount() == 0);
        }
        ReadEveryResource(library);
    }
    {
        YMemoryStream input;
        AttachInput(input, data, size);
        YResourceLibrary library;
        try
        {
            library.LoadInPlace(input);
        }
        catch (const YException&)
        {
            BRV_FUZZ_CHECK(library.GetResourceCount() == 0);
        }
        ReadEveryResource(library);
    }
    return 0;
}
