#include "dsp/dynamics/YEnvelopeFollower.h"

#include "dsp/dynamics/detail/YFollowerLaws.h"
#include "dsp/dynamics/detail/YFollowerSmoothForms.h"
#include "dsp/dynamics/detail/YFollowerSmoothing.h"
#include "dsp/dynamics/detail/YNonFinite.h"
#include "kernels/YKernelDispatch.h"
#include "kernels/YKernelSlot.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <cstring>

using namespace YFollowerLaws;
using namespace YFollowerSmoothing;

namespace
{

// Envelope floors at or below this count as no floor.
constexpr double kNoFloor = 1e-5;
// Channels the constructor makes room for in the linking scratch.
constexpr int32_t kDefaultLinkedChannels = 2;

// One-pole smoothing y[m] = k x[m] + a y[m-1] in double, outputs narrowed to float; returns the last
// output, the caller's state.
double OnePoleLowpass(float* dst, const float* src, int32_t n, double k, double a, double y)
{
    for (int32_t i = 0; i < n; ++i)
    {
        y = k * static_cast<double>(src[i]) + a * y;
        dst[i] = static_cast<float>(y);
    }
    return y;
}

bool StereoPowerSse2(float* dst, const float* a, const float* b, float scale, float mean, int32_t n) noexcept
{
    return Sse2Steps::StereoPower(dst, a, b, scale, mean, 0, n);
}

void SmoothFast(SmoothContext& k, float* s, int32_t n)
{
    FastLoop(k, s, n);
}

template <int32_t AttackMode, int32_t... ReleaseModes>
constexpr std::array<SmoothLoop, sizeof...(ReleaseModes)> LoopRow(std::integer_sequence<int32_t, ReleaseModes...>)
{
    return {&SmoothBlock<FixedLaws<AttackMode, ReleaseModes>>...};
}

template <int32_t... AttackModes>
constexpr std::array<std::array<SmoothLoop, kFollowerCustom>, sizeof...(AttackModes)>
LoopTable(std::integer_sequence<int32_t, AttackModes...>)
{
    return {LoopRow<AttackModes>(std::make_integer_sequence<int32_t, kFollowerCustom>())...};
}

// One loop per pair of fixed speed modes; the custom modes take the loop with the prepared pointers.
constexpr auto kSmoothLoops = LoopTable(std::make_integer_sequence<int32_t, kFollowerCustom>());

SmoothLoop SelectSmoothLoop(int32_t attackMode, int32_t releaseMode) noexcept
{
    if (attackMode >= kFollowerCustom || releaseMode >= kFollowerCustom)
        return nullptr;
    if (attackMode == kFollowerFast && releaseMode == kFollowerFast)
        return &SmoothFast;
    return kSmoothLoops[static_cast<std::size_t>(attackMode)][static_cast<std::size_t>(releaseMode)];
}

} // namespace

// AVX-512 processors run the AVX2 form of the smoothing loop, and the mean power that rounds as the
// AVX-512 form of the stereo sum of squares, which the other linked roads run there.
constinit YKernelSlot<kKernelOutsideTable, void(SmoothContext&, float*, int32_t)> YFollowerSmoothing::FastLoop{
    &YKernelSlot<kKernelOutsideTable, void(SmoothContext&, float*, int32_t)>::Dispatch<YFollowerSmoothing::FastLoop>,
    {&SmoothBlock<FixedLaws<kFollowerFast, kFollowerFast>>, &YFollowerSmoothAvx2::SmoothFast,
     &YFollowerSmoothAvx2::SmoothFast}};

constinit YKernelSlot<kKernelOutsideTable, YFollowerSmoothing::StereoPowerKernel> YFollowerSmoothing::StereoPower{
    &YKernelSlot<kKernelOutsideTable, StereoPowerKernel>::Dispatch<YFollowerSmoothing::StereoPower>,
    {&StereoPowerSse2, &YFollowerSmoothAvx2::StereoPower, &YFollowerSmoothAvx2::StereoPower}};

YEnvelopeFollower::YEnvelopeFollower()
{
    // The processor's instruction level is measured here, at set-up, where it may allocate (its
    // first measurement sets up a static), so that the first block's kernel dispatch only reads it.
    YKernelDispatch::CpuInstructionLevel();
    ResetShapes();
    m_logScratch.SetCount(kChunk);
    m_levelScratch.SetCount(kChunk);
    m_pendingScratch.SetCount(kChunk);
    ReserveChannels(kDefaultLinkedChannels);
    PrepareSmoothing();
}

void YEnvelopeFollower::ReserveChannels(int32_t channelCount)
{
    const int32_t wanted = std::max(channelCount, 1) * kChunk;
    if (m_linkScratch.Count() < wanted)
        m_linkScratch.SetCount(wanted);
}

void YEnvelopeFollower::ResetShapes()
{
    for (YEnvelope* shape : {&m_customAttackShape, &m_customReleaseShape})
    {
        shape->DeleteAllPoints();
        shape->BumpVersion();
        shape->SetRangeY(0.0, 4.0);
        shape->Reset(1.0, 1.0);
    }
}

void YEnvelopeFollower::Prepare(const YEnvelopeFollowerSettings& settings)
{
    // The smoothing loop's context takes every field set here, also when a custom curve's build
    // throws halfway.
    struct Refresh
    {
        YEnvelopeFollower& follower;
        ~Refresh() { follower.PrepareSmoothing(); }
    } refresh{*this};
    const double r = settings.sampleRate;
    m_sampleRate = r;
    m_attackCoefficient = Coefficient(settings.Attack * r);
    m_levelFloor = settings.levelFloor;

    m_releaseLaw.minRelease = std::max({settings.Attack, 0.001, settings.ReleaseMin});
    m_releaseLaw.release = settings.Release;
    m_releaseLaw.threshold = settings.Threshold;
    m_releaseLaw.sampleRate = r;

    m_rmsLength = settings.RMSLength * r;
    m_trueRMS = settings.TrueRMS;
    m_peakMode = std::abs(m_rmsLength) < 1e-10;
    if (!m_peakMode && !m_trueRMS)
    {
        const double g = std::exp(-1.0 / m_rmsLength);
        m_rmsInputWeight = 1.0 - g;
        m_rmsFeedback = g;
    }

    m_holdDecay = Coefficient(settings.PeakHold * r);
    m_holdLength = static_cast<int32_t>(std::lround(settings.PeakHold * r));
    m_trueHold = settings.TrueHold && m_holdLength >= 2;
    m_decayingHold = m_holdLength > 0 && !m_trueHold;
    m_limitLevel = settings.LimitLevel;

    const int32_t attackMode = std::clamp(settings.AttackMode, 0, 7);
    const int32_t releaseMode = std::clamp(settings.ReleaseMode, 0, 7);
    if (attackMode >= kFollowerCustom)
        m_customAttackCurve.Build(m_customAttackShape, false, false);
    if (releaseMode >= kFollowerCustom)
        m_customReleaseCurve.Build(m_customReleaseShape, false, false);
    m_attackMode = attackMode;
    m_releaseMode = releaseMode;
    m_attackStep = kModeLaws[attackMode].attack;
    m_attackInLog = kModeLaws[attackMode].attackInLog;
    m_releaseStep = kModeLaws[releaseMode].release;
    m_releaseInLog = kModeLaws[releaseMode].releaseInLog;

    m_releaseTimeMode = std::clamp(settings.ReleaseTimeMode, 0, 5);
    const double thresholdRoom = std::max(1.0 - settings.Threshold, 1e-10);
    const bool zeroThreshold = std::abs(settings.Threshold) < 1e-10;
    switch (m_releaseTimeMode)
    {
    case kReleaseManual:
        m_releaseTimeFunction = ReleaseManual;
        m_manualReleaseCoefficient = Coefficient(settings.Release * r);
        break;
    case kReleaseAutomatic:
    case kReleaseAutomaticFast:
        m_releaseTimeFunction = m_releaseTimeMode == kReleaseAutomatic ? ReleaseAutomatic : ReleaseAutomaticFast;
        // The automatic laws count in samples.
        m_releaseLaw.release = settings.Release * r;
        m_releaseLaw.minRelease *= r;
        m_releaseLaw.span = 16.0 * settings.AutoReleaseSpeed;
        m_releaseLaw.slope = -16.0 * settings.AutoReleaseSpeed;
        break;
    case kReleaseLinear1:
        m_releaseTimeFunction = ReleaseLinear1;
        m_releaseLaw.slope = 1.0 / thresholdRoom;
        m_releaseLaw.span = std::max(0.0, settings.Release - m_releaseLaw.minRelease);
        break;
    case kReleaseLinear2:
        m_releaseTimeFunction = zeroThreshold ? ReleaseLinear2ZeroThreshold : ReleaseLinear2;
        m_releaseLaw.slope = (settings.Release - m_releaseLaw.minRelease) / thresholdRoom;
        break;
    case kReleaseOpto:
        // The release starts at Release at the threshold and falls toward the shortest one as the
        // level rises.
        m_releaseTimeFunction = zeroThreshold ? ReleaseLinear2ZeroThreshold : ReleaseLinear2;
        m_releaseLaw.slope = (m_releaseLaw.minRelease - settings.Release) / thresholdRoom;
        m_releaseLaw.minRelease = settings.Release;
        break;
    default:
        break;
    }
}

void YEnvelopeFollower::ResetChannel(YEnvelopeFollowerChannel& channel) const noexcept
{
    RestartState(channel);
    channel.decayFloor = -1.0;
    channel.blockPeak = 0.0;
    channel.attackCoefficient = 0.0;
    channel.releaseCoefficient = 0.0;
}

int32_t YEnvelopeFollower::ApplyToChannel(YEnvelopeFollowerChannel& channel)
{
    channel.lawCounter = 0;
    channel.follower = this;
    channel.attackCoefficient = m_attackCoefficient;
    if (!m_peakMode && m_trueRMS)
        channel.rmsWindow.SetLength(m_rmsLength);
    if (m_trueHold)
        channel.holdWindow.SetLength(m_holdLength + 1, false);
    if (m_releaseTimeMode == kReleaseAutomatic || m_releaseTimeMode == kReleaseAutomaticFast)
        channel.releaseTime = 0.0;
    else if (m_releaseTimeMode == kReleaseManual)
        channel.releaseCoefficient = m_manualReleaseCoefficient;
    return m_releaseTimeMode;
}

void YEnvelopeFollower::Detect(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept
{
    const bool decayingHold = m_decayingHold;
    double y = channel.detector;
    if (m_peakMode)
    {
        if (decayingHold)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                y = std::max(static_cast<double>(s[i]), y * m_holdDecay);
                s[i] = static_cast<float>(y);
            }
            channel.detector = y;
        }
    }
    else if (!m_trueRMS)
    {
        if (!decayingHold)
            channel.detector = OnePoleLowpass(s, s, n, m_rmsInputWeight, m_rmsFeedback, y);
        else
        {
            YVec::MultiplyConstant(s, static_cast<float>(m_rmsInputWeight), n);
            for (int32_t i = 0; i < n; ++i)
            {
                y = std::max(static_cast<double>(s[i]) + y * m_rmsFeedback, y * m_holdDecay);
                s[i] = static_cast<float>(y);
            }
            channel.detector = y;
        }
    }
    else if (!decayingHold)
        channel.rmsWindow.Process(s, s, n);
    else
    {
        YMovingAverage& window = channel.rmsWindow;
        const double inverseLength = window.InverseLength();
        for (int32_t i = 0; i < n; ++i)
        {
            const double sum = window.PushSample(s[i]);
            y = std::max(std::max(y * m_holdDecay, 0.0), sum * inverseLength);
            s[i] = static_cast<float>(y);
        }
        channel.detector = y;
    }
}

void YEnvelopeFollower::PrepareSmoothing() noexcept
{
    SmoothContext& context = m_smoothContext;
    context = SmoothContext();
    context.follower = this;
    context.releaseLaw = &m_releaseLaw;
    context.releaseTime = m_releaseTimeFunction;
    context.levelFloor = m_levelFloor;
    context.noFloor = m_levelFloor <= kNoFloor;
    context.limit = m_limitLevel && context.noFloor;
    context.manualRelease = m_releaseTimeMode == kReleaseManual;
    context.lx = m_logScratch.Data();
    context.levels = m_levelScratch.Data();
    context.pending = m_pendingScratch.Data();
    context.logReleaseRuns = context.manualRelease && !context.limit;
    // Without a hold between them, the logarithmic laws' loop takes the roots in its own first pass.
    context.roots = !m_trueHold && (m_attackInLog || m_releaseInLog);
    m_smoothLoop = SelectSmoothLoop(m_attackMode, m_releaseMode);
    if (m_smoothLoop == nullptr)
    {
        // The custom laws (a call per sample through the prepared pointers either way).
        context.attack = m_attackStep;
        context.release = m_releaseStep;
        context.attackInLog = m_attackInLog;
        context.releaseInLog = m_releaseInLog;
        m_smoothLoop = &SmoothBlock<RuntimeLaws>;
    }
}

void YEnvelopeFollower::Smooth(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept
{
    m_smoothContext.channel = &channel;
    m_smoothLoop(m_smoothContext, s, n);
}

float YEnvelopeFollower::ProcessBlock(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept
{
    Detect(channel, s, n);
    if (!m_smoothContext.roots)
        YVec::Sqrt(s, s, n);
    if (m_trueHold)
    {
        YSlidingMaximum& hold = channel.holdWindow;
        for (int32_t i = 0; i < n; ++i)
            s[i] = hold.Push(s[i]);
    }
    Smooth(channel, s, n);
    // Envelopes are never negative: their largest magnitude is their maximum.
    return m_keepsBlockPeak ? YKernels::MaxAbs(s, n) : 0.0f;
}

void YEnvelopeFollower::RestartState(YEnvelopeFollowerChannel& channel) const noexcept
{
    channel.detector = 0.0;
    channel.envelope = 0.0;
    channel.releaseTime = 0.0;
    channel.lawCounter = 0;
    channel.rmsWindow.Reset();
    channel.holdWindow.Restart();
}

float YEnvelopeFollower::ProcessFinite(YEnvelopeFollowerChannel& channel, float* s, int32_t n) noexcept
{
    int32_t bad = YNonFinite::Find(s, 0, n);
    channel.nonFinite = bad < n;
    if (bad == n)
        return ProcessBlock(channel, s, n);
    // An infinite or NaN detector value would stay in the envelope (NaN never attacks, and the laws
    // keep it) and in the running sums (infinity minus infinity): it counts as silence and the
    // detection starts over from it, as the filter sections do.
    float peak = 0.0f;
    int32_t start = 0;
    while (bad < n)
    {
        if (bad > start)
            peak = std::max(peak, ProcessBlock(channel, s + start, bad - start));
        RestartState(channel);
        s[bad] = 0.0f;
        start = bad;
        bad = YNonFinite::Find(s, bad + 1, n);
    }
    return std::max(peak, ProcessBlock(channel, s + start, n - start));
}

void YEnvelopeFollower::Process(YEnvelopeFollowerChannel& channel, float* samples, int32_t n) noexcept
{
    if (n <= 0)
        return;
    channel.blockPeak = ProcessFinite(channel, samples, n);
}

// Expanded into ProcessStereoMean and into the linked pair's road of ProcessLinked.
[[gnu::always_inline]] inline void YEnvelopeFollower::StereoMean(YEnvelopeFollowerChannel& channel, const float* a,
                                                                 const float* b, float scale, float mean, float* out,
                                                                 int32_t n) noexcept
{
    if (n <= 0)
        return;
    // The pass tells whether a power is not finite: without one, the search for it is left out.
    if (StereoPower(out, a, b, scale, mean, n))
        Process(channel, out, n);
    else
    {
        channel.nonFinite = false;
        channel.blockPeak = ProcessBlock(channel, out, n);
    }
}

void YEnvelopeFollower::ProcessStereoMean(YEnvelopeFollowerChannel& channel, const float* a, const float* b,
                                          float scale, float mean, float* out, int32_t n) noexcept
{
    StereoMean(channel, a, b, scale, mean, out, n);
}

void YEnvelopeFollower::ProcessLinked(const float* const* inputs, float* const* outputs, int32_t n,
                                      int32_t channelCount, YEnvelopeFollowerChannel* channels, double link,
                                      float inputScale, bool fillEveryOutput) noexcept
{
    if (n <= 0 || channelCount <= 0)
        return;
    const bool scaled = inputScale != 1.0f;
    if (LinksFully(link))
    {
        // Fully linked: one detector follows the mean power of all channels.
        const auto mean = static_cast<float>(1.0 / static_cast<double>(channelCount));
        if (scaled && channelCount == 2)
            StereoMean(channels[0], inputs[0], inputs[1], inputScale, mean, outputs[0], n);
        else
        {
            if (scaled)
            {
                // Scaled copies in the outputs (an output may be its own input).
                for (int32_t c = 0; c < channelCount; ++c)
                    YVec::MultiplyConstant(inputs[c], inputScale, outputs[c], n);
            }
            YKernels::SumOfSquaresScaled(outputs[0], scaled ? outputs : inputs, channelCount, n, mean);
            Process(channels[0], outputs[0], n);
        }
        for (int32_t c = 1; c < channelCount && fillEveryOutput; ++c)
            std::memcpy(outputs[c], outputs[0], sizeof(float) * static_cast<std::size_t>(n));
        return;
    }
    const int32_t pass = m_linkScratch.Count() / channelCount;
    if (channelCount != 1 && std::abs(link) >= 1e-10 && pass > 0)
    {
        // Each detector sees its own power with weight 1 - link + link/N and every other channel's with
        // link/N. The inputs are copied first, so an output that is its channel's input (or any other)
        // cannot feed an envelope into a later channel's mix.
        const float u = static_cast<float>(link * static_cast<double>(static_cast<float>(1.0 / channelCount)));
        const float v = static_cast<float>(1.0 - link + static_cast<double>(u));
        float* copies = m_linkScratch.Data();
        for (int32_t done = 0; done < n; done += pass)
        {
            const int32_t m = std::min(pass, n - done);
            for (int32_t c = 0; c < channelCount; ++c)
            {
                if (scaled)
                    YVec::MultiplyConstant(inputs[c] + done, inputScale, copies + c * pass, m);
                else
                    std::memcpy(copies + c * pass, inputs[c] + done, sizeof(float) * static_cast<std::size_t>(m));
            }
            for (int32_t j = 0; j < channelCount; ++j)
            {
                float* out = outputs[j] + done;
                const float* own = copies + j * pass;
                YKernels::MultiplyScaled(out, own, own, m, v);
                for (int32_t i = 0; i < channelCount; ++i)
                    if (i != j)
                    {
                        const float* other = copies + i * pass;
                        YKernels::AddProductScaled(out, other, other, m, u);
                    }
                const float peak = ProcessFinite(channels[j], out, m);
                channels[j].blockPeak = done == 0 ? peak : std::max(static_cast<double>(peak), channels[j].blockPeak);
            }
        }
        return;
    }
    // Unlinked (or more channels than the linking scratch holds): each channel follows its own power.
    for (int32_t c = 0; c < channelCount; ++c)
    {
        if (scaled)
        {
            YVec::MultiplyConstant(inputs[c], inputScale, outputs[c], n);
            YVec::Square(outputs[c], outputs[c], n);
        }
        else
            YVec::Square(inputs[c], outputs[c], n);
        Process(channels[c], outputs[c], n);
    }
}

bool YEnvelopeFollower::IsDecayed(int32_t channelCount, YEnvelopeFollowerChannel* channels) const noexcept
{
    for (int32_t c = 0; c < channelCount; ++c)
    {
        YEnvelopeFollowerChannel& channel = channels[c];
        // The first test after a reset starts the record from the present envelope.
        if (channel.decayFloor < 0.0 || channel.envelope < channel.decayFloor - 1e-8)
            channel.decayFloor = channel.envelope;
        if (channel.envelope >= kDecayLevel)
            return false;
    }
    return true;
}
