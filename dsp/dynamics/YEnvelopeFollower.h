#pragma once

#include "dsp/delay/YMovingAverage.h"
#include "dsp/dynamics/YEnvelopeFollowerSettings.h"
#include "dsp/dynamics/YSlidingMaximum.h"
#include "foundation/containers/YAlignedBuffer.h"
#include "foundation/containers/YFloatArray.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"

#include <cmath>
#include <cstdint>

class YEnvelopeFollower;

/// Per-channel state of an envelope follower; the owner keeps one per channel and passes it with
/// every block.
class YEnvelopeFollowerChannel
{
public:
    /// State of the one-pole RMS or of the decaying peak hold.
    double detector = 0.0;
    /// Current envelope (linear amplitude).
    double envelope = 0.0;
    /// Lowest envelope the decay test has seen since the last reset; -1 before the first test.
    double decayFloor = -1.0;
    /// Maximum of the last output block (0 from a follower that does not keep it).
    double blockPeak = 0.0;
    /// The last block held an infinite or NaN detector value (counted as silence).
    bool nonFinite = false;
    /// Copy of the follower's attack coefficient.
    double attackCoefficient = 0.0;
    /// Current release coefficient.
    double releaseCoefficient = 0.0;
    /// Release time in samples of the automatic laws.
    double releaseTime = 0.0;
    /// True RMS window.
    YMovingAverage rmsWindow;
    /// True hold window.
    YSlidingMaximum holdWindow;
    /// Calls of the release-time law since its last update.
    uint8_t lawCounter = 0;
    /// The prepared follower the channel is bound to.
    YEnvelopeFollower* follower = nullptr;
};

/// Parameters of the release-time laws.
struct YReleaseLaw
{
    double slope = 0.0;
    double span = 0.0;
    double minRelease = 0.0;
    double release = 0.0;
    double threshold = 0.0;
    double sampleRate = 0.0;
};

/// Turns blocks of squared samples (power) into a smoothed level (linear amplitude), in place, one
/// channel at a time. Prepare turns settings into coefficients and picks the smoothing laws; one
/// prepared follower serves any number of channels in sequence (never two at once: the custom laws
/// keep a search hint in their curves).
///
/// The attack and release speed modes are different smoothing laws (of the power, the amplitude, the
/// square root or the logarithm of the level, level-adaptive and user-drawn ones), and the release-
/// time laws vary the release time with the level.
///
/// Set-up (construction, ReserveChannels) allocates; Prepare, ResetChannel, ApplyToChannel, Process
/// and ProcessLinked run on the audio thread and never allocate, except that Prepare builds a custom
/// curve when a custom mode is chosen and the shape changed, and ApplyToChannel sizes a channel's
/// windows when their lengths change.
class YEnvelopeFollower
{
public:
    /// Smoothing law: (channel, e, x, c, lx, logLevel) -> new envelope.
    using StepFunction = double (*)(YEnvelopeFollowerChannel& channel, double e, double x, double c, double lx,
                                    double* logLevel);
    /// Release-time law: (law, channel, current coefficient, envelope) -> release coefficient.
    using ReleaseTimeFunction = double (*)(const YReleaseLaw& law, YEnvelopeFollowerChannel& channel,
                                           double coefficient, double envelope);

    /// Everything the smoothing loop reads: prepared with the laws and the roots switch, the
    /// channel set per block.
    struct SmoothContext
    {
        YEnvelopeFollower* follower = nullptr;
        YEnvelopeFollowerChannel* channel = nullptr;
        const YReleaseLaw* releaseLaw = nullptr;
        ReleaseTimeFunction releaseTime = nullptr;
        StepFunction attack = nullptr;
        StepFunction release = nullptr;
        bool attackInLog = false;
        bool releaseInLog = false;
        double levelFloor = 0.0;
        bool noFloor = true;
        bool limit = false;
        bool manualRelease = true;
        // Runs of the plain logarithmic release may be taken as a whole (Manual release, no level limit).
        bool logReleaseRuns = false;
        float* lx = nullptr;
        // The block holds powers: their roots are taken chunk by chunk with the logarithms' offset.
        bool roots = false;
        // Levels of one chunk's release runs.
        double* levels = nullptr;
        // All bits set where a release run left its envelope to the chunk's read-out (the run's
        // samples but its last).
        int32_t* pending = nullptr;
    };
    /// A smoothing loop: (context, block, n).
    using SmoothLoop = void (*)(SmoothContext& context, float* s, int32_t n);

    /// Samples per pass of the per-block scratch work (logarithms, linked powers).
    static constexpr int32_t kChunk = 256;
    /// Envelope level from which a channel counts as still sounding.
    static constexpr double kDecayLevel = 1e-5;

    /// Unprepared follower with both custom shapes flat at 1; room for linking two channels in place.
    YEnvelopeFollower();

    YEnvelopeFollower(const YEnvelopeFollower&) = delete;
    YEnvelopeFollower& operator=(const YEnvelopeFollower&) = delete;

    /// Sizes the scratch that ProcessLinked needs to mix channelCount channels in place. Set-up only.
    void ReserveChannels(int32_t channelCount);

    /// Resets both custom shapes: y range 0..4, the two points (MinX, 1) and (MaxX, 1).
    void ResetShapes();

    /// Computes every coefficient from the settings and picks the laws. The modes must be in range.
    void Prepare(const YEnvelopeFollowerSettings& settings);

    /// Returns a channel to silence (it stays bound; ApplyToChannel follows). Audio thread; never
    /// allocates, never waits.
    void ResetChannel(YEnvelopeFollowerChannel& channel) const noexcept;

    /// Binds a channel to this follower after Prepare: coefficients, windows and release state.
    /// Returns the release-time mode.
    int32_t ApplyToChannel(YEnvelopeFollowerChannel& channel);

    /// samples holds n squared input values; on return it holds n envelope values (linear amplitude).
    /// An infinite or NaN value counts as 0 and restarts the detection there (envelope, detector,
    /// RMS and hold windows; the coefficients stay), so one bad sample never silences the channel
    /// for good. Audio thread; never allocates, never waits.
    void Process(YEnvelopeFollowerChannel& channel, float* samples, int32_t n) noexcept;

    /// Squares the channel inputs, links them with the factor link (0..1) and runs Process per channel.
    /// outputs[c] may be inputs[c]: the detector powers are mixed from the untouched inputs. Audio
    /// thread; never allocates, never waits (beyond the channel count given to ReserveChannels, the
    /// mix runs in shorter passes).
    /// Each input is taken times inputScale (in float, as a scaled copy of it would hold it). Fully
    /// linked (LinksFully), the one level goes into every output, or into outputs[0] alone when
    /// fillEveryOutput is false, for a caller that reads only that one (the other outputs then hold
    /// no level).
    void ProcessLinked(const float* const* inputs, float* const* outputs, int32_t n, int32_t channelCount,
                       YEnvelopeFollowerChannel* channels, double link, float inputScale = 1.0f,
                       bool fillEveryOutput = true) noexcept;

    /// True for a link at which ProcessLinked runs one detector for all channels and gives every
    /// output the same bits.
    static bool LinksFully(double link) noexcept { return std::abs(link - 1.0) < 1e-10; }

    /// Process of a stereo pair's mean power ((scale a)^2 + (scale b)^2) mean, formed into out (which
    /// may be a or b); the pass that forms the powers also tells whether one is infinite or NaN, so
    /// Process's search for them runs only then. Audio thread; never allocates, never waits.
    void ProcessStereoMean(YEnvelopeFollowerChannel& channel, const float* a, const float* b, float scale, float mean,
                           float* out, int32_t n) noexcept;

    /// True when no channel is still sounding: false while any channel's envelope is at or above
    /// kDecayLevel. Also records each channel's lowest envelope in its decayFloor.
    /// Audio thread; never allocates, never waits.
    bool IsDecayed(int32_t channelCount, YEnvelopeFollowerChannel* channels) const noexcept;

    /// The user-drawn shapes of the custom modes (x 0..1, y 0..4); owners edit them before Prepare.
    YEnvelope& CustomAttackShape() noexcept { return m_customAttackShape; }
    YEnvelope& CustomReleaseShape() noexcept { return m_customReleaseShape; }
    /// The shapes as built for evaluation.
    YEnvelopeCurve& CustomAttackCurve() noexcept { return m_customAttackCurve; }
    YEnvelopeCurve& CustomReleaseCurve() noexcept { return m_customReleaseCurve; }

    double SampleRate() const noexcept { return m_sampleRate; }
    bool PeakMode() const noexcept { return m_peakMode; }
    bool TrueRMS() const noexcept { return m_trueRMS; }
    bool TrueHold() const noexcept { return m_trueHold; }
    int32_t HoldLength() const noexcept { return m_holdLength; }
    double HoldDecay() const noexcept { return m_holdDecay; }
    double RmsLength() const noexcept { return m_rmsLength; }
    double AttackCoefficient() const noexcept { return m_attackCoefficient; }
    double ManualReleaseCoefficient() const noexcept { return m_manualReleaseCoefficient; }
    const YReleaseLaw& ReleaseLaw() const noexcept { return m_releaseLaw; }
    StepFunction AttackStep() const noexcept { return m_attackStep; }
    StepFunction ReleaseStep() const noexcept { return m_releaseStep; }
    ReleaseTimeFunction ReleaseTime() const noexcept { return m_releaseTimeFunction; }

    /// Whether a block leaves its largest envelope in the channel's blockPeak. An owner that never
    /// reads it turns it off at set-up, and the blocks then leave blockPeak at 0.
    bool m_keepsBlockPeak = true;

private:
    // ProcessStereoMean's body.
    void StereoMean(YEnvelopeFollowerChannel& channel, const float* a, const float* b, float scale, float mean,
                    float* out, int32_t n) noexcept;
    // Process without the block peak: returns the maximum of the block. Its callers all lie in the
    // follower's own file and take it inline, so a block makes no call with these arguments.
    [[gnu::always_inline]] inline float ProcessBlock(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept;
    // ProcessBlock with every infinite or NaN value taken as 0 and restarting the detection.
    float ProcessFinite(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept;
    // Silences the channel's detection state, keeping its coefficients and window lengths.
    void RestartState(YEnvelopeFollowerChannel& channel) const noexcept;
    // The first stage of ProcessBlock, its only caller, which takes it inline.
    [[gnu::always_inline]] inline void Detect(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept;
    // With the context's roots, s holds the detector's powers, whose square roots the smoothing
    // takes as it goes.
    void Smooth(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept;
    // The smoothing loop and its context from the prepared laws, floor and release-time mode.
    void PrepareSmoothing() noexcept;

    double m_sampleRate = 0.0;
    bool m_trueRMS = true;
    bool m_peakMode = false;
    double m_rmsLength = 0.0;
    double m_rmsInputWeight = 0.0;
    double m_rmsFeedback = 0.0;
    bool m_trueHold = true;
    bool m_limitLevel = false;
    double m_holdDecay = 0.0;
    int32_t m_holdLength = 0;
    // A hold that decays (a hold length without the true hold), taken with them.
    bool m_decayingHold = false;
    double m_attackCoefficient = 0.0;
    double m_levelFloor = 0.0;
    int32_t m_releaseTimeMode = kReleaseManual;
    double m_manualReleaseCoefficient = 0.0;
    YEnvelope m_customAttackShape;
    YEnvelope m_customReleaseShape;
    YEnvelopeCurve m_customAttackCurve;
    YEnvelopeCurve m_customReleaseCurve;
    YReleaseLaw m_releaseLaw;
    ReleaseTimeFunction m_releaseTimeFunction = nullptr;
    StepFunction m_attackStep = nullptr;
    StepFunction m_releaseStep = nullptr;
    bool m_attackInLog = false;
    bool m_releaseInLog = false;
    // The speed modes behind the two laws: the block loop is chosen from them once per block.
    int32_t m_attackMode = kFollowerFast;
    int32_t m_releaseMode = kFollowerFast;
    // Logarithms of one pass of detector values.
    YFloatArray m_logScratch;
    // Levels of one pass's logarithmic release runs, and where their envelopes are still to be read out.
    YAlignedBuffer<double> m_levelScratch;
    YAlignedBuffer<int32_t> m_pendingScratch;
    // Untouched copies of one pass of every input while linked channels are mixed.
    YFloatArray m_linkScratch;
    // The smoothing loop of the prepared laws and what it reads, made again by every Prepare.
    SmoothLoop m_smoothLoop = nullptr;
    SmoothContext m_smoothContext;
};
