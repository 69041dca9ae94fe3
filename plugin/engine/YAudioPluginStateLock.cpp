#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "platform/primitives/YVec.h"

namespace
{

/// Counts a caller in on the event lock and, unless the tree runs without locks, holds it when it
/// is free. The lock keeps the scheduled automation and MIDI, which a record's block does not read:
/// while another thread schedules, the block runs without it and what is scheduled waits for the
/// plug-in's own next block.
class EventLockUse
{
public:
    EventLockUse(YLock& lock, std::atomic<int32_t>& users, bool take) : m_lock(nullptr), m_users(users)
    {
        m_users.fetch_add(1);
        if (take && lock.Lock(false))
            m_lock = &lock;
    }
    ~EventLockUse()
    {
        if (m_lock)
            m_lock->Unlock();
        m_users.fetch_sub(1);
    }
    EventLockUse(const EventLockUse&) = delete;
    EventLockUse& operator=(const EventLockUse&) = delete;

private:
    YLock* m_lock;
    std::atomic<int32_t>& m_users;
};

} // namespace

int32_t YAudioPlugin::ProcessVoiceLocked(double value, void* record, float** inputs, float** outputs, int32_t frames,
                                         bool ownBuffers, bool lockEvents) noexcept
{
    // A failed block is counted like a failed sub-block, so a parent knows the outputs were left
    // unwritten; it still answers 0.
    constexpr int32_t kFailed = -1;
    const int32_t result = YCatchAll::Run("YAudioPlugin::ProcessVoiceLocked", kFailed, [&]() -> int32_t {
        const auto run = [&](bool takeEventLock) -> int32_t {
            if (!lockEvents)
                return ProcessVoice(value, record, inputs, outputs, frames, ownBuffers);
            const EventLockUse events(m_eventLock, m_eventLockUsers, takeEventLock);
            return ProcessVoice(value, record, inputs, outputs, frames, ownBuffers);
        };
        if (GetSharedSettings().withoutProcessingLock)
            return run(false);
        // A set-up or a list rebuild holds the processing lock for long: the record's block is
        // silent rather than late.
        const YTryLock processing(m_processingLock);
        if (!processing.Held())
        {
            if (outputs)
                for (int32_t b = 0; b < m_outputBusCount; ++b)
                    for (int32_t c = 0; c < m_processedChannelCount; ++c)
                        if (float* channel = outputs[static_cast<std::ptrdiff_t>(b) * m_busStride + c])
                            YVec::Zero(channel, frames);
            return 0;
        }
        return run(true);
    });
    if (result != kFailed)
        return result;
    ++m_failedSubBlocks;
    return 0;
}
