#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/containers/YSmallArray.h"

#include <cstdint>

class YStream;

/// The RIFF chunks kept from a WAV file beside its samples: every small chunk other than "fmt "
/// and "data" as one block (id, rounded size, payload), and the sampler ("smpl") header with its
/// first loop and the instrument ("inst") data picked out of them.
class YAudioBufferChunks
{
public:
    /// Chunks of this rounded size or more end the scan: nothing after them is kept.
    static constexpr int64_t kMaxChunkSize = 0x100001;
    static constexpr int32_t kSmplHeaderSize = 36;
    static constexpr int32_t kLoopSize = 24;
    static constexpr int32_t kInstSize = 7;

    /// Reads the kept chunks of a WAV stream from its start. Throws "Invalid file contents. ..."
    /// (code 256) for a stream that is no RIFF/WAVE file or whose chunk list is damaged; what was
    /// read until then stays.
    void Read(YStream& stream);

    /// One block per kept chunk: bytes 0-3 the id, 4-7 the rounded size, the payload from byte 8.
    const YSmallArray<YMemoryBlock, 0>& Blocks() const noexcept { return m_blocks; }
    bool HasInst() const noexcept { return m_hasInst; }
    bool HasSmpl() const noexcept { return m_hasSmpl; }
    bool HasLoop() const noexcept { return m_hasLoop; }
    const uint8_t* InstData() const noexcept { return m_inst; }
    /// The 36-byte sampler header; bytes 28-31 are the number of sample loops.
    const uint8_t* SmplHeader() const noexcept { return m_smpl; }
    /// The first 24-byte loop record.
    const uint8_t* FirstLoop() const noexcept { return m_loop; }

private:
    void Keep(const uint8_t* id, const YMemoryBlock& block, int64_t payload);

    YSmallArray<YMemoryBlock, 0> m_blocks;
    bool m_hasInst = false;
    bool m_hasSmpl = false;
    bool m_hasLoop = false;
    uint8_t m_inst[kInstSize] = {};
    uint8_t m_smpl[kSmplHeaderSize] = {};
    uint8_t m_loop[kLoopSize] = {};
};
