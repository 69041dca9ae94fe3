// The plug-in core in a library of its own, loaded by the tests at run time as a host loads the
// plug-in: its thread-local data, if it had any on the block road, would be allocated per thread
// on first use.

#include "tests/plugin/detail/YPluginCoreRig.h"

extern "C"
{
__attribute__((visibility("default"))) void* BrvTestPluginCoreCreate(int32_t maxBlock)
{
    return new YPluginCoreRig(maxBlock);
}

__attribute__((visibility("default"))) const float* BrvTestPluginCoreBlock(void* rig)
{
    return static_cast<YPluginCoreRig*>(rig)->Block();
}

__attribute__((visibility("default"))) void BrvTestPluginCoreDestroy(void* rig)
{
    delete static_cast<YPluginCoreRig*>(rig);
}
}
