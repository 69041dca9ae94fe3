// The library's VST3 exports; compiled into the VST3 library only (see cmake/BrvHostLibraries.cmake).

#include "foundation/core/YCatchAll.h"
#include "hosts/vst3/YVST3Factory.h"

extern "C" __attribute__((visibility("default"))) YVst3::IPluginFactory* GetPluginFactory()
{
    return YCatchAll::Run("GetPluginFactory", static_cast<YVst3::IPluginFactory*>(nullptr),
                          [] { return static_cast<YVst3::IPluginFactory*>(YVST3Factory::Get()); });
}

extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void*)
{
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ModuleExit()
{
    return true;
}
