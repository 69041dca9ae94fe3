#include "modules/compressor/YMultiFollowerCompressorModule.h"

#include "dsp/dynamics/YGainCurve.h"
#include "foundation/format/YFormatter.h"
#include "foundation/format/YValueTexts.h"
#include "modules/compressor/YCompressorParameterSetup.h"
#include "plugin/presets/YPresetManagerPluginGroupBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using YCompressorParameterSetup::Own;

namespace
{

const char* const kShapeModes[3] = {"Linear", "Squared", "Logarithmic"};

// The shared DC blocker of the saturator stages: a second-order high-pass at 10 Hz.
constexpr int32_t kHighPass = 5;
constexpr double kDCBlockerFrequency = 10.0;
constexpr double kButterworthQ = 0.7071067811865476;

// The tag of the panel preset managers.
constexpr int32_t kPanelPresetTag = 28;

// The version marks of "Post-sat gain" and "Final gain", and of the equalizer's "Shift".
constexpr int32_t kPostSatVersion = 110000;
constexpr int32_t kShiftVersion = 150200;

// The longest look-ahead the parameter allows, in seconds: the engine's lines are reserved for it.
constexpr double kMaxLookAhead = 1.0;

/// Whether channel records sized for the limits a are what the limits b size.
bool SameLimits(const YCompressorLimits& a, const YCompressorLimits& b) noexcept
{
    return a.maxBlockLength == b.maxBlockLength && a.maxLookAhead == b.maxLookAhead &&
           a.maxRMSLength == b.maxRMSLength && a.maxPeakHold == b.maxPeakHold && a.sampleRate == b.sampleRate &&
           a.maxCurvePoints == b.maxCurvePoints;
}

/// A channel's side-chain equalizer memories with room for room bands, as a set-up reserves them.
std::unique_ptr<YSideChainEqChannel> EqMemoriesWithRoom(int32_t room)
{
    auto memories = std::make_unique<YSideChainEqChannel>();
    if (memories->bandStates.Capacity() < room)
        memories->bandStates.SetCapacity(room);
    return memories;
}

/// count states, each as its type constructs it: what a set-up starts a channel from.
template <typename State> std::unique_ptr<State[]> FreshStates(int32_t count)
{
    return std::make_unique<State[]>(static_cast<std::size_t>(count));
}

} // namespace

YAudioPlugin* YMultiFollowerCompressorModule::Create(const YPluginCreationRecord& record)
{
    return new YMultiFollowerCompressorModule(record);
}

YModuleTypeEntry YMultiFollowerCompressorModule::GetModuleTypeEntry()
{
    YModuleTypeEntry entry;
    entry.id = YString::FromLiteral("Ferrolune");
    entry.category = YString::FromLiteral("Dynamics");
    entry.inputCount = 2;
    entry.outputCount = 1;
    entry.midiInput = 0;
    entry.factory = &Create;
    return entry;
}

bool YMultiFollowerCompressorModule::IsHostProductClass(YAudioPlugin& plugin, const YString& name)
{
    YAudioPluginBase* parent = plugin.GetParentPlugin();
    if (parent == nullptr)
        return false;
    const YString& parentName = parent->GetNameForm(0);
    return parentName.Length() == name.Length() && parentName.CompareNoAccent(0, name, 0, name.Length()) == 0;
}

void YMultiFollowerCompressorModule::MarkParametersChanged(YAudioPlugin& plugin) noexcept
{
    plugin.SetParametersChanged(true);
}

YString YMultiFollowerCompressorModule::FormatTransferPointHint(double x, double y)
{
    return YFormatter(YString::FromLiteral("In : {0}\nOut : {1}"))
        .Arg(AmplitudeToDecibelText(x * x))
        .Arg(AmplitudeToDecibelText(y * y))
        .GetResult();
}

YMultiFollowerCompressorModule::YMultiFollowerCompressorModule(const YPluginCreationRecord& record)
    : YAudioPlugin(record), m_gainIn(Own(0.0), -24.0, 24.0), m_drive(Own(0.0), -24.0, 24.0),
      m_postGain(Own(0.0), -24.0, 24.0), m_tempGain(Own(0.0), -24.0, 24.0), m_outputGain(Own(0.0), -24.0, 24.0),
      m_outputGain2(Own(0.0), -24.0, 24.0), m_postSatGain(Own(0.0), -24.0, 24.0), m_finalGain(Own(0.0), -24.0, 24.0),
      m_depth(Own(1.0), 0.0, 1.0), m_lookAhead(Own(0.0), 0.0, 1.0, YString("Off")),
      m_shapeMode(YValueReference<int32_t>(1), kShapeModes, 3), m_maximize(Own(0.0), 0.0, 1.0),
      m_grOffset(Own(0.0), -24.0, 24.0)
{
    SetNameForm(0, YString::FromLiteral("YFerrolune"));
    SetNameForm(1, YString::FromLiteral("Dynamics"));
    // The second input bus is the side chain.
    m_inputBusCount = 2;
    m_meterHistory.m_attached = true;
    m_analyzer.SetSourceAvailability(static_cast<uint8_t>(m_analyzer.GetSourceAvailability() |
                                                          YMBAnalyzer::kSourceSideChain | YMBAnalyzer::kSourceBands));
    m_analyzer.SetSource(3);
    m_analyzer.SetAlpha(0.4f, 0.4f);
    m_analyzer.Settings().defaultAlpha = 0.4f;
    m_analyzer.Settings().normalize = false;
    // Its own macro controls, which a product's module chain links to its processors and
    // followers (the product's "Squash", "Time", "Ratio" and "Mix" drive the 4th, 14th, 10th and
    // 3rd).
    m_config.fourCounts[0] = 16;
    // The gain curves it publishes to the parent are its gain reduction, which the parent meters.
    m_reportsGainReduction = true;
    // The transfer curve of four processors with their knees, with room to spare.
    m_transferDisplayCurve.ReserveFor(64);
    for (FollowerState& state : m_followerStates)
    {
        state.transform.Reset(0.0, 1.0);
        state.transformIn.Reset(0.0, 1.0);
        // The followers' levels are read as they are, never their block peaks.
        state.follower.m_keepsBlockPeak = false;
    }
}

YMultiFollowerCompressorModule::~YMultiFollowerCompressorModule() = default;

void YMultiFollowerCompressorModule::DefineParameters()
{
    using namespace YCompressorParameterSetup;
    YAudioPlugin::DefineParameters();
    const YSharedPluginSettings::FeatureSwitches& features = GetSharedSettings().features;
    m_featureModulators = features.ferroluneModulators;
    m_featureAutomateMPRanges = features.ferroluneAutomateMPRanges;
    m_engine.Init();
    for (FollowerState& state : m_followerStates)
        state.sideChainFilter.Init();

    DefineHeaderPanel(m_general, this, YString("General parameters"), YString("General"));
    DefineDecibels(m_gainIn, this, -40.0, 40.0, 0.0, YString("Input gain"), YString("GainIn"), kInterpolated);
    m_gainIn.SetShortName(YString("Input"));
    DefineDecibels(m_drive, this, -40.0, 40.0, 0.0, YString("Drive"), YString(), kInterpolated);
    DefineDecibels(m_postGain, this, -40.0, 40.0, 0.0, YString("Post gain"), YString("Gain"), kInterpolated);
    DefineDecibels(m_tempGain, this, -40.0, 40.0, 0.0, YString("Temp gain"), YString("SubGain"), kInterpolated);
    DefineDecibels(m_outputGain, this, -40.0, 40.0, 0.0, YString("Output gain"), YString("OutputGain"), kInterpolated);
    m_outputGain.SetShortName(YString("Output"));
    DefineDecibels(m_outputGain2, this, -40.0, 40.0, 0.0, YString("Output gain 2"), YString("OutputGain2"),
                 kInterpolated);
    m_outputGain2.SetShortName(YString("Output 2"));
    DefineDecibels(m_postSatGain, this, -40.0, 40.0, 0.0, YString("Post-sat gain"), YString("PostSatGain"));
    DefineDecibels(m_finalGain, this, -40.0, 40.0, 0.0, YString("Final gain"), YString("FinalGain"));
    // The version marks of the parameters that later versions added.
    m_postSatGain.SetNumber(kPostSatVersion);
    m_finalGain.SetNumber(kPostSatVersion);
    DefineDouble(m_depth, this, 0.0, 1.0, 1.0, YString("Dry/Wet"), YString("Depth"), kInterpolated);
    DefineDouble(m_lookAhead, this, 0.0, kMaxLookAhead, 0.0, YString("Look-ahead"), YString("LookAhead"), kImmediate);
    m_lookAhead.ChangedEvent().AddListener(this, &YAudioPluginBase::OnLatencyParameterChanged);
    DefineChoice(m_shapeMode, this, 1, YString("Mode"), YString("ShapeMode"));
    DefineDouble(m_maximize, this, 0.0, 1.0, 0.0, YString("Maximize"), YString("Maximize"));
    DefineDecibels(m_grOffset, this, -20.0, 20.0, 0.0, YString("GR offset"), YString("GROffset"), kNotAutomatable);
    DefineBool(m_superFastAttack, this, false, YString("Super-fast attack"), YString("SuperFastAttack"));
    DefineBool(m_sideChainCompensation, this, false, YString("Side-chain compensation"),
               YString("SideChainCompensation"));

    for (int32_t k = 0; k < kFollowerCount; ++k)
    {
        m_followers[k].Define(this, k + 1);
        FollowerState& state = m_followerStates[k];
        state.transform.Reset(0.0, 1.0);
        state.transformIn.Reset(0.0, 1.0);
        const YString follower = YFormatter(YString("Follower {0}").Ref()).ArgInt(k + 1).GetResult();
        if (features.ferroluneAutomateFollowerEq)
        {
            state.sideChainFilter.m_eq.m_parameters.m_prefix = follower;
            state.eqPublished = true;
        }
        if (features.ferroluneAutomateFollowerTransform)
        {
            const auto groupName = [&follower](const char* curve) {
                YString name = follower;
                name.Append(YString(" - ").Ref());
                name.Append(YString(curve).Ref());
                return name;
            };
            state.transformPoints.m_automatable = true;
            state.transformPoints.Initialize(this, &state.transform, groupName("Transformation"), true);
            state.transformInPoints.m_automatable = true;
            state.transformInPoints.Initialize(this, &state.transformIn, groupName("Input transformation"), true);
        }
    }
    for (int32_t k = 0; k < kProcessorCount; ++k)
        m_processors[k].Define(this, k + 1);

    m_equalizerTab.InitGroup(this, YString("Equalizer"), YString("~"), YString());
    DefinePanel(m_eq, this, YString("Eq"), YString(), false, true);
    DefineBool(m_eqPre, this, false, YString("Pre"), YString("EqPre"));
    DefineDouble(m_equalizer.m_dryWet, this, 0.0, 1.0, 1.0, YString("Dry/Wet"), YString("DepthEq"), kInterpolated);
    DefineDouble(m_equalizer.m_shift, this, -24.0, 24.0, 0.0, YString("Shift"), YString("ShiftEq"));
    m_equalizer.m_shift.SetNumber(kShiftVersion);
    // The bands, their parameters and the side filters' parameters ("High-pass" to "Low-pass type").
    m_equalizer.Attach(this, &m_dryWet, this, YString("Eq"));

    for (int32_t s = 0; s < kStageCount; ++s)
        m_saturators[s].Define(this, s);
    SetHelpTexts();
    SetPanelColors();
    SetPanelLayout();
    // The follower and saturator panels keep presets of their own.
    for (YCompressorFollower& f : m_followers)
        YPresetManagerPluginGroupBase::Attach(f.m_enabled, YString("VorrandelAlchemyFollower"), kPanelPresetTag);
    for (YCompressorSaturatorStage& s : m_saturators)
        YPresetManagerPluginGroupBase::Attach(s.m_enabled, YString("VorrandelAlchemySaturator"), kPanelPresetTag);
}

YCompressorLimits YMultiFollowerCompressorModule::ChannelLimits(double rate, int32_t scratch, double lookAhead) noexcept
{
    YCompressorLimits limits;
    limits.maxBlockLength = scratch;
    // Room for the look-ahead in force and a tenth of a second above it, as the latency buffers
    // have, not for the longest the parameter allows; more asks for a set-up (UpdateParameters).
    const int32_t longest = static_cast<int32_t>(std::ceil(rate * kMaxLookAhead)) + 1;
    const int32_t wanted = static_cast<int32_t>(std::nearbyint(rate * lookAhead));
    limits.maxLookAhead = std::clamp(LatencyRoom(wanted, rate), 1, longest);
    limits.sampleRate = rate;
    // Room for the largest gain curve, which the parameter update rebuilds on the audio thread:
    // in the engine, its settings and the transfer display.
    limits.maxCurvePoints = MostGainCurvePoints(kProcessorCount);
    return limits;
}

int32_t YMultiFollowerCompressorModule::FollowerDelayRoom(double rate, double seconds) noexcept
{
    const int32_t longest = static_cast<int32_t>(std::ceil(rate * YCompressorFollower::kMaxDelay)) + 1;
    const int32_t wanted = static_cast<int32_t>(std::nearbyint(rate * seconds));
    return std::clamp(LatencyRoom(wanted, rate), 1, longest);
}

void YMultiFollowerCompressorModule::PrepareSetupAside(const SetupAhead& ahead)
{
    ChannelsAside prepared;
    prepared.count = std::max(1, ahead.channels);
    // A module's processing blocks are its host blocks below eight channels (UpdateMaxBlockSize).
    prepared.limits = ChannelLimits(ahead.rate, std::max(kScratchMinimum, ahead.maxBlockSize),
                                    m_lookAheadSeconds.load(std::memory_order_relaxed));
    prepared.channels = FreshStates<YCompressorChannel>(prepared.count);
    const int32_t engineRoom = m_engineSideChainBandRoom.load(std::memory_order_relaxed);
    // The look-ahead lines start silent at the length the last set-up's look-ahead gives at this
    // rate, which the parameter update then finds in place (another length is resampled from
    // silence: still silence).
    const int32_t lookAhead = std::min(
        static_cast<int32_t>(std::nearbyint(ahead.rate * m_lookAheadSeconds.load(std::memory_order_relaxed))),
        prepared.limits.maxLookAhead);
    for (int32_t i = 0; i < prepared.count; ++i)
    {
        YCompressorChannel& record = prepared.channels[i];
        YCompressorCore::ReserveChannelBuffers(prepared.limits, record);
        record.sideChain.eqState = EqMemoriesWithRoom(engineRoom);
        if (lookAhead > 0)
            record.lookAhead.SetLength(lookAhead);
    }
    const int32_t count = prepared.count;
    m_channelsAside.Offer(std::move(prepared));

    ChannelStatesAside states;
    states.count = count;
    for (int32_t f = 0; f < kFollowerCount; ++f)
    {
        const int32_t room = m_sideChainBandRoom[f].load(std::memory_order_relaxed);
        states.filterChannels[f] = FreshStates<YSideChainChannel>(count);
        for (int32_t i = 0; i < count; ++i)
            states.filterChannels[f][i].eqState = EqMemoriesWithRoom(room);
        states.followerChannels[f] = FreshStates<YEnvelopeFollowerChannel>(count);
        states.delays[f] = FreshStates<YDelayLine>(count);
        const int32_t delayRoom = FollowerDelayRoom(ahead.rate, m_followerDelaySeconds[f].load(std::memory_order_relaxed));
        for (int32_t i = 0; i < count; ++i)
            states.delays[f][i].Reserve(delayRoom);
    }
    for (int32_t s = 0; s < kStageCount; ++s)
    {
        states.shaperStates[s] = FreshStates<YShaperChannelState>(count);
        states.dcStates[s] = FreshStates<YBiquadState>(count);
    }
    m_channelStatesAside.Offer(std::move(states));

    if (ahead.rate >= 1.0)
    {
        YSideChainFilter::RateDesign design;
        YSideChainFilter::DesignForRate(ahead.rate, design);
        m_sideChainDesignAside.Offer(std::move(design));
    }
    m_equalizer.PrepareChannelStatesAside(count, ahead.rate);
    m_analyzer.PrepareUpdateAside(ahead.rate);
}

void YMultiFollowerCompressorModule::ReleaseSetupAside()
{
    m_channelsAside.Release();
    m_channelStatesAside.Release();
    m_sideChainDesignAside.Release();
    m_equalizer.ReleaseChannelStatesAside();
    m_analyzer.ReleaseConfigurationAside();
}

void YMultiFollowerCompressorModule::SetupChannels()
{
    YAudioPlugin::SetupChannels();
    const int32_t c = std::max(1, m_activeChannelCount);
    const double rate = m_processingRate;
    m_channelCount = c;
    m_scratchLength = std::max({kScratchMinimum, m_processingBlockSize, m_hostMaxBlockSize});

    const double lookAhead = std::max(m_lookAhead.GetApplied(), m_lookAhead.Value().Get());
    m_lookAheadSeconds.store(lookAhead, std::memory_order_relaxed);
    const YCompressorLimits limits = ChannelLimits(rate, m_scratchLength, lookAhead);
    m_lookAheadRoom = limits.maxLookAhead;
    // Records made and sized for these limits apart from the blocks come in one swap; those given
    // up are freed after the locks.
    const bool taken = m_channelsAside.Take([&](ChannelsAside& aside) {
        if (aside.count != c || !SameLimits(aside.limits, limits))
            return false;
        std::swap(m_engineChannels, aside.channels);
        aside.count = 0;
        return true;
    });
    if (!taken)
        m_engineChannels = FreshStates<YCompressorChannel>(c);
    // The sections designed apart for this rate are taken by the engine's side-chain filter and
    // every follower's; without them each filter designs its own.
    const bool designTaken = m_sideChainDesignAside.Take([&](const YSideChainFilter::RateDesign& design) {
        if (design.sampleRate != rate)
            return false;
        m_engine.SetSampleRate(rate, design);
        for (FollowerState& state : m_followerStates)
            state.sideChainFilter.Setup(rate, design);
        return true;
    });
    if (!designTaken)
    {
        m_engine.SetSampleRate(rate);
        for (FollowerState& state : m_followerStates)
            state.sideChainFilter.Setup(rate);
    }
    m_engine.ReserveChannels(limits, c, m_engineChannels.get());
    m_engineSideChainBandRoom.store(m_engineChannels[0].sideChain.eqState->bandStates.Capacity(),
                                    std::memory_order_relaxed);
    constexpr int32_t kMostCurvePoints = MostGainCurvePoints(kProcessorCount);
    m_engineSettings.curve.ReservePoints(kMostCurvePoints);
    m_transferDisplay.ReservePoints(kMostCurvePoints);
    m_transferDisplayCurve.ReserveFor(kMostCurvePoints);
    // Records made aside have their look-ahead lines silent already.
    for (int32_t i = 0; i < c; ++i)
        if (taken)
            m_engine.ResetUnplayedChannel(m_engineChannels[i]);
        else
            m_engine.ResetChannel(m_engineChannels[i]);
    m_engine.m_keepGain = true;
    // PublishCurves reads the records through FilledRecordCount.
    m_engine.m_shareRecords = true;

    // Per-channel states made apart from the blocks for these channels, as new as those made
    // here, come in one swap (the side-chain reservation below then finds its room, unless the
    // equalizer grew); those given up are freed after the locks.
    const bool statesTaken = m_channelStatesAside.Take([&](ChannelStatesAside& aside) {
        if (aside.count != c)
            return false;
        for (int32_t f = 0; f < kFollowerCount; ++f)
        {
            FollowerState& state = m_followerStates[f];
            std::swap(state.filterChannels, aside.filterChannels[f]);
            std::swap(state.channels, aside.followerChannels[f]);
            std::swap(state.delays, aside.delays[f]);
        }
        for (int32_t s = 0; s < kStageCount; ++s)
        {
            std::swap(m_shaperStates[s], aside.shaperStates[s]);
            std::swap(m_dcStates[s], aside.dcStates[s]);
        }
        aside.count = 0;
        return true;
    });
    for (int32_t f = 0; f < kFollowerCount; ++f)
    {
        FollowerState& state = m_followerStates[f];
        if (!statesTaken)
        {
            state.channels = FreshStates<YEnvelopeFollowerChannel>(c);
            state.filterChannels = FreshStates<YSideChainChannel>(c);
            state.delays = FreshStates<YDelayLine>(c);
        }
        // The parameter update lengthens the lines within this room on the audio thread.
        const double delay = std::max(m_followers[f].m_delay.GetApplied(), m_followers[f].m_delay.Value().Get());
        m_followerDelaySeconds[f].store(delay, std::memory_order_relaxed);
        m_followerDelayRoom[f] = FollowerDelayRoom(rate, delay);
        for (int32_t i = 0; i < c; ++i)
            state.delays[i].Reserve(m_followerDelayRoom[f]);
        state.follower.ReserveChannels(c);
        for (int32_t i = 0; i < c; ++i)
            state.follower.ResetChannel(state.channels[i]);
        state.sideChainFilter.ReserveBlocks(m_scratchLength);
        for (int32_t i = 0; i < c; ++i)
        {
            YSideChainFilter::ResetChannel(state.filterChannels[i]);
            state.sideChainFilter.ReserveChannel(state.filterChannels[i]);
        }
        m_sideChainBandRoom[f].store(state.filterChannels[0].eqState->bandStates.Capacity(), std::memory_order_relaxed);
        state.transform.SetLock(&GetEventLock());
        state.transformIn.SetLock(&GetEventLock());
        state.transform.RefreshPointCache();
        state.transformIn.RefreshPointCache();
    }

    m_dcBlocker.Set(kHighPass, 0.0, kDCBlockerFrequency, rate, kButterworthQ);
    if (!statesTaken)
        for (int32_t s = 0; s < kStageCount; ++s)
        {
            m_shaperStates[s] = FreshStates<YShaperChannelState>(c);
            m_dcStates[s] = FreshStates<YBiquadState>(c);
        }

    const auto length = static_cast<std::size_t>(m_scratchLength);
    m_accumulator.SetCount(static_cast<int32_t>(length * static_cast<std::size_t>(c)));
    m_detector.SetCount(static_cast<int32_t>(length * static_cast<std::size_t>(c)));
    m_accumulatorPointers.assign(static_cast<std::size_t>(c), nullptr);
    m_detectorPointers.assign(static_cast<std::size_t>(c), nullptr);
    for (int32_t i = 0; i < c; ++i)
    {
        m_accumulatorPointers[static_cast<std::size_t>(i)] = m_accumulator.Data() + length * static_cast<std::size_t>(i);
        m_detectorPointers[static_cast<std::size_t>(i)] = m_detector.Data() + length * static_cast<std::size_t>(i);
    }
    m_sharedLevelPointers.assign(static_cast<std::size_t>(c), m_accumulator.Data());
    m_equalizer.SetupChannels(c, rate);
    m_analyzer.SetOwnerLock(&GetEventLock());
    m_analyzer.UpdateAnalyzer(rate, true);
    m_sideChainPointers.assign(static_cast<std::size_t>(c), nullptr);
    m_curvePointers.assign(static_cast<std::size_t>(c), nullptr);
    // The transfer curve's display belongs to the parameter update alone (the editor builds its own
    // copy on the GUI thread): it has no lock, so an update on the audio thread never waits.
    m_transferDisplay.SetLock(nullptr);
    // The meters start from silence.
    m_meterHistory.m_lock = &GetGUILock();
    m_meterHistory.SetChannels(c, rate);
    m_meterHistory.Reset();
    // The set-up's parameter update, which comes next, prepares the engine and the followers for
    // the new rate; their delay lines follow.
}

void YMultiFollowerCompressorModule::DefineHostParameters()
{
    YAudioPlugin::DefineHostParameters();
    // The additional providers, in the order the definitions bound them.
    for (FollowerState& state : m_followerStates)
    {
        if (state.eqPublished)
        {
            const YEqBandParameterSet& list = state.sideChainFilter.m_eq.m_parameters;
            for (const std::unique_ptr<YEqBandParameters>& band : list.m_bands)
            {
                YParameter* const parameters[] = {&band->enable, &band->frequency, &band->gain,
                                                  &band->q,      &band->type,      &band->harmonics,
                                                  &band->harmonicsSemitones};
                for (YParameter* parameter : parameters)
                    AddParameter(parameter, list.m_prefix);
            }
        }
        for (YGeneratorParameter* points : {&state.transformPoints, &state.transformInPoints})
            if (points->IsPublished())
                points->Publish(*this);
    }
    m_equalizer.AddBandParameters(*this);
}

int32_t YMultiFollowerCompressorModule::GetLatency()
{
    return m_engine.m_lookAheadDelay;
}

int32_t YMultiFollowerCompressorModule::GetTailLength()
{
    int64_t tail = 1024 + 1024 * static_cast<int64_t>(m_equalizer.m_items.m_builtCount);
    // The DC blocker of a saturator stage that is on (a 10 Hz second-order high-pass) rings on
    // after the input falls silent, its envelope falling by exp(-2 pi f / (2 Q)) a sample: counted
    // until it has fallen by 100 dB.
    const double perSample = 2.0 * std::numbers::pi * kDCBlockerFrequency / (2.0 * kButterworthQ) / m_processingRate;
    const int64_t ring = m_processingRate > 0.0 ? static_cast<int64_t>(std::ceil(std::log(1e5) / perSample)) : 0;
    for (const YCompressorSaturatorStage& stage : m_saturators)
        if (stage.m_enabled.IsOn() && stage.m_dcBlocker.IsOn())
            tail += ring;
    return static_cast<int32_t>(std::min<int64_t>(tail, 2147483647));
}

void YMultiFollowerCompressorModule::ProcessIdle()
{
    if (m_engineChannels && m_lastBlockLength > 0)
        m_engine.ProcessIdle(std::min(m_lastBlockLength, m_scratchLength), m_channelCount, m_engineChannels.get());
}

bool YMultiFollowerCompressorModule::IsDecayed()
{
    for (FollowerState& state : m_followerStates)
        if (state.enabled && state.channels && !state.follower.IsDecayed(m_channelCount, state.channels.get()))
            return false;
    return true;
}
