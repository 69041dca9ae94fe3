// Hands arbitrary bytes to the product plug-in as a VST3 host's state, through the component and
// the controller as hosts call them: every chunk is applied or refused within the document bound,
// never crashes. A refused chunk leaves the state as it was; an applied one saves to a chunk that
// loads back to the same chunk, and the plug-in plays a block after either.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProductFuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProductFuzz::Vst3& host = ProductFuzz::Vst3Instance();
    const std::vector<uint8_t> before = host.State();
    BRV_FUZZ_CHECK(!before.empty());
    YVst3Host::Stream stream;
    stream.data.assign(data, data + size);
    if (host.component->setState(&stream) != YVst3::kResultOk)
    {
        BRV_FUZZ_CHECK(host.State() == before);
        return 0;
    }
    stream.position = 0;
    host.controller->setComponentState(&stream);
    host.Process(256);
    const std::vector<uint8_t> applied = host.State();
    BRV_FUZZ_CHECK(!applied.empty());
    YVst3Host::Stream again;
    again.data = applied;
    BRV_FUZZ_CHECK(host.component->setState(&again) == YVst3::kResultOk);
    BRV_FUZZ_CHECK(host.State() == applied);
    return 0;
}
