#pragma once

/// The gains of one multiband block: the input gain's ramp (temporary gain included), the output
/// gain's ramp, and the wet and dry amounts with their per-sample steps.
struct YMBBlockGains
{
    double inputGainStart = 1.0;
    double inputGainEnd = 1.0;
    double outputGainStart = 1.0;
    double outputGainEnd = 1.0;
    float wetStart = 1.0f;
    float wetStep = 0.0f;
    float wetEnd = 1.0f;
    float dryStart = 0.0f;
    float dryStep = 0.0f;
    bool wetMoving = false;
    bool dryMoving = false;
};
