/*
 * Holds each level's frame, filter states and accumulators, and tells listeners of new frames.
 * Channel and listener each keep a pointer to the other, so links are made and cut on both sides
 * together under the channel's lock.
 */
#include "analyzers/spectrum/YSpectrumChannel.h"

#include "analyzers/spectrum/YSpectrumListener.h"
#include "foundation/core/YScopedLock.h"

#include <cstring>

namespace
{

template <typename T, int N> bool RemoveItem(YSmallArray<T*, N>& items, T* item)
{
    for (int32_t i = 0; i < items.Count(); ++i)
        if (items[i] == item)
        {
            for (int32_t j = i + 1; j < items.Count(); ++j)
                items[j - 1] = items[j];
            // The last item now stands twice, or was the one removed; a count of -1 shortens the
            // list by it.
            items.Append(-1, nullptr);
            return true;
        }
    return false;
}

} // namespace

YSpectrumChannel::YSpectrumChannel() = default;

YSpectrumChannel::~YSpectrumChannel()
{
    // Each removal shortens the list and also clears the listener's pointer to this channel, which
    // would otherwise outlive it.
    while (m_listeners.Count() > 0)
        RemoveListener(m_listeners[m_listeners.Count() - 1]);
}

void YSpectrumChannel::SetUpLevel(int32_t level, int32_t frames, int32_t fftSize, double frameRate)
{
    YScopedLock lock(m_lock);
    YSpectrumLevel& l = m_levels[level];
    l.frame.SetCount(fftSize);
    std::memset(static_cast<void*>(l.frame.Data()), 0, sizeof(float) * static_cast<size_t>(fftSize));
    l.fill = 0;
    // Old filter memory would otherwise leak into the new stream.
    for (YBiquadState& state : l.halfBandState)
        state = YBiquadState();
    for (auto& accumulator : m_accumulators[level])
        if (accumulator)
            accumulator->Configure(frames, fftSize, frameRate);
    if (level == 0)
        m_frameCount = 0;
}

void YSpectrumChannel::ReleaseLevel(int32_t level)
{
    YScopedLock lock(m_lock);
    m_levels[level].frame.Clear();
    m_levels[level].fill = 0;
    for (auto& accumulator : m_accumulators[level])
        accumulator.reset();
}

void YSpectrumChannel::AddListener(YSpectrumListener* listener)
{
    if (!listener)
        return;
    YScopedLock lock(m_lock);
    // A listener already present is not added again, so one removal cuts the link.
    for (YSpectrumListener* l : m_listeners)
        if (l == listener)
            return;
    m_listeners.Add(listener);
    listener->m_channels.Add(this);
}

void YSpectrumChannel::RemoveListener(YSpectrumListener* listener)
{
    YScopedLock lock(m_lock);
    if (RemoveItem(m_listeners, listener))
        RemoveItem(listener->m_channels, this);
}

void YSpectrumChannel::NotifyListeners()
{
    // Takes no lock itself; ProcessFrame calls it with the channel's lock held, so OnFrame runs
    // inside it.
    for (int32_t i = 0; i < m_listeners.Count(); ++i)
        m_listeners[i]->OnFrame(*this);
}
