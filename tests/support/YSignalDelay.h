#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// The delay of a processed signal against its input, as a person measures it: the lag (0 to
/// mostLag samples) at which the output's stretch [from, from + length) correlates best with the
/// input, normalised by the energy the input's stretch has at that lag. A gain that moves slowly
/// (a compressor, a leveller) and mild saturation leave the peak where the delay is. -1 when the
/// stretch does not fit the signals or the output is silent there.
inline int32_t MeasuredDelay(const std::vector<float>& input, const std::vector<float>& output, std::size_t from,
                             std::size_t length, int32_t mostLag)
{
    if (from < static_cast<std::size_t>(mostLag) || from + length > output.size() || from + length > input.size())
        return -1;
    int32_t best = -1;
    double bestScore = 0.0;
    for (int32_t lag = 0; lag <= mostLag; ++lag)
    {
        double product = 0.0, energy = 0.0;
        for (std::size_t i = from; i < from + length; ++i)
        {
            const double x = input[i - static_cast<std::size_t>(lag)];
            product += x * output[i];
            energy += x * x;
        }
        const double score = energy > 0.0 ? product * product / energy : 0.0;
        if (product > 0.0 && score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}
