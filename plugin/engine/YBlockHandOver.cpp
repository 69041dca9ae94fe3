#include "plugin/engine/YBlockHandOver.h"

#include <algorithm>
#include <utility>

void YBlockHandOver::Quiet(bool flowing) noexcept
{
    uint32_t word = m_word.load(std::memory_order_relaxed);
    // The first change asks the hold anew: a hold no block took (no audio, or none shaped since) is
    // gone. One that silent blocks have yet to take is the previous change's, still owed.
    if (word < kChange && (!flowing || m_silentAhead.load() == 0))
        m_hold.store(0);
    uint32_t next = 0;
    for (;;)
    {
        const uint32_t phase = word & kPhaseMask;
        // Without blocks there is nothing to fade: the silence holds for the next one.
        next = (word & ~kPhaseMask) + kChange + (phase == kSilent || !flowing ? kSilent : kFadingOut);
        if (m_word.compare_exchange_weak(word, next))
            break;
    }
    if (!flowing || (next & kPhaseMask) == kSilent)
        return;
    // A change that comes while the blocks hold the silence of the previous one (the settings
    // menu's two set-ups) has nothing to fade: the silence stays in force at once. It does when
    // any block that read the open phase before the fade was asked (at most the one running)
    // holds silence for its whole length: the hold it still has, or the one it has yet to take,
    // covers the longest block seen. Every later block reads the fade, from silence.
    const int32_t published = m_silentAhead.load();
    const int32_t pending = m_hold.load();
    const int32_t ahead = published == kSilentUntilOpen ? pending : (published > 0 ? std::max(published, pending) : 0);
    if (ahead > 0 && ahead >= m_longestBlock.load(std::memory_order_relaxed))
    {
        word = next;
        while ((word & kPhaseMask) == kFadingOut && !m_word.compare_exchange_weak(word, (word & ~kPhaseMask) | kSilent))
        {
        }
        return;
    }
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    m_waiters.fetch_add(1, std::memory_order_acq_rel);
    while ((m_word.load(std::memory_order_acquire) & kPhaseMask) != kSilent && std::chrono::steady_clock::now() < until)
        Wait(until);
    m_waiters.fetch_sub(1, std::memory_order_acq_rel);
    // Blocks that stopped halfway leave the silence in force for the next one.
    word = m_word.load(std::memory_order_relaxed);
    while ((word & kPhaseMask) == kFadingOut &&
           !m_word.compare_exchange_weak(word, (word & ~kPhaseMask) | kSilent, std::memory_order_acq_rel,
                                         std::memory_order_relaxed))
    {
    }
}

void YBlockHandOver::Open(int32_t holdFrames) noexcept
{
    int32_t hold = m_hold.load(std::memory_order_relaxed);
    while (holdFrames > hold && !m_hold.compare_exchange_weak(hold, holdFrames, std::memory_order_relaxed))
    {
    }
    uint32_t word = m_word.load(std::memory_order_relaxed);
    for (;;)
    {
        if (word < kChange)
            return;
        const uint32_t changes = (word >> 8) - 1;
        const uint32_t next = changes == 0 ? kOpen : (word - kChange);
        if (m_word.compare_exchange_weak(word, next, std::memory_order_acq_rel, std::memory_order_relaxed))
            return;
    }
}

void YBlockHandOver::AwaitBlockEnd(uint64_t blocksEnded, const std::atomic<uint64_t>& counter) noexcept
{
    constexpr std::chrono::milliseconds kBlockEndWait{20};
    const auto until = std::chrono::steady_clock::now() + kBlockEndWait;
    m_waiters.fetch_add(1, std::memory_order_acq_rel);
    while (counter.load(std::memory_order_acquire) == blocksEnded && std::chrono::steady_clock::now() < until)
        Wait(until);
    m_waiters.fetch_sub(1, std::memory_order_acq_rel);
}

void YBlockHandOver::Wait(std::chrono::steady_clock::time_point until) noexcept
{
    // A block's signal may have been meant for another waiter: the caller looks again.
    (void)m_signal.try_acquire_until(until);
}

void YBlockHandOver::Signal() noexcept
{
    if (m_waiters.load(std::memory_order_acquire) > 0)
        m_signal.release();
}

void YBlockHandOver::Shape(float* const* outputs, int32_t buses, int32_t stride, int32_t channels, int32_t frames,
                           double sampleRate, bool busy) noexcept
{
    const auto channel = [&](int32_t k) { return outputs[static_cast<std::ptrdiff_t>(k / channels) * stride + k % channels]; };
    const int32_t count = buses * channels;
    // In one order with the changes' requests (Quiet): a block that reads the open phase leaves
    // the silence it holds where a change will find it.
    const uint32_t word = m_word.load();
    const uint32_t phase = word & kPhaseMask;

    const float step = 1.0f / std::max(1.0f, static_cast<float>(kFadeSeconds * sampleRate));
    const auto silence = [&](int32_t from, int32_t to) {
        for (int32_t k = 0; k < count; ++k)
            if (float* const out = channel(k))
                std::fill(out + from, out + to, 0.0f);
    };
    // The gain moves by step per frame towards target from the frame given; returns the gain reached.
    const auto ramp = [&](int32_t from, float target) {
        float gain = m_gain;
        for (int32_t k = 0; k < count; ++k)
        {
            float* const out = channel(k);
            if (out == nullptr)
                continue;
            gain = m_gain;
            for (int32_t i = from; i < frames; ++i)
            {
                gain = target > gain ? std::min(target, gain + step) : std::max(target, gain - step);
                out[i] *= gain;
            }
        }
        return gain;
    };
    if (phase == kSilent || (phase == kFadingOut && busy) || std::exchange(m_silenceBlock, false))
    {
        // A block that found the change's lock before it faded out, or a brief pass's lock after
        // audio stopped, steps to silence rather than to its dry input.
        silence(0, frames);
        m_gain = 0.0f;
    }
    else if (phase == kFadingOut)
        m_gain = ramp(0, 0.0f);
    else if (busy && (m_gain < 1.0f || m_holding > 0 || m_hold.load() > 0))
    {
        // A block that found the lock of a change that ended while it ran passed its input
        // through: it stays silent, and the hold and the fade-in (from silence, as the block
        // left it) start with the next block the chain processes.
        silence(0, frames);
        m_gain = 0.0f;
    }
    else
    {
        // The hold the last change asked, taken by the first open block after it; what is left of
        // a hold that a change cut short still holds.
        m_holding = std::max(m_holding, m_hold.exchange(0));
        const int32_t held = std::min(frames, m_holding);
        m_holding -= held;
        silence(0, held);
        m_gain = ramp(held, 1.0f);
    }
    // Silent frames the next blocks hold while the phase stays open (none once the hold ended:
    // the gain rises from there); silent blocks hold until the change opens, then its hold.
    m_silentAhead.store(phase == kOpen ? m_holding : (m_gain <= 0.0f ? kSilentUntilOpen : 0));
    if (phase == kFadingOut && m_gain <= 0.0f)
    {
        uint32_t expected = word;
        while ((expected & kPhaseMask) == kFadingOut &&
               !m_word.compare_exchange_weak(expected, (expected & ~kPhaseMask) | kSilent, std::memory_order_acq_rel,
                                             std::memory_order_relaxed))
        {
        }
        Signal();
    }
}
