#pragma once

// The modular plug-in's blocks longer than its column buffers, run in parts that fit them; for
// the modular plug-in's block roads only.

#include "plugins/modular/YAudioPluginModular.h"
#include "plugins/modular/YAudioPluginModularRoute.h"

#include "plugin/engine/YChannelTable.h"

#include <utility>

template <typename Part>
inline void YAudioPluginModular::RunInParts(float** inputs, float** outputs, int32_t frames, Part&& part)
{
    // A block longer than the column buffers runs in parts that fit them; a plan in force that
    // runs no processor has nothing to fit. The plan, not the child list, is asked: the list
    // changes while blocks run (a chain edit aside), the plan only at a block's start.
    const int32_t length = m_plan && m_plan->anyProcessor ? m_columnLength : 0;
    // A block the buffers hold, the usual one, is the one part, without the parts' road.
    if (length <= 0 || frames <= length)
    {
        part(inputs, outputs, frames);
        return;
    }
    YChannelTable::RunInParts(inputs, outputs, frames, length, m_inputBusCount * m_busStride,
                              m_outputBusCount * m_busStride, std::forward<Part>(part));
}
