#pragma once

// The modular plug-in's blocks longer than its column buffers, run in parts that fit them; for
// the modular plug-in's block roads only.

#include "plugins/modular/YAudioPluginModular.h"

#include "plugin/engine/YChannelTable.h"

#include <utility>

template <typename Part>
inline void YAudioPluginModular::RunInParts(float** inputs, float** outputs, int32_t frames, Part&& part)
{
    // A block longer than the column buffers runs in parts that fit them; without children there
    // is nothing to fit.
    const int32_t length = m_children.empty() ? 0 : m_columnLength;
    YChannelTable::RunInParts(inputs, outputs, frames, length, m_inputBusCount * m_busStride,
                              m_outputBusCount * m_busStride, std::forward<Part>(part));
}
