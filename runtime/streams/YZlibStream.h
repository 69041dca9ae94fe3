#pragma once

#include "runtime/streams/YStream.h"

#include <cstdint>

/// Compresses what is written to it into another stream (the inner stream), or decompresses what
/// is read from it out of the inner stream, in the zlib format. The inner stream is borrowed.
///
/// Compressing: `Init` (compress), any number of `Write`, `Finish`, then `Terminate` or destruction.
/// Decompressing: `Init` (decompress), `Read` until it returns less than asked, then `Terminate` or
/// destruction. Corrupt or truncated data makes `Read` throw "Source compressed stream has invalid
/// content." (code 256 when zlib rejects the data, code 0 when the inner stream ends early).
class YZlibStream : public YStream
{
public:
    /// Idle: no inner stream, no compressor state, scrambling off.
    YZlibStream();
    /// Ends the compressor state without throwing; an unfinished compression is discarded.
    ~YZlibStream() override;

    /// Terminates any previous set-up, then sets up compression (at level (quality - 1) / 10, limited
    /// to 0..9) or decompression over inner. A null inner leaves the stream idle. Throws
    /// "Could not initialize deflating." or "Could not initialize inflating." (code 257).
    void Init(YStream* inner, bool compress, int quality);

    /// Ends a decompression, or forgets a finished compression, and lets the inner stream go.
    /// Throws "ZLIB stream has not been terminated." (code 256) for a compression without `Finish`,
    /// which stays set up so that it can still be finished.
    void Terminate();

    /// The inner stream (null when idle).
    YStream* GetSubStream() override;

    /// Compresses count bytes into the inner stream.
    void Write(const void* data, int64_t count) override;

    /// Decompresses at most maximum bytes; returns fewer only at the end of the compressed data.
    int64_t Read(void* buffer, int64_t maximum) override;

    /// Uncompressed bytes written or read so far.
    int64_t GetPosition() override;

    /// Flushes the inner stream; the compressor itself keeps what it holds.
    void Flush() override;

    /// True once decompression has reached the end of the compressed data.
    bool IsEnd() override;

    /// Bounds a decompression set up by `Init` (which lifts the bound again): once more than most
    /// bytes would come out in all, `Read` throws "Source compressed stream unpacks to more than its
    /// limit." (code 256) having inflated at most one byte beyond it, so a small hostile input never
    /// grows the memory of its reader. `LimitReached` then answers true.
    void SetOutputLimit(int64_t most) noexcept { m_limit = most < 0 ? 0 : most; }
    /// True once a `Read` has refused to go beyond the output limit.
    bool LimitReached() const noexcept { return m_limitReached; }

    /// Passes every compressed byte written or read through the byte scrambler; set after `Init`,
    /// which clears it and puts the running key back to its start value.
    void SetScramble(bool scramble) noexcept { m_scramble = scramble; }

    /// Ends the compressed data, writes the rest to the inner stream and frees the compressor state.
    /// The inner stream stays set until `Terminate`.
    virtual void Finish();

private:
    struct State; // the library's stream record, present between Init and Finish or Terminate

    static constexpr int kBufferSize = 4096;

    void WriteOutput(int32_t count);
    void FreeState();

    // Writers and readers start the scrambler's running key at the same fixed byte.
    static constexpr uint8_t kScrambleStartKey = 0x6B;

    bool m_compress = false;
    bool m_scramble = false;
    uint8_t m_scrambleKey = kScrambleStartKey;
    YStream* m_inner = nullptr;
    State* m_state = nullptr;
    int64_t m_total = 0;
    int64_t m_limit = INT64_MAX;
    bool m_limitReached = false;
    bool m_end = false;
    uint8_t m_input[kBufferSize];
    uint8_t m_output[kBufferSize];
};
