/*
 * Saves and loads the compressor/gate's settings through one set of functions; the context tells
 * which direction runs, and the helpers branch on it. Flags that are off and shape modes equal to
 * their absent mode are left out on saving, so the defaults used on loading are part of the stored
 * format. The shape modes are handled before the custom shapes, because the modes decide which
 * shapes are stored.
 */
#include "modules/compressorgate/YCompressorGateModule.h"

#include "runtime/xml/YStoreContext.h"

namespace
{

const YXMLAttributeKey kDoNotLimitKey = YXMLAttributeKey::FromLiteral("DoNotLimitAbove0dB");
const YXMLAttributeKey kTrueHoldKey = YXMLAttributeKey::FromLiteral("TrueHold");
const YXMLAttributeKey kCustomShapeKey = YXMLAttributeKey::FromLiteral("EnabledCustomShape");
const YXMLAttributeKey kExpander1Key = YXMLAttributeKey::FromLiteral("Expander1");
const YXMLAttributeKey kExpander2Key = YXMLAttributeKey::FromLiteral("Expander2");
const YXMLAttributeKey kAttackModeKey = YXMLAttributeKey::FromLiteral("AttackMode");
const YXMLAttributeKey kReleaseModeKey = YXMLAttributeKey::FromLiteral("ReleaseMode");

/// A flag is written as the 8-bit integer 1 while it is on; an absent attribute loads as off.
void StoreFlag(const YStoreContext& context, const YXMLAttributeKey& key, bool& flag)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (flag)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(1)));
        return;
    }
    // GetAttribute takes no key: it reads the attribute that HasAttribute has just found, so the
    // two calls must stay in this order. Any non-zero integer counts as on.
    flag = node.HasAttribute(key) && node.GetAttribute().GetInt() != 0;
}

/// A follower shape mode, written by name unless it is the mode an absent key loads as; a text
/// that names no mode (or an empty one) loads as "Fast".
void StoreShapeMode(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& mode, int32_t absentMode)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        const char* name = YEnvelopeFollowerSettings::SpeedModeName(mode);
        // A mode without a name is skipped too, and so loads as absentMode. The release mode's
        // absent value is kFollowerSlow, so a fast release has to be written out, while a fast
        // attack is left out.
        if (mode != absentMode && name)
            node.SetAttribute(key, YVariant(YString::FromLiteral(name)));
        return;
    }
    if (!node.HasAttribute(key))
    {
        mode = absentMode;
        return;
    }
    const YString text = node.GetAttribute().GetString();
    const int32_t found = text.Length() > 0 ? YEnvelopeFollowerSettings::FindSpeedMode(text) : -1;
    mode = found >= 0 ? found : YCompressorGateModule::kDefaultShapeMode;
}

bool IsCustomMode(int32_t mode)
{
    // Only these two modes have a shape of their own to store.
    return mode == kFollowerCustom || mode == kFollowerCustomLog;
}

} // namespace

void YCompressorGateModule::Store(const YStoreContext& context)
{
    YAudioPlugin::Store(context);
    StoreModuleSettings(context);
}

void YCompressorGateModule::StoreModuleSettings(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    m_graph.Store(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("graph"))), false);
    // This comes after the graph has been read, so stored data that yields one point or none ends
    // in the reset graph.
    if (m_graph.PointCount() <= 1)
        ResetGraph();
    StoreFlag(context, kDoNotLimitKey, m_doNotLimitAbove0dB);
    StoreFlag(context, kTrueHoldKey, m_trueHold);
    m_customShapeZoom.Store(context, YString::FromLiteral("Zoom"));
    m_engine.Serialize(context, false);
    StoreFlag(context, kCustomShapeKey, m_enabledCustomShape);
    StoreFlag(context, kExpander1Key, m_expander1);
    StoreFlag(context, kExpander2Key, m_expander2);
    StoreShapeMode(context, kAttackModeKey, m_attackMode, kFollowerFast);
    StoreShapeMode(context, kReleaseModeKey, m_releaseMode, kFollowerSlow);

    YXMLNode* shapes = node.GetOrAddSubItem(YString::FromLiteral("CustomShapes"));
    // On loading, m_attackMode already holds the value read above, so a shape is read only for a
    // mode that uses it.
    if (IsCustomMode(m_attackMode))
        m_engine.m_follower.CustomAttackShape().Store(
            context.Nested(shapes->GetOrAddSubItem(YString::FromLiteral("CustomAttackShape"))), false);
    if (IsCustomMode(m_releaseMode))
        m_engine.m_follower.CustomReleaseShape().Store(
            context.Nested(shapes->GetOrAddSubItem(YString::FromLiteral("CustomReleaseShape"))), false);
    // Only loading marks the parameters changed; saving leaves that state alone.
    if (!context.IsSaving())
        SetParametersChanged(true);
}
