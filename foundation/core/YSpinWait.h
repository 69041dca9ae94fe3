#pragma once

#include <atomic>
#include <cstdint>

/// A value to watch and the value it is compared with; both are written by their owners while the
/// waiter reads them.
struct YSpinWaitPair
{
    const std::atomic<int32_t>* watched;
    const std::atomic<int32_t>* reference;
};

/// One bounded wait step while the watched value equals the reference: returns as soon as they
/// differ, else after 64 plain comparisons, 256 after one processor pause each and 256 after four
/// pauses each, followed by one yield of the time slice (keepSpinning false) or by up to 256 more
/// comparisons after sixteen pauses each (keepSpinning true). Both values are read anew at every
/// comparison. The caller re-reads the value and calls again for as long as it wants to wait.
void SpinWaitWhileEqual(const YSpinWaitPair& pair, bool keepSpinning) noexcept;
