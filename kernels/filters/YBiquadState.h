#pragma once

/// The memory of one filter section on one channel, owned by the caller: the last output, the
/// last input, and the ones before them. Zero means silence. While two sections run as one
/// fourth-order pair, the states of the two hold the pair's eight values (see YBiquadFilter).
struct YBiquadState
{
    double m_y1 = 0.0;
    double m_x1 = 0.0;
    double m_y2 = 0.0;
    double m_x2 = 0.0;
};

static_assert(sizeof(YBiquadState) == 4 * sizeof(double));
