/*
 * Takes audio in on one thread and analyses it on another. The feed methods pick or mix signals by
 * source and channel mode and end in Push, which writes to a channel's ring; AnalyzePending later
 * drains the rings into the engine's FeedChannel, whose work the displays then show.
 * UpdateAnalyzer must come first with a valid rate, because ring sizes and settings are derived
 * from the configured engine. Where several locks are held, they are taken in the order owner,
 * feed, analysis.
 */
#include "analyzers/spectrum/YMBAnalyzer.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

namespace
{
// ln 10 / 20: a level in dB times this is the natural logarithm of its gain.
constexpr float kDbToLn = 0.11512925f;
// Samples a channel's ring holds besides two frames: half a second of the input.
constexpr double kRingSeconds = 0.5;
} // namespace

YMBAnalyzer::YMBAnalyzer() : m_sonogram(*this)
{
    // A table of ones leaves a spectrum unchanged until UpdateWeighting renders a real one.
    YVec::Set(1.0f, m_weighting, kDisplayBins);
    m_channels[0].AddListener(&m_sonogram);
    m_smoothing.SetEnvelope(&m_settings.smoothnessEnvelope);
    UpdateSmoothing();
}

void YMBAnalyzer::UpdateSmoothing()
{
    YScopedLock owner(m_ownerLock);
    // The display update reads the bank under the analysis lock.
    YScopedLock analysis(m_analysisLock);
    // Kept within the display axis: a stored width beyond it would ask for kernels of any size.
    const double smoothness = std::isfinite(m_settings.smoothness) ? m_settings.smoothness : 0.0;
    // A minimum that is not finite falls back to 1, which makes the narrowest kernel as wide as
    // the widest. The test comes before the clamp because std::clamp would let a NaN through.
    const double minimum = std::isfinite(m_settings.minSmoothness) ? m_settings.minSmoothness : 1.0;
    const double widest = std::clamp(smoothness * kDisplayBins, 0.0, static_cast<double>(kDisplayBins));
    // The minimum is a share of the widest kernel, not of the axis: with 1024 bins, smoothness
    // 0.05 and minimum 0.5 give 51.2 and 25.6 bins.
    m_smoothing.Set(std::clamp(minimum, 0.0, 1.0) * widest, widest);
}

YMBAnalyzer::~YMBAnalyzer()
{
    // m_sonogram is declared after m_channels and so is destroyed before them; removing it here
    // keeps the channel from holding a listener that is gone.
    m_channels[0].RemoveListener(&m_sonogram);
}

int32_t YMBAnalyzer::RequestedFftSize() const noexcept
{
    if (m_fixedSize)
        return kFixedFftSize;
    // Clamping the power before the shift keeps the shift count valid for any stored value; 12
    // gives 4096 points.
    return 1 << std::clamp(m_resolution, YAnalyzerSettings::kMinFftSizePow, YAnalyzerSettings::kMaxFftSizePow);
}

void YMBAnalyzer::UpdateAnalyzer(double sampleRate, bool reconfigure)
{
    if (sampleRate < 1.0)
        return;
    // ApplySettings takes the owner and analysis locks again while they are held here, so both
    // must admit the thread that already has them.
    YScopedLock owner(m_ownerLock);
    YScopedLock feed(m_feedLock);
    YScopedLock analysis(m_analysisLock);
    // A configuration built apart for this very request comes in one swap; the one it replaces
    // is kept for the next preparation to configure again.
    const YSpectrumConfiguration::Request request = ConfigurationRequest(sampleRate);
    if (!TakeConfigurationAside(request))
    {
        SetWindowType(request.windowType);
        Configure(request.sampleRate, request.fftSize, request.upperFrequency, request.timeResolution);
    }
    // Follows the configuration because RingRoom reads the new FFT size, decimation and input
    // rate; sized earlier, the rings would fit the former engine.
    SizeRings(reconfigure);
    ApplySettings(reconfigure);
}

void YMBAnalyzer::PrepareUpdateAside(double sampleRate)
{
    if (sampleRate < 1.0)
        return;
    YSpectrumConfiguration::Request request;
    {
        // The settings are written under this lock (Store).
        YScopedLock analysis(m_analysisLock);
        request = ConfigurationRequest(sampleRate);
    }
    // Built after the analysis lock is released, so the display update is not held up by the
    // allocation and table work. Settings may change meanwhile; the request that UpdateAnalyzer
    // makes then no longer matches, and it configures in place.
    PrepareConfigurationAside(request);
}

YSpectrumConfiguration::Request YMBAnalyzer::ConfigurationRequest(double sampleRate) const noexcept
{
    YSpectrumConfiguration::Request request;
    request.sampleRate = sampleRate;
    request.fftSize = RequestedFftSize();
    request.upperFrequency = kUpperFrequency;
    request.timeResolution = m_settings.timeResolution;
    request.windowType = m_settings.windowType;
    return request;
}

bool YMBAnalyzer::IsFedWhenActive() const noexcept
{
    return m_keepFeeding || m_visible || m_displays.Count() > 0;
}

int32_t YMBAnalyzer::RingRoom() const noexcept
{
    if (!IsFedWhenActive() || InputRate() < 1.0)
        return 0;
    // The rings hold samples at the input rate, hence the decimation factor. At 48000 Hz, half a
    // second is 24000 samples: a 4096-point frame without decimation needs only 8192, so 24000
    // wins, while decimation by 4 needs 32768 and wins instead.
    return std::max(2 * FftSize() * DecimationFactor(), static_cast<int32_t>(InputRate() * kRingSeconds));
}

// Without reset a ring only grows: one that is larger than needed keeps its room and its waiting
// samples.
void YMBAnalyzer::SizeRings(bool reset)
{
    const int32_t needed = RingRoom();
    for (YSpectrumChannel& channel : m_channels)
        if (reset || channel.Pending().Capacity() < needed)
        {
            channel.Pending().Allocate(needed);
            // AnalyzePending takes any difference between this count and the ring's own as a gap
            // in the stream, so it starts over with the new ring.
            channel.droppedSeen = 0;
        }
}

void YMBAnalyzer::ApplySettings(bool reconfigure)
{
    if (InputRate() < 1.0)
        return;
    YAnalyzerSettings& s = m_settings;
    const bool active = m_enabled && m_secondEnable;
    if (active || s.sonogramEnabled)
        UpdateWeighting();
    SetPeakDetection(s.peakDetection, s.peakDetectionThreshold);
    SetFloor(std::clamp(s.resolutionDb, YAnalyzerSettings::kMinResolutionDb, YAnalyzerSettings::kMaxResolutionDb));
    m_sonogram.SetDeharmonize(s.deharmonize);
    if (reconfigure)
    {
        YScopedLock owner(m_ownerLock);
        YScopedLock analysis(m_analysisLock);
        YSpectrumSetup setup;
        setup.averageLength = std::clamp(s.averageLength, 0.0, YAnalyzerSettings::kMaxAverageLength);
        const int32_t overlap = std::clamp(s.overlapPow, YAnalyzerSettings::kMinOverlapPow, YAnalyzerSettings::kMaxOverlapPow);
        // Each step of the power halves the hop between frames: 1 gives an overlap of 0.5, 2 gives
        // 0.75, 3 gives 0.875.
        setup.overlapFraction = 1.0 - 1.0 / (1 << overlap);
        setup.multiLevel = m_fixedSize;
        setup.logAveraging = s.logAveraging;
        for (int32_t kind = 0; kind < YSpectrumAccumulator::kKindCount; ++kind)
        {
            setup.kindEnabled[kind] = active && s.plotEnabled[kind];
            m_kindCopy[kind] = setup.kindEnabled[kind];
        }
        m_modeCopy = m_channelMode;
        // The sonogram needs the moving average even when that plot is off. It is switched on
        // after m_kindCopy is filled, so the copy still tells which plots were asked for.
        if (s.sonogramEnabled)
            setup.kindEnabled[YSpectrumAccumulator::kMovingAverage] = true;
        m_channelSetup = setup;
        m_channelsWanted = s.sonogramEnabled || active || m_keepFeeding;
        SetUpChannels();
        if (!s.sonogramEnabled)
            m_sonogram.Clear();
    }
    // Set with or without reconfigure, so a plain call can stop the feeding and weighting while
    // the channels stay as the last reconfiguring call left them.
    m_active = active;
    m_sonogramActive = s.sonogramEnabled;
}

void YMBAnalyzer::UpdateWeighting()
{
    const YEnvelope& envelope = m_settings.prefiltering;
    const double depth = m_settings.prefilteringDepth;
    bool flat = true;
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
        flat = flat && std::fabs(envelope.Point(i).y) < 1e-10;
    if (depth > 1e-10 && flat)
    {
        m_weightingInUse = false;
        return;
    }
    // The envelope holds an attenuation in dB over log10 of the display bins' frequencies.
    YEnvelopeCurve curve;
    curve.Build(envelope, true, true);
    const double first = envelope.MinX();
    const double last = envelope.MaxX();
    // The step puts bin 0 on the envelope's first point and the last bin on its last point.
    curve.RenderGrid(m_weighting, first, (last - first) / (kDisplayBins - 1), kDisplayBins);
    // Turns attenuation in dB into a gain by way of its logarithm: 6 dB at depth 1 becomes -0.691,
    // and the exponential below makes that about 0.501.
    YVec::MultiplyConstant(m_weighting, -static_cast<float>(depth) * kDbToLn, kDisplayBins);
    YVec::Exp(m_weighting, m_weighting, kDisplayBins);
    m_weightingInUse = true;
}

void YMBAnalyzer::SetUpChannels()
{
    const bool fed = m_channelsWanted && IsFedWhenActive();
    for (YSpectrumChannel& channel : m_channels)
    {
        if (fed)
        {
            SetUpChannel(channel, m_channelSetup);
            ResetChannel(channel);
        }
        else
        {
            ReleaseChannel(channel);
        }
    }
}

void YMBAnalyzer::ApplyWeighting(float* spectrum)
{
    if (m_weightingInUse && (m_active || m_sonogramActive))
        YVec::Multiply(m_weighting, spectrum, kDisplayBins);
}

bool YMBAnalyzer::IsWanted() const noexcept
{
    if (!(m_active || m_sonogramActive || m_keepFeeding))
        return false;
    // Reads m_displayed rather than the display list, so feeding for an attached display begins
    // only after UpdateDisplay has made the rings. Freezing stops the feed here but does not count
    // in IsFedWhenActive, so the rings keep their room.
    return m_keepFeeding || ((m_visible || m_displayed.load(std::memory_order_relaxed)) && !m_settings.freeze);
}

// A null signal adds nothing to the ring. The channel is not checked; callers pass 0 or 1.
void YMBAnalyzer::Push(int32_t channel, const float* samples, int32_t frames) noexcept
{
    if (samples)
        m_channels[channel].Pending().Push(samples, frames);
}

void YMBAnalyzer::FeedChannels(float** channels, int32_t frames, int32_t channelCount)
{
    if (!IsWanted() || !channels || frames <= 0 || channelCount <= 0)
        return;
    YTryLock feed(m_feedLock);
    // Feed tries the same lock again, which works only because its holder may take it a second
    // time; the same holds for FeedInput and FeedOutput.
    if (feed.Held())
        Feed(channels, frames, channelCount, -1);
}

void YMBAnalyzer::Feed(float** signals, int32_t frames, int32_t signalCount, int32_t target)
{
    if (!signals || frames <= 0 || signalCount <= 0)
        return;
    // Target -1 falls to channel 0 here; only the left-and-right mode still tells it apart from 0.
    const int32_t chosen = target == 1 ? 1 : 0;
    // Tried on every road, so that a set-up resizing the rings never meets a push; a block that
    // finds the set-up busy is dropped.
    YTryLock feed(m_feedLock);
    if (!feed.Held())
        return;
    // A single signal ignores the channel mode, so a mono source is also seen in the mode that
    // picks the second signal.
    if (signalCount < 2)
    {
        Push(chosen, signals[0], frames);
        return;
    }
    switch (m_channelMode)
    {
    case kLeft:
        Push(chosen, signals[0], frames);
        break;
    case kRight:
        Push(chosen, signals[1], frames);
        break;
    case kLeftAndRight:
        if (target == -1)
        {
            Push(0, signals[0], frames);
            Push(1, signals[1], frames);
            break;
        }
        // With a named target each channel stands for a whole source, such as input against
        // output, so left and right are mixed into that one channel.
        FeedMix(signals, frames, signalCount, chosen);
        break;
    case kMix:
        FeedMix(signals, frames, signalCount, chosen);
        break;
    default:
        break;
    }
}

void YMBAnalyzer::FeedMix(float** signals, int32_t frames, int32_t signalCount, int32_t channel)
{
    // Checked for all signals before the first push, so a block is mixed whole or not at all.
    for (int32_t i = 0; i < signalCount; ++i)
        if (!signals[i])
            return;
    // The ring holds a stream, so the mix may be built and pushed a chunk at a time.
    for (int32_t offset = 0; offset < frames; offset += kChunk)
    {
        // A block of 2500 frames goes out as 1024, 1024 and 452.
        const int32_t n = std::min(kChunk, frames - offset);
        if (signalCount == 2)
        {
            for (int32_t i = 0; i < n; ++i)
                m_mix[i] = 0.5f * signals[0][offset + i] + 0.5f * signals[1][offset + i];
        }
        else
        {
            // Reads two signals outright, which relies on Feed sending only blocks of two or more
            // here. Three signals are summed, then scaled by 1/3.
            YVec::Add(signals[0] + offset, signals[1] + offset, m_mix, n);
            for (int32_t s = 2; s < signalCount; ++s)
                YVec::Add(signals[s] + offset, m_mix, n);
            YVec::MultiplyConstant(m_mix, static_cast<float>(1.0 / signalCount), n);
        }
        Push(channel, m_mix, n);
    }
}

void YMBAnalyzer::AnalyzePending()
{
    YScopedLock analysis(m_analysisLock);
    for (YSpectrumChannel& channel : m_channels)
    {
        YSampleRing& ring = channel.Pending();
        const int64_t dropped = ring.Dropped();
        if (dropped != channel.droppedSeen)
        {
            // The stream has a gap: what waits is stale, and the frames start over after it.
            while (ring.Pop(m_chunk, kChunk) > 0)
            {
            }
            // Holds the count read before the draining, so a drop that happens during it shows up
            // as a new gap at the next call.
            channel.droppedSeen = dropped;
            YScopedLock channelLock(channel.GetLock());
            // Emptying each level's frame keeps samples from before and after the gap out of the
            // same transform.
            for (int32_t level = 0; level < YSpectrumChannel::kLevelCount; ++level)
                channel.Level(level).fill = 0;
            continue;
        }
        // Only what waits now: a writer that keeps up cannot hold the display side here.
        int32_t remaining = ring.Available();
        while (remaining > 0)
        {
            const int32_t n = ring.Pop(m_chunk, std::min(remaining, kChunk));
            if (n <= 0)
                break;
            // Samples that are not numbers (or infinite) are analysed as silence, so that they
            // cannot stick in the filter states and averages.
            for (int32_t i = 0; i < n; ++i)
                if (!std::isfinite(m_chunk[i]))
                    m_chunk[i] = 0.0f;
            FeedChannel(channel, m_chunk, n);
            remaining -= n;
        }
    }
}

// While the analyzer is hidden RingRoom is 0, so the test below fails and existing rings stay
// until a reconfiguring set-up resizes them. Testing channel 0 is enough because SizeRings gives
// both channels the same room.
void YMBAnalyzer::UpdateDisplay()
{
    // An analyzer that nobody showed has no rings: the first update that shows it makes them,
    // before the blocks are told to feed it.
    if (m_channels[0].Pending().Capacity() < RingRoom())
    {
        // Not the owner's lock: the display update may hold a lock the owner takes after its own.
        YScopedLock feed(m_feedLock);
        // Feed before analysis, as in UpdateAnalyzer; the opposite order could deadlock with a
        // set-up on another thread.
        YScopedLock analysis(m_analysisLock);
        SizeRings(false);
        SetUpChannels();
    }
    m_displayed.store(m_displays.Count() > 0, std::memory_order_relaxed);
    AnalyzePending();
    m_displays.RepaintAll();
}

// With only one of the two sources available, the setting counts through the shorter list of modes
// that remain: 2 gives mode 3 (input against output) with the input alone, and mode 5 (side chain
// against output) with the side chain alone.
int32_t YMBAnalyzer::SourceMode(int32_t source, bool input, bool sideChain, bool output) noexcept
{
    const int32_t s = std::clamp(source, 0, 5);
    if (input && sideChain)
        return s;
    static constexpr int32_t kInputOnly[6] = {0, 1, 3, 3, 3, 3};
    static constexpr int32_t kSideChainOnly[6] = {1, 2, 5, 1, 1, 1};
    if (input)
        return kInputOnly[s];
    if (sideChain)
        return kSideChainOnly[s];
    // With neither source only the output can be shown. The -1 matches no case in FeedInput, which
    // then feeds nothing.
    return output ? 1 : -1;
}

int32_t YMBAnalyzer::InterpretedSource() const noexcept
{
    // The bands bit, not kSourceInput, decides whether the input counts as available, and
    // FeedOutput reads it the same way; the two must agree or the traces would follow different
    // modes.
    return SourceMode(m_source, (m_sourceAvailability & kSourceBands) != 0,
                      (m_sourceAvailability & kSourceSideChain) != 0, false);
}

void YMBAnalyzer::FeedInput(float** inputs, float** sideChain, int32_t frames, int32_t channelCount)
{
    // The main inputs must be given even in mode 2, where only the side chain is fed. A null side
    // chain is turned away by Feed.
    if (!IsWanted() || !inputs || frames <= 0 || channelCount <= 0)
        return;
    YTryLock feed(m_feedLock);
    if (!feed.Held())
        return;
    switch (InterpretedSource())
    {
    case 0:
        Feed(inputs, frames, channelCount, -1);
        break;
    case 2:
        Feed(sideChain, frames, channelCount, -1);
        break;
    case 3:
        Feed(inputs, frames, channelCount, 0);
        break;
    case 4:
        // Both sources go in under the one lock taken above, so a block is taken or dropped for
        // both traces together.
        Feed(inputs, frames, channelCount, 0);
        Feed(sideChain, frames, channelCount, 1);
        break;
    case 5:
        Feed(sideChain, frames, channelCount, 1);
        break;
    default:
        break;
    }
}

void YMBAnalyzer::FeedOutput(float** outputs, int32_t frames, int32_t channelCount)
{
    if (!IsWanted() || !outputs || frames <= 0 || channelCount <= 0)
        return;
    YTryLock feed(m_feedLock);
    if (!feed.Held())
        return;
    const bool input = (m_sourceAvailability & kSourceBands) != 0;
    const bool side = (m_sourceAvailability & kSourceSideChain) != 0;
    switch (SourceMode(m_source, input, side, true))
    {
    case 1:
        Feed(outputs, frames, channelCount, -1);
        break;
    case 3:
        Feed(outputs, frames, channelCount, 1);
        break;
    case 5:
        // The output takes channel 0 because FeedInput sends the side chain to channel 1 in this
        // mode; in mode 3 the input has channel 0 and the output channel 1.
        Feed(outputs, frames, channelCount, 0);
        break;
    default:
        break;
    }
}
