#pragma once

// The modular plug-in's blocks longer than its column buffers, run in parts that fit them; for
// the modular plug-in's block roads only.

#include "plugins/modular/YAudioPluginModular.h"

#include <algorithm>

template <typename Part>
inline void YAudioPluginModular::RunInParts(float** inputs, float** outputs, int32_t frames, Part&& part)
{
    if (m_columnLength <= 0 || frames <= m_columnLength || m_children.empty())
    {
        part(inputs, outputs, frames);
        return;
    }
    // Longer than the column buffers: the block runs in parts that fit them.
    constexpr int32_t kMaxPointers = 256;
    const int32_t inputCount = inputs ? std::min(m_inputBusCount * m_busStride, kMaxPointers) : 0;
    const int32_t outputCount = std::min(m_outputBusCount * m_busStride, kMaxPointers);
    float* partInputs[kMaxPointers];
    float* partOutputs[kMaxPointers];
    for (int32_t done = 0; done < frames; done += m_columnLength)
    {
        for (int32_t i = 0; i < inputCount; ++i)
            partInputs[i] = inputs[i] ? inputs[i] + done : nullptr;
        for (int32_t i = 0; i < outputCount; ++i)
            partOutputs[i] = outputs[i] ? outputs[i] + done : nullptr;
        if (!part(inputs ? partInputs : nullptr, partOutputs, std::min(m_columnLength, frames - done)))
            return;
    }
}
