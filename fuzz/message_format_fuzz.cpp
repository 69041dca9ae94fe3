// Formats, number texts and UTF-8 output from arbitrary bytes. Display formats such as "{0.2} Hz"
// come from description documents, so the formatter parses outside data: every input must end in
// a text or in a YException, never in a crash or a write outside the result or the slot table.
#include "fuzz/FuzzSupport.h"
#include "foundation/containers/YMemoryBlock.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YString.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the text form and how many arguments follow; the rest is the format.
    if (size == 0 || size > 4096)
        return 0;
    const uint8_t mode = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const YString text = TextFromBytes(bytes, (mode & 1) != 0);

    try
    {
        YFormatter formatter(text);
        int64_t added = 0;
        for (int i = 0; i < (mode >> 1) % 40; ++i)
        {
            const int64_t before = formatter.GetResult().Length();
            switch (i % 4)
            {
            case 0:
                formatter.ArgInt(static_cast<int64_t>(i) * -1234567 + mode);
                break;
            case 1:
                formatter.ArgDouble((i - 20) * 3.14159e5);
                break;
            case 2:
                formatter.Arg(text);
                break;
            default:
                formatter.ArgUnsigned(UINT64_MAX - static_cast<uint64_t>(i));
                break;
            }
            added += formatter.GetResult().Length() - before;
        }
        const YString& result = formatter.GetResult();
        BRV_FUZZ_CHECK(result.Length() - added <= text.Length());
        BRV_FUZZ_CHECK(result[result.Length()] == 0);
    }
    catch (const YException& e)
    {
        BRV_FUZZ_CHECK(e.Message() == "Formatting string ends in an argument specification.");
    }

    const double value = text.ToDouble();
    if (std::isfinite(value))
    {
        YString written;
        written.FromDouble(value, 17);
        BRV_FUZZ_CHECK(written.ToDouble() == value);
    }
    const YMemoryBlock utf8 = text.ToUTF8(true);
    BRV_FUZZ_CHECK(utf8.Size() >= 1 && utf8.Size() <= 3 * int64_t{text.Length()} + 1);
    BRV_FUZZ_CHECK(utf8.Data()[utf8.Size() - 1] == 0);
    return 0;
}
