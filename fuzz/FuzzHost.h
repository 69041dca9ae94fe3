#pragma once

#include "plugin/YAudioPluginInterface.h"

/// The host interface of the plug-in fuzz targets: it accepts every report and records nothing.
class FuzzHost final : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};
