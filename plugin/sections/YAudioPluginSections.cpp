#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "plugin/generators/YSignalGeneratorParameters.h"

#include <algorithm>

namespace
{

/// Ordering keys of the multiparameters' host parameters besides their Value.
constexpr int32_t kMultiEnabledKey = 100500;
constexpr int32_t kMultiExtrasKey = 3;
constexpr int32_t kMultiSpeedKey = 80501;
constexpr int32_t kMultiStepCountKey = 100400;
constexpr int32_t kMultiRangeKey = 71;

} // namespace

void YAudioPlugin::CreateSections()
{
    if (m_config.featureFlags1 & YPluginConfiguration::kBareModule)
    {
        if ((m_kindFlags & kKindModule) && m_parent && (m_parent->m_config.sectionFlags[1] & 0x04) == 0)
            m_setupFlags &= static_cast<uint8_t>(~kSetupKeepsMIDIList);
        return;
    }

    const int32_t multiCount = std::max(m_config.multiParameterCount, 0);
    if (multiCount > 15)
        m_config.featureFlags3 |= YPluginConfiguration::kOver15MultiParameters;
    if (multiCount >= 32)
        m_config.featureFlags3 |= YPluginConfiguration::kManyMultiParameters;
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
    m_config.sectionFlags[3] |= 0x02;

    const int32_t modulatorCount = std::max(m_config.modulatorCount, 0);
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
        RemoveChild(lfo.get());
    m_modulators.clear();
    for (int32_t i = 0; i < modulatorCount; ++i)
    {
        auto lfo = std::make_unique<YLFO>(this);
        lfo->SetIndex(i, i >= m_config.modulatorIdThreshold ? YLFO::kUnpublishedIdBase : 0);
        lfo->SetPhaseSyncGroups(m_phaseSyncGroups);
        lfo->InitializeParameterBlocks();
        // The modulator's shape settings as parameters, which links and the host can move.
        auto shape = std::make_unique<YSignalGeneratorParameters>();
        shape->m_versionFloor = std::max(lfo->GetParameterIdBase(), 5);
        shape->m_options &= static_cast<uint8_t>(~0x0D);
        shape->Initialize(this, &lfo->Generator(), YString());
        lfo->SetAttached(std::move(shape));
        lfo->Enabled().ChangedEvent().AddListener(this, &YAudioPlugin::OnModulatorEnabledChanged);
        AddChild(lfo.get());
        m_modulators.push_back(std::move(lfo));
    }
    if (modulatorCount > 0)
    {
        m_config.featureFlags1 |= YPluginConfiguration::kReceivesMIDI;
        // A module with modulators listens to a side chain of its own.
        if (m_inputBusCount == 1 && (m_config.flags5 & YPluginConfiguration::kChildSideChainInput) && m_parent)
            m_inputBusCount = 2;
    }
    CreateMIDISections();
    if ((m_config.sectionSwitches & YPluginConfiguration::kCreateLinkSection) != 0 &&
        (m_config.sectionFlags[2] & 0x20) != 0)
        CreateParamLockSection();
}

YSignalGeneratorParameters* YAudioPlugin::GetGeneratorParameters(YLFO& lfo)
{
    return dynamic_cast<YSignalGeneratorParameters*>(lfo.GetAttached());
}

YMultiParameter* YAudioPlugin::GetMultiParameter(int32_t index)
{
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

YAudioPlugin::YLFO* YAudioPlugin::GetModulator(int32_t index)
{
    return index >= 0 && index < GetModulatorCount() ? m_modulators[static_cast<size_t>(index)].get() : nullptr;
}

int32_t YAudioPlugin::GetModulatorAudioLevel()
{
    const int32_t level = std::clamp(m_config.modulatorAudioLevel, 0, 2);
    return level == 1 && m_inputBusCount >= 2 ? 2 : level;
}

int32_t YAudioPlugin::GetSideChainMode()
{
    const int32_t level = GetModulatorAudioLevel();
    if (level == 0)
        return 0;
    return level == 2 && m_inputBusCount >= 2 ? 2 : 1;
}

bool YAudioPlugin::IsLinkParameterInUse(const YParameter& parameter)
{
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
    if (YAudioPlugin* const top = GetTopPlugin(); top != this)
        top->ClearParameters();
    bool changed = false;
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

void YAudioPlugin::UpdateModulatorsActive()
{
    m_modulatorsActive = std::any_of(m_modulators.begin(), m_modulators.end(),
                                     [](const std::unique_ptr<YLFO>& lfo) { return lfo->IsActive(); });
}

void YAudioPlugin::UpdateTimeDependenceFlag()
{
    m_timeDependent = std::any_of(m_multiParameters.begin(), m_multiParameters.end(),
                                  [](const std::unique_ptr<YMultiParameter>& m) { return m->IsTimeDependent(); });
}

void YAudioPlugin::SetupSections()
{
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
        multi->Setup(m_processingRate);
    UpdateTimeDependenceFlag();
    UpdateModulatorsActive();
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
        lfo->Setup(m_processingRate, m_activeChannelCount);
    for (YModulatorPhaseSync& group : m_phaseSyncGroups)
        group.Reset();
    // The empty block places every target at its modulator's initial value.
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
    {
        if (lfo->IsEnabled())
            lfo->ProcessBlock(nullptr, 0, m_channelCount);
    }
}

void YAudioPlugin::AfterSectionsLoaded()
{
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
    {
        multi->AfterLoad();
        multi->UpdateLinks(false, true);
    }
    UpdateTimeDependenceFlag();
    UpdateModulatorsActive();
}

bool YAudioPlugin::PrepareSections()
{
    m_modulatorProcessing =
        m_modulatorsEnabled && m_modulatorsActive &&
        std::any_of(m_modulators.begin(), m_modulators.end(),
                    [](const std::unique_ptr<YLFO>& lfo) { return lfo->IsEnabled(); });
    m_multiParameterBlockFlag = false;
    m_multiParameterMeterFlag = false;
    if (m_timeDependent)
    {
        for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
        {
            if (multi->NeedsProcessing())
            {
                m_multiParameterBlockFlag = true;
                m_multiParameterMeterFlag = true;
            }
            if (multi->IsMeter())
                m_multiParameterMeterFlag = true;
        }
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
            if (!lfo->IsEnabled())
                continue;
            lfo->SetTransport(m_transport.tempo, m_transport.position, playing);
            lfo->ProcessBlock(inputs, frames, channelCount);
        }
        for (YModulatorPhaseSync& group : m_phaseSyncGroups)
            group.NextBlock();
    }
    if (m_multiParameterMeterFlag)
    {
        for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
            multi->UpdateMeter();
    }
    if (m_multiParameterBlockFlag)
    {
        for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
            multi->UpdateBlock(frames);
    }
}

void YAudioPlugin::AddSectionHostParameters()
{
    const int32_t firstModulatorRecord = GetRecordCount();
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
    {
        const int32_t c = lfo->GetParameterIdBase();
        YString number;
        number.FromInteger(lfo->GetIndex() + 1, 10, 0, u' ');
        YString mod = YString::FromLiteral("Mod ");
        mod.Append(number);
        const YString group = ConcatWithDash(YString::FromLiteral("Modulators"), mod);
        lfo->Enabled().SetFlag(0x80, false);
        AddParameterNamed(&lfo->Enabled(), group, c, -1, false);
        AddParameterNamed(&lfo->Frequency(), group, c, -1, true);
        AddParameterNamed(&lfo->Sync().Enabled(), group, std::max(c, 110000), -1, true);
        AddParameterNamed(&lfo->MIDIResetParameter(), group, 120000, -1, true);
        if (YSignalGeneratorParameters* shape = GetGeneratorParameters(*lfo))
        {
            shape->m_name = ConcatWithDash(group, YString::FromLiteral("Shape"));
            if (m_sharedSettings->features.modulatorAutomateShape)
                shape->m_options |= YSignalGeneratorParameters::kPublishPointGroups;
            shape->Publish(*this);
        }
        // The envelope's ADSR block lists its stage parameters under the envelope group.
        YADSRParameters& adsr = lfo->Envelope().m_adsrParameters;
        adsr.m_name = ConcatWithDash(group, YString::FromLiteral("Envelope"));
        YParameter* stages[YADSRParameters::kMaxCount] = {};
        const int32_t stageCount = adsr.DefineParameters(stages);
        for (int32_t k = 0; k < stageCount; ++k)
            AddParameterNamed(stages[k], adsr.m_name, c, -1, true);
    }
    // The modulators' parameters are automatable, never among the host's front controls.
    for (int32_t i = firstModulatorRecord; i < GetRecordCount(); ++i)
        GetParameterRecord(i).parameter->SetFlag(YParameterBase::kHostVisible, false);

    // With the multiparameter extras: the first range group and SwitchTime, Speed, StepCount and
    // the other range groups, automatable but never among the host's front controls (of a macro
    // control the host lists only its Value). Each registration keeps the larger of its key and
    // the parameter's own, so range groups 5 to 8 keep the key their block gave them.
    const auto addExtras = [this](YMultiParameter& multi, const YString& prefix) {
        const auto add = [&](YParameter& parameter, int32_t key) {
            AddParameterNamed(&parameter, prefix, key, 0, true);
        };
        const auto addGroup = [&](int32_t g, int32_t key) {
            if (YPluginSectionBase::RangeGroup* group = multi.GetRangeGroup(g))
                for (YParameter* parameter : {&group->value, &group->maxValue, &group->range})
                    add(*parameter, key);
        };
        addGroup(0, kMultiExtrasKey);
        add(multi.SwitchTime(), kMultiExtrasKey);
        add(multi.Speed(), kMultiSpeedKey);
        add(multi.StepCount(), kMultiStepCountKey);
        for (int32_t g = 1; g < YPluginSectionBase::kRangeGroups; ++g)
            addGroup(g, kMultiRangeKey);
    };
    const YString multiGroup = YString::FromLiteral("MultiParameters");
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
    {
        multi->SetIndex(multi->GetIndex());
        // The front macro controls come first in the host's list.
        const int32_t key = multi->GetIndex() < m_publicMultiParameterCount ? -2 : 0;
        AddParameterNamed(&multi->Value(), multiGroup, key, -1, false);
        const YString own = ConcatWithDash(multiGroup, multi->Value().GetShortName());
        AddParameterNamed(&multi->Enabled(), own, kMultiEnabledKey, 0, true);
        AddParameterNamed(&multi->Visible(), own, 0, -1, true);
        if (m_featureAutomateMPRanges)
            addExtras(*multi, own);
    }

    // The link owners' range blocks: the first eight links of each, as host parameters.
    auto publishRanges = [](YPluginSectionBase& section) {
        section.RequestRangePublication();
        section.PublishRangeParameters();
    };
    for (const std::unique_ptr<YLFO>& lfo : m_modulators)
        publishRanges(*lfo);
    if (m_paramLockSection)
        publishRanges(*m_paramLockSection);
}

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
    const int32_t index = parameter ? GetParameterIndex(parameter) : -1;
    return index >= 0 && IsParameterLinked(index);
}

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
    const auto targets = [index](const auto& controllers) {
        return std::any_of(controllers.begin(), controllers.end(), [index](const auto& controller) {
            return controller->m_enabled.IsOn() && controller->m_targetIndex == index;
        });
    };
    return targets(m_midiControllers) || targets(m_noteControllers);
}
