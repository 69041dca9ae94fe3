/*
 * Owns one child plug-in together with the meters shown for it. CreatePlugin has to come first: it
 * builds the child, ties it to the owner and prepares the meters, and without it SetupPlugin and
 * RegisterParameters return at once. SetupPlugin then configures the child through the owner and
 * derives the meters' fall from the child's rate, so it has to run again when that rate changes.
 */
#include "plugins/modular/YChildPlugin.h"

#include "kernels/YKernels.h"
#include "plugins/modular/YAudioPluginWithFX.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kLowestMeterDB = -80.0;
constexpr double kLowestReductionDB = -40.0;

/// A decibel meter over lowest..0 dB shown "{+0.2} dB".
void InitDecibelMeter(YParameterDouble& meter, const char* name, double lowest, double start)
{
    meter.Value().SetMinMax(lowest, 0.0);
    meter.Value().SetFormat(YString::FromLiteral(YValueDouble::kDecibelFormat));
    meter.Value().SetDefault(start);
    meter.Init(nullptr, YString(name), YString(), YString());
    meter.SetBoth(start);
}

void InitLinearMeter(YParameterDouble& meter, const char* name)
{
    meter.Value().SetMinMax(0.0, 1.0);
    meter.Value().SetDefault(1.0);
    meter.Init(nullptr, YString(name), YString(), YString());
    meter.SetBoth(1.0);
}

} // namespace

YChildPlugin::YChildPlugin() = default;

YChildPlugin::~YChildPlugin()
{
    // The members are destroyed after this body in reverse order of declaration, which leaves
    // the child, declared first, to be deleted after all of them.
    if (m_plugin)
        m_plugin->Release();
}

void YChildPlugin::CreatePlugin(YAudioPluginWithFX& owner, const YString& typeName, const YString& fullName,
                                const YString& name, YModuleTypeEntry::Factory factory, bool addToChildList)
{
    m_owner = &owner;
    m_typeName = typeName;
    m_fullName = fullName;
    m_name = name;
    m_renamed = 0;

    YPluginCreationRecord record;
    record.module = owner.GetModule();
    record.name = name;
    // The new child is built before the old one is released, so a factory that is null or returns
    // null leaves the old child in place and ends in the exception.
    std::unique_ptr<YAudioPlugin> child(factory ? factory(record) : nullptr);
    if (!child)
        throw YException(YString::FromLiteral("YChildPlugin::CreatePlugin"), YString("The module could not be created."), 2);
    if (m_plugin)
    {
        m_plugin->Release();
        m_plugin.reset();
    }
    // The local pointer still owns the child here, so an exception from this call deletes it.
    YAudioPlugin::AddChildPlugin(owner, *child, (owner.m_fxFlags & YAudioPluginWithFX::kForwardLatency) != 0);
    m_plugin = std::move(child);
    // Hands this holder itself to the owner's list, which will delete it. A caller that passes
    // false stays responsible for the holder.
    if (addToChildList)
        owner.AppendChild(this);

    if (!owner.m_nestedMode)
    {
        InitLinearMeter(m_meterIn, "Meters - In");
        InitLinearMeter(m_meterOut, "Meters - Out");
        InitLinearMeter(m_meterLevelDetector, "Meters - Level detector");
        InitDecibelMeter(m_meterInDB, "Meters - In dB", kLowestMeterDB, kLowestMeterDB);
        InitDecibelMeter(m_meterOutDB, "Meters - Out dB", kLowestMeterDB, kLowestMeterDB);
        // Starts at 0 dB, meaning no reduction, while the level meters above start at their lowest
        // value.
        InitDecibelMeter(m_meterGainReduction, "Meters - Gain reduction", kLowestReductionDB, 0.0);
        // The linear and the decibel form of a meter share one bit, so a reader of either marks
        // the pair.
        m_meterIn.SetReadMark(&m_metersRead, kInputMetersRead);
        m_meterInDB.SetReadMark(&m_metersRead, kInputMetersRead);
        m_meterOut.SetReadMark(&m_metersRead, kOutputMetersRead);
        m_meterOutDB.SetReadMark(&m_metersRead, kOutputMetersRead);
    }
    m_plugin->m_changeEvent.AddListener(this, &YChildPlugin::OnChildChanged);
}

// A holder without a plug-in counts as active, so callers must also test m_plugin before using it.
bool YChildPlugin::IsActive()
{
    return !(m_plugin && m_plugin->m_nestedMode);
}

void YChildPlugin::SetupPlugin()
{
    if (!m_owner || !m_plugin)
        return;
    m_owner->ConfigureChild(*m_plugin, true);
    // Read after ConfigureChild, which may change it. The decay is a factor per sample that falls
    // to 1/e, about 0.37, over one second: at 48000 Hz it is about 0.999979. The linear fall is 40
    // per second, here about 0.00083 per sample. A rate of 0 gives 0 for both instead of a
    // division by zero.
    const double rate = m_plugin->m_processingRate;
    m_meterDecay = YMeterDecay(rate > 0.0 ? std::exp(-1.0 / rate) : 0.0);
    m_meterFall = rate > 0.0 ? 40.0 / rate : 0.0;
    for (YMeterGather* gather : {&m_gatherIn, &m_gatherOut, &m_gatherReduction, &m_gatherLevel})
        gather->Reset();
}

void YChildPlugin::RegisterParameters(YAudioPlugin& target, const YString& prefix)
{
    if (!m_owner || target.m_nestedMode || (m_owner->m_fxFlags & YAudioPluginWithFX::kMetersOn) == 0)
        return;
    target.AddParameter(&m_meterIn, prefix);
    target.AddParameter(&m_meterInDB, prefix);
    target.AddParameter(&m_meterOut, prefix);
    target.AddParameter(&m_meterOutDB, prefix);
    // These two meters appear only for a child that reports such values; otherwise they would
    // never move.
    if (m_plugin && m_plugin->m_reportsGainReduction)
        target.AddParameter(&m_meterGainReduction, prefix);
    if (m_plugin && m_plugin->m_reportsLevel)
        target.AddParameter(&m_meterLevelDetector, prefix);
}

float YChildPlugin::LargestMagnitude(float* const* table, int32_t frames, int32_t channels) noexcept
{
    float level = 0.0f;
    if (!table || frames <= 0)
        return level;
    int32_t c = 0;
    // Null channels are skipped and the rest joined by maximum: peaks of 0.3 and 0.9 give 0.9.
    if (channels >= 2 && table[0] && table[1])
    {
        level = YKernels::MaxAbsTwo(table[0], table[1], frames);
        c = 2;
    }
    for (; c < channels; ++c)
        if (table[c])
            level = std::max(level, YKernels::MaxAbs(table[c], frames));
    return level;
}

void YChildPlugin::OnPluginChanged()
{
    m_renamed = 1;
    if (m_owner)
        m_owner->RequestEditorRedraw();
}

bool YChildPlugin::StorePluginSettings(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return false;
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey renamedKey = YXMLAttributeKey::FromLiteral("Renamed");
    if (context.IsSaving())
    {
        // Written only when set; loading treats a missing attribute as not renamed, so the flag
        // survives a save and load either way.
        if (m_renamed != 0)
            node.SetAttribute(renamedKey, YVariant(static_cast<int8_t>(1)));
    }
    else
    {
        m_renamed = node.HasAttribute(renamedKey) && node.GetAttribute().GetBool() ? 1 : 0;
    }
    YXMLNode* settings = node.GetOrAddSubItem(YString::FromLiteral("PluginSettings"));
    if (m_plugin)
        m_plugin->StoreChild(context.Nested(settings));
    // The sub-item is created on loading as well as on saving, so an empty one is removed again in
    // both cases. The result speaks only of the plug-in's settings: the renamed flag has been
    // handled even when it is false.
    if (settings->GetAttributeCount() == 0 && settings->GetChildCount() == 0)
    {
        settings->Delete();
        return false;
    }
    return true;
}
