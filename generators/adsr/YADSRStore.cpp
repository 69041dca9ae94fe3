/*
 * Saves and loads an envelope's settings through one routine, with the direction taken from the
 * context. Small helpers each handle one kind of value: a save leaves out what equals the default,
 * and a load puts the default back for what is absent, so the two directions must agree on every
 * default. Store works on `stored`, copies it to `current`, and after a load rebuilds the layout.
 * The order matters in one place: CustomShape decides which of the later values are handled at
 * all.
 */
#include "generators/adsr/YADSR.h"

#include "foundation/core/YStringSwitch.h"
#include "generators/generator/YSignalGenerator.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kTolerance = 1e-10;

// The name arrays hold only string literals and are constant-initialised, so these tables can be
// built from them at start-up whatever order the source files are initialised in.
const YStringSwitch<YADSR::kStageSyncCount> kStageSyncSwitch(YADSR::kStageSyncNames);
const YStringSwitch<YADSR::kTremoloSyncCount> kTremoloSyncSwitch(YADSR::kTremoloSyncNames);

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

/// A real setting: written when it differs from its default; loaded or defaulted, and a value that
/// is not finite or lies outside min..max (a damaged document) is replaced or clamped, so no stage
/// length or level the envelope cannot lay out reaches the audio thread.
void StoreReal(const YStoreContext& context, const char* key, double& field, double defaultValue, double min,
               double max)
{
    // Store returns early on a null node, so the helpers dereference it without a check.
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (std::fabs(field - defaultValue) >= kTolerance)
            node.SetAttribute(Key(key), YVariant(field));
        return;
    }
    double value = defaultValue;
    if (node.HasAttribute(Key(key)))
    {
        // GetAttribute takes no key: it reads the attribute that the HasAttribute call just before
        // it found, so the two must stay together.
        const double read = node.GetAttribute().GetDouble();
        if (std::isfinite(read))
            value = read;
    }
    // With limits 0 to 10, a stored 25 loads as 10, while a NaN or an infinity loads as the
    // default.
    field = std::clamp(value, min, max);
}

void StoreSwitch(const YStoreContext& context, const char* key, bool& field, bool defaultValue)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (field != defaultValue)
            node.SetAttribute(Key(key), YVariant(static_cast<int8_t>(field ? 1 : 0)));
        return;
    }
    field = node.HasAttribute(Key(key)) ? node.GetAttribute().GetBool() : defaultValue;
}

template <int32_t N>
void StoreSyncName(const YStoreContext& context, const char* key, int32_t& field, const char* const (&names)[N],
                   const YStringSwitch<N>& table)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // The name is written rather than the index, and "Off" or an index outside the table
        // writes nothing.
        if (field > 0 && field < N)
            node.SetAttribute(Key(key), YVariant(YString::FromLiteral(names[field])));
        return;
    }
    field = 0;
    if (!node.HasAttribute(Key(key)))
        return;
    const YString text = node.GetAttribute().GetString();
    if (text.IsEmpty())
        return;
    const int32_t found = table.Find(text);
    // An unknown name falls back to "Off", so the field stays a valid index into its table.
    field = found >= 1 ? found : 0;
}

/// Removes an element that holds neither attributes nor children.
void DeleteWhenEmpty(YXMLNode* node)
{
    if (node != nullptr && node->GetAttributeCount() == 0 && node->GetChildCount() == 0)
        node->Delete();
}

} // namespace

void YADSR::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();
    // The member initialisers of YADSRSettings are the single source of the defaults; changing one
    // also changes how documents that omit the key load.
    const YADSRSettings defaults;
    YADSRSettings& s = stored;

    StoreReal(context, "Attack", s.Attack, defaults.Attack, 0.0, 10.0);
    StoreReal(context, "Release", s.Release, defaults.Release, 0.0, 10.0);
    StoreSwitch(context, "CustomShape", CustomShape, false);
    StoreSwitch(context, "ImmediateRelease", ImmediateRelease, true);
    // CustomShape has to be read before this test. Attack and Release are handled above it because
    // both kinds of envelope use them as lengths.
    if (CustomShape)
    {
        attackEnvelope.Store(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("EnvelopeAttack"))), true);
        releaseEnvelope.Store(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("EnvelopeRelease"))), true);
    }
    else
    {
        StoreReal(context, "Delay", s.Delay, defaults.Delay, 0.0, 10.0);
        StoreReal(context, "Hold", s.Hold, defaults.Hold, 0.0, 10.0);
        StoreReal(context, "HoldLevel", s.HoldLevel, defaults.HoldLevel, 0.0, 1.0);
        StoreReal(context, "Decay", s.Decay, defaults.Decay, 0.0, 10.0);
        StoreReal(context, "AttackShape", s.AttackShape, defaults.AttackShape, -1.0, 1.0);
        StoreReal(context, "DecayShape", s.DecayShape, defaults.DecayShape, -1.0, 1.0);
        StoreReal(context, "ReleaseShape", s.ReleaseShape, defaults.ReleaseShape, -1.0, 1.0);
        StoreReal(context, "Sustain", s.Sustain, defaults.Sustain, 0.0, 1.0);
        StoreReal(context, "Smoothing", s.Smoothing, defaults.Smoothing, 0.0, 1.0);
        if (!saving)
        {
            // A document without drawn shapes puts the standard ones back, so shapes from an
            // earlier preset do not linger behind the switch.
            attackEnvelope.DeleteAllPoints();
            attackEnvelope.BumpVersion();
            releaseEnvelope.DeleteAllPoints();
            releaseEnvelope.BumpVersion();
            attackEnvelope.Reset(0.0, 0.5);
            attackEnvelope.InsertPoint(attackEnvelope.PointCount() > 0 ? 1 : 0, YEnvelopePoint(0.5, 1.0, 0.0));
            releaseEnvelope.SetRangeX(0.0, 1.0);
            releaseEnvelope.Reset(1.0, 0.0);
        }
    }
    StoreReal(context, "Tremolo", s.Tremolo, defaults.Tremolo, 0.0, 1.0);
    // The limits are exponents: -2 to 2 means 0.01 Hz to 100 Hz.
    StoreReal(context, "TremoloRate", s.TremoloRate, defaults.TremoloRate, -2.0, 2.0);
    StoreReal(context, "TremoloFadeIn", s.TremoloFadeIn, defaults.TremoloFadeIn, 0.0, 10.0);
    StoreSwitch(context, "TremoloInDecayStage", TremoloInDecayStage, false);
    StoreSwitch(context, "TremoloInReleaseStage", TremoloInReleaseStage, false);
    StoreSwitch(context, "TremoloRandomPhase", TremoloRandomPhase, false);
    StoreSwitch(context, "TremoloBySustain", TremoloBySustain, false);
    StoreSyncName(context, "TempoSync", TempoSync, YADSR::kTremoloSyncNames, kTremoloSyncSwitch);
    StoreSyncName(context, "ADSRTempoSync", ADSRTempoSync, YADSR::kStageSyncNames, kStageSyncSwitch);

    // The tremolo shape's own stored form belongs to the generator; an element it leaves empty is
    // removed again.
    YXMLNode* tremolo = node.GetOrAddSubItem(YString::FromLiteral("TremoloShape"));
    TremoloShape().Store(context.Nested(tremolo));
    // Has to follow the generator's Store, which may fill the element. The pointer must not be
    // used after this, since the element may be gone.
    DeleteWhenEmpty(tremolo);

    current = stored;
    if (!saving)
    {
        // Raised before Update, which can throw when the lock refuses; the owner then still finds
        // the flag and rebuilds from the audio side.
        needsUpdate = true;
        Update();
    }
}
