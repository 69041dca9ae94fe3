#include "plugin/YSharedParameterState.h"

#include <cmath>

namespace
{

YSharedParameterState MakeState() noexcept
{
    YSharedParameterState state;
    for (int32_t n = 0; n < 128; ++n)
        state.noteFrequencies[n] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
    return state;
}

} // namespace

YSharedParameterState& YSharedParameterState::Get() noexcept
{
    // Filled on first use, so it is complete before any caller reads it, whatever the order of
    // static initialisation.
    static YSharedParameterState s_state = MakeState();
    return s_state;
}
