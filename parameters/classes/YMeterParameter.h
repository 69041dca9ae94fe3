#pragma once

#include "parameters/classes/YParameterDouble.h"

#include <atomic>
#include <cstdint>
#include <limits>

/// A meter: a real-valued parameter that the audio thread writes through the meter updates
/// (`YMeterUpdates.h`) and that every other reader reads as any parameter. The audio thread posts
/// no GUI update: a write only marks the meter moved (one atomic store), and the reader's side,
/// the interface's timer, posts the GUI update of a marked meter (`PostIfMoved`), which reaches
/// the GUI-update event's handlers as every parameter's does.
class YMeterParameter : public YParameterDouble
{
public:
    using YParameterDouble::YParameterDouble;

    /// Marks the meter moved. Audio thread; never allocates, never waits.
    void MarkMoved() noexcept { m_moved.store(1, std::memory_order_release); }
    /// Names the byte and bit that tell the meter's writer the meter has a reader besides the
    /// editor (its holder's: the holder then keeps the meter moving while no editor is open).
    /// Set-up; the byte outlives the meter.
    void SetReadMark(std::atomic<uint8_t>* mark, uint8_t bit) noexcept
    {
        m_readMark = mark;
        m_readBit = bit;
    }
    /// Tells the writer that something other than the editor reads the meter (a link that reaches
    /// it, the host's parameter list); it stays told. Any thread; never allocates, never waits.
    void MarkRead() noexcept
    {
        if (m_readMark != nullptr)
            m_readMark->fetch_or(m_readBit, std::memory_order_relaxed);
    }
    /// When the meter moved since the last call: clears the mark and posts its GUI update
    /// (`PostGuiUpdate`); true then. Timer thread.
    bool PostIfMoved();

    /// The amplitude 10^(level / 20) of the decibel level the meter last wrote, which lets a
    /// decibel update see that a peak falls short of the fallen level without its logarithm: the
    /// level it belongs to (not a number: none yet), the amplitude, and the falls taken since it
    /// was last computed whole. Audio thread only.
    struct FallMirror
    {
        double level = std::numeric_limits<double>::quiet_NaN();
        double amplitude = 0.0;
        int32_t steps = 0;
        /// 10^(-frames x fall / 20) for the frame count and fall last asked.
        int32_t frames = -1;
        double fall = 0.0;
        double factor = 1.0;
    };
    FallMirror& Mirror() noexcept { return m_mirror; }

private:
    std::atomic<uint8_t> m_moved{0};
    std::atomic<uint8_t>* m_readMark = nullptr;
    uint8_t m_readBit = 0;
    FallMirror m_mirror;
};
