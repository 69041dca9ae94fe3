#pragma once

#include "runtime/streams/YStream.h"

#include <cstdint>

/// Compresses what is written to it into another stream (the inner stream), or decompresses what
/// is read from it out of the inner stream, in the bzip2 format. The inner stream is borrowed.
/// The protocol is that of `YZlibStream`: `Init`, `Write`... `Finish`, `Terminate`; or `Init`,
/// `Read`... `Terminate`. Corrupt or truncated data makes `Read` throw "Source compressed stream has
/// invalid content." (code 256 when bzip2 rejects the data, code 0 when the inner stream ends early).
class YBzip2Stream : public YStream
{
public:
    /// Idle: no inner stream, no compressor state.
    YBzip2Stream();
    /// Ends the compressor state without throwing; an unfinished compression is discarded.
    ~YBzip2Stream() override;

    /// Terminates any previous set-up, then sets up compression (blocks of (quality - 1) / 10 times
    /// 100 k, limited to 1..9) or decompression over inner. A null inner leaves the stream idle.
    /// Throws "Could not initialize deflating." or "Could not initialize inflating." (code 257).
    void Init(YStream* inner, bool compress, int quality);

    /// The inner stream (null when idle).
    YStream* GetSubStream() override;

    /// Compresses count bytes into the inner stream. Throws "Data could not be compressed." (code 256).
    void Write(const void* data, int64_t count) override;

    /// Decompresses at most maximum bytes; returns fewer only at the end of the compressed data.
    int64_t Read(void* buffer, int64_t maximum) override;

    /// Uncompressed bytes written or read so far.
    int64_t GetPosition() override;

    /// Flushes the inner stream; the compressor itself keeps what it holds.
    void Flush() override;

    /// True once decompression has reached the end of the compressed data.
    bool IsEnd() override;

    /// Ends a decompression, or forgets a finished compression, and lets the inner stream go.
    /// Throws "BZIP2 stream has not been terminated." (code 256) for a compression without `Finish`,
    /// which stays set up so that it can still be finished.
    virtual void Terminate();

    /// Ends the compressed data, writes the rest to the inner stream and frees the compressor state.
    /// Throws "Data could not be compressed." (code 0). The inner stream stays set until `Terminate`.
    virtual void Finish();

private:
    struct State; // the library's stream record, present between Init and Finish or Terminate

    static constexpr int kInputSize = 4096;
    static constexpr int kOutputSize = 16384;

    void WriteOutput();
    void FreeState();

    bool m_compress = false;
    YStream* m_inner = nullptr;
    State* m_state = nullptr;
    char m_input[kInputSize];
    char m_output[kOutputSize];
    int64_t m_total = 0;
    bool m_end = false;
};
