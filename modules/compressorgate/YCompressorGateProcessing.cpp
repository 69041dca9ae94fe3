#include "modules/compressorgate/YCompressorGateModule.h"

#include "dsp/dynamics/detail/YNonFinite.h"

#include <algorithm>
#include <cmath>

namespace
{

double Factor(double decibels)
{
    return std::exp(decibels * 0.11512925464970228);
}

bool FullyLinked(double link)
{
    return std::fabs(link - 1.0) < 1e-10;
}

/// Appends a copy of every point of source to destination (emptied first) and takes its ranges;
/// the destination's reserved points are reused, so a copy within them never touches the heap.
void CopyCurve(const YEnvelope& source, YEnvelope& destination)
{
    destination.DeleteAllPoints();
    for (int32_t i = 0; i < source.PointCount(); ++i)
        destination.AddPoint(source.Point(i));
    destination.SetRangeX(source.MinX(), source.MaxX());
    destination.SetRangeY(source.MinY(), source.MaxY());
}

} // namespace

YGainCurveProcessor YCompressorGateModule::ProcessorRecord(int32_t p) const
{
    const Processor& processor = m_processors[p];
    YGainCurveProcessor record;
    const double root = processor.threshold.GetApplied();
    record.threshold = root * root;
    const double r = processor.ratio.GetApplied();
    if (std::fabs(r - 20.0) < 1e-10)
        record.ratio = 1.7e308;
    else if (r + 1e-10 >= 1.0)
        record.ratio = r;
    else
        record.ratio = 1.0 / (2.0 - r);
    record.knee = std::fabs(record.threshold - 1.0) >= 1e-10 ? processor.kneeSize.GetApplied() : 0.0;
    record.range = processor.range.GetApplied();
    record.compress = !(p == 0 ? m_expander1 : m_expander2);
    return record;
}

void YCompressorGateModule::ShowCurveInGraph(const YEnvelope& curve)
{
    CopyCurve(curve, m_graph);
    for (int32_t i = 0; i < m_graph.PointCount(); ++i)
    {
        YEnvelopePoint& point = m_graph.Point(i);
        point.x = std::sqrt(std::max(point.x, 0.0));
        point.y = std::sqrt(std::max(point.y, 0.0));
    }
}

void YCompressorGateModule::UpdateParameters()
{
    UpdateEngine(m_processingRate, m_processingRate);
    if (m_inputBusCount >= 2)
        m_inputBusesInUse = m_engine.m_sideChainSecondaryChannel ? 2 : 1;
    RequestEditorNotify();
}

void YCompressorGateModule::UpdateEngine(double rate, double lookAheadRate)
{
    YCompressorCoreSettings& s = m_settings;
    s.follower.SetDefaults();
    s.depth = 1.0;
    s.detectorGain = 1.0;
    s.makeupGain = 1.0;
    s.outputGain = 1.0;
    s.compensation = 0.0;
    s.invert = false;
    s.curveDomain = kCurveSquareRoot;
    s.curve.DeleteAllPoints();
    s.secondCurve.DeleteAllPoints();

    double tempGain = m_tempGain.GetApplied();
    s.depth = m_dryWet.GetApplied();
    s.detectorGain = Factor(m_inputGain.GetApplied() + tempGain);
    if (m_processors[0].enabled.IsOn() && tempGain > 0.0)
        tempGain /= std::max(m_processors[0].ratio.GetApplied(), 1.0);
    s.makeupGain = Factor(m_outputGain.GetApplied() - tempGain);

    YEnvelopeFollowerSettings& f = s.follower;
    f.sampleRate = rate;
    f.Attack = m_attack.GetApplied();
    f.Release = m_release.GetApplied();
    f.Threshold = 0.3;
    f.RMSLength = m_rmsLength.GetApplied();
    f.PeakHold = m_peakHold.GetApplied();
    f.TrueHold = m_trueHold;
    // A true hold longer than its windows' room asks the interface's timer for the set-up that
    // makes it and is held to the room until then.
    if (m_trueHold && f.PeakHold > m_holdRoom)
    {
        RequestDeferredSetup();
        f.PeakHold = m_holdRoom;
    }
    f.AttackMode = m_attackMode;
    f.ReleaseMode = m_releaseMode;
    s.useSecondCurve = true;

    const bool anyProcessor = m_gate.IsOn() || m_processors[0].enabled.IsOn() || m_processors[1].enabled.IsOn();
    if (!anyProcessor && !m_enabledCustomShape)
    {
        m_engine.m_inactive = true;
        for (int32_t c = 0; c < m_channelRecords; ++c)
            m_engine.ResetChannel(m_channels[c]);
        m_graph.DeleteAllPoints();
        m_graph.BumpVersion();
        m_graph.Reset(0.0, 1.0);
    }
    else
    {
        m_engine.m_inactive = false;
        if (m_enabledCustomShape)
        {
            // The graph is the curve: its root coordinates become amplitudes.
            CopyCurve(m_graph, s.curve);
            bool thresholdFound = false;
            for (int32_t i = 0; i < s.curve.PointCount(); ++i)
            {
                YEnvelopePoint& point = s.curve.Point(i);
                point.x *= point.x;
                point.y *= point.y;
                if (!thresholdFound && point.y > 1e-10)
                {
                    f.Threshold = point.x;
                    thresholdFound = true;
                }
            }
            CopyCurve(s.curve, s.secondCurve);
        }
        else
        {
            YGainCurveProcessor processors[2];
            int32_t count = 0;
            for (int32_t p = 0; p < 2; ++p)
                if (m_processors[p].enabled.IsOn())
                    processors[count++] = ProcessorRecord(p);
            YGainCurveGate gate;
            if (m_gate.IsOn())
            {
                const double threshold = m_gateThreshold.GetApplied();
                const double bottom = m_gateBottom.GetApplied();
                gate.threshold = threshold * threshold;
                gate.knee = m_gateKnee.GetApplied();
                gate.width = m_gateSize.GetApplied();
                gate.floor = bottom * bottom;
            }
            const double d = BuildGainCurve(processors, count, m_gate.IsOn() ? &gate : nullptr, s.curve, 0.0,
                                            m_doNotLimitAbove0dB);
            if (d <= 1.0)
                f.Threshold = d;
            CopyCurve(s.curve, s.secondCurve);
            s.compensation = m_maximize.GetApplied();
            s.invert = m_invert.IsOn();

            // The graph shows the result in root coordinates, with the maximize gain.
            ShowCurveInGraph(s.curve);
            const double maximize = m_maximize.GetApplied();
            if (maximize > 1e-8)
            {
                m_graphCurve.Build(m_graph, false, true);
                const double v = std::max(m_graphCurve.Evaluate(1.0), 1e-5);
                m_graph.Scale(maximize / v + (1.0 - maximize), false);
            }
            m_graph.BumpVersion();
        }

        s.curveDomain = m_shapeMode.Value().Get();
        YSideChainFilter& filter = m_engine.m_sideChainFilter;
        if (filter.m_enabled)
        {
            filter.m_minFrequency = m_sideChainHighPass.GetApplied();
            filter.m_maxFrequency = m_sideChainLowPass.GetApplied();
            const double resonance = m_resonance.GetApplied();
            filter.m_resonance = resonance * resonance * resonance * 10.0 + 0.1;
        }
        if (filter.m_enabled && m_inputBusCount >= 2)
        {
            m_engine.m_sideChainSecondaryChannel = m_useSecondaryChannel.IsOn();
            filter.m_gain = Factor(m_sideChainGain.GetApplied());
        }
        else
        {
            m_engine.m_sideChainSecondaryChannel = false;
            filter.m_gain = 1.0;
        }
    }

    const double link = m_linkChannels.GetApplied();
    m_engine.m_linkChannels = link;
    if (FullyLinked(link) != FullyLinked(m_previousLink) && m_channelRecords > 0)
        m_engine.SyncChannels(m_channelRecords, m_channels.get());
    m_previousLink = link;

    f.ReleaseTimeMode = m_releaseTimeMode.Value().Get();
    f.AutoReleaseSpeed = m_autoSpeed.GetApplied();
    // A look-ahead beyond the line's room asks the interface's timer for the set-up that makes it
    // and is held to the room until then (the latency reported with it).
    const int32_t lookAhead = static_cast<int32_t>(std::nearbyint(lookAheadRate * m_lookAhead.GetApplied()));
    if (lookAhead > m_lookAheadRoom)
        RequestDeferredSetup();
    m_engine.m_lookAheadDelay = std::min(lookAhead, m_lookAheadRoom);

    m_engine.Update(s);
    for (int32_t c = 0; c < m_channelRecords; ++c)
        m_engine.ApplyToChannel(m_channels[c]);
}

void YCompressorGateModule::SetupChannels()
{
    YAudioPlugin::SetupChannels();
    m_engine.SetSampleRate(m_processingRate);
    const int32_t count = std::max(m_activeChannelCount, 1);
    if (count != m_channelRecords)
    {
        m_channels.reset();
        m_channelRecords = 0;
        m_channels = std::make_unique<YCompressorChannel[]>(static_cast<std::size_t>(count));
    }
    for (int32_t c = 0; c < count; ++c)
        m_engine.ResetChannel(m_channels[c]);
    YCompressorLimits limits;
    limits.maxBlockLength = std::max(m_processingBlockSize, 1);
    limits.sampleRate = m_processingRate;
    // Room for the look-ahead in force and a tenth of a second above it, as the latency buffers
    // have, not for the longest the parameter allows; more asks for a set-up (UpdateEngine).
    const int32_t longest = static_cast<int32_t>(std::ceil(m_lookAhead.Value().GetMax() * m_processingRate)) + 1;
    const int32_t wanted = static_cast<int32_t>(
        std::nearbyint(m_processingRate * std::max(m_lookAhead.GetApplied(), m_lookAhead.Value().Get())));
    m_lookAheadRoom = std::clamp(LatencyRoom(wanted, m_processingRate), 1, longest);
    limits.maxLookAhead = m_lookAheadRoom;
    limits.maxRMSLength = m_rmsLength.Value().GetMax();
    // The hold windows have room for the true hold in force and a tenth of a second above it, not
    // for the longest the parameter allows; none while the hold is not true (an exponential
    // decay needs no window).
    const double hold = std::max(m_peakHold.GetApplied(), m_peakHold.Value().Get());
    const double holdRoom = LatencyRoom(static_cast<int32_t>(std::ceil(hold * m_processingRate)), m_processingRate) /
                            m_processingRate;
    m_holdRoom = m_trueHold ? std::min(holdRoom, m_peakHold.Value().GetMax()) : 0.0;
    limits.maxPeakHold = m_holdRoom;
    limits.maxCurvePoints = kReservedCurvePoints;
    m_graphCurve.ReserveFor(kReservedCurvePoints);
    m_engine.ReserveChannels(limits, count, m_channels.get());
    m_channelRecords = count;
}

void YCompressorGateModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames)
{
    if (!outputs || frames <= 0 || m_channelRecords == 0)
        return;
    const int32_t channelCount = std::min(m_activeChannelCount, m_channelRecords);
    if (!inputs)
    {
        // No input channels: the detector hears silence.
        ClearOutputs(outputs, frames);
        inputs = outputs;
    }
    float* const* sideChain = inputs;
    if (m_inputBusCount >= 2 && m_inputBusesInUse >= 2)
        sideChain = inputs + m_busStride;
    // The block's detector level and gain are kept only for the parent that reads them (the level
    // as SendDetectorSignals passes it on, the gain as its reduction report).
    const bool levelRead = m_parent != nullptr && m_reportsLevel;
    YAudioPlugin* const receiver = GainReductionReceiver();
    m_engine.m_keepLevel = levelRead;
    m_engine.m_keepGain = receiver != nullptr;
    m_engine.Process(inputs, outputs, sideChain, frames, channelCount, m_channels.get(), false);
    // The detector counts infinite and NaN samples as silence; in the audio they become silence too.
    if (m_engine.OutputsMayBeNonFinite())
        for (int32_t c = 0; c < channelCount; ++c)
            YNonFinite::Silence(outputs[c], frames);

    const int32_t filled = std::max(m_engine.m_activeChannelCount, 1);
    float* signals[kMaxMeterChannels];
    const int32_t meterChannels = std::min(channelCount, kMaxMeterChannels);
    if (levelRead)
    {
        for (int32_t c = 0; c < meterChannels; ++c)
            signals[c] = m_channels[c % filled].levelBuffer.Data();
        SendDetectorSignals(signals, frames, meterChannels);
    }
    if (receiver != nullptr)
    {
        for (int32_t c = 0; c < meterChannels; ++c)
            signals[c] = m_channels[c % filled].gainBuffer.Data();
        receiver->ReceiveChildGainReduction(*this, signals, frames, meterChannels);
    }
}

int32_t YCompressorGateModule::GetLatency()
{
    return m_engine.m_inactive ? 0 : m_engine.m_lookAheadDelay;
}

void YCompressorGateModule::ProcessIdle()
{
    if (m_channelRecords == 0)
        return;
    m_engine.ProcessIdle(std::max(m_processingBlockSize, 1), std::min(m_activeChannelCount, m_channelRecords),
                         m_channels.get());
}

bool YCompressorGateModule::IsDecayed()
{
    if (m_channelRecords == 0)
        return true;
    return m_engine.IsDecayed(std::min(m_activeChannelCount, m_channelRecords), m_channels.get());
}
