// Decodes arbitrary bytes as MPEG audio: every input must end in a buffer (possibly empty) or in a
// YException, never in a crash or an over-read; decoded samples stay within full scale.
#include "fuzz/FuzzSupport.h"
#include "generators/audio/YAudioBuffer.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YAudioBuffer buffer;
    YMemoryStream input;
    AttachInput(input, data, size);
    try
    {
        buffer.ReadMP3(input);
    }
    catch (const YException&)
    {
        return 0;
    }
    BRV_FUZZ_CHECK(buffer.Length() >= 0);
    BRV_FUZZ_CHECK(buffer.ChannelCount() <= 2);
    for (int32_t c = 0; c < buffer.ChannelCount() && buffer.Length() > 0; ++c)
        for (int32_t i = 0; i < buffer.Length(); ++i)
            BRV_FUZZ_CHECK(std::fabs(buffer.Channel(c)[i]) <= 1.0f);
    return 0;
}
