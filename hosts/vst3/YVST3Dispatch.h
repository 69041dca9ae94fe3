#pragma once

#include "platform/vst3/YVst3Abi.h"

/// Creates one VST3 instance: the product plug-in and its adapter, handed out as the adapter's
/// audio processor with the reference of creation; null when creation failed (the user has been
/// shown why). Never throws. Main thread.
YVst3::IAudioProcessor* YVST3DispatchCreateInstance(void* unused, const char* productName, const char* category);
