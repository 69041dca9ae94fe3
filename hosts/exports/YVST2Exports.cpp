// The library's VST2 exports; compiled into the VST2 library only (see cmake/BrvHostLibraries.cmake).

#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVST2Dispatch.h"

namespace
{

constexpr int32_t kProductId = ('B' << 24) | ('v' << 16) | ('c' << 8) | 'a';

} // namespace

extern "C" __attribute__((visibility("default"))) YVst2::AEffect* VSTPluginMain(YVst2::HostCallback host)
{
    if (!host || host(nullptr, YVst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    YAudioPluginVSTAdapter* const adapter = YVST2DispatchCreateInstance("Brenvatica", "Dynamics", kProductId, host);
    return adapter ? adapter->GetEffect() : nullptr;
}

// The older names of the same entry.
extern "C" __attribute__((visibility("default"))) YVst2::AEffect* VSTPluginMainAlias(YVst2::HostCallback host) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
extern "C" __attribute__((visibility("default"))) YVst2::AEffect* MAIN(YVst2::HostCallback host)
    __attribute__((alias("VSTPluginMain")));
