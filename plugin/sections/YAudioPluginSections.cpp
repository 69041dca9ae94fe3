/*
 * Builds a plug-in's multiparameters and modulators from its configuration, sets them up, runs
 * them block by block and registers their parameters with the host list. CreateSections fills the
 * two owning lists that the rest of the code walks, and SetupSections gives the sections the
 * processing rate and places modulated targets. For a block, PrepareListedSections decides what
 * has work and leaves three flags that ProcessSections reads, so it has to run first. ForwardIdle
 * does the work kept out of the blocks, such as posting events and applying pending links. Links
 * are kept as indices into the parameter list, which ResolveParameterLinks works out again from
 * names.
 */
#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "parameters/classes/YMeterUpdates.h"
#include "plugin/generators/YSignalGeneratorParameters.h"

#include <algorithm>

namespace
{

/// Bit 7 of a parameter's flag word, cleared on the auxiliary parameters of the sections.
constexpr uint32_t kAuxiliaryFlag = 0x80;

/// Ordering key of the front macro controls' Values (a plug-in without a second host object).
constexpr int32_t kFrontMultiKey = -2;
/// The raised default key of the multiparameters.
constexpr int32_t kRaisedMultiKey = 30;
/// Ordering keys of the multiparameters' host parameters besides their Value.
constexpr int32_t kMultiEnabledKey = 100500;
// The multiparameter keys from here on are lower bounds, combined through std::max with the key of
// the multiparameter's index. With that key at 0, Speed is registered at 80501; with it at 90000,
// Speed moves to 90000.
constexpr int32_t kMultiExtrasKey = 3;
constexpr int32_t kMultiSpeedKey = 80501;
constexpr int32_t kMultiStepCountKey = 100400;
constexpr int32_t kMultiRangeKey = 71;

} // namespace

void YAudioPlugin::CreateSections()
{
    // A bare module leaves before the lists are touched, so it gets no multiparameters,
    // modulators, MIDI sections or parameter-lock section from this call.
    if (m_config.featureFlags1 & YPluginConfiguration::kBareModule)
    {
        // The tested bit of the parent is the one AddChildHostParameters requires before it
        // publishes a child's parameters. A module whose parent has it clear loses
        // kSetupKeepsMIDIList.
        if ((m_kindFlags & kKindModule) && m_parent && (m_parent->m_config.sectionFlags[1] & 0x04) == 0)
            m_setupFlags &= static_cast<uint8_t>(~kSetupKeepsMIDIList);
        return;
    }

    const int32_t multiCount = std::max(m_config.multiParameterCount, 0);
    // A count of 16 to 31 raises only the first flag, and 32 or more raises both. A negative count
    // has already become 0.
    if (multiCount > 15)
        m_config.featureFlags3 |= YPluginConfiguration::kOver15MultiParameters;
    if (multiCount >= 32)
        m_config.featureFlags3 |= YPluginConfiguration::kManyMultiParameters;
    // The list owns its multiparameters, so pointers handed out earlier by GetMultiParameter end
    // here.
    m_multiParameters.clear();
    for (int32_t i = 0; i < multiCount; ++i)
    {
        auto multi = std::make_unique<YMultiParameter>(this);
        multi->SetIndex(i);
        // A change of any of these can make the multiparameter move by itself, or stop it.
        multi->Enabled().ChangedEvent().AddListener(this, &YAudioPlugin::OnSectionTimingChanged);
        multi->Speed().ChangedEvent().AddListener(this, &YAudioPlugin::OnSectionTimingChanged);
        multi->SwitchTime().ChangedEvent().AddListener(this, &YAudioPlugin::OnSectionTimingChanged);
        m_multiParameters.push_back(std::move(multi));
    }
    // Bound only after the loop, when the list has its final length and order;
    // PrepareListedSections later passes the same list to Scan.
    m_multiParameterScan.Bind(m_multiParameters);
    m_config.sectionFlags[3] |= 0x02;

    const int32_t modulatorCount = std::max(m_config.modulatorCount, 0);
    // The child list is given raw pointers while m_modulators owns the objects, so each modulator
    // has to leave the child list before clear() destroys it.
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
        RemoveChild(lfo.get());
    m_modulators.clear();
    for (int32_t i = 0; i < modulatorCount; ++i)
    {
        auto lfo = std::make_unique<YLFO>(this);
        // Modulators from modulatorIdThreshold on get a separate id base. With a threshold of 4,
        // indices 0 to 3 pass 0 and index 4 passes kUnpublishedIdBase. The index has to be set
        // before GetParameterIdBase is read below.
        lfo->SetIndex(i, i >= m_config.modulatorIdThreshold ? YLFO::kUnpublishedIdBase : 0);
        lfo->SetPhaseSyncGroups(&m_phaseSyncGroups);
        lfo->InitializeParameterBlocks();
        // The modulator's shape settings as parameters, which links and the host can move.
        auto shape = std::make_unique<YSignalGeneratorParameters>();
        // The floor never drops below 5: an id base of 0 gives 5, while a larger base such as 40
        // is taken as it is.
        shape->m_versionFloor = std::max(lfo->GetParameterIdBase(), 5);
        // Clears bits 0, 2 and 3 and leaves the others, before Initialize runs.
        // AddModulatorHostParameters may later add kPublishPointGroups.
        shape->m_options &= static_cast<uint8_t>(~0x0D);
        shape->Initialize(this, &lfo->Generator(), YString());
        // Ownership passes to the modulator and shape is empty afterwards; GetGeneratorParameters
        // is the way back to the set.
        lfo->SetAttached(std::move(shape));
        lfo->Enabled().ChangedEvent().AddListener(this, &YAudioPlugin::OnModulatorEnabledChanged);
        // The raw pointer stays valid after the move below, since moving a unique_ptr leaves the
        // object where it is.
        AddChild(lfo.get());
        m_modulators.push_back(std::move(lfo));
    }
    if (modulatorCount > 0)
    {
        // The second bus added below changes later answers: with a configured audio level of 1,
        // GetModulatorAudioLevel then gives 2 and GetSideChainMode gives 2 instead of 1. Testing
        // for exactly one bus also keeps a repeated call from adding a third.
        m_config.featureFlags1 |= YPluginConfiguration::kReceivesMIDI;
        // A module with modulators listens to a side chain of its own.
        if (m_inputBusCount == 1 && (m_config.flags5 & YPluginConfiguration::kChildSideChainInput) && m_parent)
            m_inputBusCount = 2;
    }
    CreateMIDISections();
    // Both switches are needed. Without the section m_paramLockSection can be null, which is why
    // its users here test it first.
    if ((m_config.sectionSwitches & YPluginConfiguration::kCreateLinkSection) != 0 &&
        (m_config.sectionFlags[2] & 0x20) != 0)
        CreateParamLockSection();
}

YSignalGeneratorParameters* YAudioPlugin::GetGeneratorParameters(YLFO& lfo)
{
    // Gives null when nothing is attached or the attached object is of another type, so callers
    // have to test the result.
    return dynamic_cast<YSignalGeneratorParameters*>(lfo.GetAttached());
}

YMultiParameter* YAudioPlugin::GetMultiParameter(int32_t index)
{
    // The list keeps ownership; the pointer is good only until CreateSections builds the list
    // again. An index outside the list gives null, which the two accessors below turn into 0.0 and
    // false.
    return index >= 0 && index < GetMultiParameterCount() ? m_multiParameters[static_cast<size_t>(index)].get()
                                                          : nullptr;
}

double YAudioPlugin::GetMultiParameterValue(int32_t index)
{
    const YMultiParameter* multi = GetMultiParameter(index);
    return multi != nullptr ? multi->GetValue() : 0.0;
}

bool YAudioPlugin::AddMultiParameterDependent(int32_t index, int32_t dependent)
{
    YMultiParameter* multi = GetMultiParameter(index);
    return multi != nullptr && multi->AddDependent(dependent);
}

bool YAudioPlugin::IsUndoRestoring()
{
    return s_undoSuppress.load() >= 1;
}

// Stores the settings for undo before raising the in-use count. Each call needs a matching
// EndInstantLinkChange, or the count stays raised.
void YAudioPlugin::BeginInstantLinkChange()
{
    UndoStoreSettings(false);
    m_inUseCounter.fetch_add(1);
}

void YAudioPlugin::EndInstantLinkChange()
{
    // fetch_sub returns the count before the subtraction, so 1 is taken off again to get the new
    // one. A count of 1 ends at 0; an unmatched end would reach -1 and is put back to 0.
    if (m_inUseCounter.fetch_sub(1) - 1 < 0)
        m_inUseCounter.store(0);
}

YAudioPlugin::YLFO* YAudioPlugin::GetModulator(int32_t index)
{
    return index >= 0 && index < GetModulatorCount() ? m_modulators[static_cast<size_t>(index)].get() : nullptr;
}

int32_t YAudioPlugin::GetModulatorAudioLevel()
{
    const int32_t level = std::clamp(m_config.modulatorAudioLevel, 0, 2);
    return level == 1 && m_inputBusCount >= 2 ? 2 : level;
}

// Combines the configured level with the number of input buses. Level 1 gives 1 with one bus and 2
// with two; level 2 gives 1 with one bus and 2 with two; level 0 gives 0 whatever the buses.
// Callers that only ask whether audio is analysed compare with 0.
int32_t YAudioPlugin::GetSideChainMode()
{
    const int32_t level = GetModulatorAudioLevel();
    if (level == 0)
        return 0;
    return level == 2 && m_inputBusCount >= 2 ? 2 : 1;
}

bool YAudioPlugin::IsLinkParameterInUse(const YParameter& parameter)
{
    // The index is looked up in the top plug-in's list, so it may only be compared with links held
    // by the top plug-in's own sections. Controller assignments are not asked here, unlike in
    // IsParameterLinked.
    YAudioPlugin* const top = GetTopPlugin();
    const int32_t index = top->GetParameterIndex(&parameter);
    if (index < 0)
        return false;
    const auto links = [index](const auto& sections) {
        return std::any_of(sections.begin(), sections.end(),
                           [index](const auto& section) { return section->IsLinkedTo(index); });
    };
    return links(top->m_multiParameters) || links(top->m_modulators) ||
           (top->m_paramLockSection && top->m_paramLockSection->IsLinkedTo(index));
}

void YAudioPlugin::OnArpSequenceStart()
{
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
        if (lfo->m_arpReset)
            lfo->Trigger();
}

// Works in two passes: it first asks whether any section or shape would change its ranges, and
// only then clears the records and makes the changes. A call with nothing pending leaves the
// parameter lists alone.
bool YAudioPlugin::UpdateParameterRanges()
{
    const auto pending = [](const auto& sections) {
        return std::any_of(sections.begin(), sections.end(),
                           [](const auto& section) { return section->WouldUpdateParameterRanges(); });
    };
    const bool shapes = std::any_of(m_modulators.begin(), m_modulators.end(), [](const std::unique_ptr<YLFO>& lfo) {
        const YSignalGeneratorParameters* set = GetGeneratorParameters(*lfo);
        return set != nullptr && set->WouldUpdateParameters();
    });
    if (!pending(m_multiParameters) && !pending(m_modulators) && !shapes)
        return false;
    // No record may keep pointing at a range parameter that goes; the lists are built again.
    ClearParameters();
    // The top plug-in can hold republished records of a module's parameters, so clearing only the
    // module's own list would leave those pointing at parameters about to go.
    if (YAudioPlugin* const top = GetTopPlugin(); top != this)
        top->ClearParameters();
    bool changed = false;
    // The call stands to the left of the || so that it runs for each section; the other way round,
    // the first change would skip the updates after it.
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
        changed = multi->UpdateParameterRanges() || changed;
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
    {
        changed = lfo->UpdateParameterRanges() || changed;
        if (YSignalGeneratorParameters* set = GetGeneratorParameters(*lfo); set != nullptr && set->WouldUpdateParameters())
            changed = set->UpdateParameters() || changed;
    }
    return changed;
}

// Keeps the answer in a member, so that PrepareListedSections can pass over the modulator list
// with one test while none is active. It is only as fresh as its last call.
void YAudioPlugin::UpdateModulatorsActive()
{
    m_modulatorsActive = std::any_of(m_modulators.begin(), m_modulators.end(),
                                     [](const std::unique_ptr<YLFO>& lfo) { return lfo->IsActive(); });
}

void YAudioPlugin::UpdateTimeDependenceFlag()
{
    // While this is false, PrepareListedSections skips the scan and the multiparameters get
    // neither block updates nor meter updates. Enabled, Speed and Switch time have listeners
    // because they can alter the answer.
    m_timeDependent = std::any_of(m_multiParameters.begin(), m_multiParameters.end(),
                                  [](const std::unique_ptr<YMultiParameter>& m) { return m->IsTimeDependent(); });
}

void YAudioPlugin::SetupSections()
{
    // The count starts full, so the first call of MacroMetersDue after a set-up answers yes even
    // for an empty block.
    m_macroMeterFrames = YMeterGather::kFrames;
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
        multi->Setup(m_processingRate);
    UpdateTimeDependenceFlag();
    UpdateModulatorsActive();
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
        lfo->Setup(m_processingRate, m_activeChannelCount);
    // Reset after each modulator has its rate and before the empty blocks, so those start from
    // fresh phase groups.
    m_phaseSyncGroups.Reset();
    // The empty block places every target at its modulator's initial value.
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
    {
        // With 0 frames there are no samples to read, which is why the input may be null.
        if (lfo->IsEnabled())
            lfo->ProcessBlock(nullptr, 0, m_channelCount);
    }
}

void YAudioPlugin::AfterSectionsLoaded()
{
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
    {
        // The loaded state is completed before the links are updated from it, and the two cached
        // flags follow last because loading may have changed what they are worked out from.
        multi->AfterLoad();
        multi->UpdateLinks(false, true);
    }
    UpdateTimeDependenceFlag();
    UpdateModulatorsActive();
}

// Decides what the coming block has to do and leaves the answer in three flags. A false result
// means that ProcessSections would find no work in its three parts.
bool YAudioPlugin::PrepareListedSections()
{
    // Some modulator switched on: asked in list order, the first one on ending the question.
    bool anyEnabled = false;
    if (m_modulatorsEnabled && m_modulatorsActive)
        for (const std::unique_ptr<YLFO>& lfo : m_modulators)
            if (lfo->IsEnabled())
            {
                anyEnabled = true;
                break;
            }
    // The three flags are written on each call, so a result of the previous block cannot carry
    // over when the scan is skipped.
    m_modulatorProcessing = anyEnabled;
    m_multiParameterBlockFlag = false;
    m_multiParameterMeterFlag = false;
    if (m_timeDependent)
    {
        const YMultiParameterScan::Result scan =
            m_multiParameterScan.Scan(m_multiParameters, GetMultiParameterKindChanges(), GetMultiParametersPending());
        m_multiParameterBlockFlag = scan.moving;
        m_multiParameterMeterFlag = scan.meter;
    }
    return m_modulatorProcessing || m_multiParameterBlockFlag || m_multiParameterMeterFlag;
}

void YAudioPlugin::ProcessSections(float** inputs, int32_t frames, int32_t channelCount)
{
    if (m_modulatorProcessing)
    {
        const bool playing = (m_transport.flags & YTransportInfo::kPlaying) != 0;
        for (const std::unique_ptr<YLFO>& lfo : m_modulators)
        {
            // The preparation only established that at least one modulator is on, so each is asked
            // again here.
            if (!lfo->IsEnabled())
                continue;
            lfo->SetTransport(m_transport.tempo, m_transport.position, playing);
            lfo->ProcessBlock(inputs, frames, channelCount);
        }
        // Moves on once per block, after the last modulator; inside the loop, the groups would
        // advance once per enabled modulator.
        m_phaseSyncGroups.NextBlock();
    }
    // The flag is tested first, so blocks without meters do not add to the waiting time.
    if (m_multiParameterMeterFlag && MacroMetersDue(frames))
    {
        // The scan of this block lists the meters when it answered from the sorted kinds; else
        // every macro control is asked.
        if (m_multiParameterScan.AreMetersListed())
        {
            for (YMultiParameter* meter : m_multiParameterScan.Meters())
                meter->UpdateMeter();
        }
        else
        {
            for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
                if (multi->IsMeter())
                    multi->UpdateMeter();
        }
    }
    if (m_multiParameterBlockFlag)
    {
        for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
            multi->UpdateBlock(frames);
    }
}

bool YAudioPlugin::MacroMetersDue(int32_t frames) noexcept
{
    // A meter shows a value, not a peak: nothing is gathered, the meters only wait.
    m_macroMeterFrames += std::max(frames, 0);
    // Were the limit 1000 frames, blocks of 400 would count 400, 800 and 1200, making the third
    // one due. The count then restarts from 0 and the extra 200 are dropped. A negative block
    // length counts as 0.
    if (m_macroMeterFrames < YMeterGather::kFrames)
        return false;
    m_macroMeterFrames = 0;
    return true;
}

void YAudioPlugin::ForwardIdle()
{
    // Runs a set-up that a block could only request, such as one for a changed oversampling
    // factor, before the sections are served.
    RunDeferredSetup();
    m_programChanges.TakeAll([this](int64_t value) {
        YPluginEventArgs args;
        args.plugin = this;
        args.value = value;
        // The guard wraps each post separately, not the whole queue, and every program change gets
        // its own arguments.
        YCatchAll::Run("YAudioPlugin::ForwardIdle", [&] { m_programChangeEvent.PostEvent(args); });
    });
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
    {
        multi->ApplyPendingLinks();
        multi->PostMeterIfMoved();
    }
    // A shape the blocks cannot render yet (its smoothing has no storage) is rendered here.
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
    {
        YSignalGenerator& generator = lfo->Generator();
        // Both tests matter: a shape without changes needs no rendering, and a changed one that
        // has its smoothing storage is left to the blocks.
        if (generator.GetChangedFlag() != 0 && generator.AwaitsSmoothingRoom())
            generator.Update();
    }
}

void YAudioPlugin::AddSectionHostParameters()
{
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
        AddModulatorHostParameters(*lfo);
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
        AddMultiParameterHostParameters(*multi);

    // The parameter-lock section's range block, as host parameters.
    if (m_paramLockSection)
    {
        // The request comes before the publication that acts on it.
        m_paramLockSection->RequestRangePublication();
        m_paramLockSection->PublishRangeParameters();
    }
}

// Registers the three parameters of one range group, pairing keys[0] with the value, keys[1] with
// the maximum and keys[2] with the range. A section without that group adds nothing.
void YAudioPlugin::AddRangeGroupHostParameters(YPluginSectionBase& section, int32_t g, const YString& prefix,
                                               const int32_t (&keys)[3], int32_t hostVisible, bool keepLarger)
{
    YPluginSectionBase::RangeGroup* group = section.GetRangeGroup(g);
    if (group == nullptr)
        return;
    YParameter* const parameters[] = {&group->value, &group->maxValue, &group->range};
    for (int32_t k = 0; k < YPluginSectionBase::kRangeParametersPerGroup; ++k)
        AddParameterNamed(parameters[k], prefix, keys[k], hostVisible, keepLarger);
}

void YAudioPlugin::AddModulatorHostParameters(YLFO& lfo)
{
    // Remembered so that the loop at the end touches only the records this modulator added, which
    // relies on registrations going to the end of the list.
    const int32_t firstRecord = GetRecordCount();
    const int32_t c = lfo.GetParameterIdBase();
    // The modulator's id base is a floor under the keys passed through here. With a base of 0,
    // key(75) is 75; with a base of 200 it is 200, so later modulators do not mix with the lower
    // keys.
    const auto key = [c](int32_t own) { return std::max(c, own); };
    YString number;
    number.FromInteger(lfo.GetIndex() + 1, 10, 0, u' ');
    YString mod = YString::FromLiteral("Mod ");
    mod.Append(number);
    const YString group = ConcatWithDash(YString::FromLiteral("Modulators"), mod);
    // Passes keepLarger as true, so a larger key of the parameter's own wins. Enabled, the range
    // block and the sync count are registered directly with false instead.
    const auto add = [this](YParameter& parameter, const YString& prefix, int32_t ordering) {
        AddParameterNamed(&parameter, prefix, ordering, -1, true);
    };

    lfo.Enabled().SetFlag(kAuxiliaryFlag, false);
    AddParameterNamed(&lfo.Enabled(), group, c, -1, false);
    // The range block under the modulator's own name, with the keys given here (not the larger
    // key the block's hidden groups carry).
    for (int32_t g = 0; g < YPluginSectionBase::kRangeGroups; ++g)
    {
        if (YPluginSectionBase::RangeGroup* range = lfo.GetRangeGroup(g))
            for (YParameter* parameter : {&range->value, &range->maxValue, &range->range})
                parameter->SetFlag(kAuxiliaryFlag, false);
        // With an id base of 0 the first group gets the keys 0, 3 and 0, and the other groups get
        // 71 throughout.
        const int32_t first[3] = {c, key(3), c};
        const int32_t others[3] = {key(71), key(71), key(71)};
        AddRangeGroupHostParameters(lfo, g, group, g == 0 ? first : others, -1, false);
    }
    add(lfo.Frequency(), group, c);
    YSyncPanel& sync = lfo.Sync();
    add(sync.Enabled(), group, key(110000));
    add(sync.Length(), group, key(75));
    add(sync.Type(), group, key(75));
    add(sync.Phase(), group, key(75));
    AddParameterNamed(&sync.Count(), group, key(100200), -1, false);
    add(lfo.MIDIResetParameter(), group, 120000);
    if (YSignalGeneratorParameters* shape = GetGeneratorParameters(lfo))
    {
        // The name and the option are set before Publish, so that the shape's parameters are
        // registered with both in place.
        shape->m_name = ConcatWithDash(group, YString::FromLiteral("Shape"));
        if (m_sharedSettings->features.modulatorAutomateShape)
            shape->m_options |= YSignalGeneratorParameters::kPublishPointGroups;
        shape->Publish(*this);
    }

    // Without audio analysis there is nothing to follow, detect or gate on.
    const bool analyses = GetSideChainMode() != 0;
    // The same answer governs the follower here, the level and band settings of the envelope, and
    // the pitch group. In mode 0 none of those are registered, while the randomizer and the
    // envelope's trigger still are.
    if (analyses)
    {
        const YString follower = ConcatWithDash(group, YString::FromLiteral("Follower"));
        YLFOFollower& f = lfo.Follower();
        add(lfo.SideChain(), group, key(120000));
        add(f.m_lfoModulation, follower, key(10));
        add(f.m_attack, follower, key(5));
        add(f.m_release, follower, key(5));
        add(f.m_hold, follower, key(62));
        add(f.m_rmsLength, follower, key(62));
        add(f.m_delay, follower, key(100300));
        add(f.m_phaseShift, follower, key(5));
        add(f.m_intervalSize, follower, key(5));
        add(f.m_threshold, follower, key(5));
        add(f.m_levelMin, follower, key(9));
        add(f.m_levelMax, follower, key(9));
        add(f.m_bandPassMin, follower, key(6));
        add(f.m_bandPassMax, follower, key(6));
        add(f.m_bandPassQ, follower, key(6));
        add(lfo.PitchModulation(), group, key(90000));
        add(lfo.TransientModulation(), group, key(90000));
    }

    YLFOEnvelope& e = lfo.Envelope();
    YADSRParameters& adsr = e.m_adsrParameters;
    adsr.m_name = ConcatWithDash(group, YString::FromLiteral("Envelope"));
    // A reference to the block's own name, not a copy; the name is set just before, so both stay
    // the same text.
    const YString& envelope = adsr.m_name;
    add(e.m_lfoModulation, envelope, key(10));
    add(e.m_trigger, envelope, key(140000));
    if (analyses)
    {
        add(e.m_thresholdOn, envelope, key(5));
        add(e.m_thresholdOff, envelope, key(5));
        add(e.m_attack, envelope, key(90000));
        add(e.m_release, envelope, key(90000));
        add(e.m_hold, envelope, key(90000));
        add(e.m_rmsLength, envelope, key(5));
        add(e.m_bandPassMin, envelope, key(90000));
        add(e.m_bandPassMax, envelope, key(90000));
        add(e.m_bandPassQ, envelope, key(90000));
    }
    add(e.m_phaseShift, envelope, key(5));
    add(e.m_intervalSize, envelope, key(5));
    // The ADSR block lists its stage parameters under the envelope group.
    YParameter* stages[YADSRParameters::kMaxCount] = {};
    // Only the first stageCount entries are filled; the rest stay null and must not be
    // dereferenced.
    const int32_t stageCount = adsr.DefineParameters(stages);
    for (int32_t k = 0; k < stageCount; ++k)
        add(*stages[k], envelope, c);

    const YString randomizer = ConcatWithDash(group, YString::FromLiteral("Randomizer"));
    YLFORandom& r = lfo.Random();
    add(r.m_lfoModulation, randomizer, key(10));
    add(r.m_speed, randomizer, key(10));
    add(r.m_smoothness, randomizer, key(10));
    add(r.m_phaseShift, randomizer, key(10));
    add(r.m_intervalSize, randomizer, key(10));

    if (analyses)
    {
        const YString pitch = ConcatWithDash(group, YString::FromLiteral("Pitch"));
        YLFOPitch& p = lfo.Pitch();
        add(p.m_lfoModulation, pitch, key(50));
        add(p.m_shift.m_octaves, pitch, key(50));
        add(p.m_shift.m_semitones, pitch, key(50));
        add(p.m_shift.m_cents, pitch, key(50));
        add(p.m_minFrequency, pitch, key(50));
        add(p.m_maxFrequency, pitch, key(50));
        add(p.m_minFrequencyRec, pitch, key(54));
        add(p.m_maxFrequencyRec, pitch, key(54));
        add(p.m_pitchDetectionMode, pitch, 160500);
        add(p.m_stabilization, pitch, key(55));
        add(p.m_speed, pitch, key(74));
        add(p.m_threshold, pitch, key(51));
        add(p.m_accuracy, pitch, key(51));
        add(p.m_fftSize, pitch, key(150000));
        add(p.m_autoTuneSpeed, pitch, key(50));
        add(p.m_autoTuneDepth, pitch, key(50));
    }

    // The modulator's settings are automatable, never among the host's front controls; its range
    // block keeps the visibility the block gave it (groups 1 to 4 visible).
    const auto inRangeBlock = [&lfo](const YParameter* parameter) {
        // Compares addresses, because the records hold pointers to the very parameters inside the
        // groups.
        for (int32_t g = 0; g < YPluginSectionBase::kRangeGroups; ++g)
        {
            const YPluginSectionBase::RangeGroup* range = lfo.GetRangeGroup(g);
            if (range != nullptr &&
                (parameter == &range->value || parameter == &range->maxValue || parameter == &range->range))
                return true;
        }
        return false;
    };
    for (int32_t i = firstRecord; i < GetRecordCount(); ++i)
        if (YParameter* parameter = GetParameterRecord(i).parameter; !inRangeBlock(parameter))
            parameter->SetFlag(YParameterBase::kHostVisible, false);
}

void YAudioPlugin::AddMultiParameterHostParameters(YMultiParameter& multi)
{
    multi.SetIndex(multi.GetIndex());
    // Only multiparameters from m_multiParameterKeyFirst on carry the extra key. With a first
    // index of 8 and a key of 500, index 7 uses 0 and index 8 uses 500.
    const int32_t k = multi.GetIndex() >= m_multiParameterKeyFirst ? m_multiParameterKey : 0;
    const int32_t raised = m_raisedMultiParameterKeys ? kRaisedMultiKey : 0;
    // The front macro controls come first in the host's list.
    const int32_t valueKey = multi.GetIndex() < m_publicMultiParameterCount ? kFrontMultiKey : std::max(k, raised);
    // Without an extra key the floor is 3, or 30 when the keys are raised. Speed, Step count and
    // the later range groups use k alone, since their own keys are above 30 already.
    const int32_t low = std::max(k, m_raisedMultiParameterKeys ? kRaisedMultiKey : kMultiExtrasKey);
    const YString multiGroup = YString::FromLiteral("MultiParameters");
    AddParameterNamed(&multi.Value(), multiGroup, valueKey, -1, false);
    const YString own = ConcatWithDash(multiGroup, multi.Value().GetShortName());
    AddParameterNamed(&multi.Enabled(), own, std::max(low, kMultiEnabledKey), 0, true);
    AddParameterNamed(&multi.Visible(), own, 0, -1, true);
    // Without the extras, a multiparameter registers just its Value, Enabled and Visible.
    if (!m_featureAutomateMPRanges)
        return;

    // With the multiparameter extras: the first range group and Switch time, Speed, Step count and
    // the other range groups, automatable but never among the host's front controls (of a macro
    // control the host lists only its Value). Each registration keeps the larger of its key and
    // the parameter's own, so range groups 5 to 8 keep the key their block gave them.
    const int32_t first[3] = {low, low, low};
    AddRangeGroupHostParameters(multi, 0, own, first, 0, true);
    AddParameterNamed(&multi.SwitchTime(), own, low, 0, true);
    AddParameterNamed(&multi.Speed(), own, std::max(k, kMultiSpeedKey), 0, true);
    AddParameterNamed(&multi.StepCount(), own, std::max(k, kMultiStepCountKey), 0, true);
    const int32_t others[3] = {std::max(k, kMultiRangeKey), std::max(k, kMultiRangeKey), std::max(k, kMultiRangeKey)};
    for (int32_t g = 1; g < YPluginSectionBase::kRangeGroups; ++g)
        AddRangeGroupHostParameters(multi, g, own, others, 0, true);
}

// Turns stored names into indices. An index means a place in the current parameter list, so links
// have to be resolved again after that list is rebuilt.
void YAudioPlugin::ResolveParameterLinks()
{
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
        multi->ResolveLinks();
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
        lfo->ResolveLinks();
    if (m_paramLockSection)
        m_paramLockSection->ResolveLinks();
    // Controller assignments follow their names too; an assignment without a name has no target.
    for (const std::unique_ptr<YMIDIController>& controller : m_midiControllers)
        controller->m_targetIndex =
            controller->m_parameterName.IsEmpty() ? -1 : FindParameterByName(controller->m_parameterName);
    for (const std::unique_ptr<YMIDINoteController>& controller : m_noteControllers)
        controller->m_targetIndex =
            controller->m_parameterName.IsEmpty() ? -1 : FindParameterByName(controller->m_parameterName);
}

bool YAudioPlugin::IsParameterLinked(const YParameter* parameter)
{
    // A null or unlisted parameter gives a negative index and ends as not linked.
    const int32_t index = parameter ? GetParameterIndex(parameter) : -1;
    return index >= 0 && IsParameterLinked(index);
}

// Expects an index of 0 or more: controllers without an assignment hold -1 as their target, so
// passing -1 would match the enabled ones among them.
bool YAudioPlugin::IsParameterLinked(int32_t index)
{
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
    {
        if (multi->IsLinkedTo(index))
            return true;
    }
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
    {
        if (lfo->IsLinkedTo(index))
            return true;
    }
    if (m_paramLockSection && m_paramLockSection->IsLinkedTo(index))
        return true;
    // A controller counts only while it is enabled; switched off, it keeps its target but no
    // longer makes the parameter linked.
    const auto targets = [index](const auto& controllers) {
        return std::any_of(controllers.begin(), controllers.end(), [index](const auto& controller) {
            return controller->m_enabled.IsOn() && controller->m_targetIndex == index;
        });
    };
    return targets(m_midiControllers) || targets(m_noteControllers);
}
