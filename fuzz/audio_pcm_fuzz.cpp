// Reads arbitrary bytes as a WAV (with its kept chunks), an AIFF and a yaf file: every input must
// end in a buffer or in a YException, never in a crash, an over-read, an endless chunk walk or an
// allocation sized by a header rather than by the bytes there are.
#include "fuzz/FuzzSupport.h"
#include "generators/audio/YAudioBuffer.h"
#include "generators/audio/YAudioBufferChunks.h"

#include <cmath>

namespace
{

/// A loaded buffer holds finite samples, and no more of them than the input has bytes.
void CheckBuffer(const YAudioBuffer& buffer, size_t size)
{
    BRV_FUZZ_CHECK(buffer.Length() >= 0);
    if (buffer.Length() == 0)
        return;
    BRV_FUZZ_CHECK(static_cast<uint64_t>(buffer.Length()) * static_cast<uint64_t>(buffer.ChannelCount()) <= size);
    BRV_FUZZ_CHECK(buffer.SampleRate() > 0.0);
    for (int32_t c = 0; c < buffer.ChannelCount(); ++c)
        for (int32_t i = 0; i < buffer.Length(); ++i)
            BRV_FUZZ_CHECK(std::isfinite(buffer.Channel(c)[i]));
}

template <typename Read> void Try(const uint8_t* data, size_t size, Read&& read)
{
    YAudioBuffer buffer;
    YMemoryStream input;
    AttachInput(input, data, size);
    try
    {
        read(buffer, input);
    }
    catch (const YException&)
    {
        return;
    }
    CheckBuffer(buffer, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Try(data, size, [](YAudioBuffer& buffer, YStream& stream) { buffer.ReadWAV(stream); });
    Try(data, size, [](YAudioBuffer& buffer, YStream& stream) { buffer.ReadAIFF(stream); });
    Try(data, size, [](YAudioBuffer& buffer, YStream& stream) { buffer.ReadYAF(stream); });

    YMemoryStream input;
    AttachInput(input, data, size);
    YAudioBufferChunks chunks;
    try
    {
        chunks.Read(input);
    }
    catch (const YException&)
    {
    }
    int64_t kept = 0;
    for (const YMemoryBlock& block : chunks.Blocks())
        kept += block.Size() - 8;
    BRV_FUZZ_CHECK(kept <= static_cast<int64_t>(size));
    return 0;
}
