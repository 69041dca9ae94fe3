#pragma once

#include "hosts/aax/YAAXDispatch.h"
#include "platform/aax/YAaxAbi.h"

#include <cstdint>

/// The effect description an AAX host registers: one effect "Brenvatica" with a component per
/// stem configuration the plug-in supports, each rendering through `YAAXProcessCallback`, and
/// the two creation procedures (effect parameters, editor). Main thread.
class YAAXDescription
{
public:
    /// The description routine of registration: -20004 when the host gives no effect descriptor.
    static YAax::Result DescribeCollection(YAax::ICollection* collection);
    /// Fills one effect description from a temporary plug-in's information.
    static void DescribeEffect(YAax::IEffectDescriptor* effect);
    /// Fills one effect description for a plug-in of the given information.
    static void DescribeEffect(YAax::IEffectDescriptor* effect, const YAAXPluginInfo& info);
    /// Registers one component: n inputs, m outputs, type id offset k; skipped silently when the
    /// host gives no component descriptor.
    static void AddStemComponent(YAax::IEffectDescriptor* effect, const YAAXPluginInfo& info, int32_t inputs,
                                 int32_t outputs, int32_t offset, bool ambisonic);
    /// The stem format of a channel count (ordinary or ambisonic), kStemFormatNone when there is none.
    static uint32_t StemFormat(int32_t channels, bool ambisonic) noexcept;

    /// The creation procedures handed to the host.
    static YAax::IEffectParameters* CreateEffectParameters();
    static YAax::IEffectGUI* CreateEffectGUI();
};
