// Arbitrary bytes through the bzip2 stream, both ways (see CompressedStreamFuzz.h).
#include "fuzz/CompressedStreamFuzz.h"
#include "runtime/streams/YBzip2Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzCompressedStream<YBzip2Stream>(data, size);
}
