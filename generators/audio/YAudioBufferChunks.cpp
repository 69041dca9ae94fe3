/*
 * Walks the chunk list of a RIFF/WAVE stream once, front to back. Format and sample data are
 * skipped; other chunks are stored as blocks and handed to Keep, which copies the sampler and
 * instrument fields into fixed arrays. Read must leave the stream at the next chunk header after
 * each round.
 */
#include "generators/audio/YAudioBufferChunks.h"

#include "generators/audio/detail/YAudioFileSupport.h"
#include "runtime/streams/YStream.h"

#include <algorithm>
#include <cstring>

void YAudioBufferChunks::Read(YStream& stream)
{
    m_blocks.Clear();
    uint8_t header[12];
    if (stream.Read(header, 12) != 12)
        ThrowInvalidAudioFile("Invalid file contents. No WAVe header found.");
    if (!SameId(header, "RIFF"))
        ThrowInvalidAudioFile("Invalid file contents. The stream is not a RIFF standard file.");
    if (!SameId(header + 8, "WAVE"))
        ThrowInvalidAudioFile("Invalid file contents. Note a WAVe file.");
    while (!stream.IsEnd())
    {
        uint8_t id[4];
        if (stream.Read(id, 4) != 4)
            ThrowInvalidAudioFile("Invalid file contents. No chunk identifier found.");
        uint8_t sizeBytes[4];
        if (stream.Read(sizeBytes, 4) != 4)
            ThrowInvalidAudioFile("Invalid file contents. No unknown chunk length found.");
        const auto size = static_cast<int32_t>(LittleEndian32(sizeBytes));
        // The size is read as signed, so a claim of 2^31 bytes or more turns negative and is
        // refused.
        if (size < 0)
            ThrowInvalidAudioFile("Invalid file contents. The file format seems to be broken.");
        // RIFF pads every chunk, the sample data included, to an even size.
        const int64_t rounded = int64_t{size} + (size & 1);
        if (SameId(id, "data") || SameId(id, "fmt "))
        {
            SkipAudioBytes(stream, rounded);
            continue;
        }
        // The rounded size is even, so the largest chunk kept is 1048576 bytes. A larger one ends
        // the scan without an error.
        if (rounded >= kMaxChunkSize)
            return;
        // A chunk that claims more than the file holds keeps only what is there.
        const int64_t payload = std::min<int64_t>(size, AudioStreamBytesLeft(stream));
        YMemoryBlock& block = m_blocks.Add(YMemoryBlock());
        // The block holds the unpadded payload while its header stores the rounded size: a 7-byte
        // chunk gives 15 bytes with 8 as the size.
        block.Resize(8 + payload);
        std::memcpy(block.Data(), id, 4);
        const auto storedSize = static_cast<uint32_t>(rounded);
        std::memcpy(block.Data() + 4, &storedSize, 4);
        const int64_t got = stream.Read(block.Data() + 8, payload);
        Keep(id, block, got);
        // Skips the pad byte and whatever was not read, so the next round starts at a chunk
        // header.
        SkipAudioBytes(stream, rounded - got);
    }
}

void YAudioBufferChunks::Keep(const uint8_t* id, const YMemoryBlock& block, int64_t payload)
{
    const uint8_t* const data = block.Data() + 8;
    if (SameId(id, "smpl"))
    {
        // A short chunk overwrites only the first bytes of the header; the rest keeps its earlier
        // content, zero at first.
        std::memcpy(m_smpl, data, static_cast<size_t>(std::min<int64_t>(payload, kSmplHeaderSize)));
        m_hasSmpl = true;
        if (LittleEndian32(m_smpl + 28) != 0)
        {
            // The first loop record follows the header; a chunk too short for it keeps none.
            const int64_t loopBytes = std::min<int64_t>(payload, kSmplHeaderSize + kLoopSize) - kSmplHeaderSize;
            // A payload of 60 bytes or more gives the full 24, one of 48 gives 12, and one of 36
            // or fewer gives no loop.
            if (loopBytes > 0)
            {
                std::memcpy(m_loop, data + kSmplHeaderSize, static_cast<size_t>(loopBytes));
                m_hasLoop = true;
            }
        }
    }
    else if (SameId(id, "inst"))
    {
        std::memcpy(m_inst, data, static_cast<size_t>(std::min<int64_t>(payload, kInstSize)));
        m_hasInst = true;
    }
}
