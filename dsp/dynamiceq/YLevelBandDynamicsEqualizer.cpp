/*
 * Turns the bands into a flat list of processing items and runs these in series over the channels.
 * Rebuild fills the item, follower and gain lists under m_lock; PrepareChannel then matches a
 * channel's detector and section states to that list, and ProcessBands, which only tries the same
 * lock, filters and equalizes the block in short passes. SetupChannels has to come first, because
 * it sizes the work buffers and sets the item capacity that rebuilding and channel reservation
 * rely on. The gains measured while processing are kept per item and channel and feed the designs
 * of the next rebuild.
 */
#include "dsp/dynamiceq/YLevelBandDynamicsEqualizer.h"

#include "dsp/eq/YLevelBand.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{

// Buffers of the pass after the channels' input copies and detector signals.
enum : int32_t
{
    // With 2 channels, buffers 0 and 1 hold the input copies, 2 and 3 the detector signals, and
    // these four follow as 4 to 7. A new shared buffer must raise kSharedBuffers too, since
    // SetupChannels sizes m_work from it.
    kGainBuffer = 0,
    kFactorBuffer = 1,
    kTransientBuffer = 2,
    kScratchBuffer = 3,
    kSharedBuffers = 4,
};

// Gain-curve shaping of a gain v in dB relative to a 24 dB span: sign(v) 24 P(|v| / 24) with
// P(w) = (1 - b) w + b w^4 for b > 0 and (1 - |b|) w + |b| (1 - (1 - w)^4) for b < 0.
double ShapeGain(double v, double b)
{
    if (b == 0.0)
        return v;
    // For v = 12 dB, w is 0.5: b = 0.5 gives p = 0.28125 and 6.75 dB, while b = -0.5 gives p =
    // 0.71875 and 17.25 dB. At 24 dB, w is 1 and both curves return the gain unchanged.
    const double w = std::fabs(v) / 24.0;
    double p;
    if (b > 0.0)
        p = (1.0 - b) * w + b * w * w * w * w;
    else
    {
        const double r = 1.0 - w;
        p = (1.0 - std::fabs(b)) * w + std::fabs(b) * (1.0 - r * r * r * r);
    }
    return (v < 0.0 ? -24.0 : 24.0) * p;
}

double Unit(double value) noexcept
{
    // The negated comparison is true for NaN as well, so NaN becomes 0 instead of passing through
    // std::min.
    return !(value >= 0.0) ? 0.0 : std::min(value, 1.0);
}

} // namespace

void YChannelGainArrays::Resize(int32_t itemCount, int32_t channelCount)
{
    itemCount = std::max(itemCount, 0);
    channelCount = std::max(channelCount, 0);
    m_arrays.SetCount(itemCount);
    for (YSmallArray<double, 2>& gains : m_arrays)
    {
        gains.SetCount(channelCount);
        // Gains of items that were already there are cleared too, so a resize drops what earlier
        // passes recorded. Callers therefore check the counts before resizing.
        for (double& gain : gains)
            gain = 0.0;
    }
}

YLevelBandDynamicsEqualizer::YLevelBandDynamicsEqualizer()
    : m_highPassTypeParameter(YEqGraph::SlopeTexts(true), kMaxSlope + 1),
      m_lowPassTypeParameter(YEqGraph::SlopeTexts(false), kMaxSlope + 1)
{
}

YLevelBandDynamicsEqualizer::~YLevelBandDynamicsEqualizer() = default;

std::unique_ptr<EqBand> YLevelBandDynamicsEqualizer::NewBand() const
{
    return std::make_unique<YLevelBand>();
}

void YLevelBandDynamicsEqualizer::ResetBand(EqBand& band) const
{
    // The unchecked cast relies on the bands being YLevelBand objects, the type NewBand creates.
    static_cast<YLevelBand&>(band).Reset();
}

int32_t YLevelBandDynamicsEqualizer::ShelfType(bool high) const noexcept
{
    return high ? kBandHighShelfHO : kBandLowShelfHO;
}

void YLevelBandDynamicsEqualizer::BindParameters()
{
    YEqGraph::BindParameters();
    m_bandParameters.BindBands();
    // The side filters' values may have been loaded through the cutoff pointers.
    m_highPassParameter.Value().SetChanged(1);
    m_highPassTypeParameter.Value().SetChanged(1);
    m_lowPassParameter.Value().SetChanged(1);
    m_lowPassTypeParameter.Value().SetChanged(1);
}

namespace
{

YString WithSuffix(const char* text, const YString& suffix)
{
    // Only the id takes the suffix: "HPType" with the suffix "2" becomes "HPType2", while the
    // displayed name stays the same.
    YString id(text);
    id.Append(suffix.Ref());
    return id;
}

void CreateSideFilter(YParameterDouble& frequency, YEqBandChoiceParameter& slope,
                      YParameterOwner* group, const YString& suffix, bool highPass)
{
    // Each filter starts at the end of the range where it does nothing: the high-pass at the
    // bottom, the low-pass at the top.
    const double end = highPass ? YEqGraph::kMinX : YEqGraph::kMaxX;
    frequency.Value().SetMinMax(YEqGraph::kMinX, YEqGraph::kMaxX);
    frequency.Value().SetIncrements(0.00075, 0.0075);
    frequency.Value().SetDefault(end);
    frequency.Value().Reference().Set(end);
    if (highPass)
        frequency.Init(group, YString("High-pass"), WithSuffix("High-pass", suffix),
                       YString("<name>High-pass</name> controls the high-pass filter frequency. Specify 20Hz to disable it."));
    else
        frequency.Init(group, YString("Low-pass"), WithSuffix("Low-pass", suffix),
                       YString("<name>Low-pass</name> controls the low-pass filter frequency. Specify 20kHz to disable it."));
    frequency.SetFlag(YParameter::kFine, true);
    frequency.SetFlag(YParameter::kMarksOwner, false);
    if (highPass)
        slope.Init(group, YString("High-pass type"), WithSuffix("HPType", suffix),
                   YString("<name>High-pass type</name> controls the slope of the high-pass filter."), 2);
    else
        slope.Init(group, YString("Low-pass type"), WithSuffix("LPType", suffix),
                   YString("<name>Low-pass type</name> controls the slope of the low-pass filter."), 2);
    slope.SetFlag(YParameter::kMarksOwner, false);
    slope.SetFlag(YParameter::kShortName, false);
    slope.SetNumber(140200);
}

} // namespace

void YLevelBandDynamicsEqualizer::CreateHighPass(YParameterOwner* group, const YString& suffix)
{
    // Binding comes before CreateSideFilter, which writes the off end through the reference and so
    // into m_highPassValue.
    m_highPassParameter.Value().Reference().Bind(&m_highPassValue);
    m_highPassTypeParameter.Value().Reference().Bind(&m_highPassSlopeValue);
    CreateSideFilter(m_highPassParameter, m_highPassTypeParameter, group, suffix, true);
    m_highPassParameter.m_equalizer = this;
    m_highPassTypeParameter.m_equalizer = this;
    // The cutoff pointers lead to the same storage the parameters are bound to, so a value written
    // on either side is what the other reads.
    m_highPassFrequency = &m_highPassValue;
    m_highPassSlope = &m_highPassSlopeValue;
    // Stored last with release order: a thread that sees the flag through an acquire load also
    // sees the bindings and values set above.
    m_recompute.store(1, std::memory_order_release);
}

void YLevelBandDynamicsEqualizer::CreateLowPass(YParameterOwner* group, const YString& suffix)
{
    m_lowPassParameter.Value().Reference().Bind(&m_lowPassValue);
    m_lowPassTypeParameter.Value().Reference().Bind(&m_lowPassSlopeValue);
    CreateSideFilter(m_lowPassParameter, m_lowPassTypeParameter, group, suffix, false);
    m_lowPassParameter.m_equalizer = this;
    m_lowPassTypeParameter.m_equalizer = this;
    m_lowPassFrequency = &m_lowPassValue;
    m_lowPassSlope = &m_lowPassSlopeValue;
    m_recompute.store(1, std::memory_order_release);
}

void YLevelBandDynamicsEqualizer::SetupChannels(int32_t channelCount, double sampleRate)
{
    Setup(channelCount, sampleRate);
    // The link grid keeps at least two rows and columns, also for mono.
    const int32_t grid = std::max(channelCount, 2);
    for (const std::unique_ptr<EqBand>& band : m_bands)
        if (auto* level = dynamic_cast<YLevelBand*>(band.get()))
            level->m_dynamics.m_linkGrid.Resize(grid, grid);
    const int32_t channels = std::max(channelCount, 1);
    // For 2 channels this is 8 buffers of kPassFrames each: two per channel and the four shared
    // ones.
    m_work.SetCount((2 * channels + kSharedBuffers) * kPassFrames);
    m_workChannels = channels;
    m_inputs.SetCount(channels);
    m_sides.SetCount(channels);
    m_outputs.SetCount(channels);
    m_sectionStates.SetCount(channels);
    // Items, followers and channel gains for the most items the bands' settings can build, so
    // that a rebuild on the audio thread moves counts within them; an edit that asks for more
    // (harmonics) builds what fits until the owner's next set-up.
    m_itemRoom = ItemsWanted();
    // ItemCapacity reads m_itemRoom, so the wanted count has to be stored before this call.
    const int32_t items = ItemCapacity();
    m_items.Reserve(items);
    // The bound includes the parked items past Count(), so one that a later rebuild reactivates
    // has its room already.
    for (int32_t i = 0; i < m_items.Count() + m_items.SpareCount(); ++i)
        m_items.Data()[i]->Reserve(channels);
    m_followers.Reserve(items);
    // A resize would zero the recorded gains, so it happens only when there are too few items or
    // the channel count changed. The first test also guards the access to element 0, as items is
    // at least 1.
    if (m_channelGains.Count() < items || m_channelGains[0].Count() != channels)
        m_channelGains.Resize(items, channels);
}

int32_t YLevelBandDynamicsEqualizer::ItemCapacity() const noexcept
{
    // At least one, so that the single item of a listen mode fits even before a set-up has counted
    // the bands.
    return std::max(m_itemRoom, 1);
}

int32_t YLevelBandDynamicsEqualizer::ItemsWanted() const noexcept
{
    // Every band gives its fundamental (enabled or not: a band edit may enable it) and, while its
    // harmonics depth is not 0, the harmonics its switches enable; the listen modes give one item.
    const int32_t n = std::min(m_bandCount, static_cast<int32_t>(m_bands.size()));
    int32_t items = 0;
    for (int32_t b = 0; b < n; ++b)
    {
        const EqBand* band = m_bands[static_cast<std::size_t>(b)].get();
        // Counted before the null test, so an empty slot also keeps a place. A band with three
        // enabled harmonics and a second without harmonics depth together want 4 + 1 = 5 items.
        ++items;
        if (band == nullptr || std::fabs(band->m_harmonicsDepth) < 1e-10)
            continue;
        // The upper limit keeps i inside m_harmonicEnabled; the loop starts at 1 because the
        // fundamental at 0 is already counted and does not depend on a switch.
        const int32_t count = std::clamp(band->m_harmonicsMaxCount, 0, EqBand::kHarmonicCount - 1);
        for (int32_t i = 1; i <= count; ++i)
            if (band->m_harmonicEnabled[i] != 0)
                ++items;
    }
    return std::max(items, std::max(m_bandCount, 1));
}

void YLevelBandDynamicsEqualizer::Rebuild()
{
    if (m_sampleRate < 1.0)
        return;
    // Rebuilding waits for the lock, whereas ProcessBands only tries it, so a block never reads a
    // half-built list.
    YScopedLock lock(m_lock);
    YEqGraph::Update();
    // Reset before anything is built, because BuildBandItems takes the count as the index of its
    // next item.
    m_items.m_builtCount = 0;
    m_inputCopy = 0;
    if (m_listen != 0)
    {
        m_items.SetActive(1);
        YBandProcessItem& item = *m_items[0];
        const double width = Unit(m_listenHeight);
        // The cap keeps the listen frequency below half the sample rate: at 48 kHz it is 23952 Hz.
        // This one item replaces all the bands, and the function returns without visiting them.
        item.SetupBandPassListen(false, 15, 0.0, std::min(0.499 * m_sampleRate, m_listenFrequency), m_sampleRate,
                                 EqBand::WidthToQ(width), width, 1.0);
        item.m_static = 1;
        m_items.m_builtCount = 1;
        return;
    }
    const int32_t n = std::min(m_bandCount, static_cast<int32_t>(m_bands.size()));
    int32_t first = 0;
    int32_t last = n - 1;
    // Solo and width listening narrow the loop to the edited band; without an edited band all
    // bands are built as usual.
    if ((m_bandSolo != 0 || m_widthListen != 0) && m_editedBand >= 0)
    {
        first = std::max(0, std::min(m_editedBand, n - 1));
        // With no bands, last becomes -1 and the loop below does not run.
        last = n > 0 ? first : -1;
    }
    // A depth of 0, below 0 or NaN fails this test, so no band is built and only the side filters
    // act.
    if (m_depth - 1e-10 > 0.0)
    {
        for (int32_t b = first; b <= last; ++b)
        {
            auto* band = dynamic_cast<YLevelBand*>(m_bands[static_cast<std::size_t>(b)].get());
            if (band == nullptr || band->m_enabled == 0 || band->m_mute != 0)
                continue;
            // One band measuring the input is enough to request the copy, since processing in
            // place would overwrite that input before the band's detector reads it.
            if (band->m_dynamics.m_inputMeasurement != 0)
                m_inputCopy = 1;
            // BuildBandItems holds back one item for each later band, so this has to be set before
            // every call.
            m_bandsAfter = last - b;
            BuildBandItems(*band, m_depth);
        }
    }
    // Items and followers of an earlier, longer rebuild are parked once this one has built its
    // items, keeping their storage for the next rebuild that needs them.
    const int32_t built = m_items.m_builtCount;
    // When nothing was built the lists stay as they are; m_builtCount of 0 is what keeps the
    // processing away from them.
    if (built > 0)
    {
        m_items.SetActive(built);
        if (m_followers.Count() > built)
            m_followers.SetActive(built);
    }
    m_displayDirty = 1;
}

// Appends the band's items at m_builtCount and returns whether the band moves with its level, that
// is, whether it has a gain and a depth other than 0. A band without any effect adds nothing and
// returns false.
bool YLevelBandDynamicsEqualizer::BuildBandItems(YLevelBand& band, double amount)
{
    YLevelBandDynamics& dynamics = band.m_dynamics;
    const int32_t type = band.m_type >= 0 && band.m_type < YLevelBand::kLevelTypeCount ? band.m_type : kBandPeak;
    const int32_t shape = YLevelBand::ShapeOf(type);
    const bool gainless = YLevelBand::IsGainless(shape);
    // The curve is applied before the overall amount: without shaping, 12 dB at an amount of 0.5
    // gives 6 dB.
    const double gain = amount * ShapeGain(band.m_rememberedY, m_gainShaping);
    const double depth =
        amount * ShapeGain(dynamics.m_enabled != 0 ? band.m_rememberedDynamicGain : 0.0, m_gainShaping);
    const bool autoListen = (m_bandSolo != 0 || m_widthListen != 0) && m_editedBand >= 0;
    // Shapes without a gain still filter at 0 dB, and a listened band must be heard whatever its
    // gain, so neither may be skipped here.
    if (std::fabs(gain) < 1e-10 && std::fabs(depth) < 1e-10 && !gainless && !autoListen)
        return false;

    const double rate = m_sampleRate;
    const int32_t channels = std::max(m_channelCount, 1);
    // Written so that a NaN position ends at 20 Hz.
    const double scaled = std::pow(10.0, band.m_rememberedX) * m_frequencyScale;
    // The upper limit stays 1 Hz below half the rate, 23999 Hz at 48 kHz. The outer max is applied
    // last, so 20 Hz wins if the two limits ever cross.
    const double f0 = std::max(20.0, std::min(rate * 0.5 - 1.0, !(scaled >= 20.0) ? 20.0 : scaled));
    const double width0 = Unit(band.m_rememberedWidth);
    const double q0 = EqBand::WidthToQ(width0);
    const double order = band.m_order;
    const bool result = !gainless && std::fabs(depth) >= 1e-10;
    // The times read below for the follower must already be within range, so limiting comes first.
    dynamics.LimitToRanges();
    dynamics.m_band = &band;

    YEnvelopeFollowerSettings follower;
    if (!gainless)
    {
        follower.sampleRate = rate;
        follower.RMSLength = dynamics.m_rmsLength;
        follower.PeakHold = dynamics.m_peakHold;
        double attack = dynamics.m_attack;
        // A stored attack of 0 selects the automatic time, and the same goes for the release
        // further down.
        if (std::fabs(attack) < 1e-10)
        {
            // Automatic attack: one period of the band's frequency (half of it for the low shelves),
            // between 1 ms and 25 ms.
            const bool low = type == kBandLowShelfHO || type == kBandLowShelf || type == kBandLowSlope;
            // A peak at 200 Hz gets 5 ms. A low shelf at 60 Hz is halved to 30 Hz, raised to 40 Hz
            // and gets 25 ms.
            attack = 1.0 / std::clamp(low ? f0 * 0.5 : f0, 40.0, 1000.0);
        }
        follower.Attack = attack;
        if (std::fabs(dynamics.m_release) >= 1e-10)
            follower.Release = dynamics.m_release;
        else
        {
            // The automatic release is five times the attack and at least 5 ms, so a 20 ms attack
            // gives 100 ms. The opto mode goes with this automatic release only.
            follower.Release = 5.0 * std::max(attack, 0.001);
            follower.Threshold = 0.0;
            follower.ReleaseTimeMode = kReleaseOpto;
        }
    }

    if (autoListen)
    {
        // No capacity test is needed: under the same conditions Rebuild visits a single band, so
        // this index is 0. The item gets neither harmonics nor a follower.
        const int32_t index = m_items.m_builtCount;
        m_items.SetActive(index + 1);
        m_items[index]->SetupBandListen(dynamics, &band, type, gain, f0, rate, q0, width0, order);
        ++m_items.m_builtCount;
        return result;
    }

    // The harmonic series. Switch i enables harmonic i; the switches cover harmonics 1 to 15, so
    // the series ends there whatever the maximum count.
    const int32_t count = std::clamp(band.m_harmonicsMaxCount, 0, EqBand::kHarmonicCount - 1);
    const double h = band.m_harmonicsDepth;
    const double semitones = band.m_harmonicsSemitones;
    const bool octaves = std::fabs(semitones - 12.0) < 1e-10;
    // Twelve semitones take the exact 2.0, which keeps octaves free of rounding; seven semitones
    // give about 1.498.
    const double ratio = octaves ? 2.0 : std::pow(2.0, semitones / 12.0);
    // The seed for shapes without a gain is not 0, because the series ends once gain and depth are
    // both tiny. With a harmonics depth of 0.5 and no dynamic depth it falls to 0.005, 0.0025,
    // 0.00125 and 0.000625, which ends the series after harmonic 3.
    double loopGain = gainless ? 0.01 : gain;
    double loopDepth = depth;
    double f = f0;
    double q = q0;
    double w = width0;
    // The detector has its own frequency, Q and width, which stay at the fundamental unless the
    // loop moves them along.
    double fd = f0;
    double qd = q0;
    double wd = width0;
    for (int32_t i = 0; i <= count; ++i)
    {
        // A harmonic that is switched off builds no item, but the steps below still run, so later
        // harmonics keep their own gain and frequency.
        if (i == 0 || band.m_harmonicEnabled[i] != 0)
        {
            const int32_t index = m_items.m_builtCount;
            // With room for 5 items and 2 bands still to come, harmonics may take indices 0 to 2
            // and a fundamental any up to 4. Harmonics of an early band thus cannot use up the
            // places of later fundamentals.
            if (index >= ItemCapacity() - (i == 0 ? 0 : m_bandsAfter))
            {
                // Beyond the room the set-up made: the owner's next set-up makes more.
                m_roomWanted.store(1, std::memory_order_relaxed);
                break;
            }
            m_items.SetActive(index + 1);
            if (m_channelGains.Count() <= index || m_channelGains[0].Count() != channels)
                m_channelGains.Resize(index + 1, channels);
            // Once a block has been processed, the design starts from the gain recorded for this
            // item index; before that, or after ResetState, it starts from the static gain.
            const double designGain = m_processed != 0 ? m_channelGains[index][0] : loopGain;
            const double* channelGains = m_processed != 0 ? m_channelGains[index].Data() : nullptr;
            m_items[index]->Setup(dynamics, type, loopGain, loopDepth, designGain, channelGains, f, channels, rate, q,
                                  w, order, band.m_left != 0, band.m_right != 0, fd, qd, wd);
            if (!gainless)
            {
                // Followers share the items' indices, so growing to index + 1 also fills the
                // places of earlier gainless items, which did not ask for one.
                if (m_followers.Count() < index + 1)
                    m_followers.SetActive(index + 1);
                m_followers[index]->Prepare(follower);
            }
            ++m_items.m_builtCount;
        }
        // From 8 dB, a depth of 0.5 gives harmonics of 4, 2 and 1 dB. A depth of 0 ends the series
        // right after the fundamental, in line with ItemsWanted, which counts no harmonics then.
        loopGain *= h;
        loopDepth *= h;
        if (std::fabs(loopGain) < 0.001 && std::fabs(loopDepth) < 0.001)
            break;
        if (band.m_harmonicsLinear != 0)
        {
            // From 100 Hz the linear octave series runs 200, 300, 400 Hz, while the other branch
            // doubles to 200, 400, 800 Hz. For other intervals the harmonic number is raised to
            // half the ratio: seven semitones put the first harmonic near 168 Hz.
            f = octaves ? f0 * (i + 2) : f0 * std::pow(static_cast<double>(i + 2), ratio * 0.5);
            const double before = q;
            // Each step moves Q towards 20, for example 1 to 2.9 to 4.61, and the width shrinks by
            // the factor Q grew: 0.5 becomes about 0.17 in the first step.
            q = 0.9 * q + 2.0;
            w = std::max(0.0, w * before / q);
        }
        else
        {
            f *= ratio;
        }
        // At 48 kHz a 5 kHz fundamental in octaves gets 10 and 20 kHz; the next step, 40 kHz, ends
        // the series.
        if (f >= rate * 0.5)
            break;
        // When the detector follows the harmonics it takes over their frequency, Q and width;
        // otherwise all of them react to the level at the fundamental.
        if (dynamics.m_harmonicsByFundamental == 0)
        {
            fd = f;
            qd = q;
            wd = w;
        }
    }
    return result;
}

void YLevelBandDynamicsEqualizer::ReserveChannel(YBandChannelState& state)
{
    ChannelRoom room;
    room.items = ItemCapacity();
    // The detectors' windows and delay lines get room for the longest times the bands now ask for.
    for (const std::unique_ptr<EqBand>& band : m_bands)
        if (const auto* level = dynamic_cast<const YLevelBand*>(band.get()))
        {
            const YLevelBandDynamics& d = level->m_dynamics;
            // Clamped here as well, because a band that has not been built since its last edit has
            // not been through LimitToRanges.
            room.rms = std::max(room.rms, std::clamp(d.m_rmsLength, 0.0, YLevelBandDynamics::kMaxRmsLength));
            room.hold = std::max(room.hold, std::clamp(d.m_peakHold, 0.0, YLevelBandDynamics::kMaxPeakHold));
            room.delay =
                std::max(room.delay, std::clamp(d.m_detectorDelay, 0.0, YLevelBandDynamics::kMaxDetectorDelay));
        }
    // Remembered so that LastChannelRoom can report the same figures later without walking the
    // bands.
    m_lastRoomItems.store(room.items, std::memory_order_relaxed);
    m_lastRoomRms.store(room.rms, std::memory_order_relaxed);
    m_lastRoomHold.store(room.hold, std::memory_order_relaxed);
    m_lastRoomDelay.store(room.delay, std::memory_order_relaxed);
    ReserveChannelFor(state, room, m_sampleRate);
}

YLevelBandDynamicsEqualizer::ChannelRoom YLevelBandDynamicsEqualizer::LastChannelRoom() const noexcept
{
    // The four loads are independent, so a call made while ReserveChannel runs can combine old and
    // new figures.
    ChannelRoom room;
    room.items = m_lastRoomItems.load(std::memory_order_relaxed);
    room.rms = m_lastRoomRms.load(std::memory_order_relaxed);
    room.hold = m_lastRoomHold.load(std::memory_order_relaxed);
    room.delay = m_lastRoomDelay.load(std::memory_order_relaxed);
    return room;
}

void YLevelBandDynamicsEqualizer::ReserveChannelFor(YBandChannelState& state, const ChannelRoom& room, double rate)
{
    const int32_t items = std::max(room.items, 1);
    // The list only grows; a channel with more states than needed keeps them.
    if (state.m_itemStates.Count() < items)
        state.m_itemStates.SetCount(items);
    for (YBandSectionStates& entry : state.m_itemStates)
        entry.Reserve(YBandDesign::kMaxSections);
    state.m_detectors.Reserve(items);
    rate = std::max(rate, 0.0);
    YBandDetectorState* const* detectors = state.m_detectors.Data();
    // Parked detectors are included, so PrepareChannel can activate them later with their storage
    // in place.
    for (int32_t i = 0; i < state.m_detectors.Count() + state.m_detectors.SpareCount(); ++i)
    {
        YBandDetectorState& detector = *detectors[i];
        detector.m_designStates.Reserve(YBandDesign::kMaxIsolatingSections);
        // At 48 kHz an RMS time of 0.1 s reserves 4801 samples; the extra one leaves a place even
        // for a time of 0. The hold time is rounded to the nearest sample, the RMS time truncated.
        detector.m_follower.rmsWindow.Reserve(static_cast<int32_t>(room.rms * rate) + 1);
        detector.m_follower.holdWindow.Reserve(static_cast<int32_t>(std::lround(room.hold * rate)) + 1);
        // A delay shorter than one sample gets no line, matching PrepareChannel and
        // ProcessDetector, which use one from 1 sample on.
        if (room.delay * rate >= 1.0)
            detector.m_delay.Reserve(static_cast<int32_t>(room.delay * rate));
        if (rate >= 1.0 && (detector.m_transient.Window() != YBandProcessItem::kTransientWindow ||
                            detector.m_transient.SampleRate() != rate))
            detector.m_transient.SetUp(rate, YBandProcessItem::kTransientWindow);
    }
}

void YLevelBandDynamicsEqualizer::PrepareChannel(YBandChannelState& state, bool silence)
{
    const int32_t count = m_items.m_builtCount;
    if (silence)
    {
        state.SilenceItemStates();
        state.ZeroSideStates();
        // Only the silent path reserves room; the other keeps the running states and adjusts them
        // to the new items.
        ReserveChannel(state);
    }
    if (state.m_itemStates.Count() < count)
        state.m_itemStates.SetCount(count);
    // Exactly one detector per built item is active, and detector i belongs to item i.
    state.m_detectors.SetActive(count);
    for (int32_t i = 0; i < count; ++i)
    {
        YBandProcessItem& item = *m_items[i];
        state.m_itemStates[i].Prepare(item.m_designs[0].SectionCount());
        YBandDetectorState& detector = *state.m_detectors[i];
        if (silence)
            detector.Silence();
        detector.m_designStates.Prepare(item.m_detectorDesign.SectionCount());
        // Gainless items at the end of the list may have no follower, so the index is checked
        // first.
        if (i < m_followers.Count())
        {
            YEnvelopeFollower& follower = *m_followers[i];
            if (silence)
                follower.ResetChannel(detector.m_follower);
            follower.ApplyToChannel(detector.m_follower);
        }
        // A changed delay restarts the line from silence, within the room the set-up reserved.
        if (item.m_dynamic != 0 && item.m_detectorDelay >= 1 && detector.m_delay.Length() != item.m_detectorDelay)
        {
            detector.m_delay.Stop();
            detector.m_delay.SetLength(item.m_detectorDelay);
        }
        // An item built at another rate waits for the rebuild that a set-up makes due before any
        // block: its detector keeps the transient windows the reservation set up for the new
        // rate, which that rebuild then finds without sizing them again on the audio thread.
        if (item.m_transientOn != 0 && item.m_sampleRate == m_sampleRate &&
            (detector.m_transient.Window() != item.m_transientWindow ||
             detector.m_transient.SampleRate() != item.m_sampleRate))
            detector.m_transient.SetUp(item.m_sampleRate, item.m_transientWindow);
    }
}

void YLevelBandDynamicsEqualizer::ResetState(YBandChannelState& state)
{
    YScopedLock lock(m_lock);
    // The next rebuild then designs from the static gains, not from those recorded before the
    // reset.
    m_processed = 0;
    PrepareChannel(state, true);
}

// Meant to run for each channel after a rebuild: with fewer states than items, ProcessPass leaves
// all the items out. Running detectors are not silenced.
void YLevelBandDynamicsEqualizer::ApplyDetectorSettings(YBandChannelState& state)
{
    YScopedLock lock(m_lock);
    PrepareChannel(state, false);
}

double YLevelBandDynamicsEqualizer::ResponseDb(int32_t channel, double log10Frequency) const
{
    // The negated test also catches a NaN rate. Without a valid rate, or from half the rate
    // upwards, the answer is the floor value.
    if (!(m_sampleRate >= 1.0) || log10Frequency >= std::log10(m_sampleRate * 0.5))
        return -200.0;
    const int32_t count = m_items.m_builtCount;
    double a = 1.0;
    if (count > 0 || m_highPassOn != 0 || m_lowPassOn != 0)
    {
        const double omega = 2.0 * 3.141592653589793 * std::pow(10.0, log10Frequency) / m_sampleRate;
        for (int32_t i = 0; i < count; ++i)
        {
            const YBandProcessItem& item = *m_items[i];
            if (!item.IsChannelOn(channel))
                continue;
            // The items run one after another on the signal, so their magnitudes multiply.
            a *= item.DesignFor(channel).Magnitude(omega);
        }
        if (m_highPassOn != 0)
            a *= YBandDesign::CascadeMagnitude(m_highPass, m_highPassCount, omega);
        if (m_lowPassOn != 0)
            a *= YBandDesign::CascadeMagnitude(m_lowPass, m_lowPassCount, omega);
    }
    // 20 log10, floored at -200 dB.
    return 8.685889638065037 * std::log(std::max(a, 1e-10));
}

// A null band copies the whole curve including the side filters; otherwise only the items of that
// band are copied, and a muted or disabled band leaves the copy without terms.
void YLevelBandDynamicsEqualizer::CopyResponse(EqResponseCopy& copy, int32_t channel, const EqBand* band) const
{
    copy.Begin(m_sampleRate, band != nullptr);
    if (band == nullptr || (band->m_enabled != 0 && band->m_mute == 0))
        for (int32_t i = 0; i < m_items.m_builtCount; ++i)
        {
            const YBandProcessItem& item = *m_items[i];
            const EqBand* owner = item.m_band;
            // Items without an owning band are left out of the copied curve.
            if (owner == nullptr || owner->m_mute != 0 || (band != nullptr && owner != band))
                continue;
            copy.AddTerm(item.IsChannelOn(channel));
            const YBandDesign& design = item.DesignFor(channel);
            for (int32_t k = 0; k < design.SectionCount(); ++k)
                copy.AddSection(design.Section(k));
        }
    if (band == nullptr)
    {
        copy.SetCascade(true, m_highPass, m_highPassOn != 0 ? m_highPassCount : 0);
        copy.SetCascade(false, m_lowPass, m_lowPassOn != 0 ? m_lowPassCount : 0);
    }
}

YParameter* YLevelBandDynamicsEqualizer::BandParameter(int32_t band, int32_t k) noexcept
{
    if (band < 0 || band >= m_bandParameters.Count() || k < 0 || k >= YLevelBandParameterSet::kParameterCount)
        return nullptr;
    return &m_bandParameters[band].At(k);
}

bool YLevelBandDynamicsEqualizer::BandHasWidth(const EqBand& band) const noexcept
{
    return band.m_type != kBandLowSlope && band.m_type != kBandHighSlope;
}

bool YLevelBandDynamicsEqualizer::BandHasDynamicGain(const EqBand& band) const noexcept
{
    return band.m_type >= 0 && band.m_type <= kBandHighSlope &&
           static_cast<const YLevelBand&>(band).m_dynamics.m_enabled != 0;
}

// Returns src itself when both filters are off, else the shared scratch buffer, where the second
// filter works in place on the first one's result. The next call overwrites that buffer, so the
// caller has to use the result before filtering another channel.
const float* YLevelBandDynamicsEqualizer::FilterDetectorBand(YBandProcessItem& item, YBandDetectorState& state,
                                                             const float* src, int32_t n) noexcept
{
    float* scratch = WorkBuffer(2 * m_workChannels + kScratchBuffer);
    if (item.m_highPassOn != 0)
    {
        YKernels::ProcessBiquadFloat(&item.m_highPass, &state.m_bandPass[0], src, scratch, n);
        src = scratch;
    }
    if (item.m_lowPassOn != 0)
    {
        YKernels::ProcessBiquadFloat(&item.m_lowPass, &state.m_bandPass[1], src, scratch, n);
        src = scratch;
    }
    return src;
}

// Turns the detector power in e, in place, into a dynamic gain in dB and returns the strongest
// gain of the pass: the lowest for a negative depth, the highest otherwise. The static gain is not
// included.
float YLevelBandDynamicsEqualizer::ProcessDetector(YBandDetectorState& state, float* e, int32_t n,
                                                   int32_t itemIndex) noexcept
{
    if (n <= 0)
        return 0.0f;
    YBandProcessItem& item = *m_items[itemIndex];
    // A line whose length does not yet match the item is skipped until PrepareChannel has set it.
    if (item.m_detectorDelay >= 1 && state.m_delay.Length() == item.m_detectorDelay)
        state.m_delay.ProcessInPlace(e, n);
    float* u = WorkBuffer(2 * m_workChannels + kTransientBuffer);
    const bool transient = item.m_transientOn != 0 && state.m_transient.Window() > 0.0;
    // This must read e before the follower, which replaces the raw power with its smoothed level.
    if (transient)
        state.m_transient.Process(e, u, n, true);
    if (itemIndex < m_followers.Count())
        m_followers[itemIndex]->Process(state.m_follower, e, n);
    if (item.m_levelGainOn != 0)
        YVec::MultiplyConstant(e, item.m_levelGain, n);
    if (transient)
    {
        const float weight = item.m_transientAmount;
        // An amount of 0.25 weighs the followed level by 0.75 and the transient signal by 0.25.
        YKernels::MixInto(e, u, n, 1.0f - weight, weight);
    }
    const float t = item.m_threshold;
    switch (item.m_shape)
    {
    case kLevelLogarithmic:
        // Levels from exp(T) up to 1 map linearly in their logarithm onto 0..1.
        YVec::AddConstant(e, 1e-15f, n);
        // The small constant added above keeps the logarithm of a silent sample finite.
        YVec::Ln(e, e, n);
        // The threshold here is a negative natural logarithm: with t = -6, a level of exp(-3)
        // gives (-3 + 6) / 6 = 0.5.
        YKernels::AddScaleClamp(e, e, n, -t, -1.0f / t, 0.0f, 1.0f);
        break;
    case kLevelSquared:
        // The root turns the power into an amplitude, which then goes through the same threshold
        // step as the default shape.
        YVec::Sqrt(e, e, n);
        [[fallthrough]];
    default:
        // The excess over the threshold counts: with t = 0.1, a level of 0.3 becomes 0.2 and one
        // of 0.05 becomes 0. Tiny thresholds skip the step.
        if (t > 1e-5f)
        {
            YVec::AddConstant(e, -t, n);
            YKernels::ThresholdLower(e, e, n, 0.0f);
        }
        break;
    }
    if (item.m_gainShapeOn != 0 && item.m_gainShapeCurve.SegmentCount() > 0)
        item.m_gainShapeCurve.Process(e, e, n);
    YVec::MultiplyConstant(e, static_cast<float>(item.m_depth), n);
    const float range = static_cast<float>(item.m_range);
    // The range limits the gain on the side the depth points to: with a depth of -12 dB and a
    // range of -4 dB, a level of 0.5 gives -6 dB and is held at -4 dB.
    if (item.m_depth < 0.0)
    {
        YKernels::ThresholdLower(e, e, n, range);
        float low = e[0];
        for (int32_t i = 1; i < n; ++i)
            low = std::min(low, e[i]);
        return low;
    }
    YKernels::Clamp(e, e, n, -FLT_MAX, range);
    return YVec::Max(e, n);
}

void YLevelBandDynamicsEqualizer::ProcessBands(YBandChannelStateList& states, const float* const* inputs,
                                               const float* const* sideChains, float* const* outputs, int32_t n,
                                               int32_t channelCount)
{
    if (n <= 0 || channelCount <= 0)
        return;
    // Only tried (the block holds the owner's lock already, or another thread rebuilds the bands
    // under it): while a rebuild runs elsewhere the signal passes unequalised rather than late.
    const YTryLock lock(m_lock);
    if (!lock.Held())
    {
        for (int32_t c = 0; c < channelCount; ++c)
            if (inputs[c] != outputs[c])
                YVec::Copy(inputs[c], outputs[c], n);
        return;
    }
    // The smallest of the three counts protects the work buffers and the state list, both of which
    // are indexed by channel.
    const int32_t channels = std::min({channelCount, m_workChannels, states.Count()});
    // Channels the equalizer was not set up for pass unchanged.
    for (int32_t c = std::max(channels, 0); c < channelCount; ++c)
        if (inputs[c] != outputs[c])
            YVec::Copy(inputs[c], outputs[c], n);
    if (channels <= 0)
        return;
    // The work buffers hold kPassFrames samples each, so longer blocks are cut up, with the filter
    // and detector states carrying over between passes.
    for (int32_t offset = 0; offset < n; offset += kPassFrames)
        ProcessPass(states, inputs, sideChains, outputs, offset, std::min(kPassFrames, n - offset), channels);
    // From now on a rebuild takes its design gains from the recorded ones.
    m_processed = 1;
}

void YLevelBandDynamicsEqualizer::ProcessPass(YBandChannelStateList& states, const float* const* inputs,
                                              const float* const* sideChains, float* const* outputs, int32_t offset,
                                              int32_t n, int32_t channelCount)
{
    // Channel 0 decides for all channels, so a caller has to process either all of them in place
    // or none.
    const bool copyInput = m_inputCopy != 0 && inputs[0] == outputs[0];
    for (int32_t c = 0; c < channelCount; ++c)
    {
        const float* in = inputs[c] + offset;
        float* out = outputs[c] + offset;
        if (copyInput)
        {
            float* copy = WorkBuffer(c);
            YVec::Copy(in, copy, n);
            in = copy;
        }
        m_inputs[c] = in;
        // A channel without a side-chain signal falls back to its input, taken from the copy where
        // one was made.
        m_sides[c] = sideChains != nullptr && sideChains[c] != nullptr ? sideChains[c] + offset : in;
        m_outputs[c] = out;
        YBandChannelState& state = *states[c];
        const float* src = in;
        if (m_highPassOn != 0)
        {
            // Once this has run, src points at the output, so the low-pass continues from the
            // high-passed signal. With both filters off the input is copied across, because the
            // items below work on the output.
            YKernels::ProcessBiquadCascade(m_highPass, state.m_highPass, m_highPassCount, src, out, n, 1);
            src = out;
        }
        if (m_lowPassOn != 0)
            YKernels::ProcessBiquadCascade(m_lowPass, state.m_lowPass, m_lowPassCount, src, out, n, 1);
        else if (src != out)
            YVec::Copy(src, out, n);
    }
    const int32_t count = m_items.m_builtCount;
    if (count == 0)
        return;
    // States that were not prepared for the items leave the items out (set-up sizes them).
    for (int32_t c = 0; c < channelCount; ++c)
        if (states[c]->m_itemStates.Count() < count || states[c]->m_detectors.Count() < count)
            return;
    // The order matters for detectors that listen to the output: they hear the signal as the
    // earlier items left it.
    for (int32_t i = 0; i < count; ++i)
    {
        YBandProcessItem& item = *m_items[i];
        if (item.IsStatic())
        {
            for (int32_t c = 0; c < channelCount; ++c)
                if (item.IsChannelOn(c))
                    item.DesignFor(c).Process(states[c]->m_itemStates[i], m_outputs[c], m_outputs[c], n);
            continue;
        }
        // The first pass of a block restarts the gain recording; later passes extend it.
        ProcessDynamicItem(states, i, m_inputs.Data(), m_sides.Data(), m_outputs.Data(), n, channelCount,
                           offset == 0);
    }
}

// Measures each channel's band power, combines the powers according to the channel link, turns
// them into a gain curve in dB and runs the item's design modulated by that curve. Linked channels
// share one detector and one curve; otherwise each channel gets its own.
void YLevelBandDynamicsEqualizer::ProcessDynamicItem(YBandChannelStateList& states, int32_t itemIndex,
                                                     const float* const* inputs, const float* const* sideChains,
                                                     float* const* outputs, int32_t n, int32_t channelCount,
                                                     bool firstPass)
{
    YBandProcessItem& item = *m_items[itemIndex];
    float* gain = WorkBuffer(2 * m_workChannels + kGainBuffer);
    float* factor = WorkBuffer(2 * m_workChannels + kFactorBuffer);
    const int32_t detectorBase = m_workChannels;
    // Detector power per channel: the band as the detector hears it, squared.
    for (int32_t c = 0; c < channelCount; ++c)
    {
        YBandDetectorState& detector = *states[c]->m_detectors[itemIndex];
        // The side chain takes precedence over the input measurement; with neither, the detector
        // hears the output as processed so far.
        const float* source = item.m_sideChain != 0 ? sideChains[c] : item.m_inputMeasurement != 0 ? inputs[c] : outputs[c];
        const float* x = FilterDetectorBand(item, detector, source, n);
        float* d = WorkBuffer(detectorBase + c);
        // Without isolating sections the detector takes the signal as it comes from the band-pass
        // filters.
        if (item.m_mode == kDetectorEntireSpectrum || item.m_detectorDesign.SectionCount() == 0)
            YVec::Copy(x, d, n);
        else
            item.m_detectorDesign.Process(detector.m_designStates, x, d, n);
        YVec::Square(d, d, n);
    }
    const float staticGain = static_cast<float>(item.m_staticGain);
    YSmallArray<double, 2>* channelGains = itemIndex < m_channelGains.Count() ? &m_channelGains[itemIndex] : nullptr;
    auto recordGain = [&](int32_t c, float extreme) {
        // An infinite or NaN gain is dropped, because the next rebuild would design a filter from
        // it.
        if (channelGains == nullptr || c >= channelGains->Count() || !std::isfinite(extreme))
            return;
        const double value = static_cast<double>(extreme) + item.m_staticGain;
        double& slot = (*channelGains)[c];
        // With a static gain of 3 dB and a negative depth, passes that reach -4 and then -6 dB
        // record -1 and then -3 dB.
        if (firstPass)
            slot = value;
        else
            slot = item.m_depth < 0.0 ? std::min(slot, value) : std::max(slot, value);
    };
    const double link = item.m_linkChannels;
    // Separate detectors need at least two channels and either a link grid or a link other than 1.
    const bool apart = channelCount >= 2 && (item.m_linkGridOn != 0 || std::fabs(link - 1.0) >= 1e-10);
    if (apart)
    {
        // The weights add up to 2 over all channels, the same scale as the shared detector below.
        // For two channels, a link of 0.5 gives 1.5 and 0.5, and a link of 0 gives 2 and 0.
        const float own = static_cast<float>(2.0 * (1.0 - link + link / channelCount));
        const float cross = static_cast<float>(2.0 * link / channelCount);
        for (int32_t j = 0; j < channelCount; ++j)
        {
            // A stereo channel that is switched off is not processed, but its power was measured
            // above and still counts in the other channel's sum.
            if (channelCount == 2 && !item.IsChannelOn(j))
                continue;
            // Fully unlinked channels use their own power alone and do not consult the link grid.
            if (std::fabs(link) < 1e-10)
            {
                YVec::MultiplyConstant(WorkBuffer(detectorBase + j), 2.0f, gain, n);
            }
            else
            {
                auto cell = [&](int32_t k) {
                    const float g = item.m_linkGridOn != 0 ? item.m_linkGrid.At(j, k) : 1.0f;
                    // The grid holds amplitude gains while the detector signals are powers, hence
                    // the square.
                    return g * g;
                };
                YVec::MultiplyConstant(WorkBuffer(detectorBase + j), own * cell(j), gain, n);
                for (int32_t k = 0; k < channelCount; ++k)
                    if (k != j)
                        YKernels::AddScaled(gain, WorkBuffer(detectorBase + k), n, cross * cell(k));
            }
            // Recorded before the static gain is added to the curve, since recordGain adds it
            // itself.
            recordGain(j, ProcessDetector(*states[j]->m_detectors[itemIndex], gain, n, itemIndex));
            YVec::AddConstant(gain, staticGain, n);
            YBandSectionStates* entry = &states[j]->m_itemStates[itemIndex];
            float* channel = outputs[j];
            item.DesignFor(j).ProcessModulated(&entry, &channel, 1, n, gain, factor);
        }
        return;
    }
    // One detector for all channels: the mean power times 2 (the sum of both for stereo).
    YVec::Copy(WorkBuffer(detectorBase), gain, n);
    for (int32_t c = 1; c < channelCount; ++c)
        YVec::Add(WorkBuffer(detectorBase + c), gain, n);
    // For two channels the sum already is twice the mean. Mono is doubled, and four channels are
    // halved.
    if (channelCount != 2)
        YVec::MultiplyConstant(gain, static_cast<float>(2.0 / channelCount), n);
    // Linked channels run through the detector state of channel 0 alone, and the result is
    // recorded for each channel.
    const float extreme = ProcessDetector(*states[0]->m_detectors[itemIndex], gain, n, itemIndex);
    for (int32_t c = 0; c < channelCount; ++c)
        recordGain(c, extreme);
    YVec::AddConstant(gain, staticGain, n);
    YBandDesign& design = item.m_designs[0];
    // With one stereo side switched off, only the other is processed, although both fed the
    // detector.
    if (channelCount == 2 && (!item.IsChannelOn(0) || !item.IsChannelOn(1)))
    {
        for (int32_t c = 0; c < 2; ++c)
            if (item.IsChannelOn(c))
            {
                YBandSectionStates* entry = &states[c]->m_itemStates[itemIndex];
                float* channel = outputs[c];
                design.ProcessModulated(&entry, &channel, 1, n, gain, factor);
            }
        return;
    }
    // The section states are gathered per channel so that one call can run the shared design over
    // all channels with the same gain curve.
    for (int32_t c = 0; c < channelCount; ++c)
        m_sectionStates[c] = &states[c]->m_itemStates[itemIndex];
    design.ProcessModulated(m_sectionStates.Data(), outputs, channelCount, n, gain, factor);
}
