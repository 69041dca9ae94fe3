#include "dsp/dynamics/YCompressorCore.h"

#include "dsp/dynamics/detail/YEngineStepForms.h"
#include "dsp/dynamics/detail/YEngineSteps.h"
#include "dsp/dynamics/detail/YNonFinite.h"
#include "foundation/containers/YBufferPool.h"
#include "kernels/YKernels.h"
#include "kernels/math/YFastMath.h"
#include "platform/primitives/YVec.h"
#include "runtime/xml/YStoreContext.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using YEngineSteps::kLevelFloor;

namespace
{

// A block of n floats: the engine's own scratch when it is long enough, else a pooled buffer
// returned on destruction.
class ScratchBlock
{
public:
    ScratchBlock(int32_t n, YFloatArray& local)
    {
        if (n <= local.Count())
            m_data = local.Data();
        else
        {
            m_record = YBufferPool::Global().Acquire(n * static_cast<int32_t>(sizeof(float)));
            m_data = static_cast<float*>(m_record->data);
        }
    }
    ~ScratchBlock()
    {
        if (m_record != nullptr)
            YBufferPool::Global().Release(&m_record);
    }
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    float* Data() const noexcept { return m_data; }

private:
    float* m_data = nullptr;
    YBufferRecord* m_record = nullptr;
};

// Grows a buffer to at least n samples; it never shrinks, and within the capacity reserved at channel
// set-up it never allocates.
float* Ensure(YFloatArray& buffer, int32_t n)
{
    if (buffer.Count() < n)
        buffer.SetCount(n);
    return buffer.Data();
}

void ReserveBuffer(YFloatArray& buffer, int32_t n)
{
    const int32_t wanted = YFloatArray::CapacityFor(n);
    if (buffer.Capacity() < wanted)
        buffer.SetCapacity(wanted);
}

// Window lengths in samples from a time, as the follower takes them (with room for rounding).
int32_t WindowSamples(double seconds, double rate)
{
    const double samples = seconds * rate;
    if (!(samples > 0.0))
        return 0;
    return samples >= 1e9 ? 1000000000 : static_cast<int32_t>(samples) + 2;
}

void MapPoints(YEnvelope& envelope, int32_t domain)
{
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
    {
        YEnvelopePoint& p = envelope.Point(i);
        if (domain == kCurveLogarithm)
        {
            p.x = std::log(std::max(p.x, 1e-30));
            p.y = std::log(std::max(p.y, 1e-30));
        }
        else
        {
            p.x = std::sqrt(std::max(p.x, 0.0));
            p.y = std::sqrt(std::max(p.y, 0.0));
        }
    }
    if (domain == kCurveLogarithm)
    {
        envelope.SetRangeX(-690.0, 690.0);
        envelope.SetRangeY(-690.0, 690.0);
        envelope.LimitPoints();
    }
    envelope.BumpVersion();
}

void StoreFlag(YXMLNode& node, const char* name, bool& value, bool save)
{
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
    if (save)
        node.SetAttribute(key, YVariant(static_cast<int8_t>(value ? 1 : 0)));
    else if (node.HasAttribute(key))
        value = node.GetAttribute().GetBool();
}

} // namespace

// AVX-512 processors run the AVX2 forms.
constinit YKernelSlot<kKernelOutsideTable, YEngineSteps::LevelPassKernel> YEngineSteps::LevelPass{
    &YKernelSlot<kKernelOutsideTable, LevelPassKernel>::Dispatch<YEngineSteps::LevelPass>,
    {&Sse2::PrepareLevels, &YEngineStepsAvx2::LevelPass, &YEngineStepsAvx2::LevelPass}};

constinit YKernelSlot<kKernelOutsideTable, YEngineSteps::LevelLnPassKernel> YEngineSteps::LevelLnPass{
    &YKernelSlot<kKernelOutsideTable, LevelLnPassKernel>::Dispatch<YEngineSteps::LevelLnPass>,
    {&Sse2::PrepareLevelLogs, &YEngineStepsAvx2::LevelLnPass, &YEngineStepsAvx2::LevelLnPass}};

constinit YKernelSlot<kKernelOutsideTable, YEngineSteps::RootPassKernel> YEngineSteps::RootPass{
    &YKernelSlot<kKernelOutsideTable, RootPassKernel>::Dispatch<YEngineSteps::RootPass>,
    {&Sse2::OffsetAndRoot, &YEngineStepsAvx2::RootPass, &YEngineStepsAvx2::RootPass}};

constinit YKernelSlot<kKernelOutsideTable, YEngineSteps::GainPassKernel> YEngineSteps::SquaredGainPass{
    &YKernelSlot<kKernelOutsideTable, GainPassKernel>::Dispatch<YEngineSteps::SquaredGainPass>,
    {&Sse2::GainPassFor<true>, &YEngineStepsAvx2::SquaredGainPass, &YEngineStepsAvx2::SquaredGainPass}};

constinit YKernelSlot<kKernelOutsideTable, YEngineSteps::GainPassKernel> YEngineSteps::GainPass{
    &YKernelSlot<kKernelOutsideTable, GainPassKernel>::Dispatch<YEngineSteps::GainPass>,
    {&Sse2::GainPassFor<false>, &YEngineStepsAvx2::GainPass, &YEngineStepsAvx2::GainPass}};

double YGainEvaluator::Gain(double x) noexcept
{
    if (m_curve == nullptr || m_curve->SegmentCount() == 0)
        return 1.0;
    switch (m_domain)
    {
    case kCurveLogarithm:
        return x <= 1e-10 ? 1.0 : std::exp(m_curve->Evaluate(std::log(x))) / x;
    case kCurveSquareRoot:
    {
        x = std::max(x, static_cast<double>(kLevelFloor));
        const double t = m_curve->Evaluate(std::sqrt(x));
        return t * t / x;
    }
    default:
        x = std::max(x, static_cast<double>(kLevelFloor));
        return m_curve->Evaluate(x) / x;
    }
}

YCompressorCore::YCompressorCore()
{
    m_mixScratch.SetCount(kScratchLength);
    m_curveGain.Bind(&m_curve, kCurveLinear);
    m_secondCurveGain.Bind(&m_secondCurve, kCurveLinear);
    // The engine reads the follower's levels, never their block peaks.
    m_follower.m_keepsBlockPeak = false;
}

void YCompressorCore::Init()
{
    m_sideChainFilter.Init();
}

void YCompressorCore::Serialize(const YStoreContext& context, bool withFrequencies)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool save = context.IsSaving();
    const YXMLAttributeKey link = YXMLAttributeKey::FromLiteral("LinkChannels");
    const YXMLAttributeKey lookAhead = YXMLAttributeKey::FromLiteral("LookAheadDelay");
    const YXMLAttributeKey trueRms = YXMLAttributeKey::FromLiteral("TrueRMS");
    const YXMLAttributeKey superFast = YXMLAttributeKey::FromLiteral("SuperFastAttack");
    if (save)
        node.SetAttribute(link, YVariant(m_linkChannels));
    else if (node.HasAttribute(link))
        m_linkChannels = node.GetAttribute().GetDouble();
    StoreFlag(node, "SideChainPlay", m_sideChainPlay, save);
    StoreFlag(node, "SideChainSecondaryChannel", m_sideChainSecondaryChannel, save);
    if (save)
        node.SetAttribute(lookAhead, YVariant(m_lookAheadDelay));
    else if (node.HasAttribute(lookAhead))
        m_lookAheadDelay = node.GetAttribute().GetInt();
    if (save)
    {
        if (!m_trueRMS)
            node.SetAttribute(trueRms, YVariant(static_cast<int8_t>(0)));
        if (m_superFastAttack)
            node.SetAttribute(superFast, YVariant(static_cast<int8_t>(1)));
    }
    else
    {
        m_trueRMS = node.HasAttribute(trueRms) ? node.GetAttribute().GetBool() : true;
        m_superFastAttack = node.HasAttribute(superFast) ? node.GetAttribute().GetBool() : false;
    }
    m_sideChainFilter.Serialize(context, withFrequencies);
}

void YCompressorCore::SetSampleRate(double sampleRate) noexcept
{
    m_sideChainFilter.Setup(sampleRate);
}

void YCompressorCore::SetSampleRate(double sampleRate, const YSideChainFilter::RateDesign& design) noexcept
{
    m_sideChainFilter.Setup(sampleRate, design);
}

void YCompressorCore::ReserveChannels(const YCompressorLimits& limits, int32_t channelCount,
                                      YCompressorChannel* channels)
{
    if (channelCount <= 0)
        return;
    if (m_detectors.Capacity() < channelCount)
        m_detectors.SetCapacity(YSmallArray<const float*, 64>::CapacityFor(channelCount));
    const int32_t block = std::max(limits.maxBlockLength, 1);
    if (m_mixScratch.Count() < block)
        m_mixScratch.SetCount(block);
    m_sideChainFilter.ReserveBlocks(block);
    m_curve.ReserveFor(limits.maxCurvePoints);
    m_secondCurve.ReserveFor(limits.maxCurvePoints);
    m_compensationCurve.ReserveFor(limits.maxCurvePoints);
    for (int32_t c = 0; c < channelCount; ++c)
    {
        YCompressorChannel& channel = channels[c];
        ReserveChannelBuffers(limits, channel);
        m_sideChainFilter.ReserveChannel(channel.sideChain);
    }
}

void YCompressorCore::ReserveChannelBuffers(const YCompressorLimits& limits, YCompressorChannel& channel)
{
    const int32_t block = std::max(limits.maxBlockLength, 1);
    ReserveBuffer(channel.levelBuffer, block);
    ReserveBuffer(channel.gainBuffer, block);
    ReserveBuffer(channel.detectorBuffer, block);
    if (limits.maxLookAhead > 0)
    {
        channel.lookAhead.Reserve(limits.maxLookAhead);
        channel.gainHold.Reserve(limits.maxLookAhead + 1);
    }
    // Every reservation leaves storage that already has the room as it is.
    const int32_t rms = WindowSamples(limits.maxRMSLength, limits.sampleRate);
    const int32_t hold = WindowSamples(limits.maxPeakHold, limits.sampleRate);
    if (rms > 0)
        channel.follower.rmsWindow.Reserve(rms);
    if (hold > 0)
        channel.follower.holdWindow.Reserve(hold);
}

void YCompressorCore::Update(YCompressorCoreSettings& settings)
{
    settings.follower.TrueRMS = m_trueRMS;
    settings.follower.levelFloor = m_superFastAttack ? settings.follower.Threshold : 0.0;
    PrepareFollower(settings);
    if (m_inactive)
    {
        m_lookAheadActive = false;
        return;
    }
    m_sideChainFilter.Update(settings.follower.sampleRate);
    m_lookAheadActive = m_lookAheadDelay > 0;
    m_detectFromSideChain = m_sideChainSecondaryChannel;
}

void YCompressorCore::PrepareFollower(YCompressorCoreSettings& settings)
{
    m_follower.Prepare(settings.follower);
    m_depth = settings.depth;
    m_dryGain = 1.0 - m_depth;
    m_detectorGain = settings.detectorGain;
    m_makeupGain = settings.makeupGain;
    const double compensation = settings.compensation;
    if (compensation > 1e-8 && settings.curve.PointCount() > 0)
    {
        // The curve's value at 1.0 as given, through a curve the engine keeps (so its storage is
        // reused from update to update).
        m_compensationCurve.Build(settings.curve, false, true);
        const double v = m_compensationCurve.Evaluate(1.0);
        m_makeupGain *= compensation / std::max(v, 1e-5) + 1.0 - compensation;
    }
    const double e = m_detectorGain * settings.outputGain * m_makeupGain;
    m_gainScale = m_depth * e;
    // An output scale of 0 has no inverse; 0 keeps the owners' level read-outs finite.
    m_inverseOutputScale = e != 0.0 ? 1.0 / e : 0.0;
    if (settings.invert)
        m_gainScale = -m_gainScale;

    m_curveDomain = settings.curveDomain;
    if (m_curveDomain != kCurveLogarithm && m_curveDomain != kCurveSquareRoot)
        m_curveDomain = kCurveLinear;
    if (m_curveDomain != kCurveLinear)
    {
        MapPoints(settings.curve, m_curveDomain);
        if (settings.useSecondCurve)
            MapPoints(settings.secondCurve, m_curveDomain);
    }
    m_curveGain.Bind(&m_curve, m_curveDomain);
    m_secondCurveGain.Bind(&m_secondCurve, m_curveDomain);
    m_curve.Build(settings.curve, false, true);
    if (settings.useSecondCurve)
    {
        // An empty second curve is the first one, already in the curve's domain; it is built from
        // the first envelope itself rather than from a copy, which would allocate its points.
        if (settings.secondCurve.PointCount() == 0)
            m_secondCurve.Build(settings.curve, false, true);
        else
            m_secondCurve.Build(settings.secondCurve, false, false);
    }
    m_prepared = true;
}

void YCompressorCore::ResetDetection(YCompressorChannel& channel) noexcept
{
    m_follower.ResetChannel(channel.follower);
    YSideChainFilter::ResetChannel(channel.sideChain);
}

void YCompressorCore::ResetChannel(YCompressorChannel& channel) noexcept
{
    ResetDetection(channel);
    // The line keeps its length, so a channel restarted between updates stays delayed like the
    // others (and the reported latency stays true); ApplyToChannel sets the length anew.
    channel.lookAhead.Clear();
    channel.gainHold.Restart();
}

void YCompressorCore::ResetUnplayedChannel(YCompressorChannel& channel) noexcept
{
    ResetDetection(channel);
    channel.gainHold.Restart();
}

void YCompressorCore::ApplyToChannel(YCompressorChannel& channel)
{
    if (m_prepared)
        m_follower.ApplyToChannel(channel.follower);
    if (m_inactive)
        return;
    if (m_lookAheadDelay > 0)
    {
        channel.lookAhead.SetLength(m_lookAheadDelay);
        // A sample is in the line from the block that feeds it to the one it leaves in.
        channel.gainHold.SetLength(m_lookAheadDelay + 1);
    }
    else
        channel.lookAhead.Stop();
}

void YCompressorCore::SyncChannels(int32_t channelCount, YCompressorChannel* channels) noexcept
{
    if (channelCount < 2)
        return;
    if (std::fabs(m_linkChannels - 1.0) >= 1e-10)
    {
        for (int32_t c = 1; c < channelCount; ++c)
        {
            channels[c].follower.envelope = channels[0].follower.envelope;
            channels[c].follower.releaseTime = channels[0].follower.releaseTime;
        }
    }
    else
    {
        // Only the first record detects; every channel's audio keeps running through its look-ahead.
        for (int32_t c = 1; c < channelCount; ++c)
            ResetDetection(channels[c]);
    }
}

void YCompressorCore::ProcessStatic(const float* const* inputs, float* const* outputs, int32_t n,
                                    int32_t channelCount, YCompressorChannel* channels, bool gainOnly)
{
    const float g0 = static_cast<float>(1.0 - m_depth + m_gainScale);
    for (int32_t c = 0; c < channelCount; ++c)
    {
        if (gainOnly)
            YVec::Set(g0, outputs[c], n);
        else
            YVec::MultiplyConstant(inputs[c], g0, outputs[c], n);
    }
    m_lookAheadActive = false;
    m_activeChannelCount = 1;
    m_recordsShared = false;
    if (m_keepLevel)
        YVec::Zero(Ensure(channels[0].levelBuffer, n), n);
    if (m_keepGain)
        YVec::Set(1.0f, Ensure(channels[0].gainBuffer, n), n);
}

void YCompressorCore::Process(const float* const* inputs, float* const* outputs, const float* const* sideChain,
                              int32_t n, int32_t channelCount, YCompressorChannel* channels, bool gainOnly)
{
    if (n <= 0 || channelCount <= 0)
        return;
    if (m_inactive || !m_prepared)
    {
        ProcessStatic(inputs, outputs, n, channelCount, channels, gainOnly);
        return;
    }
    // The detector pointers of this block, one per channel (room for them was made at channel
    // set-up; more channels than that grow the list once).
    const int32_t count = channelCount;
    if (m_detectors.Count() < count)
        m_detectors.Append(count - m_detectors.Count(), nullptr);
    const float** det = m_detectors.Data();
    const float* const* source = m_detectFromSideChain && sideChain != nullptr ? sideChain : inputs;
    for (int32_t c = 0; c < count; ++c)
        det[c] = source[c];

    // The filter's switches, each read once: IsActive, CopiesOnly(true) and the stages of
    // HasStagesBesideThreePhase as the block takes them.
    const YSideChainFilter& filter = m_sideChainFilter;
    const bool play = m_sideChainPlay;
    const bool stages = filter.HasStagesBesideThreePhase();
    const bool threePhase = filter.m_threePhase;
    m_detectorFiltered = stages || (threePhase && !play);
    // Without a stage and at a gain of 1 the filter would only copy the detector: it stays where it is.
    const bool filterCopiesOnly = !play && !stages && !threePhase && std::fabs(filter.m_gain - 1.0) < 1e-10;
    if (!filterCopiesOnly && (play || stages || threePhase || std::fabs(filter.m_gain) >= 1e-10))
    {
        for (int32_t c = 0; c < count; ++c)
        {
            float* buffer = Ensure(channels[c].detectorBuffer, n);
            m_sideChainFilter.Process(channels[c].sideChain, det[c], buffer, n, !play);
            det[c] = buffer;
        }
    }

    // A detector that is the very buffer an output writes must be copied first: the look-ahead line
    // writes the outputs before the gains are computed, and partly linked channels read the others'
    // detectors after lower channels received their gains. The buffers are compared, not the arrays
    // that point to them.
    const double link = m_linkChannels;
    if (link != m_linkTaken)
    {
        // Taken again only for a link that moved (compared exactly; a NaN link is taken every block).
        m_linkTaken = link;
        m_fullyLinked = std::fabs(link - 1.0) < 1e-10;
        m_linkedInPart = !m_fullyLinked && std::fabs(link) >= 1e-10;
    }
    const bool linked = m_fullyLinked;
    const bool partlyLinked = count > 1 && m_linkedInPart;
    if (m_lookAheadActive || partlyLinked)
    {
        for (int32_t c = 0; c < count; ++c)
        {
            if (det[c] == outputs[c])
            {
                float* buffer = Ensure(channels[c].detectorBuffer, n);
                YVec::Copy(det[c], buffer, n);
                det[c] = buffer;
            }
        }
    }
    // Without a look-ahead the gains are applied straight from the inputs. With one, audio processed
    // in place is delayed by its line as the gains are multiplied into it; otherwise the outputs
    // first receive the delayed audio and the gains are applied in place.
    bool delayWithGains = !gainOnly && m_lookAheadActive;
    for (int32_t c = 0; c < count && delayWithGains; ++c)
        delayWithGains = inputs[c] == outputs[c];
    if (!gainOnly && m_lookAheadActive && !delayWithGains)
    {
        for (int32_t c = 0; c < count; ++c)
            channels[c].lookAhead.Process(inputs[c], outputs[c], n);
    }

    ScratchBlock r(n, m_mixScratch);
    const float* const* audio = m_lookAheadActive ? outputs : inputs;
    ComputeGains(det, audio, outputs, n, count, channels, link, linked, partlyLinked, gainOnly, delayWithGains,
                 r.Data());

    // A non-finite detector value counted as silence: the filter memories it reached start over
    // too, so that it stays in no state, and the audio that carried it may leave the look-ahead
    // line within its length.
    const int32_t advanced = m_activeChannelCount;
    bool nonFinite = channels[0].follower.nonFinite;
    for (int32_t c = 1; c < advanced; ++c)
        nonFinite |= channels[c].follower.nonFinite;
    if (nonFinite)
    {
        for (int32_t c = 0; c < count; ++c)
            m_sideChainFilter.ResetChannel(channels[c].sideChain);
        m_nonFiniteSpan = m_lookAheadDelay + n;
    }
    else if (m_nonFiniteSpan > 0)
        m_nonFiniteSpan = std::max(m_nonFiniteSpan - n, 0);

    if (!gainOnly && play && m_sideChainFilter.m_enabled)
    {
        for (int32_t c = 0; c < count; ++c)
            YVec::Copy(det[c], outputs[c], n);
    }
}

void YCompressorCore::ComputeGains(const float* const* det, const float* const* audio, float* const* outputs,
                                   int32_t n, int32_t channelCount, YCompressorChannel* channels, double link,
                                   bool linked, bool partlyLinked, bool gainOnly, bool delayWithGains, float* r)
{
    const double k = m_detectorGain;
    const double k2 = k * k;
    m_recordsShared = false;
    // Channels [c, c + count) receive the gain r: a copy of it with gainOnly, else the gain pass
    // multiplies it into their audio.
    // Without a follower the levels r are source x scale, formed in the gain computation's first pass.
    bool followed = false;
    auto gain = [&](YCompressorChannel& channel, int32_t c, int32_t count, const float* source = nullptr,
                    float scale = 1.0f) {
        if (gainOnly || m_lookAheadActive)
        {
            ChannelGain(channel, r, n, nullptr, nullptr, 0, source, scale, followed);
            if (m_lookAheadActive)
            {
                if (channel.gainHoldLapsed)
                {
                    channel.gainHold.Restart();
                    channel.gainHoldLapsed = false;
                }
                channel.gainHold.Process(r, n);
            }
        }
        if (gainOnly)
        {
            for (int32_t q = c; q < c + count; ++q)
                YVec::Copy(r, outputs[q], n);
        }
        else if (delayWithGains)
        {
            // Each output, still holding its audio, leaves its line delayed and times the gain:
            // the product the gain pass forms of the delayed audio.
            int32_t q = c;
            for (; q + 2 <= c + count; q += 2)
                YDelayLine::ProcessPairInPlaceTimes(channels[q].lookAhead, channels[q + 1].lookAhead, outputs[q],
                                                    outputs[q + 1], r, n);
            if (q < c + count)
                channels[q].lookAhead.ProcessInPlaceTimes(outputs[q], r, n);
        }
        else if (m_lookAheadActive)
        {
            // The outputs already hold the delayed audio.
            for (int32_t q = c; q < c + count; ++q)
                YVec::Multiply(r, audio[q], outputs[q], n);
        }
        else
            ChannelGain(channel, r, n, audio + c, outputs + c, count, source, scale, followed);
    };
    if (linked)
    {
        // Linked: one detector, the mean power (or level) of all channels, one gain for all.
        if (m_useFollower && channelCount == 2 && k == 1.0)
        {
            // A pair at a detector gain of 1: the follower forms the powers itself and tests them
            // for infinite or NaN ones as it goes (a x 1 is a, so the same powers).
            m_follower.ProcessStereoMean(channels[0].follower, det[0], det[1], 1.0f,
                                         static_cast<float>(k2 / channelCount), r, n);
            followed = true;
        }
        else if (m_useFollower)
            YKernels::SumOfSquaresScaled(r, det, channelCount, n, static_cast<float>(k2 / channelCount));
        if (m_useFollower)
            gain(channels[0], 0, channelCount);
        else
        {
            YVec::Copy(det[0], r, n);
            for (int32_t c = 1; c < channelCount; ++c)
                YVec::Add(det[c], r, n);
            gain(channels[0], 0, channelCount, r, static_cast<float>(k / channelCount));
        }
        for (int32_t c = 1; c < channelCount; ++c)
            channels[c].gainHoldLapsed = true;
        m_activeChannelCount = 1;
        return;
    }
    m_activeChannelCount = channelCount;
    if (partlyLinked)
    {
        const double w = link / channelCount;
        const double own = 1.0 - link + w;
        for (int32_t j = 0; j < channelCount; ++j)
        {
            if (m_useFollower)
            {
                YKernels::MultiplyScaled(r, det[j], det[j], n, static_cast<float>(own * k2));
                for (int32_t i = 0; i < channelCount; ++i)
                    if (i != j)
                        YKernels::AddProductScaled(r, det[i], det[i], n, static_cast<float>(w * k2));
            }
            else
            {
                YVec::MultiplyConstant(det[j], static_cast<float>(own * k), r, n);
                for (int32_t i = 0; i < channelCount; ++i)
                    if (i != j)
                        YKernels::AddScaled(r, det[i], n, static_cast<float>(w * k));
            }
            gain(channels[j], j, 1);
        }
        return;
    }
    for (int32_t c = 0; c < channelCount;)
    {
        if (m_useFollower)
        {
            YKernels::MultiplyScaled(r, det[c], det[c], n, static_cast<float>(k2));
            gain(channels[c], c, 1);
            ++c;
            continue;
        }
        // Without a follower a channel's gain is a function of its detector values alone: the
        // channels after it whose detectors hold the same bits receive the same gain, computed once.
        int32_t same = 1;
        while (c + same < channelCount &&
               (det[c + same] == det[c] ||
                std::memcmp(det[c + same], det[c], sizeof(float) * static_cast<std::size_t>(n)) == 0))
            ++same;
        gain(channels[c], c, same, det[c], static_cast<float>(k));
        // When every channel takes the first one's gain, owners that read through FilledRecordCount
        // take the first record for all, and the others keep no copies of its level and gain.
        const bool whole = m_shareRecords && c == 0 && same == channelCount;
        m_recordsShared = whole;
        for (int32_t q = c + 1; q < c + same; ++q)
            ShareChannelGain(channels[c], channels[q], n, !whole);
        c += same;
    }
}

void YCompressorCore::ShareChannelGain(const YCompressorChannel& from, YCompressorChannel& to, int32_t n,
                                       bool buffers)
{
    to.follower.nonFinite = from.follower.nonFinite;
    to.follower.envelope = from.follower.envelope;
    to.gainHoldLapsed = true;
    if (!buffers)
        return;
    if (m_keepLevel)
        YVec::Copy(from.levelBuffer.Data(), Ensure(to.levelBuffer, n), n);
    if (m_keepGain)
        YVec::Copy(from.gainBuffer.Data(), Ensure(to.gainBuffer, n), n);
}

void YCompressorCore::ComputeChannelGain(YCompressorChannel& channel, float* b, int32_t n)
{
    ChannelGain(channel, b, n, nullptr, nullptr, 0);
}

void YCompressorCore::ChannelGain(YCompressorChannel& channel, float* b, int32_t n, const float* const* audio,
                                  float* const* outputs, int32_t count, const float* source, float levelScale,
                                  bool followed)
{
    if (n <= 0)
        return;
    if (!m_prepared)
    {
        YVec::Set(1.0f, b, n);
        for (int32_t c = 0; c < count; ++c)
            YVec::Multiply(b, audio[c], outputs[c], n);
        return;
    }
    // The square-root domain keeps the level within its first pass; the others copy it here.
    float* levels = m_keepLevel ? Ensure(channel.levelBuffer, n) : nullptr;
    // Without a follower the linear and logarithmic domains' offset is taken with the levels, and
    // in the logarithmic domain a block the scratch holds takes the logarithms with them too.
    const bool offsetTaken = !m_useFollower && m_curveDomain != kCurveSquareRoot;
    const bool logsTaken = offsetTaken && m_curveDomain == kCurveLogarithm && n <= kScratchLength;
    if (m_useFollower)
    {
        if (!followed)
            m_follower.Process(channel.follower, b, n);
        if (levels != nullptr && m_curveDomain != kCurveSquareRoot)
            YVec::Copy(b, levels, n);
    }
    else
    {
        float last = 0.0f;
        const float* from = source != nullptr ? source : b;
        const float fromScale = source != nullptr ? levelScale : 1.0f;
        float* kept = m_curveDomain != kCurveSquareRoot ? levels : nullptr;
        channel.follower.nonFinite =
            logsTaken ? YEngineSteps::LevelLnPass(from, fromScale, b, kept, kLevelFloor, m_curveScratch, n, last)
                      : YEngineSteps::LevelPass(from, fromScale, b, kept, offsetTaken ? kLevelFloor : 0.0f, n, last);
        channel.follower.envelope = last;
    }
    float* gains = m_keepGain ? Ensure(channel.gainBuffer, n) : nullptr;
    const float depth = static_cast<float>(m_depth);
    const float dry = static_cast<float>(m_dryGain);
    const float scale = static_cast<float>(m_gainScale);
    // The curve and the gain are element-wise: they run in passes through the engine's scratch. A
    // block the scratch holds is one pass, without the pass loop around it.
    float* t = m_curveScratch;
    const auto pass = [&](int32_t start, int32_t m) __attribute__((always_inline)) {
        float* x = b + start;
        float* kept = gains != nullptr ? gains + start : nullptr;
        switch (m_curveDomain)
        {
        case kCurveSquareRoot:
            // The kept level, the offset level and its root in one pass; the curve's output is
            // squared inside the gain pass.
            YEngineSteps::RootPass(x, t, levels != nullptr ? levels + start : nullptr, m);
            m_curve.Process(t, t, m, m_curveSegment);
            YEngineSteps::SquaredGainPass(t, x, kept, m, scale, depth, dry, audio, outputs, count, start);
            break;
        case kCurveLogarithm:
            if (!offsetTaken)
                YVec::AddConstant(x, kLevelFloor, m);
            if (!logsTaken)
                YFastMath::LnBlock(x, t, m);
            m_curve.Process(t, t, m, m_curveSegment);
            YFastMath::ExpBlock(t, t, m);
            YEngineSteps::GainPass(t, x, kept, m, scale, depth, dry, audio, outputs, count, start);
            break;
        default:
            if (!offsetTaken)
                YVec::AddConstant(x, kLevelFloor, m);
            m_curve.Process(t, x, m, m_curveSegment);
            YEngineSteps::GainPass(t, x, kept, m, scale, depth, dry, audio, outputs, count, start);
            break;
        }
        if (count > 2)
        {
            for (int32_t c = 0; c < count; ++c)
                YVec::Multiply(x, audio[c] + start, outputs[c] + start, m);
        }
    };
    if (n <= kScratchLength)
        pass(0, n);
    else
        for (int32_t start = 0; start < n; start += kScratchLength)
            pass(start, std::min(kScratchLength, n - start));
}

void YCompressorCore::ProcessIdle(int32_t n, int32_t channelCount, YCompressorChannel* channels)
{
    if (m_inactive || !m_prepared || n <= 0 || channelCount <= 0)
        return;
    if (m_sideChainFilter.IsActive())
    {
        const YSideChainFilter& f = m_sideChainFilter;
        for (int32_t c = 0; c < channelCount; ++c)
        {
            YSideChainChannel& s = channels[c].sideChain;
            if (f.m_psychoAcoustic)
                std::fill(std::begin(s.prefilterStates), std::end(s.prefilterStates), YBiquadState{});
            if (f.m_itu1770)
                std::fill(std::begin(s.ituStates), std::end(s.ituStates), YBiquadState{});
            if (f.m_lowPassOn)
                s.lowPassState = YBiquadState{};
            if (f.m_highPassOn)
                s.highPassState = YBiquadState{};
            if (f.m_threePhase)
                std::fill(std::begin(s.splitterStates), std::end(s.splitterStates), YBiquadState{});
        }
    }
    m_recordsShared = false;
    ScratchBlock zeros(n, m_mixScratch);
    if (std::fabs(m_linkChannels - 1.0) < 1e-10)
    {
        m_activeChannelCount = 1;
        IdleChannel(channels[0], n, zeros.Data());
        return;
    }
    m_activeChannelCount = channelCount;
    for (int32_t c = 0; c < channelCount; ++c)
        IdleChannel(channels[c], n, zeros.Data());
}

void YCompressorCore::IdleChannel(YCompressorChannel& channel, int32_t n, float* s)
{
    YVec::Zero(s, n);
    // The gains held before the silence belong to audio that has long left the line.
    channel.gainHold.Restart();
    if (m_useFollower)
        m_follower.Process(channel.follower, s, n);
    else
        channel.follower.envelope = 0.0;
    if (m_keepLevel)
        YVec::Copy(s, Ensure(channel.levelBuffer, n), n);
    if (m_keepGain)
        YVec::Set(1.0f, Ensure(channel.gainBuffer, n), n);
}

bool YCompressorCore::IsDecayed(int32_t channelCount, YCompressorChannel* channels) const noexcept
{
    if (m_inactive)
        return true;
    if (channelCount <= 0)
        return true;
    // The follower's test reads its channel states, which lie inside the engine's records.
    bool decayed = true;
    for (int32_t c = 0; c < channelCount; ++c)
        decayed = m_follower.IsDecayed(1, &channels[c].follower) && decayed;
    return decayed;
}
