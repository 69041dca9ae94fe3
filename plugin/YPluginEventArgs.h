#pragma once

#include "runtime/events/YEventArgs.h"

#include <cstdint>

class YAudioPluginBase;

/// The argument of a plug-in's own events: the plug-in that raised it and a number whose meaning
/// the event gives (for the latency event a non-zero value asks for a quarter-second delay before
/// the latency is checked again; for the MIDI controller event the channel in the high byte and
/// the controller value in the low byte).
struct YPluginEventArgs : YEventArgs
{
    YAudioPluginBase* plugin = nullptr;
    int64_t value = 0;
};

/// The argument of the parameter-changed event: the host index and the normalised value.
struct YParameterChangedArgs : YEventArgs
{
    int32_t index = 0;
    double value = 0.0;
};
