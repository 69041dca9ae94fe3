#pragma once

#include "runtime/streams/YStream.h"

#include <cstdint>
#include <memory>

/// Write-only stream that feeds everything written to it into a message digest, which is then
/// written out to another stream. The base gathers the data into blocks of the size a derived digest
/// sets; reading and the other services of `YStream` keep their base failures.
///
/// Use: `Reset` (when reusing), any number of writes, `Finish`, then `WriteDigest`.
class YHashStream : public YStream
{
public:
    YHashStream() = default;
    ~YHashStream() override;

    /// Gathers data into blocks and hands each full block to `ProcessBlock`. Throws "Cryptographic
    /// hash stream has not been initialized." (code 0) while no block size is set.
    void Write(const void* data, int64_t count) override;

    /// Starts a new digest: nothing waits any more.
    virtual void Reset();

    /// Completes the digest of everything written: waiting bytes are padded with zeros to a full
    /// block, which is processed.
    virtual void Finish();

    /// Writes the digest bytes to target.
    virtual void WriteDigest(YStream& target) = 0;

    /// Number of digest bytes.
    virtual int64_t GetDigestSize() = 0;

    /// Consumes one full block of the block size; the base does nothing.
    virtual void ProcessBlock(const uint8_t* block);

protected:
    /// Sets the block size and allocates the block buffer; nothing waits afterwards.
    void SetBlockSize(int64_t blockSize);

private:
    int64_t m_blockSize = 0;
    int64_t m_waiting = 0;
    std::unique_ptr<uint8_t[]> m_block;
};
