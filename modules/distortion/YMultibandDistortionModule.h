#pragma once

#include "plugin/YPluginCreationRecord.h"
#include "plugins/multiband/YAudioPluginMB.h"

#include <cstdint>

/// The multiband form of the distortion ("SaturatorMB"): six distortion band modules behind the
/// multiband split. Its bands take the in-multiband variant of the distortion (clip switches and
/// compander, no level display) from this plug-in's name.
class YMultibandDistortionModule : public YAudioPluginMB
{
public:
    explicit YMultibandDistortionModule(const YPluginCreationRecord& record);

    /// The registry's factory: a module with sections of its own.
    static YAudioPlugin* Create(const YPluginCreationRecord& record);

    /// Appends count distortion band modules, created with this module's creation record.
    void CreateBandModule(int32_t count);

private:
    YPluginCreationRecord m_record;
};
