#pragma once

#include "fuzz/FuzzSupport.h"

#include <string>
#include <vector>

/// The body of the compressed-stream targets: decompresses arbitrary bytes (every input must end in
/// data or in a YException, never in a crash, an over-read or an unbounded allocation), then checks
/// that the input itself comes back unchanged through compression and decompression.
template <class Compressed> int FuzzCompressedStream(const uint8_t* data, size_t size)
{
    // The first byte picks the read size, so that reads of every length meet every input.
    if (size == 0)
        return 0;
    const int64_t piece = 1 + data[0] * 37;
    YMemoryStream source;
    source.Attach(data + 1, static_cast<int64_t>(size - 1));
    Compressed stream;
    std::vector<uint8_t> buffer(static_cast<size_t>(piece));
    try
    {
        stream.Init(&source, false, 100);
        // Inflated output is bounded by the format's ratio; stop well before memory matters.
        for (int64_t total = 0; total < (int64_t{64} << 20);)
        {
            const int64_t got = stream.Read(buffer.data(), piece);
            total += got;
            if (got < piece)
                break;
        }
    }
    catch (const YException&)
    {
    }

    YMemoryStream packed;
    {
        Compressed writer;
        writer.Init(&packed, true, 100);
        writer.Write(data, static_cast<int64_t>(size));
        writer.Finish();
        writer.Terminate();
    }
    packed.Seek(0, YStream::kSeekStart);
    Compressed reader;
    reader.Init(&packed, false, 100);
    const std::string unpacked = ReadAll(reader);
    BRV_FUZZ_CHECK(unpacked.size() == size);
    BRV_FUZZ_CHECK(unpacked.compare(0, size, reinterpret_cast<const char*>(data), size) == 0);
    return 0;
}
