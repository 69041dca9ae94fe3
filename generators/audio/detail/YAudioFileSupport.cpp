/*
 * Gives the audio readers stream helpers that stay within what the stream still holds: reads are
 * exact or throw, skips are cut to the bytes left, and non-finite samples become silence.
 */
#include "generators/audio/detail/YAudioFileSupport.h"

#include "foundation/core/YException.h"
#include "runtime/streams/YStream.h"

#include <cmath>
#include <limits>

void ThrowInvalidAudioFile(const char* message)
{
    throw YException(message, YException::kStreamData);
}

int64_t AudioStreamBytesLeft(YStream& stream)
{
    int64_t size = 0;
    int64_t position = 0;
    try
    {
        size = stream.GetSize();
        position = stream.GetPosition();
    }
    catch (const YException& e)
    {
        // Only a stream that cannot tell its size or position counts as unbounded; other failures
        // go on to the caller.
        if (e.Code() != YException::kNotImplemented)
            throw;
        return std::numeric_limits<int64_t>::max();
    }
    // A position at or past the end yields 0, never a negative count.
    return size > position ? size - position : 0;
}

void ReadAudioField(YStream& stream, void* buffer, int64_t count)
{
    if (stream.Read(buffer, count) != count)
        ThrowStreamReadError();
}

void SkipAudioBytes(YStream& stream, int64_t count)
{
    // Never beyond the end: a chunk size larger than the file moves to the end, where the
    // reader's next field read fails.
    const int64_t left = AudioStreamBytesLeft(stream);
    if (count > left)
        count = left;
    if (count > 0)
        stream.Seek(count, YStream::kSeekCurrent);
}

void ZeroNonFiniteSamples(float* samples, int64_t count) noexcept
{
    for (int64_t i = 0; i < count; ++i)
    {
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
    }
}
