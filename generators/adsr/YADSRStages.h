#pragma once

#include "generators/envelopes/YEnvelopeCurve.h"

/// The prepared form of an ADSR envelope: where each stage ends (samples from the voice's start),
/// the curve that draws the whole envelope on that axis, and the tremolo's per-sample rates. Every
/// voice start copies it, so a running voice keeps the layout it started with.
struct YADSRStages
{
    /// Stage ends before the first preparation.
    static constexpr double kNotPrepared = -1e50;
    /// Curve segments a prepared form holds room for: every stage layout fits it.
    static constexpr int32_t kReservedSegments = 32;

    YADSRStages() { curve.ReserveSegments(kReservedSegments); }
    YADSRStages(const YADSRStages& other) : YADSRStages() { *this = other; }
    /// Copies every field; the curve keeps this form's room, so a copy allocates only for a drawn
    /// shape with more segments than the room holds.
    YADSRStages& operator=(const YADSRStages& other)
    {
        if (this != &other)
        {
            delayEnd = other.delayEnd;
            attackEnd = other.attackEnd;
            holdEnd = other.holdEnd;
            decayEnd = other.decayEnd;
            sustainEnd = other.sustainEnd;
            releaseEnd = other.releaseEnd;
            fadeInStep = other.fadeInStep;
            fadeOutStep = other.fadeOutStep;
            tremoloStep = other.tremoloStep;
            tremoloDepth = other.tremoloDepth;
            curve.CopyKeepingRoom(other.curve);
            tremoloActive = other.tremoloActive;
        }
        return *this;
    }

    double delayEnd = kNotPrepared;
    double attackEnd = kNotPrepared;
    double holdEnd = kNotPrepared;
    double decayEnd = kNotPrepared;
    /// End of the sustain landing zone; the release segment starts here.
    double sustainEnd = kNotPrepared;
    double releaseEnd = kNotPrepared;
    /// Growth of the tremolo fade per sample.
    double fadeInStep = kNotPrepared;
    /// Decrease of the tremolo fade per sample during the release.
    double fadeOutStep = kNotPrepared;
    /// Tremolo phase increment per sample, in cycles.
    double tremoloStep = 0.0;
    /// Effective tremolo depth.
    double tremoloDepth = 0.0;
    YEnvelopeCurve curve;
    /// The tremolo depth exceeded 0.00001 when the layout was built.
    bool tremoloActive = false;
};
