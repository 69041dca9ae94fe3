/*
 * Saves and loads the compressor module's state as XML, with the same code serving both
 * directions: the context tells whether values are written or read. Store handles the whole module
 * and gives every follower its own numbered elements, while RestoreChild handles one follower
 * under plain element names. Both run the base class's part first, stop there when the context has
 * no node, and pass the follower work to StoreFollower. After a load they mark the parameters as
 * changed.
 */
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

namespace
{

// An 8-bit flag: written as 1 only while set; on load set exactly when the attribute is there
// and true.
void StoreFlag(YXMLNode& node, const char* name, uint8_t& flag, bool save)
{
    // GetAttribute takes no key and reads the attribute that HasAttribute has just found, so the
    // two calls must stay in this order.
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
    if (save)
    {
        if (flag != 0)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(1)));
    }
    else
        flag = node.HasAttribute(key) && node.GetAttribute().GetBool() ? 1 : 0;
}

// With number 2, "Follower" becomes "Follower2" when numbered is set and stays "Follower"
// otherwise.
YString Numbered(const char* name, int32_t number, bool numbered)
{
    YString text(name);
    if (numbered)
    {
        YString digits;
        digits.FromInteger(number, 10, 0, u' ');
        text.Append(digits);
    }
    return text;
}

// A transformation curve left without points is the straight line from (min x, 0) to (max x, 1).
void StoreCurve(const YStoreContext& context, YEnvelope& curve)
{
    curve.Store(context, true);
    // Checked after saving as well as loading, so neither leaves the curve without points.
    if (curve.PointCount() == 0)
        curve.Reset(0.0, 1.0);
}

// Tells whether a follower's drawn shape is stored. In other modes StoreFollower writes no shape
// element, and a load leaves the shape already held as it is.
bool IsCustomMode(int32_t mode)
{
    return mode == kFollowerCustom || mode == kFollowerCustomLog;
}

} // namespace

void YMultiFollowerCompressorModule::StoreFollower(const YStoreContext& context, int32_t k, bool numbered)
{
    FollowerState& state = m_followerStates[k];
    YXMLNode& node = *context.m_node;
    const bool save = context.IsSaving();
    // Element numbers start at one: index 0 is stored as "Follower1".
    const int32_t number = k + 1;

    const YStoreContext record = context.Nested(node.GetOrAddSubItem(Numbered("Follower", number, numbered)));
    // The settings go first because the modes they hold decide below which custom shapes follow;
    // on load these are the modes just read.
    state.settings.Serialize(record);
    if (IsCustomMode(state.settings.AttackMode))
        state.follower.CustomAttackShape().Store(
            record.Nested(record.m_node->GetOrAddSubItem(YString::FromLiteral("CustomAttackShape"))), true);
    if (IsCustomMode(state.settings.ReleaseMode))
        state.follower.CustomReleaseShape().Store(
            record.Nested(record.m_node->GetOrAddSubItem(YString::FromLiteral("CustomReleaseShape"))), true);

    state.sideChainFilter.Serialize(context.Nested(node.GetOrAddSubItem(Numbered("Preprocessor", number, numbered))),
                                    false);

    // The module's own store writes each switch before its curve, a panel preset the curve first.
    const YStoreContext input = context.Nested(node.GetOrAddSubItem(Numbered("TransformationIn", number, numbered)));
    const YStoreContext output = context.Nested(node.GetOrAddSubItem(Numbered("Transformation", number, numbered)));
    if (numbered)
    {
        StoreFlag(*input.m_node, "Enabled", state.transformInOn, save);
        StoreCurve(input, state.transformIn);
        StoreFlag(*output.m_node, "Enabled", state.transformOn, save);
        StoreCurve(output, state.transform);
    }
    else
    {
        StoreCurve(input, state.transformIn);
        StoreFlag(*input.m_node, "Enabled", state.transformInOn, save);
        StoreCurve(output, state.transform);
        StoreFlag(*output.m_node, "Enabled", state.transformOn, save);
    }
}

void YMultiFollowerCompressorModule::Store(const YStoreContext& context)
{
    YAudioPlugin::Store(context);
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool save = context.IsSaving();
    // Editor state is not taken from presets.
    if (save || (context.DocumentFlags() & YXMLNode::kPresetDocument) == 0)
        StoreFlag(node, "ShapeCollapsed", m_shapeCollapsed, save);
    m_meterHistory.Store(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("VorrandelMeters2"))));
    // All followers share one parent node, so their elements need numbers to stay apart.
    for (int32_t k = 0; k < kFollowerCount; ++k)
        StoreFollower(context, k, true);
    m_equalizer.SerializeGraph(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Eq"))));
    m_analyzer.Store(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Analyzer"))));
    if (!save)
        SetParametersChanged(true);
}

// The follower is recognized by the address of its enable parameter, passed as first; with no
// match, just the base class's work is done. Since the names carry no number, settings saved from
// the first follower can be loaded into the third.
void YMultiFollowerCompressorModule::RestoreChild(const YStoreContext& context, YParameter* first)
{
    YAudioPlugin::RestoreChild(context, first);
    if (context.m_node == nullptr)
        return;
    for (int32_t k = 0; k < kFollowerCount; ++k)
        if (first == &m_followers[k].m_enabled)
        {
            StoreFollower(context, k, false);
            if (!context.IsSaving())
                SetParametersChanged(true);
            return;
        }
}
