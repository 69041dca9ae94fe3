#pragma once

#include "foundation/containers/YFloatArray.h"

#include <cstdint>
#include <vector>

/// One of the 16 send channels of a plug-in tree: processors copy or add their output into it,
/// and the analysis displays read it through the tree's analyzer tap of the same number.
struct YSendChannel
{
    int32_t frameCount = 0;
    int32_t channelCount = 0;
    /// Per channel one buffer; set-up sizes them, so blocks never grow them.
    std::vector<YFloatArray> buffers;

    /// Starts the channel for a block of frames x channels and answers true (the writer
    /// overwrites), or answers false when it still holds a longer block of as many channels (the
    /// writer adds). Audio thread; allocates only for a block longer than set-up prepared.
    bool Configure(int32_t frames, int32_t channels)
    {
        if (frameCount > frames && channelCount == channels)
            return false;
        frameCount = frames;
        if (static_cast<int32_t>(buffers.size()) < channels)
            buffers.resize(static_cast<std::size_t>(channels));
        for (int32_t c = 0; c < channels; ++c)
            if (buffers[static_cast<std::size_t>(c)].Count() < frames)
                buffers[static_cast<std::size_t>(c)].SetCount(frames);
        channelCount = channels;
        return true;
    }
    /// Prepares room for blocks of frames x channels. Main thread.
    void Reserve(int32_t frames, int32_t channels)
    {
        if (static_cast<int32_t>(buffers.size()) < channels)
            buffers.resize(static_cast<std::size_t>(channels));
        for (YFloatArray& buffer : buffers)
            if (buffer.Count() < frames)
                buffer.SetCount(frames);
    }
};
