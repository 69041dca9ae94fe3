// MPEG audio reading of YAudioBuffer through libmad's synchronous decoder.
#include "generators/audio/YAudioBuffer.h"

#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/streams/YStream.h"

#include <mad.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

namespace
{

/// The state of one MP3 decode: the whole file's bytes, and the decoded samples of up to two
/// channels (a mono block in a stereo stream pads channel 1 with silence, so both keep the same
/// length).
struct YMP3DecodeContext
{
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    YSmallArray<float, 0> samples[2];
    std::exception_ptr error;

    int32_t Frames() const noexcept { return samples[0].Count(); }
};

// libmad is C: nothing may unwind through it.

mad_flow InputCallback(void* client, mad_stream* stream)
{
    auto& context = *static_cast<YMP3DecodeContext*>(client);
    if (context.size == 0)
        return MAD_FLOW_STOP;
    mad_stream_buffer(stream, context.data, static_cast<unsigned long>(context.size));
    context.size = 0;
    return MAD_FLOW_CONTINUE;
}

mad_flow OutputCallback(void* client, const mad_header*, mad_pcm* pcm)
{
    auto& context = *static_cast<YMP3DecodeContext*>(client);
    context.channels = pcm->channels;
    context.sampleRate = static_cast<int32_t>(pcm->samplerate);
    if (pcm->channels == 0)
        return MAD_FLOW_CONTINUE;
    const int32_t n = pcm->length;
    const int32_t frames = context.Frames();
    if (n > std::numeric_limits<int32_t>::max() - frames)
        return MAD_FLOW_STOP;
    try
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            YSmallArray<float, 0>& out = context.samples[c];
            out.SetCount(frames + n);
            if (c >= pcm->channels)
            {
                std::fill(out.Data() + frames, out.Data() + frames + n, 0.0f);
                continue;
            }
            const mad_fixed_t* const in = pcm->samples[c];
            for (int32_t i = 0; i < n; ++i)
            {
                const double v = static_cast<double>(in[i]) * (1.0 / (1 << MAD_F_FRACBITS));
                out[frames + i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
            }
        }
    }
    catch (...)
    {
        context.error = std::current_exception();
        return MAD_FLOW_BREAK;
    }
    return MAD_FLOW_CONTINUE;
}

mad_flow ErrorCallback(void*, mad_stream*, mad_frame*)
{
    return MAD_FLOW_CONTINUE;
}

} // namespace

void YAudioBuffer::ReadMP3(YStream& stream)
{
    Free();
    YMemoryStream copy;
    CopyStream(stream, copy, std::numeric_limits<int64_t>::max());
    // libmad decodes a frame only once the next frame's start is in the buffer: zeros after the
    // data let it finish the last one.
    static constexpr uint8_t kGuard[MAD_BUFFER_GUARD] = {};
    copy.Write(kGuard, MAD_BUFFER_GUARD);

    YMP3DecodeContext context;
    context.data = copy.GetData();
    context.size = copy.GetSize();
    mad_decoder decoder;
    mad_decoder_init(&decoder, &context, InputCallback, nullptr, nullptr, OutputCallback, ErrorCallback, nullptr);
    mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
    mad_decoder_finish(&decoder);
    if (context.error)
        std::rethrow_exception(context.error);

    const int32_t frames = context.Frames();
    if (context.channels <= 0 || frames == 0)
        return;
    const int32_t channels = std::min(context.channels, 2);
    Prepare(channels, frames, context.sampleRate);
    for (int32_t c = 0; c < channels; ++c)
        std::memcpy(Channel(c), context.samples[c].Data(), static_cast<size_t>(frames) * sizeof(float));
}
