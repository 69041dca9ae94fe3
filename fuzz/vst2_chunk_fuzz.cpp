// Hands arbitrary bytes to the product plug-in as a VST2 host's bank or program chunk
// (effSetChunk, the first byte choosing which): every chunk is applied (1) or refused (0) within the
// document bound, never crashes; a refused one leaves the chunk as it was, and an applied one
// saves to a chunk that loads back. The plug-in plays a block after either.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProductFuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YVst2::AEffect& effect = ProductFuzz::Vst2Instance();
    const int32_t index = size > 0 ? data[0] & 1 : 0;
    const std::vector<uint8_t> before = ProductFuzz::Vst2Chunk(effect, index);
    BRV_FUZZ_CHECK(!before.empty());
    std::vector<uint8_t> chunk(data + (size > 0 ? 1 : 0), data + size);
    const intptr_t taken = effect.dispatcher(&effect, YVst2::effSetChunk, index, static_cast<intptr_t>(chunk.size()),
                                             chunk.empty() ? nullptr : chunk.data(), 0.0f);
    BRV_FUZZ_CHECK(taken == 0 || taken == 1);
    ProductFuzz::Vst2Process(effect, 256);
    if (taken == 0)
    {
        BRV_FUZZ_CHECK(ProductFuzz::Vst2Chunk(effect, index) == before);
        return 0;
    }
    std::vector<uint8_t> applied = ProductFuzz::Vst2Chunk(effect, index);
    BRV_FUZZ_CHECK(!applied.empty());
    BRV_FUZZ_CHECK(effect.dispatcher(&effect, YVst2::effSetChunk, index, static_cast<intptr_t>(applied.size()),
                                     applied.data(), 0.0f) == 1);
    return 0;
}
