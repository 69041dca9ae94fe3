// FLAC writing of YAudioBuffer through libFLAC's stream encoder.
#include "generators/audio/YAudioBuffer.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YStream.h"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{

// libFLAC is C: nothing may unwind through it.

FLAC__StreamEncoderWriteStatus WriteCallback(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                             uint32_t, uint32_t, void* client)
{
    // An empty write counts as a failure, which stops the encoder; a zero-length block never
    // reaches the stream.
    if (bytes == 0)
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    try
    {
        static_cast<YStream*>(client)->Write(buffer, static_cast<int64_t>(bytes));
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }
    catch (...)
    {
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
}

// At the end of encoding libFLAC seeks back to complete the stream header with its final totals
// and checksum. The offset is one TellCallback reported, so both must count from the start of the
// stream. On an exception the answer is "unsupported" rather than "error", so the encoder leaves
// the header as first written and does not fail the save.
FLAC__StreamEncoderSeekStatus SeekCallback(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client)
{
    try
    {
        static_cast<YStream*>(client)->Seek(static_cast<int64_t>(offset), YStream::kSeekStart);
        return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    }
    catch (...)
    {
        return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
    }
}

FLAC__StreamEncoderTellStatus TellCallback(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client)
{
    try
    {
        *offset = static_cast<FLAC__uint64>(static_cast<YStream*>(client)->GetPosition());
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }
    catch (...)
    {
        return FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED;
    }
}

struct EncoderDeleter
{
    void operator()(FLAC__StreamEncoder* encoder) const noexcept { FLAC__stream_encoder_delete(encoder); }
};

[[noreturn]] void ThrowWithState(const char* message, FLAC__StreamEncoder* encoder)
{
    // The state is read while the encoder still exists; the throw then unwinds SaveFLAC, whose
    // unique_ptr deletes it.
    const std::string text = std::string(message) + FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(encoder)];
    throw YException(YString(), YString(text.c_str()), YException::kGeneral);
}

/// A sample at 16 bits: x * 32765 in single precision, truncated (full scale stays clear of the
/// integer limits); samples are held to [-1, 1] first, NaN counting as 0.
int32_t To16Bits(float x) noexcept
{
    // NaN needs its own test because std::clamp would return it unchanged, and converting NaN to
    // an integer is undefined.
    x = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
    return static_cast<int16_t>(static_cast<int32_t>(x * 32765.0f));
}

// The 24-bit counterpart of To16Bits: full scale maps to 8388605, just inside the 24-bit limit of
// 8388607.
int32_t To24Bits(float x) noexcept
{
    x = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
    // Double holds the product exactly, so the only loss is the cut toward zero: 0.5 gives
    // 4194302.5 and is stored as 4194302, -0.5 as -4194302.
    return static_cast<int32_t>(static_cast<double>(x) * 8388605.0);
}

} // namespace

void YAudioBuffer::SaveFLAC(YStream& stream) const
{
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
    if (!encoder)
        throw YException("Error allocating FLAC encoder.", YException::kGeneral);
    const int32_t channels = m_channelCount;
    // Sources of 24 bits or more, floating point included, are stored as 24-bit integers, all
    // others as 16-bit.
    const bool wide = m_sourceBits >= 24;
    const double rate = std::round(m_sampleRate);
    // The block size divides by the channel count, and the samples are addressed only while
    // there are channel pointers.
    if (channels <= 0 || m_channels.Count() != channels || !(rate >= 1.0 && rate <= 4294967295.0))
        throw YException("Error initializing FLAC encoder.", YException::kGeneral);
    FLAC__StreamEncoder* const e = encoder.get();
    // The settings have to precede the init call, since libFLAC refuses them afterwards. With
    // verify on, the encoder decodes its own output and reports any mismatch as a failure.
    if (!FLAC__stream_encoder_set_verify(e, true) || !FLAC__stream_encoder_set_compression_level(e, 8) ||
        !FLAC__stream_encoder_set_channels(e, static_cast<uint32_t>(channels)) ||
        !FLAC__stream_encoder_set_bits_per_sample(e, wide ? 24 : 16) ||
        !FLAC__stream_encoder_set_sample_rate(e, static_cast<uint32_t>(rate)) ||
        !FLAC__stream_encoder_set_total_samples_estimate(e, static_cast<FLAC__uint64>(m_length)))
        throw YException("Error initializing FLAC encoder.", YException::kGeneral);
    // A successful init has already sent the header through WriteCallback, so an error from here
    // on leaves partial output in the stream.
    const FLAC__StreamEncoderInitStatus status =
        FLAC__stream_encoder_init_stream(e, WriteCallback, SeekCallback, TellCallback, nullptr, &stream);
    if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
    {
        const std::string text = std::string("Error initializing FLAC encoder.") + FLAC__StreamEncoderInitStatusString[status];
        throw YException(YString(), YString(text.c_str()), YException::kGeneral);
    }

    constexpr int32_t kBlockValues = 4096;
    FLAC__int32 block[kBlockValues];
    // Whole frames only: 6 channels give 682 frames, using 4092 of the 4096 values.
    const int32_t blockFrames = kBlockValues / channels;
    if (blockFrames == 0)
        throw YException("Error initializing FLAC encoder.", YException::kGeneral);
    for (int32_t f = 0; f < m_length;)
    {
        const int32_t n = std::min(m_length - f, blockFrames);
        for (int32_t i = 0; i < n; ++i)
        {
            for (int32_t c = 0; c < channels; ++c)
            {
                const float x = Sample(c, f + i);
                // Channels are interleaved: in stereo, frame 3 of channel 1 lands at index 7.
                block[i * channels + c] = wide ? To24Bits(x) : To16Bits(x);
            }
        }
        // The count passed is frames per channel, not values in the block.
        if (!FLAC__stream_encoder_process_interleaved(e, block, static_cast<uint32_t>(n)))
            ThrowWithState("Error encoding FLAC stream.", e);
        f += n;
    }
    // Finishing flushes the last partial block and updates the header. It is called here and not
    // left to the deleter, which discards the result and could not report a failure.
    if (!FLAC__stream_encoder_finish(e))
        ThrowWithState("Error finishing FLAC stream.", e);
}
