// The compressor rig in a library of its own, loaded by the tests at run time as a host loads the
// plug-in: its thread-local data, if it had any, would be allocated per thread on first use.

#include "tests/dsp/detail/YCompressorRig.h"

extern "C"
{
__attribute__((visibility("default"))) void* BrvTestCompressorCreate(int32_t maxBlock)
{
    return new YCompressorRig(maxBlock);
}

__attribute__((visibility("default"))) const float* BrvTestCompressorBlock(void* rig, int32_t n)
{
    YCompressorRig& r = *static_cast<YCompressorRig*>(rig);
    r.Block(n);
    return r.outputs[1].data();
}

__attribute__((visibility("default"))) void BrvTestCompressorDestroy(void* rig)
{
    delete static_cast<YCompressorRig*>(rig);
}
}
