#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <semaphore>

/// Where a host thread's long change of the plug-in (a state load, a set-up, an undo document)
/// meets the blocks of the top plug-in. Before it takes the processing lock the change asks the
/// blocks to fade out and waits until one has (`Quiet`): from then on the blocks' output is
/// silence, whether they are processed (the chain goes on hearing its input) or find the lock
/// held, so no block passes the dry signal while the change runs. When the last change ends
/// (`Open`), the blocks hold the silence for the frames the change asks (the latency of delays it
/// cleared, which hold nothing yet) and fade back in. The changes of several threads nest.
///
/// The block's side (`IsShaping`, `NoteBlockEnd`) is two relaxed loads while nothing is asked,
/// never waits and never calls the heap; a host thread waits on what the blocks signal, bounded by
/// the steady clock, never spinning.
class YBlockHandOver
{
public:
    /// The fade's length each way, in host frames at 48 kHz (scaled by the rate given).
    static constexpr double kFadeSeconds = 0.0025;
    /// The longest a host thread waits for the blocks.
    static constexpr std::chrono::milliseconds kLongestWait{50};

    YBlockHandOver() noexcept = default;
    YBlockHandOver(const YBlockHandOver&) = delete;
    YBlockHandOver& operator=(const YBlockHandOver&) = delete;

    /// Host thread: counts a change in and, while blocks run (flowing), waits until they are
    /// silent. Without blocks the silence is in force at once.
    void Quiet(bool flowing) noexcept;
    /// Host thread: counts the change out; the last one lets the blocks fade in after holdFrames
    /// more frames of silence (the longest asked by the changes that ran).
    void Open(int32_t holdFrames) noexcept;
    /// Whether a change asked for silence and has not ended. Any thread.
    bool IsQuiet() const noexcept { return m_word.load(std::memory_order_relaxed) != 0; }

    /// Host thread, not the audio thread: waits (bounded) until the block running or next due
    /// has ended.
    void AwaitBlockEnd(uint64_t blocksEnded, const std::atomic<uint64_t>& counter) noexcept;

    /// Audio thread: whether the block's outputs are to be shaped (a change asked for silence, or
    /// the blocks fade in again).
    bool IsShaping() const noexcept
    {
        return m_word.load(std::memory_order_relaxed) != 0 || m_gain < 1.0f || m_silenceBlock;
    }
    /// Audio thread, in a block of the tree that passed its input through (it found a lock held)
    /// when no change asked for silence: its output is silence as well, and the blocks after it
    /// fade in again. For a block that comes back after audio stopped and meets a brief pass that
    /// runs without audio (a host value or an undo step applied at once).
    void SilenceThisBlock() noexcept { m_silenceBlock = true; }
    /// Audio thread, after the top plug-in's block wrote its outputs (buses of channels, the
    /// channel pointers of bus b from b x stride; busy says the block passed its input through):
    /// fades or silences them.
    void Shape(float* const* outputs, int32_t buses, int32_t stride, int32_t channels, int32_t frames,
               double sampleRate, bool busy) noexcept;
    /// Audio thread, at the top plug-in's block end (of frames frames): wakes a host thread
    /// waiting for it.
    void NoteBlockEnd(int32_t frames) noexcept
    {
        if (frames > m_longestBlock.load(std::memory_order_relaxed))
            m_longestBlock.store(frames, std::memory_order_relaxed);
        if (m_waiters.load(std::memory_order_acquire) > 0)
            m_signal.release();
    }

private:
    /// The word: changes running (from bit 8 up) and the blocks' phase (low byte).
    enum Phase : uint32_t
    {
        kOpen = 0,
        kFadingOut = 1,
        kSilent = 2,
    };
    static constexpr uint32_t kChange = 0x100;
    static constexpr uint32_t kPhaseMask = 0xff;
    /// The blocks' silence ahead while they are silent for a change: until it opens.
    static constexpr int32_t kSilentUntilOpen = -1;

    void Signal() noexcept;
    void Wait(std::chrono::steady_clock::time_point until) noexcept;

    std::atomic<uint32_t> m_word{0};
    /// Frames of silence the blocks hold after the last change ended; the longest asked wins.
    std::atomic<int32_t> m_hold{0};
    std::atomic<int32_t> m_waiters{0};
    /// Written by the blocks, read by a change that asks for silence: the frames of silence the
    /// blocks still hold after the last one (or kSilentUntilOpen), and the longest block seen.
    std::atomic<int32_t> m_silentAhead{0};
    std::atomic<int32_t> m_longestBlock{0};
    std::counting_semaphore<1 << 20> m_signal{0};
    /// The blocks' own: the output gain reached, the frames of silence still held, and whether
    /// the block running is to be silent (SilenceThisBlock).
    float m_gain = 1.0f;
    int32_t m_holding = 0;
    bool m_silenceBlock = false;
};
