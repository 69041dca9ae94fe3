#pragma once

#include "foundation/containers/YSmallArray.h"

class YSpectrumChannel;

/// What a channel reports its analysed frames to (the sonogram): OnFrame after every frame of
/// the channel's first resolution level, on the thread that analyses, inside the channel's lock.
/// A listener remembers the channels it is registered with and leaves them when destroyed; a
/// channel that goes first leaves its listeners.
class YSpectrumListener
{
public:
    YSpectrumListener() = default;
    virtual ~YSpectrumListener();
    YSpectrumListener(const YSpectrumListener&) = delete;
    YSpectrumListener& operator=(const YSpectrumListener&) = delete;

    /// A level-0 frame of the channel was accumulated.
    virtual void OnFrame(YSpectrumChannel& channel) = 0;

    int32_t ChannelCount() const noexcept { return m_channels.Count(); }

private:
    friend class YSpectrumChannel;
    YSmallArray<YSpectrumChannel*, 2> m_channels;
};
