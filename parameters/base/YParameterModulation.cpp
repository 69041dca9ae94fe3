/*
 * Shifts a block of normalised positions in place by generator values. ApplyBlock first checks the
 * object's own state and the caller's gate, then has the virtual RenderGenerator fill scratch. The
 * offsets are added in hertz or in position units, and a last pass brings each position back into
 * range.
 */
#include "parameters/base/YParameterModulation.h"

#include <cmath>
#include <cstring>

void YParameterModulation::RenderGenerator(float* out, int32_t n)
{
    if (n > 0)
        std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(n));
}

bool YParameterModulation::ApplyBlock(float* positions, float* scratch, int32_t n, const Gate& gate)
{
    if (!m_active || m_runningCount > 0 || n <= 0)
        return false;
    // The negated comparison also turns away a NaN level.
    if (!gate.run || gate.suspended || !(gate.level > 1e-8))
        return false;
    RenderGenerator(scratch, n);
    if (m_frequencyMode)
    {
        // ln 1000, ln 20, 1 / ln 1000 and ln 20 / ln 1000: positions on the 20 Hz to 20 kHz axis.
        constexpr double kLn1000 = 6.907755278982137;
        constexpr double kLn20 = 2.995732273553991;
        constexpr double kInvLn1000 = 0.14476482730108395;
        constexpr double kLn20OverLn1000 = 0.4336766652213271;
        for (int32_t i = 0; i < n; ++i)
        {
            // With position 0 and g = 0.1 this gives 20 + 1000 = 1020 Hz, which is stored as about
            // 0.569.
            double f = std::exp(static_cast<double>(positions[i]) * kLn1000 + kLn20) + 10000.0 * scratch[i];
            f = f < 20.0 ? 20.0 : (f > 20000.0 ? 20000.0 : f);
            positions[i] = static_cast<float>(std::log(f) * kInvLn1000 - kLn20OverLn1000);
        }
    }
    else
    {
        for (int32_t i = 0; i < n; ++i)
            positions[i] += scratch[i];
    }
    for (int32_t i = 0; i < n; ++i)
    {
        const float v = positions[i];
        if (m_wrap)
        {
            // For example, -0.25 becomes 9.75 and then 0.75, while exactly 1 wraps to 0.
            const float shifted = v + 10.0f;
            positions[i] = shifted - std::floor(shifted);
        }
        else
        {
            positions[i] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        }
    }
    return true;
}
