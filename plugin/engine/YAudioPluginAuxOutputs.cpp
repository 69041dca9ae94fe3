#include "plugin/YAudioPlugin.h"

#include "foundation/core/YTryLock.h"
#include "platform/primitives/YVec.h"

#include <algorithm>

int32_t YAudioPlugin::GetAuxChannelCount() const noexcept
{
    if (!m_producesAuxOutputs)
        return 0;
    return std::max(0, std::min(m_config.twoCounts[1], m_activeChannelCount));
}

void YAudioPlugin::PrepareAuxBuffers(int32_t frames)
{
    const int32_t channels = GetAuxChannelCount();
    if (static_cast<int32_t>(m_auxBuffers.size()) != channels)
    {
        m_auxBuffers.resize(static_cast<std::size_t>(channels));
        m_auxPointers.resize(static_cast<std::size_t>(channels));
    }
    for (int32_t c = 0; c < channels; ++c)
    {
        YFloatArray& buffer = m_auxBuffers[static_cast<std::size_t>(c)];
        // Growing keeps what the buffer holds; the new samples read as zero.
        if (buffer.Count() < frames)
            buffer.SetCount(frames);
        m_auxPointers[static_cast<std::size_t>(c)] = buffer.Data();
    }
}

void YAudioPlugin::CopyAuxSignals(float** signals, int32_t frames, int32_t channels) noexcept
{
    const int32_t count = std::min({m_config.twoCounts[1], channels, static_cast<int32_t>(m_auxBuffers.size())});
    for (int32_t c = 0; c < count; ++c)
    {
        YFloatArray& buffer = m_auxBuffers[static_cast<std::size_t>(c)];
        if (buffer.Count() < frames)
            break;
        const float* signal = signals ? signals[c] : nullptr;
        if (!signal)
            YVec::Zero(buffer.Data(), frames);
        else if (signal != buffer.Data())
            YVec::Copy(signal, buffer.Data(), frames);
    }
}

void YAudioPlugin::SendDetectorSignals(float** signals, int32_t frames, int32_t channels)
{
    // A holder publishes a module's level meter only for a module that reports a level, so the
    // others' reports have no reader. The flag is read every block: once a module sets it, its
    // next block reports.
    if (!m_parent || !m_reportsLevel)
        return;
    // The editor holds the GUI lock while it shows the detector; a busy editor misses a block.
    const YTryLock gui(m_guiLock);
    if (gui.Held())
        m_parent->ReceiveChildLevel(*this, signals, frames, channels);
}
