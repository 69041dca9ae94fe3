#include "modulation/modulators/YLFO.h"

#include "foundation/core/YScopedLock.h"
#include "modulation/detail/YSectionStore.h"
#include "modulation/links/YParameterLink.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

using namespace YSectionStore;

namespace
{


YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

/// Removes an element that holds neither attributes nor children.
void DeleteWhenEmpty(YXMLNode* node)
{
    if (node != nullptr && node->GetAttributeCount() == 0 && node->GetChildCount() == 0)
        node->Delete();
}

} // namespace

void YLFO::StoreSettings(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();

    // The store's default is 0.1 although a new modulator runs at 1 Hz. A loaded rate that is not
    // finite gives that default, and every rate is held to the parameter's range, so the phase the
    // shape table is read at stays a number.
    YValueDouble& frequency = m_frequency.Value();
    double hz = frequency.Get();
    StoreDouble(context, Key("Frequency"), hz, 0.1);
    if (!saving)
        frequency.Reference().Set(std::clamp(hz, kMinFrequency, kMaxFrequency));
    m_frequency.SyncApplied();

    StoreBool(context, Key("RestoreWhenDisabled"), m_restoreWhenDisabled, false);
    StoreInt(context, Key("PhaseSyncGroup"), m_phaseSyncGroup, 0);
    StoreName(context, Key("Mode"), m_mode, kModeNames, 5, true);

    if (m_mode == kRandom)
    {
        YXMLNode* random = node.GetOrAddSubItem(YString::FromLiteral("Random"));
        const YStoreContext sub = context.Nested(random);
        StoreReal(sub, Key("LFOModulation"), m_random.m_lfoModulation, 0.0);
        StoreReal(sub, Key("Speed"), m_random.m_speed, 0.0);
        StoreReal(sub, Key("Smoothness"), m_random.m_smoothness, 1.0);
        StoreName(sub, Key("Mode"), m_random.m_mode, YLFORandom::kModeNames, 3, true);
        StoreBool(sub, Key("SyncToLFO"), m_random.m_syncToLFO, false);
        StoreBool(sub, Key("EachTargetDifferent"), m_random.m_eachTargetDifferent, false);
        StoreBool(sub, Key("Project"), m_random.m_project, true);
        StoreReal(sub, Key("PhaseShift"), m_random.m_phaseShift, 0.75);
        StoreReal(sub, Key("IntervalSize"), m_random.m_intervalSize, 0.5);
        StoreBool(sub, Key("TrueRandom"), m_random.m_trueRandom, false);
        DeleteWhenEmpty(random);
    }
    else if (!saving)
    {
        // A loaded modulator never keeps stale settings of another mode.
        m_random.Define();
        m_random.m_project = true;
    }

    if (m_mode == kMIDIEnvelope)
    {
        YXMLNode* envelope = node.GetOrAddSubItem(YString::FromLiteral("MIDIEnvelope"));
        m_envelope.m_adsr.Store(context.Nested(envelope));
        DeleteWhenEmpty(envelope);
    }

    YXMLNode* sync = node.GetOrAddSubItem(YString::FromLiteral("Sync"));
    StoreSwitch(context.Nested(sync), Key("Enabled"), m_sync.Enabled(), false);
    DeleteWhenEmpty(sync);

    StoreBool(context, Key("ParameterRangesEnabled"), m_parameterRangesEnabled, true);
    if (!saving && m_parameterRangesEnabled && !node.HasSubItem(YString::FromLiteral("Parameter").Ref()))
        m_parameterRangesEnabled = false;
}

void YLFO::StoreParameters(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    YXMLNode* preset = node.GetOrAddSubItem(YString::FromLiteral("ParameterListPreset"));
    StoreSwitch(context, Key("Enabled"), m_enabled, false);
    if (!context.IsSaving())
        m_enabledWasOn = m_enabled.IsOn();
    StoreLinks(context, YString::FromLiteral("Parameter"));
    StoreValueBackups(context);
    DeleteWhenEmpty(preset);
}

void YLFO::StoreValueBackups(const YStoreContext& context)
{
    YScopedLock lock(m_sectionLock);
    const YString elementName = YString::FromLiteral("Parameter");
    int32_t j = 0;
    for (YXMLNode* child = context.m_node->GetFirstChild(); child != nullptr && j < m_links.Count();
         child = child->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(child->GetName().Ref(), elementName.Ref()))
            continue;
        YParameterLink& link = *m_links[j++];
        double backup = link.GetValueBackup();
        StoreDouble(context.Nested(child), Key("ValueBackup"), backup, -1.0);
        if (!context.IsSaving())
            link.SetValueBackup(backup);
    }
}
