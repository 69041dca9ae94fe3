#pragma once

#include "platform/aax/YAaxAbi.h"

#include <cstdint>

/// What the effect description needs to know of the plug-in; a caller-owned record of 20 bytes.
struct YAAXPluginInfo
{
    int32_t inputBusCount;   ///< 1, or 2 with a side-chain input
    int32_t outputBusCount;
    int32_t minimumChannelCount;
    int32_t maximumChannelCount;
    uint8_t acceptsMIDIInput;   ///< 0 or 1
    uint8_t producesMIDIOutput; ///< 0 or 1
    uint8_t reserved[2];
};
static_assert(sizeof(YAAXPluginInfo) == 20, "the record's layout");

extern "C"
{
    /// Creates one instance: the product plug-in and its adapter, handed out as the adapter's
    /// effect-parameters object; null when creation failed (the user has been shown why). Never
    /// throws. Main thread.
    YAax::IEffectParameters* YAAXDispatchCreateInstance(const char* productName, const char* category);
    /// A new editor object, not yet linked to an instance; null after a failure. Main thread.
    YAax::IEffectGUI* YAAXDispatchCreateGUI(const char* productName);
    /// Fills the record from a temporary plug-in (initialised, read, released). Failures reach
    /// the caller. Main thread.
    void YAAXDispatchGetPluginInformation(const char* productName, const char* category, YAAXPluginInfo* info);
    /// The render callback of every component (its body is the adapter's Process per instance).
    /// Audio thread.
    void YAAXProcessCallback(YAax::RenderContext const* first, YAax::RenderContext const* end);
}
