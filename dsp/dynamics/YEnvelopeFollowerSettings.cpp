/*
 * Gives follower settings their default values, translates the mode numbers to display names and
 * back, and saves or loads the settings as XML attributes. Serialize passes each field to a helper
 * that handles both directions, chosen by the context. A value equal to its default is mostly left
 * out on saving, and loading fills the gap, so the two directions must agree on what an absent
 * attribute means. The name tables serve both the lookups and the stored modes. levelFloor takes
 * no part in storage: loading leaves it as it was.
 */
#include "dsp/dynamics/YEnvelopeFollowerSettings.h"

#include "foundation/core/YStringSwitch.h"
#include "runtime/xml/YStoreContext.h"

#include <cmath>

namespace
{

// The position is the mode number and the text is what gets stored, so a renamed entry no longer
// matches saved settings, which then load the default mode.
const char* const kSpeedModeNames[8] = {
    "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)",
};

const char* const kReleaseTimeModeNames[6] = {
    "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto",
};

// Built from the same arrays, so a found position can index the names directly.
const YStringSwitch<8> kSpeedModes(kSpeedModeNames);
const YStringSwitch<6> kReleaseTimeModes(kReleaseTimeModeNames);

} // namespace

void YEnvelopeFollowerSettings::SetDefaults() noexcept
{
    Attack = 0.001;
    levelFloor = 0.0;
    Release = 0.01;
    ReleaseMin = 0.0;
    AutoReleaseSpeed = 0.1;
    Threshold = 0.3;
    RMSLength = 0.0;
    PeakHold = 0.0;
    TrueRMS = true;
    TrueHold = true;
    LimitLevel = false;
    ReleaseTimeMode = kReleaseManual;
    AttackMode = kFollowerFast;
    ReleaseMode = kFollowerFast;
}

const char* YEnvelopeFollowerSettings::SpeedModeName(int32_t mode) noexcept
{
    // The range test makes any other number yield null instead of reading past the table.
    return mode >= 0 && mode < 8 ? kSpeedModeNames[mode] : nullptr;
}

const char* YEnvelopeFollowerSettings::ReleaseTimeModeName(int32_t mode) noexcept
{
    return mode >= 0 && mode < 6 ? kReleaseTimeModeNames[mode] : nullptr;
}

int32_t YEnvelopeFollowerSettings::FindSpeedMode(YStringRef text)
{
    return kSpeedModes.Find(text);
}

int32_t YEnvelopeFollowerSettings::FindReleaseTimeMode(YStringRef text)
{
    return kReleaseTimeModes.Find(text);
}

namespace
{

// These names are part of the stored format: after a rename, an older attribute counts as absent.
const YXMLAttributeKey kAttackKey = YXMLAttributeKey::FromLiteral("Attack");
const YXMLAttributeKey kReleaseKey = YXMLAttributeKey::FromLiteral("Release");
const YXMLAttributeKey kReleaseMinKey = YXMLAttributeKey::FromLiteral("ReleaseMin");
const YXMLAttributeKey kAutoReleaseSpeedKey = YXMLAttributeKey::FromLiteral("AutoReleaseSpeed");
const YXMLAttributeKey kThresholdKey = YXMLAttributeKey::FromLiteral("Threshold");
const YXMLAttributeKey kRMSLengthKey = YXMLAttributeKey::FromLiteral("RMSLength");
const YXMLAttributeKey kPeakHoldKey = YXMLAttributeKey::FromLiteral("PeakHold");
const YXMLAttributeKey kTrueRMSKey = YXMLAttributeKey::FromLiteral("TrueRMS");
const YXMLAttributeKey kTrueHoldKey = YXMLAttributeKey::FromLiteral("TrueHold");
const YXMLAttributeKey kLimitLevelKey = YXMLAttributeKey::FromLiteral("LimitLevel");
const YXMLAttributeKey kReleaseTimeModeKey = YXMLAttributeKey::FromLiteral("ReleaseTimeMode");
const YXMLAttributeKey kAttackModeKey = YXMLAttributeKey::FromLiteral("AttackMode");
const YXMLAttributeKey kReleaseModeKey = YXMLAttributeKey::FromLiteral("ReleaseMode");

void StoreDouble(const YStoreContext& context, const YXMLAttributeKey& key, double& value, double defaultValue)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // Differences below 1e-10 count as the default: an Attack of 0.00100000000001 is not
        // written and loads as exactly 0.001. NaN fails the comparison too, so it is left out and
        // loads as the default.
        if (std::fabs(value - defaultValue) >= 1e-10)
            node.SetAttribute(key, YVariant(value));
        return;
    }
    // GetAttribute takes no key and depends on the HasAttribute call before it, so no other lookup
    // may come between them.
    value = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
}

// A switch is written only in one of its states, as the 8-bit integer of that state; an absent
// attribute means the other state.
void StoreSwitch(const YStoreContext& context, const YXMLAttributeKey& key, bool& value, bool writtenState)
{
    YXMLNode& node = *context.m_node;
    const bool absentValue = !writtenState;
    if (context.IsSaving())
    {
        if (value == writtenState)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(value ? 1 : 0)));
        return;
    }
    value = node.HasAttribute(key) ? node.GetAttribute().GetBool() : absentValue;
}

// The shared N forces the name array and the lookup table to have the same size.
template <int32_t N>
void StoreMode(const YStoreContext& context, const YXMLAttributeKey& key, int32_t& mode, int32_t defaultMode,
               const char* const (&names)[N], const YStringSwitch<N>& table, int32_t lowestLoaded)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // A mode outside the table is skipped as well, which keeps names[mode] in bounds; it loads
        // as the default.
        if (mode != defaultMode && mode >= 0 && mode < N)
            node.SetAttribute(key, YVariant(YString::FromLiteral(names[mode])));
        return;
    }
    // Set first, so an absent attribute, an empty name or an unaccepted one leaves the default in
    // place.
    mode = defaultMode;
    if (!node.HasAttribute(key))
        return;
    const YString name = node.GetAttribute().GetString();
    if (name.Length() == 0)
        return;
    const int32_t found = table.Find(name);
    // With lowestLoaded 1, a stored "Manual" (position 0) is not taken from the table; the mode
    // stays at the default, which is kReleaseManual.
    if (found >= lowestLoaded)
        mode = found;
}

} // namespace

void YEnvelopeFollowerSettings::Serialize(const YStoreContext& context)
{
    // Both saving and loading use this fresh instance, so changing a default also changes what
    // existing stores with that attribute absent load as.
    const YEnvelopeFollowerSettings defaults;
    StoreDouble(context, kAttackKey, Attack, defaults.Attack);
    StoreDouble(context, kReleaseKey, Release, defaults.Release);
    StoreDouble(context, kReleaseMinKey, ReleaseMin, defaults.ReleaseMin);
    StoreDouble(context, kAutoReleaseSpeedKey, AutoReleaseSpeed, defaults.AutoReleaseSpeed);
    StoreDouble(context, kThresholdKey, Threshold, defaults.Threshold);
    StoreDouble(context, kRMSLengthKey, RMSLength, defaults.RMSLength);
    StoreDouble(context, kPeakHoldKey, PeakHold, defaults.PeakHold);
    // On is the default, so only off is written, as 0.
    StoreSwitch(context, kTrueRMSKey, TrueRMS, false);
    // Only the "on" state of the hold is written, so it is written for the default too: an absent
    // attribute loads as off, and a follower saved with its defaults must load with them.
    StoreSwitch(context, kTrueHoldKey, TrueHold, true);
    StoreSwitch(context, kLimitLevelKey, LimitLevel, true);
    StoreMode(context, kReleaseTimeModeKey, ReleaseTimeMode, kReleaseManual, kReleaseTimeModeNames, kReleaseTimeModes, 1);
    StoreMode(context, kAttackModeKey, AttackMode, kFollowerFast, kSpeedModeNames, kSpeedModes, 0);
    StoreMode(context, kReleaseModeKey, ReleaseMode, kFollowerFast, kSpeedModeNames, kSpeedModes, 0);
}
