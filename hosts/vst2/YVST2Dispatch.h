#pragma once

#include "platform/vst2/YVst2Abi.h"

#include <cstdint>

class YAudioPluginVSTAdapter;

/// Creates one VST2 instance: the product plug-in and its adapter; null when creation failed
/// (the user has been shown why). Never throws. Main thread.
YAudioPluginVSTAdapter* YVST2DispatchCreateInstance(const char* productName, const char* category, int32_t uniqueId,
                                                    YVst2::HostCallback host);
