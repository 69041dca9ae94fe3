#pragma once

#include "dsp/delay/YDelayLine.h"
#include "dsp/dynamics/YEnvelopeFollower.h"
#include "dsp/dynamics/YEnvelopeFollowerSettings.h"
#include "dsp/dynamics/YGainHold.h"
#include "dsp/dynamics/YSideChainFilter.h"
#include "foundation/containers/YFloatArray.h"
#include "foundation/containers/YSmallArray.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"

#include <algorithm>
#include <cstdint>

struct YStoreContext;

/// The domain in which a transfer curve is interpolated.
enum YCurveDomain : int32_t
{
    kCurveLinear = 0,
    kCurveSquareRoot = 1,
    kCurveLogarithm = 2,
};

/// The settings an owner module fills from its parameters before every YCompressorCore::Update.
/// PrepareFollower maps the curves' points into the chosen domain in place, so the owner builds the
/// record (or its curves) afresh before every Update.
class YCompressorCoreSettings
{
public:
    /// Follower settings; Update overwrites TrueRMS and levelFloor.
    YEnvelopeFollowerSettings follower;
    /// Amount of the gain change, 0..1.
    double depth = 1.0;
    /// Factor on the detector signal (applied as its square to powers).
    double detectorGain = 1.0;
    /// Output factor; scaled by the compensation.
    double makeupGain = 1.0;
    double outputGain = 1.0;
    /// Share (0..1) of the automatic compensation taken from the curve's value at 1.0; off at 1e-8 or less.
    double compensation = 0.0;
    /// Negate the gain scale.
    bool invert = false;
    /// A YCurveDomain.
    int32_t curveDomain = kCurveLinear;
    /// Also prepare the second curve.
    bool useSecondCurve = false;
    /// The transfer curve: (input level, output level), linear.
    YEnvelope curve;
    /// Second transfer curve; when empty it is made a copy of curve.
    YEnvelope secondCurve;
};

/// The gain of a single level through a prepared transfer curve, in the curve's domain: linear
/// curve(x)/x, square root curve(sqrt x)^2/x, logarithm exp(curve(ln x))/x. Levels below 1e-15 count
/// as 1e-15 in the first two domains (the floor of the block path); in the logarithmic one a level at
/// or below 1e-10 has the gain 1. Moves the curve's search hint.
class YGainEvaluator
{
public:
    /// Binds the evaluator to a curve and a YCurveDomain.
    void Bind(YEnvelopeCurve* curve, int32_t domain) noexcept
    {
        m_curve = curve;
        m_domain = domain;
    }
    /// The gain for level x; 1 while unbound. Audio thread; never allocates, never waits.
    double Gain(double x) noexcept;

private:
    YEnvelopeCurve* m_curve = nullptr;
    int32_t m_domain = kCurveLinear;
};

/// The largest sizes the engine's channel records must serve without allocating on the audio
/// thread; the owner takes them from the host's set-up and its parameters' ranges.
struct YCompressorLimits
{
    /// Longest block given to Process or ProcessIdle, in samples.
    int32_t maxBlockLength = 0;
    /// Longest look-ahead (LookAheadDelay), in samples.
    int32_t maxLookAhead = 0;
    /// Longest follower RMS window (RMSLength), in seconds.
    double maxRMSLength = 0.0;
    /// Longest follower peak hold (PeakHold), in seconds.
    double maxPeakHold = 0.0;
    /// Rate at which the follower runs, in Hz.
    double sampleRate = 0.0;
    /// Most points of the transfer curves the owner builds (its gain curves, custom shapes).
    int32_t maxCurvePoints = 0;
};

/// One audio channel's state of a YCompressorCore, owned by the module.
class YCompressorChannel
{
public:
    YEnvelopeFollowerChannel follower;
    /// The detector level of the last block (when the engine keeps levels).
    YFloatArray levelBuffer;
    /// The depth-scaled gain of the last block, gain x depth + dryGain (when the engine keeps gains).
    YFloatArray gainBuffer;
    YSideChainChannel sideChain;
    /// Scratch for the filtered or copied detector signal.
    YFloatArray detectorBuffer;
    /// Look-ahead delay of the audio.
    YDelayLine lookAhead;
    /// With a look-ahead, the smallest gain of the look-ahead window: a sample leaves with the
    /// lowest gain computed while it was in the line, so the gain comes up only once the material
    /// that held it down has left.
    YGainHold gainHold;
    /// The last block took another channel's gain, and its hold with it: this channel's own hold
    /// missed those gains and starts over when the channel next computes its own.
    bool gainHoldLapsed = false;
};

/// The dynamics engine shared by the effect modules. For every block it measures a detector signal
/// (the audio or a side-chain input), filters it with its YSideChainFilter, links the channels'
/// detectors, follows their level, maps the level through a static transfer curve, turns that into a
/// gain, scales it by depth and output gains and applies it to the audio, which it may first delay by
/// a look-ahead; with one, each sample takes the smallest gain computed while it was in the line.
///
/// Calling order: Init; Serialize when state is stored or loaded; SetSampleRate on rate changes; at
/// channel set-up ResetChannel for every record; at every parameter update Update then ApplyToChannel
/// for every record; then Process per block, or ProcessIdle while the plug-in sleeps. Until the first
/// Update the engine passes audio through unchanged.
///
/// ReserveChannels at channel set-up sizes every buffer, window, line and scratch block from the
/// owner's limits, so that Update, ApplyToChannel, Process and ProcessIdle never allocate on the
/// audio thread within them (without it, the per-channel buffers grow on first use and are kept).
/// The engine's scratch lives in the object; a block longer than it was sized for takes its
/// detector mix from the buffer pool.
class YCompressorCore
{
public:
    /// The engine's scratch holds blocks of at least this length (ReserveChannels sizes it for
    /// longer ones); the curve runs in passes of this length.
    static constexpr int32_t kScratchLength = 1024;

    YCompressorCore();

    YCompressorCore(const YCompressorCore&) = delete;
    YCompressorCore& operator=(const YCompressorCore&) = delete;

    /// Puts the side-chain filter to its defaults; called once when the owner defines its parameters.
    void Init();

    /// Stores or loads "LinkChannels", "SideChainPlay", "SideChainSecondaryChannel" and
    /// "LookAheadDelay" (always written; an absent one keeps its value on load), "TrueRMS" (written
    /// only when off; absent means on), "SuperFastAttack" (written only when on; absent means off),
    /// then the side-chain filter's settings.
    void Serialize(const YStoreContext& context, bool withFrequencies);

    /// Designs the side-chain filter for a new rate.
    void SetSampleRate(double sampleRate) noexcept;
    /// SetSampleRate, taking the rate's sections from design when it was made for that rate
    /// (YSideChainFilter::Setup with a design).
    void SetSampleRate(double sampleRate, const YSideChainFilter::RateDesign& design) noexcept;

    /// Sizes the engine and channelCount channel records for the limits: the detector, level and
    /// gain buffers for the longest block, the look-ahead lines, the follower's RMS and hold windows
    /// and the side-chain equalizer's memories. Channel set-up only: allocates.
    void ReserveChannels(const YCompressorLimits& limits, int32_t channelCount, YCompressorChannel* channels);
    /// The part of ReserveChannels that is one channel record's alone (the side-chain memories
    /// aside): reads nothing of an engine, so records built apart from the blocks are sized here,
    /// and ReserveChannels finds them sized. Allocates.
    static void ReserveChannelBuffers(const YCompressorLimits& limits, YCompressorChannel& channel);

    /// Applies a settings record: the follower's TrueRMS and levelFloor (the threshold with
    /// SuperFastAttack, else 0) are overwritten, PrepareFollower runs, and unless inactive the
    /// side-chain low-pass and high-pass are designed at the follower's rate and the look-ahead and
    /// side-chain source are taken over. Audio thread; never allocates once the curves have been
    /// built at their size (the owner reserves the settings' envelopes), never waits.
    void Update(YCompressorCoreSettings& settings);

    /// The part of Update that prepares follower, scales and curves (maps the curves in place). When
    /// the second curve is used and settings.secondCurve is empty, it is built from settings.curve.
    void PrepareFollower(YCompressorCoreSettings& settings);

    /// Clears a channel record: follower state and side-chain memories; the look-ahead line keeps its
    /// length and restarts from silence. Audio thread; never allocates, never waits.
    void ResetChannel(YCompressorChannel& channel) noexcept;
    /// ResetChannel for a record made since the last block and never run, whose look-ahead line is
    /// still as it was made and set to its length (silent from position 0): the line is not cleared
    /// again. Audio thread; never allocates, never waits.
    void ResetUnplayedChannel(YCompressorChannel& channel) noexcept;

    /// Binds a channel to the prepared follower and, unless inactive, sets its look-ahead length (a
    /// look-ahead of 0 stops the line, keeping its storage). Audio thread; never allocates within
    /// the limits given to ReserveChannels, never waits.
    void ApplyToChannel(YCompressorChannel& channel);

    /// Partly linked or unlinked: every other channel takes the first channel's envelope and automatic
    /// release time. Fully linked (only the first record detects): the detection state of channels
    /// 1.. is reset; their audio stays delayed by the look-ahead like the first channel's.
    /// Audio thread; never allocates, never waits.
    void SyncChannels(int32_t channelCount, YCompressorChannel* channels) noexcept;

    /// Processes one block of channelCount channels. inputs and outputs are arrays of float buffers
    /// (the same buffers for in-place processing); sideChain holds the side-chain inputs (read only
    /// when detecting from the side chain). With gainOnly the outputs receive the gain instead of the
    /// processed audio. Every channel is processed. Audio thread; never allocates within the limits
    /// given to ReserveChannels, never waits (beyond the buffer pool for longer blocks).
    /// Infinite and NaN detector values count as silence.
    void Process(const float* const* inputs, float* const* outputs, const float* const* sideChain, int32_t n,
                 int32_t channelCount, YCompressorChannel* channels, bool gainOnly);

    /// Turns one detector block into gains in place: powers with the follower, else levels.
    /// Audio thread; never allocates once the channel buffers have grown, never waits.
    void ComputeChannelGain(YCompressorChannel& channel, float* buffer, int32_t n);

    /// Advances the engine over a block of silence. Audio thread; never allocates within the limits
    /// given to ReserveChannels, never waits (beyond the buffer pool for longer blocks).
    void ProcessIdle(int32_t n, int32_t channelCount, YCompressorChannel* channels);

    /// Whether the last block's outputs may hold an infinite or NaN sample: the engine passed its
    /// audio without detecting it (inactive, detecting from the side chain, or through filter stages,
    /// which start over at such a value instead of passing it on), or an audio detector met one
    /// within the look-ahead's reach. Otherwise every sample is finite (a non-finite audio sample
    /// always reaches its own detector). Audio thread; never allocates, never waits.
    bool OutputsMayBeNonFinite() const noexcept
    {
        return m_inactive || !m_prepared || m_detectFromSideChain || m_detectorFiltered || m_nonFiniteSpan > 0;
    }

    /// True when inactive, otherwise the follower's decay test. Audio thread; never allocates, never waits.
    bool IsDecayed(int32_t channelCount, YCompressorChannel* channels) const noexcept;

    YEnvelopeFollower m_follower;
    /// Owner pointer for the owner's own use; the engine does not read it.
    void* m_ownerContext = nullptr;
    double m_depth = 1.0;
    double m_dryGain = 0.0;
    double m_detectorGain = 1.0;
    /// settings.makeupGain times the compensation factor.
    double m_makeupGain = 1.0;
    /// depth x e, negated when inverting, with e = detectorGain x outputGain x makeupGain.
    double m_gainScale = 1.0;
    /// 1/e; 0 when e is 0.
    double m_inverseOutputScale = 1.0;
    bool m_keepLevel = false;
    bool m_keepGain = false;
    /// For owners that read the kept level and gain through FilledRecordCount: when every channel
    /// receives the first channel's gain, the other records keep no copies of it.
    bool m_shareRecords = false;
    /// Channel records advanced by the last block: 1 when fully linked or inactive, else the channel count.
    int32_t m_activeChannelCount = 1;

    /// The records whose kept level and gain hold the last block's values, channel c reading record
    /// c % FilledRecordCount(): 1 when m_shareRecords let every channel take the first record's, else
    /// max(1, m_activeChannelCount). Audio thread; never allocates, never waits.
    int32_t FilledRecordCount() const noexcept { return m_recordsShared ? 1 : std::max(1, m_activeChannelCount); }
    int32_t m_curveDomain = kCurveLinear;
    YEnvelopeCurve m_curve;
    YEnvelopeCurve m_secondCurve;
    YGainEvaluator m_curveGain;
    YGainEvaluator m_secondCurveGain;
    /// Run the follower on the detector; owners that follow the level themselves switch it off.
    bool m_useFollower = true;
    /// No processor is enabled: Process applies only the static gain.
    bool m_inactive = false;
    /// "LinkChannels": channel link factor 0..1.
    double m_linkChannels = 1.0;
    /// "LookAheadDelay": look-ahead in samples.
    int32_t m_lookAheadDelay = 0;
    /// "TrueRMS".
    bool m_trueRMS = true;
    /// "SuperFastAttack": the follower's level floor becomes its threshold.
    bool m_superFastAttack = false;
    YSideChainFilter m_sideChainFilter;
    /// "SideChainPlay": the output becomes the filtered detector signal.
    bool m_sideChainPlay = false;
    /// "SideChainSecondaryChannel": detect on the side-chain input instead of the audio input.
    bool m_sideChainSecondaryChannel = false;
    /// SideChainSecondaryChannel as taken by the last Update.
    bool m_detectFromSideChain = false;
    /// LookAheadDelay > 0 at the last Update (false while inactive).
    bool m_lookAheadActive = false;

private:
    // audio is what the gains multiply into outputs: the inputs, or the outputs holding the delayed audio.
    // delayWithGains: the outputs hold the undelayed audio, which each line delays as the gain is
    // multiplied into it.
    // linked: the link lies within 1e-10 of 1; partlyLinked: two or more channels and a link neither
    // full nor within 1e-10 of 0. Part of Process, its only caller: inlined there, so a block takes no
    // call with these arguments.
    [[gnu::always_inline]] inline void ComputeGains(const float* const* det, const float* const* audio, float* const* outputs, int32_t n,
                      int32_t channelCount, YCompressorChannel* channels, double link, bool linked,
                      bool partlyLinked, bool gainOnly, bool delayWithGains, float* r);
    // ComputeChannelGain, the gains also multiplied into the audio of count channels
    // (outputs[c] := audio[c] x gain; none when count is 0). Without a follower, a source gives
    // the levels as source x levelScale in place of b's contents. followed: b holds the levels the
    // follower already made of this block's powers.
    void ChannelGain(YCompressorChannel& channel, float* b, int32_t n, const float* const* audio,
                     float* const* outputs, int32_t count, const float* source = nullptr, float levelScale = 1.0f,
                     bool followed = false);
    // What the gain computation of a block leaves in a channel without a follower, from a channel
    // whose gain it shares: the level state, and with buffers the kept level and gain.
    void ShareChannelGain(const YCompressorChannel& from, YCompressorChannel& to, int32_t n, bool buffers);
    void IdleChannel(YCompressorChannel& channel, int32_t n, float* zeros);
    void ProcessStatic(const float* const* inputs, float* const* outputs, int32_t n, int32_t channelCount,
                       YCompressorChannel* channels, bool gainOnly);
    // Follower state and side-chain memories of a channel, the look-ahead untouched.
    void ResetDetection(YCompressorChannel& channel) noexcept;

    // False until the first PrepareFollower: follower and curves are unbuilt, the engine passes through.
    bool m_prepared = false;
    // Samples from the end of the last block within which a non-finite detector value met in the
    // audio may still leave the look-ahead line.
    int32_t m_nonFiniteSpan = 0;
    // The last block's detector went through filter stages.
    bool m_detectorFiltered = false;
    // The channel link the block last took and what it made of it (fully linked, or linked in part).
    double m_linkTaken = 1.0;
    bool m_fullyLinked = true;
    bool m_linkedInPart = false;
    // Every channel of the last block received the first channel's gain, whose kept level and gain
    // only the first record holds (FilledRecordCount).
    bool m_recordsShared = false;
    // The settings' curve as given, before its mapping into the curve's domain: the compensation
    // reads its value at 1.0.
    YEnvelopeCurve m_compensationCurve;
    // The detector buffers of one block, one per channel.
    YSmallArray<const float*, 64> m_detectors;
    // The detector mix (or the silence of an idle block) of one block.
    YFloatArray m_mixScratch;
    // The curve's segment of the last level the gains were computed for, where the next block's
    // search starts: the levels move slowly, so it usually finds their segment at once.
    int32_t m_curveSegment = 0;
    // The curve's values of one pass.
    alignas(32) float m_curveScratch[kScratchLength];
};
