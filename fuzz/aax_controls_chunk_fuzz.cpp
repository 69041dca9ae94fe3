// Hands arbitrary bytes to the AAX effect-parameters base as the host's "Complete Controls State"
// chunk: every input is applied or refused, never read past the record, and every value applied
// stays inside 0..1; what was applied saves to a chunk that loads back to the same values.
#include "platform/aax/YAaxEffectParameters.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

class FuzzEffect final : public YAax::AAX_CEffectParameters
{
public:
    FuzzEffect()
    {
        for (const char* id : {"MasterBypassID", "0", "1", "17"})
            AddParameter(std::make_unique<YAax::AAX_CParameter>(id, id, 0.0, YAax::ParameterValueType::Float,
                                                                YAax::Taper::Linear(0.0, 1.0), nullptr, true));
    }
    std::vector<double> Values()
    {
        std::vector<double> values;
        for (const char* id : {"MasterBypassID", "0", "1", "17"})
        {
            double v = -1.0;
            GetParameterNormalizedValue(id, &v);
            if (!(v >= 0.0 && v <= 1.0))
                std::abort();
            values.push_back(v);
        }
        return values;
    }
};

/// A record holding exactly size data bytes, on the heap so an overrun is seen.
std::unique_ptr<uint8_t[]> Record(const uint8_t* data, std::size_t size)
{
    auto record = std::make_unique<uint8_t[]>(static_cast<std::size_t>(YAax::ChunkRecordBytes(static_cast<int32_t>(size))));
    auto* chunk = reinterpret_cast<YAax::ChunkRecord*>(record.get());
    chunk->size = static_cast<int32_t>(size);
    if (size > 0)
        std::memcpy(chunk->data, data, size);
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    FuzzEffect effect;
    auto record = Record(data, size);
    if (effect.WriteChunk(YAax::AAX_CEffectParameters::kControlsChunkId,
                          reinterpret_cast<YAax::ChunkRecord*>(record.get())) != YAax::kSuccess)
        return 0;
    const std::vector<double> applied = effect.Values();
    uint32_t saved = 0;
    if (effect.GetChunkSize(YAax::AAX_CEffectParameters::kControlsChunkId, &saved) != YAax::kSuccess)
        std::abort();
    std::vector<uint8_t> bytes(saved);
    auto out = Record(bytes.data(), saved);
    auto* chunk = reinterpret_cast<YAax::ChunkRecord*>(out.get());
    if (effect.ReadChunk(YAax::AAX_CEffectParameters::kControlsChunkId, chunk) != YAax::kSuccess)
        std::abort();
    FuzzEffect again;
    if (again.WriteChunk(YAax::AAX_CEffectParameters::kControlsChunkId, chunk) != YAax::kSuccess ||
        again.Values() != applied)
        std::abort();
    return 0;
}
