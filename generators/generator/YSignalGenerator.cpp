#include "generators/generator/YSignalGenerator.h"

YSignalGenerator::YSignalGenerator() noexcept : m_table(m_cycle + 1), m_cycle{}
{
}

void YSignalGenerator::SetGuardPoints(bool periodic) noexcept
{
    float* t = m_cycle + 1;
    if (periodic)
    {
        t[-1] = t[kTableSize - 1];
        t[kTableSize] = t[0];
        t[kTableSize + 1] = t[1];
    }
    else
    {
        t[-1] = t[0];
        t[kTableSize] = t[kTableSize - 1];
        t[kTableSize + 1] = t[kTableSize - 1];
    }
}
