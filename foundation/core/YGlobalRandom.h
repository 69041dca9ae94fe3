#pragma once

#include <atomic>
#include <cstdint>

/// The one random generator of the framework: a process-wide 48-bit linear congruential state,
/// state = (state * 25214903917 + 11) mod 2^48, seeded at load with the millisecond clock.
/// Every randomiser (presets, envelopes, generators, multiparameters, the expression function
/// rand) advances the same state. Steps from several threads are atomic, so none is lost and the
/// state never tears; which thread gets which value is not ordered.
class YGlobalRandom
{
public:
    static constexpr uint64_t kMultiplier = 25214903917ull;
    static constexpr uint64_t kIncrement = 11;
    static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;

    /// The state after one step from the given state.
    static constexpr uint64_t Advance(uint64_t state) noexcept { return (state * kMultiplier + kIncrement) & kMask; }

    /// Advances the shared state by one step and returns the new state (48 bits).
    /// Audio thread safe; never allocates, never waits.
    static uint64_t Step() noexcept
    {
        uint64_t state = s_state.load(std::memory_order_relaxed);
        while (!s_state.compare_exchange_weak(state, Advance(state), std::memory_order_relaxed))
        {
        }
        return Advance(state);
    }

    /// One draw: a step, yielding the upper 32 bits of the new state (state >> 16).
    static uint32_t Next() noexcept { return static_cast<uint32_t>(Step() >> 16); }

    /// The current state, and setting it (tests and reproducible randomisation).
    static uint64_t State() noexcept { return s_state.load(std::memory_order_relaxed); }
    static void SetState(uint64_t state) noexcept { s_state.store(state & kMask, std::memory_order_relaxed); }

private:
    static std::atomic<uint64_t> s_state;
};

/// The same generator under the names the parameter and modulation code use.
using YRandom48 = YGlobalRandom;
using YRandomState = YGlobalRandom;
