#pragma once

#include "foundation/containers/YFloatArray.h"

#include <cstdint>

/// Stretches or squeezes the first oldCount floats of p to newCount floats in place by linear
/// interpolation. p[0] never changes and the last entry takes the old last value; nothing happens when
/// newCount is below 2 or equals oldCount. p must hold max(oldCount, newCount) floats.
/// Audio thread; never allocates, never waits.
void ResampleArrayLinear(float* p, int32_t oldCount, int32_t newCount);

/// Delays a float signal by a whole number of samples.
///
/// When the length changes, the samples already stored are stretched or squeezed over the new length
/// instead of being dropped or padded, so a delay that moves while audio runs continues without a gap.
/// A line belongs to one owner and is not synchronised: SetLength, Reset and Linearize (which may
/// allocate) run where the owner prepares its processing, Process and ProcessInPlace on the audio thread.
class YDelayLine
{
public:
    /// Lines at or above this length hand storage back when they shrink, unless it was reserved;
    /// shorter ones keep it.
    static constexpr int32_t kShrinkStorageLength = 1250000;

    /// A released line: no storage, length 0.
    YDelayLine() = default;
    /// Releases the storage.
    virtual ~YDelayLine();

    YDelayLine(const YDelayLine&) = delete;
    YDelayLine& operator=(const YDelayLine&) = delete;

    /// Sets the delay in samples (values below 2 give a length of 1; 0 or less makes the line a
    /// pass-through until a positive length is set). The stored samples are resampled to the new length;
    /// a stopped or released line starts from silence. Returns true when the length changed. Allocates
    /// only beyond the storage the line has (see Reserve).
    bool SetLength(int32_t samples);

    /// Sizes the ring for a new length and starts it over at position 0 without resampling. Samples kept
    /// from before stay in their stored order; places beyond the old length are silent.
    /// Returns false when samples equals the current, non-zero length (nothing changes). May allocate.
    bool Reset(int32_t samples);

    /// Releases the storage: length, position and requested length 0, capacity and count 0, so the
    /// line passes audio through. A later SetLength or Reset starts the line again from silence.
    void Free();

    /// Stops the line without giving back its storage: length, position and requested length 0, so
    /// the line passes audio through; a later SetLength or Reset starts it again from silence.
    /// Audio thread; never allocates, never waits.
    void Stop() noexcept;

    /// Silences the stored samples and starts the ring over at position 0; the length stays.
    /// Audio thread; never allocates, never waits.
    void Clear() noexcept;

    /// Makes room for lengths up to maxLength, so that SetLength up to it (and the Linearize it runs)
    /// never allocates and a shorter length keeps the storage. Set-up only: may allocate.
    void Reserve(int32_t maxLength);

    /// Rotates the ring in place so that the oldest sample is at index 0 and the position is 0.
    /// Never allocates.
    void Linearize();

    /// Writes to dst the input delayed by the length; src equal to dst runs ProcessInPlace. Blocks must
    /// not partly overlap. Audio thread; never allocates, never waits.
    void Process(const float* src, float* dst, int32_t n);

    /// Delays x in place. Audio thread; never allocates, never waits.
    void ProcessInPlace(float* x, int32_t n);

    /// Delays x in place and multiplies each delayed sample by gain[i]: ProcessInPlace, then
    /// x[i] *= gain[i], in one pass while the ring is at least n long. Audio thread; never
    /// allocates, never waits.
    void ProcessInPlaceTimes(float* x, const float* gain, int32_t n);
    /// first.ProcessInPlaceTimes(x0, gain, n), then second.ProcessInPlaceTimes(x1, gain, n): one
    /// pass for both when each block fits its ring before the end. Audio thread; never allocates,
    /// never waits.
    static void ProcessPairInPlaceTimes(YDelayLine& first, YDelayLine& second, float* x0, float* x1,
                                        const float* gain, int32_t n);

    /// The delay in samples: at least 1 once set, 0 when released.
    int32_t Length() const noexcept { return m_length; }
    /// The value last given to SetLength or Reset; 0 or less means pass-through.
    int32_t RequestedLength() const noexcept { return m_requestedLength; }
    /// Ring index of the oldest stored sample, the next one to come out.
    int32_t Position() const noexcept { return m_position; }
    /// The ring storage; its count is at least the length.
    const YFloatArray& Buffer() const noexcept { return m_buffer; }
    /// Writable ring storage, for owners that clear or preload the stored samples.
    YFloatArray& Buffer() noexcept { return m_buffer; }

private:
    // Reads n values from the ring at the position (wrapping at the length) into dst, then writes the
    // n values of src in their place and advances the position. n is at most the length.
    void ExchangeRun(const float* src, float* dst, int32_t n) noexcept;
    // Swaps the n values of x with the ring's from the position (wrapping at the length) and
    // advances the position. n is at most the length.
    void SwapRun(float* x, int32_t n) noexcept;
    // SwapRun for a block that reaches the ring's end: up to it, then from the ring's start. Out of
    // line, so that the block that ends before it keeps no frame.
    [[gnu::noinline]] void SwapRunAcross(float* x, int32_t n) noexcept;
    // Exchanges every sample with the ring one at a time (short delays).
    void ExchangeSamples(const float* src, float* dst, int32_t n) noexcept;
    // ProcessInPlace for a block longer than the ring: in pieces through a scratch copy, or one
    // sample at a time. Out of line, so that the short block's road keeps no frame.
    [[gnu::noinline]] void ProcessInPlacePieces(float* x, int32_t n) noexcept;
    // Process for distinct blocks. Out of line, so that the road in place keeps no frame.
    [[gnu::noinline]] void ProcessApart(const float* src, float* dst, int32_t n) noexcept;
    // ProcessInPlaceTimes for a block that reaches the ring's end or is longer than the ring.
    [[gnu::noinline]] void ProcessInPlaceTimesAcross(float* x, const float* gain, int32_t n) noexcept;
    // ProcessPairInPlaceTimes one line after the other. Out of line, so that the pair's road keeps
    // no frame.
    [[gnu::noinline]] static void ProcessEachInPlaceTimes(YDelayLine& first, YDelayLine& second, float* x0, float* x1,
                                                          const float* gain, int32_t n);

    YFloatArray m_buffer;
    int32_t m_length = 0;
    int32_t m_requestedLength = 0;
    int32_t m_position = 0;
    /// The longest length Reserve made room for since the storage was last released.
    int32_t m_reservedLength = 0;
};
