#pragma once

#include "generators/adsr/YADSRStages.h"

/// One running instance of an ADSR envelope: started by YADSR::NoteOn, released by YADSR::NoteOff
/// and advanced by YADSR::Process. It holds its own copy of the prepared stages from its start.
/// Audio thread; its operations never allocate while the curve fits its inline room.
struct YADSRVoice
{
    /// Positions at or below this count as "reset or never started".
    static constexpr double kResetPosition = -1e50;
    /// No release pending.
    static constexpr double kNoCountdown = 1e50;

    /// Starts from scratch at the next note-on.
    void Reset() noexcept
    {
        releasing = false;
        released = false;
        finished = false;
        fadingIn = tremoloFade < 0.5;
        position = kResetPosition;
        releaseCountdown = kNoCountdown;
        releaseGain = 1.0;
        tremoloPhase = 0.0;
        tremoloFade = 0.0;
    }

    YADSRStages stages;
    /// The release segment runs.
    bool releasing = false;
    /// A note-off arrived; the countdown to the release runs.
    bool released = false;
    /// A note-off found the voice past its end or reset.
    bool finished = false;
    /// The fade was below 0.5 at the start: it rises during the release instead of falling.
    bool fadingIn = true;
    /// Samples along the curve; negative before the start.
    double position = kResetPosition;
    /// Samples until the release begins.
    double releaseCountdown = kNoCountdown;
    /// Factor of the release part of the curve.
    double releaseGain = 1.0;
    /// Tremolo phase in cycles; grows without wrapping.
    double tremoloPhase = 0.0;
    /// 0..1, multiplies the tremolo depth.
    double tremoloFade = 0.0;
};
