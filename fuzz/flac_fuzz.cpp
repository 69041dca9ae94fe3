// Decodes arbitrary bytes as a FLAC stream with a frame limit: every input must end in a buffer
// or in a YException, never in a crash or an over-read. A stream that decodes must encode and
// decode again to the same shape.
#include "fuzz/FuzzSupport.h"
#include "generators/audio/YAudioBuffer.h"

#include <cmath>

namespace
{

/// Decoding stops past this many frames, as it does for an embedded sample.
constexpr int32_t kFrameLimit = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YAudioBuffer buffer;
    YMemoryStream input;
    AttachInput(input, data, size);
    try
    {
        buffer.ReadFLAC(input, kFrameLimit);
    }
    catch (const YException&)
    {
        return 0;
    }
    BRV_FUZZ_CHECK(buffer.Length() < kFrameLimit);
    if (buffer.Length() == 0)
        return 0;
    BRV_FUZZ_CHECK(buffer.ChannelCount() >= 1 && buffer.ChannelCount() <= 8);
    for (int32_t c = 0; c < buffer.ChannelCount(); ++c)
        for (int32_t i = 0; i < buffer.Length(); ++i)
            BRV_FUZZ_CHECK(std::fabs(buffer.Channel(c)[i]) <= 1.0f);

    // The encoder writes the streamable form, whose frame headers carry rates up to 65535 Hz, and
    // multiples of 10 Hz up to 655350 Hz.
    const auto rate = static_cast<int64_t>(buffer.SampleRate());
    if (rate > 655350 || (rate > 65535 && rate % 10 != 0))
        return 0;
    YMemoryStream encoded;
    buffer.SaveFLAC(encoded);
    encoded.Seek(0, YStream::kSeekStart);
    YAudioBuffer again;
    again.ReadFLAC(encoded, kFrameLimit);
    BRV_FUZZ_CHECK(again.Length() == buffer.Length());
    BRV_FUZZ_CHECK(again.ChannelCount() == buffer.ChannelCount());
    return 0;
}
