#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

/// The recent input samples of one processed channel, so that a bypassed plug-in outputs its input
/// delayed by exactly its latency and the bypass crossfade meets the processed signal in time.
///
/// The ring keeps up to its capacity of input history and reads it back the length behind the
/// newest sample, so a latency that moves while audio runs takes a new length in place: the next
/// sample read is the input exactly that many samples back. The set-up reserves the capacity (with
/// room above the latency of the moment); the audio thread only reads, writes and moves the length.
/// A modular plug-in's row alignment delays its columns with the same rings.
struct YBypassRing
{
    std::vector<float> samples; ///< capacity + 1 places: a length equal to the capacity still reads behind the write
    int32_t length = 0;         ///< samples, the plug-in's latency in host samples, 0 <= length <= capacity
    int32_t position = 0;       ///< next write place, 0 <= position < samples.size()
    int32_t places = 0;         ///< samples.size(), kept with the storage (Reserve): every block's feed asks it
    bool silent = false;        ///< the storage holds only zeros (new storage), up to the next SetLength

    /// Sizes the ring for lengths up to capacity, position 0 and length 0: it holds nothing until
    /// a length starts it from silence (SetLength). New storage is zeros, which the first length
    /// finds silent and need not clear; nothing may store into the ring before that length.
    /// Set-up work; allocates.
    void Reserve(int32_t capacity);

    /// Reserve with new storage in every case (a ring built apart from the blocks, so that the
    /// set-up taking it clears nothing). Allocates.
    void ReserveSilent(int32_t capacity);

    /// The longest length the ring holds without allocating.
    int32_t Capacity() const noexcept { return places > 0 ? places - 1 : 0; }

    /// Moves the length to newLength, clamped to [0, capacity]; a ring that had no length starts
    /// from silence, which a silent ring already holds. False when newLength did not fit. Audio
    /// thread; never allocates, never waits.
    bool SetLength(int32_t newLength) noexcept;

    /// Stores x at the position, gives the sample the length behind it and moves on.
    /// Audio thread; never allocates, never waits.
    float Exchange(float x) noexcept
    {
        const int32_t size = places;
        samples[static_cast<std::size_t>(position)] = x;
        int32_t read = position - length;
        if (read < 0)
            read += size;
        if (++position >= size)
            position = 0;
        return samples[static_cast<std::size_t>(read)];
    }

    /// dst = src delayed by the length (the blocks may be the same).
    /// Audio thread; never allocates, never waits.
    void Delay(const float* src, float* dst, int32_t n) noexcept
    {
        for (int32_t i = 0; i < n; ++i)
            dst[i] = Exchange(src[i]);
    }

    /// Goes on from another ring's history: the last length samples that ring stored become this
    /// ring's, so both read the same from here on. Without a ring of the same length (null, or
    /// this one too small for it), the ring starts from silence. Audio thread; never allocates.
    void TakeHistory(const YBypassRing* from) noexcept;

    /// Stores a block without reading, circularly from the position (of a block longer than the
    /// ring only the last samples.size() samples count). Audio thread; never allocates, never waits.
    void Feed(const float* src, int32_t n) noexcept
    {
        // The usual block fits before the ring's end.
        if (FitsBeforeEnd(n))
        {
            std::memcpy(WritePlace(), src, sizeof(float) * static_cast<std::size_t>(n));
            MoveOn(n);
            return;
        }
        FeedAround(src, n);
    }

    /// Whether Feed of n samples stores them from WritePlace on, before the ring's end, and then
    /// only moves on (MoveOn): the usual block, which a caller may store itself.
    bool FitsBeforeEnd(int32_t n) const noexcept
    {
        return length > 0 && n > 0 && n <= places - position;
    }
    float* WritePlace() noexcept { return samples.data() + position; }
    /// After n samples stored from WritePlace on, where FitsBeforeEnd(n).
    void MoveOn(int32_t n) noexcept
    {
        position += n;
        if (position == places)
            position = 0;
    }

private:
    /// Feed for a block that reaches the ring's end.
    void FeedAround(const float* src, int32_t n) noexcept;
};
