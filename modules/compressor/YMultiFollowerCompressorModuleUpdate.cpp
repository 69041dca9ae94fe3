#include "dsp/dynamics/YGainCurve.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"

#include <algorithm>
#include <cmath>

namespace
{

// ln(10) / 20 and 20 / ln(10): decibels to natural logarithms and back.
constexpr double kDecibelToLn = 0.11512925464970228;
constexpr double kLnToDecibel = 8.685889638065037;
// The followers' threshold when no processor threshold lies at or below full scale.
constexpr double kDefaultFollowerThreshold = 0.2;

double Decibels(double x)
{
    return kLnToDecibel * std::log(x);
}

} // namespace

double YMultiFollowerCompressorModule::MapTransferDisplay(const YEnvelope& curve, double maximize,
                                                         YEnvelope& display, YEnvelopeCurve& segments)
{
    // The transfer graph works on square roots of amplitudes. The points are refilled in the
    // display's own room, which the set-up reserved for the largest curve: an update on the audio
    // thread never allocates.
    display.DeleteAllPoints();
    for (int32_t i = 0; i < curve.PointCount(); ++i)
    {
        YEnvelopePoint& point = display.AddPoint(curve.Point(i));
        point.x = std::sqrt(point.x);
        point.y = std::sqrt(point.y);
    }
    segments.Build(display, false, true);
    const double u = segments.Evaluate(1.0);
    if (maximize > 1e-8)
        display.Scale(maximize / std::max(u, 1e-5) + (1.0 - maximize), false);
    return u;
}

void YMultiFollowerCompressorModule::BuildTransferDisplay(YEnvelope& display) const
{
    YGainCurveProcessor records[kProcessorCount];
    int32_t count = 0;
    for (const YCompressorProcessor& processor : m_processors)
        if (processor.m_enabled.IsOn())
            records[count++] = processor.ToRecord();
    YEnvelope curve;
    BuildGainCurve(records, count, nullptr, curve, 0.0, true);
    YEnvelopeCurve segments;
    const double maximize = m_sideChainCompensation.IsOn() ? 0.0 : m_maximize.GetApplied();
    MapTransferDisplay(curve, maximize, display, segments);
    display.BumpVersion();
}

void YMultiFollowerCompressorModule::UpdateParameters()
{
    const double rate = m_processingRate;
    YCompressorCoreSettings& e = m_engineSettings;
    e.follower.SetDefaults();
    e.depth = 1.0;
    e.detectorGain = 1.0;
    e.makeupGain = 1.0;
    e.outputGain = 1.0;
    e.compensation = 0.0;
    e.invert = false;
    e.curveDomain = kCurveSquareRoot;
    e.useSecondCurve = false;
    e.curve.DeleteAllPoints();
    e.secondCurve.DeleteAllPoints();

    YGainCurveProcessor records[kProcessorCount];
    int32_t count = 0;
    for (const YCompressorProcessor& processor : m_processors)
        if (processor.m_enabled.IsOn())
            records[count++] = processor.ToRecord();
    const double lowest = BuildGainCurve(records, count, nullptr, e.curve, 0.0, true);

    const bool sideChainCompensation = m_sideChainCompensation.IsOn();
    const double maximize = sideChainCompensation ? 0.0 : m_maximize.GetApplied();
    const double u = MapTransferDisplay(e.curve, maximize, m_transferDisplay, m_transferDisplayCurve);
    const double tempGain = m_tempGain.GetApplied();
    const double v = lowest > 1.0 ? kDefaultFollowerThreshold : lowest;
    m_followerThreshold = v;

    // A positive temp gain raises the detector; the output takes it back by the curve's effective
    // ratio R between the lowest threshold and full scale.
    double compensation = tempGain;
    if (tempGain > 1e-10)
    {
        const double w = Decibels(v);
        double a = w - Decibels(std::max(u * u, 1e-10));
        a = std::min(a, -1e-10);
        a = std::max(a, w);
        const double r = std::fabs(a) > 1e-4 ? w / a : 1.0;
        compensation = tempGain / r;
    }

    const double inputGain = std::exp(kDecibelToLn * (tempGain + m_drive.GetApplied()));
    m_detectorDrive = static_cast<float>(inputGain);
    const double secondOutput = sideChainCompensation ? 0.0 : m_outputGain2.GetApplied();
    const double outputGain = std::exp(kDecibelToLn * (m_outputGain.GetApplied() - compensation + secondOutput));
    // The detector level arrives scaled by the drive already: the engine scales only the wet
    // signal by it, together with the post gain.
    e.makeupGain = std::exp(kDecibelToLn * m_postGain.GetApplied()) * inputGain;
    e.outputGain = outputGain;

    e.follower.sampleRate = rate;
    m_dryWet = m_depth.GetApplied();
    e.depth = m_dryWet;
    e.follower.Attack = 0.0;
    e.follower.Release = 0.0;
    e.follower.Threshold = v;
    e.follower.RMSLength = 0.0;
    e.follower.PeakHold = 0.0;
    e.follower.TrueRMS = true;
    e.follower.TrueHold = true;
    e.follower.LimitLevel = false;
    e.follower.AttackMode = kFollowerFast;
    e.follower.ReleaseMode = kFollowerFast;
    const bool superFast = m_superFastAttack.IsOn();
    const double superFastFloor = superFast ? v : 0.0;
    e.follower.levelFloor = superFastFloor;
    e.useSecondCurve = true;

    if (!sideChainCompensation)
        e.compensation = maximize;
    e.curveDomain = m_shapeMode.Value().Get();
    m_transferDisplay.BumpVersion();

    m_engine.m_sideChainSecondaryChannel = true;
    m_engine.m_linkChannels = 0.0;
    // A look-ahead beyond the line's room asks the interface's timer for the set-up that makes it
    // and is held to the room until then (the latency reported with it).
    const int32_t lookAhead = static_cast<int32_t>(std::nearbyint(rate * m_lookAhead.GetApplied()));
    if (lookAhead > m_lookAheadRoom)
        RequestDeferredSetup();
    m_engine.m_lookAheadDelay = std::min(lookAhead, m_lookAheadRoom);
    m_engine.m_superFastAttack = superFast;
    m_engine.m_useFollower = false;
    m_engine.Update(e);
    if (m_engineChannels)
        for (int32_t i = 0; i < m_channelCount; ++i)
            m_engine.ApplyToChannel(m_engineChannels[i]);

    m_lastFollower = -1;
    for (int32_t k = 0; k < kFollowerCount; ++k)
    {
        FollowerState& state = m_followerStates[k];
        state.enabled = m_followers[k].m_enabled.IsOn();
        if (!state.enabled)
            continue;
        m_lastFollower = k;
        m_followers[k].FillSettings(state.settings, rate, v, superFastFloor);
        state.follower.Prepare(state.settings);
        state.sideChainFilter.Update(rate);
        if (!state.channels)
            continue;
        // A delay beyond the lines' room plays at the room until the set-up it asks for grows it.
        const auto delay = static_cast<int32_t>(std::nearbyint(rate * m_followers[k].m_delay.GetApplied()));
        if (delay > m_followerDelayRoom[k])
            RequestDeferredSetup();
        for (int32_t i = 0; i < m_channelCount; ++i)
        {
            state.follower.ApplyToChannel(state.channels[i]);
            state.delays[i].SetLength(std::min(delay, m_followerDelayRoom[k]));
        }
    }
    // The equalizer takes the dry/wet into its rebuild before it next runs.
    m_equalizer.m_recompute.store(1);
    RequestEditorRedraw();
}
