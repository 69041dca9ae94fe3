// The library's AAX exports; compiled into the AAX library only (see cmake/BrvHostLibraries.cmake).

#include "hosts/aax/YAAXDescription.h"
#include "platform/aax/YAaxAbi.h"

// Answers the AAX host's C entry points. Start-up, shutdown and component registration only report
// success, plug-in registration passes the host's collection on to YAAXDescription, and the class
// factory hands out the creation functions as untyped pointers. No state is kept between calls
// here.
#define BRV_EXPORT extern "C" __attribute__((visibility("default")))

BRV_EXPORT YAax::Result ACFStartup(void*)
{
    return YAax::kSuccess;
}

BRV_EXPORT YAax::Result ACFShutdown(void*)
{
    return YAax::kSuccess;
}

BRV_EXPORT YAax::Result ACFCanUnloadNow(void*)
{
    return YAax::LiveObjectCount() == 0 ? YAax::kSuccess : YAax::kObjectsAlive;
}

BRV_EXPORT YAax::Result ACFGetSDKVersion(uint64_t* version)
{
    if (!version)
        return YAax::kNullObject;
    *version = YAax::kInterfaceVersion;
    return YAax::kSuccess;
}

BRV_EXPORT YAax::Result ACFRegisterPlugin(YAax::ICollection* collection)
{
    return YAax::AAXRegisterPlugin(collection, &YAAXDescription::DescribeCollection);
}

BRV_EXPORT YAax::Result ACFRegisterComponent(void*)
{
    return YAax::kSuccess;
}

BRV_EXPORT YAax::Result ACFGetClassFactory(uint32_t procId, void** proc)
{
    if (!proc)
        return YAax::kNullObject;
    *proc = nullptr;
    // The cleared output doubles as the result: an id that matches neither branch leaves it null,
    // and the return below then answers kNullObject.
    if (procId == YAax::kProcCreateEffectParameters)
        *proc = reinterpret_cast<void*>(&YAAXDescription::CreateEffectParameters);
    else if (procId == YAax::kProcCreateEffectGUI)
        *proc = reinterpret_cast<void*>(&YAAXDescription::CreateEffectGUI);
    return *proc ? YAax::kSuccess : YAax::kNullObject;
}
