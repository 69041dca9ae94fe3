// Decodes arbitrary texts as buffer texts ("$" + Base64, or hexadecimal pairs): a malformed text
// must end in its bytes or a YException, never in a crash. The decoded bytes must come back
// unchanged through the encoder.
#include "fuzz/FuzzSupport.h"
#include "runtime/streams/YBufferText.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input's bytes are read as the text's 8-bit characters.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const YString text(bytes.c_str());
    for (bool dollar : {true, false})
    {
        YMemoryStream decoded;
        try
        {
            DecodeBufferText(decoded, text, dollar);
        }
        catch (const YException&)
        {
            continue;
        }
        YString encoded;
        Base64EncodeStream(decoded, encoded, true, true);
        YMemoryStream again;
        DecodeBufferText(again, encoded, true);
        BRV_FUZZ_CHECK(again.GetSize() == decoded.GetSize());
        BRV_FUZZ_CHECK(decoded.GetSize() == 0 ||
                       std::memcmp(again.GetData(), decoded.GetData(), static_cast<size_t>(decoded.GetSize())) == 0);
    }
    return 0;
}
