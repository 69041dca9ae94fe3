// FLAC reading of YAudioBuffer through libFLAC's stream decoder.
#include "generators/audio/YAudioBuffer.h"

#include "foundation/core/YException.h"
#include "generators/audio/detail/YFLACDecodeContext.h"
#include "runtime/streams/YStream.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <memory>

namespace
{

// libFLAC is C: nothing may unwind through it, so every callback catches and reports by status.

YFLACDecodeContext& ContextOf(void* client) noexcept
{
    // The client pointer is the context on ReadFLAC's stack, which outlives the decoding calls.
    return *static_cast<YFLACDecodeContext*>(client);
}

// Fills the decoder's buffer from the source stream. An exception is parked in streamError, and
// ReadFLAC throws it again once the decoder is gone.
FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* client)
{
    YFLACDecodeContext& context = ContextOf(client);
    // With no room in the buffer a read would return 0 bytes, which below means the end of the
    // stream, so this case aborts instead.
    if (*bytes == 0)
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    try
    {
        *bytes = static_cast<size_t>(context.source->Read(buffer, static_cast<int64_t>(*bytes)));
    }
    catch (...)
    {
        context.streamError = std::current_exception();
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client)
{
    try
    {
        ContextOf(client).source->Seek(static_cast<int64_t>(offset), YStream::kSeekStart);
        return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
    }
    catch (...)
    {
        // Seek failures are reported by status alone; streamError stays unset, so the decoder
        // decides what follows.
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
}

FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client)
{
    try
    {
        *offset = static_cast<FLAC__uint64>(ContextOf(client).source->GetPosition());
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }
    catch (...)
    {
        // The position is optional for the decoder, so a failure is reported as an unsupported
        // feature rather than as an error.
        return FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED;
    }
}

FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client)
{
    try
    {
        *length = static_cast<FLAC__uint64>(ContextOf(client).source->GetSize());
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }
    catch (...)
    {
        return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
    }
}

FLAC__bool EndCallback(const FLAC__StreamDecoder*, void* client)
{
    try
    {
        return ContextOf(client).source->IsEnd() ? 1 : 0;
    }
    catch (...)
    {
        // A stream that cannot answer counts as ended, so the decoder does not go on asking for
        // data.
        return 1;
    }
}

/// Brings a decoded integer of the given depth (4 to 32 bits) to 32-bit full scale: 2^(32 - bits).
int32_t ScaleFor(int32_t bits) noexcept
{
    // Depth 32 needs no scaling. Depths below 4 also get 1, since their factor could overflow or
    // shift by the full width; ReadFLAC refuses them later. A 16-bit stream gets 65536, which
    // takes 16384 to 2^30.
    if (bits < 4 || bits >= 32)
        return 1;
    return int32_t{1} << (32 - bits);
}

// Takes the stream's format from STREAMINFO and sets up one memory stream per channel before the
// frames arrive. Fields that are zero, such as an unknown total length, leave the context's value
// as it is.
void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    YFLACDecodeContext& context = ContextOf(client);
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    if (info.total_samples != 0)
        context.totalSamples = static_cast<int64_t>(info.total_samples);
    if (info.sample_rate != 0)
        context.sampleRate = static_cast<int32_t>(info.sample_rate);
    if (info.channels != 0)
        context.channelCount = static_cast<int32_t>(info.channels);
    if (info.bits_per_sample != 0)
        context.bitsPerSample = static_cast<int32_t>(info.bits_per_sample);
    try
    {
        context.channels.resize(static_cast<size_t>(context.channelCount));
        for (auto& channel : context.channels)
        {
            if (!channel)
                channel = std::make_unique<YMemoryStream>();
        }
    }
    catch (...)
    {
        // This callback has no status to return, so the error is only recorded; WriteCallback sees
        // it at the next frame and aborts.
        context.streamError = std::current_exception();
    }
    context.scale = ScaleFor(context.bitsPerSample);
}

// Appends one decoded frame to the channel streams as 32-bit integers at full scale. Nothing
// reaches the YAudioBuffer here, which lets ReadFLAC judge the whole stream first.
FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                             const FLAC__int32* const buffer[], void* client)
{
    YFLACDecodeContext& context = ContextOf(client);
    // A frame whose channels differ from the stream's, or that comes without its STREAMINFO,
    // has nowhere to go.
    if (context.streamError || context.channels.empty() ||
        frame->header.channels != static_cast<uint32_t>(context.channels.size()))
    {
        context.badFrame = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const uint32_t count = frame->header.blocksize;
    try
    {
        for (size_t c = 0; c < context.channels.size(); ++c)
        {
            YMemoryStream& out = *context.channels[c];
            // The samples already have full scale and can be written straight from the decoder's
            // buffer, 4 bytes each.
            if (context.scale == 1)
            {
                out.Write(buffer[c], int64_t{count} * 4);
                continue;
            }
            // Scaling goes through a fixed stack block, so frame size does not matter: 2500
            // samples are written as 1024, 1024 and 452.
            int32_t block[1024];
            for (uint32_t done = 0; done < count;)
            {
                const uint32_t n = std::min<uint32_t>(count - done, 1024);
                for (uint32_t i = 0; i < n; ++i)
                {
                    // A frame may carry wider samples than its STREAMINFO claims: held to 32 bits.
                    const int64_t v = int64_t{buffer[c][done + i]} * context.scale;
                    // With a factor of 65536, a sample of 40000 would become 2621440000; it is
                    // held at 2147483647 instead of wrapping to a negative value.
                    block[i] = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
                }
                out.Write(block, int64_t{n} * 4);
                done += n;
            }
        }
    }
    catch (...)
    {
        context.streamError = std::current_exception();
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // Checked after the frame is stored, so the channel streams can pass the limit by part of one
    // frame. With a limit of 8193, 8192 frames pass and 8193 abort.
    if (context.Frames() >= context.frameLimit)
    {
        context.limitReached = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// libFLAC does not initialise without an error callback. Errors reported here do not end the
// decoding by themselves.
void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

/// Owns a decoder and deletes it on every way out.
struct DecoderDeleter
{
    void operator()(FLAC__StreamDecoder* decoder) const noexcept { FLAC__stream_decoder_delete(decoder); }
};

} // namespace

// Decodes the whole stream into a local context, checks the result and only then changes the
// buffer, so a refused stream leaves the old samples in place.
void YAudioBuffer::ReadFLAC(YStream& stream, int32_t maxFrames, bool* tooLong)
{
    if (tooLong != nullptr)
        *tooLong = false;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder)
        throw YException("Error allocating FLAC decoder.", YException::kGeneral);
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);

    YFLACDecodeContext context;
    context.source = &stream;
    context.frameLimit = maxFrames;
    if (FLAC__stream_decoder_init_stream(decoder.get(), ReadCallback, SeekCallback, TellCallback, LengthCallback,
                                         EndCallback, WriteCallback, MetadataCallback, ErrorCallback,
                                         &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        throw YException("Error initializing FLAC decoder.", YException::kGeneral);
    const bool processed = FLAC__stream_decoder_process_until_end_of_stream(decoder.get()) != 0;
    // The decoder holds a pointer to the context, so it is deleted before the results are
    // examined.
    decoder.reset();
    // An error of the stream itself comes first, so the caller gets the original exception rather
    // than the general FLAC message.
    if (context.streamError)
        std::rethrow_exception(context.streamError);
    // FLAC streams carry 4 to 32 bits per sample.
    const bool sound = !context.badFrame && context.bitsPerSample >= 4 && context.bitsPerSample <= 32 &&
                       context.sampleRate >= 11000 && context.sampleRate <= 9999999 && context.channelCount >= 1 &&
                       context.channelCount <= 8 &&
                       static_cast<int32_t>(context.channels.size()) == context.channelCount;
    // Tested before processed, because stopping at the limit aborts the decoder and makes
    // processed false as well. The return leaves all members untouched.
    if (sound && context.limitReached && tooLong != nullptr)
    {
        *tooLong = true;
        return;
    }
    if (!processed || context.limitReached || !sound)
        throw YException("Could not load FLAC file.", YException::kGeneral);

    m_sourceBits = context.bitsPerSample;
    // The cast cannot overflow: a stream that gets here stayed below maxFrames, itself an int32_t.
    const auto frames = static_cast<int32_t>(context.Frames());
    // Prepare also turns 16-bit storage back to floats, which the writes through Channel below
    // depend on.
    Prepare(context.channelCount, frames, context.sampleRate);
    // With no frames the loop is skipped, as Channel may only be used while the length is above 0.
    for (int32_t c = 0; c < context.channelCount && frames > 0; ++c)
    {
        YMemoryStream& in = *context.channels[static_cast<size_t>(c)];
        const int64_t available = std::min<int64_t>(in.GetSize() / 4, frames);
        const auto* values = reinterpret_cast<const int32_t*>(in.GetData());
        float* const out = Channel(c);
        // The division maps 2147483647 to exactly 1.0. It is done in double and rounded once to
        // float, so a 16-bit -32768, scaled to -2^31, comes out as -1.0.
        for (int64_t i = 0; i < available; ++i)
            out[i] = static_cast<float>(values[i] * (1.0 / 2147483647.0));
        // Allocate leaves samples undefined, so a channel that holds fewer values than the frame
        // count is filled up with silence.
        for (int64_t i = available; i < frames; ++i)
            out[i] = 0.0f;
    }
}
