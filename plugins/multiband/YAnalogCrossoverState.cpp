/*
 * Keeps a channel's filter records valid for one band count and grows its scratch buffer on
 * demand.
 */
#include "plugins/multiband/YAnalogCrossoverState.h"

#include "foundation/core/YPowerOfTwo.h"

#include <bit>

void YAnalogCrossoverState::Prepare(int32_t bands) noexcept
{
    if (bands == m_bands)
        return;
    m_records.fill(Record{});
    m_bands = bands;
}

void YAnalogCrossoverState::Clear() noexcept
{
    m_records.fill(Record{});
    m_bands = 0;
}

void YAnalogCrossoverState::Reserve(int32_t frames)
{
    Scratch(frames);
}

float* YAnalogCrossoverState::Scratch(int32_t frames)
{
    if (m_scratch.Count() < frames)
    {
        // Rounding up makes slightly longer blocks fit without growing again: 100 frames reserve
        // 128.
        const int32_t capacity = frames < 3 ? frames : PowerOfTwoAtLeast(frames);
        m_scratch.SetCount(capacity);
    }
    return m_scratch.Data();
}
