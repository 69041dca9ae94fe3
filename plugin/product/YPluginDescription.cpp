/*
 * Holds the product's preset ids, comparison slots and oversampling choice, and reads settings
 * from the description's attributes. The constructor registers the main preset id, and SetupSlots
 * later sizes the slots and sets the oversampling range. The preset code gets an index from
 * FindPresetId and uses it in the folder and name tables, so those must grow together through
 * AddPresetId.
 */
#include "plugin/product/YPluginDescription.h"

#include "analyzers/YAnalyzerSection.h"
#include "foundation/core/YException.h"
#include "foundation/text/YTextCompare.h"


namespace
{

void ReadSwitch(YXMLNode& description, const char* name, bool& field, bool defaultValue)
{
    const YXMLAttributeKey key{YString(name)};
    field = description.HasAttribute(key) ? description.GetAttribute().GetBool() : defaultValue;
}

void ReadCount(YXMLNode& description, const char* name, int32_t& field, int32_t defaultValue)
{
    const YXMLAttributeKey key{YString(name)};
    field = description.HasAttribute(key) ? description.GetAttribute().GetInt() : defaultValue;
}

} // namespace

// The three value objects refer to this object's own fields by address, so writing a field changes
// what its control shows.
YPluginDescription::YPluginDescription()
    : m_slotASwitch(YValueReference<int8_t>(&m_slotAOn), 0, 1),
      m_slotBSwitch(YValueReference<int8_t>(&m_slotBOn), 0, 1),
      m_oversamplingChoice(YValueReference<int32_t>(&m_oversamplingIndex), 0, 3)
{
    m_oversamplingChoice.SetIncrements(1, 10);
    // Added before any other id, which is what gives the main id index 0.
    AddPresetId(YString());
}

YPluginDescription::~YPluginDescription() = default;

void YPluginDescription::ApplyFeatureSwitches(YSharedPluginSettings::FeatureSwitches& s, YXMLNode& d)
{
    ReadSwitch(d, "OscAutomateStepSequencer", s.oscAutomateStepSequencer, false);
    ReadSwitch(d, "OscAutomateCustomShape", s.oscAutomateCustomShape, false);
    ReadSwitch(d, "OscAutomateTransform", s.oscAutomateTransform, false);
    ReadSwitch(d, "OscAutomateShapeHarmonics", s.oscAutomateShapeHarmonics, false);
    ReadSwitch(d, "OscAutomateHarmonics", s.oscAutomateHarmonics, false);
    ReadSwitch(d, "ModulatorAutomateShape", s.modulatorAutomateShape, false);
    ReadCount(d, "ModularExMods", s.modularExMods, 1);
    ReadCount(d, "ModularExMPs", s.modularExMPs, 0);
    // The reserved fields have no attribute and are cleared, so the record keeps nothing from
    // before.
    s.reserved1 = false;
    ReadSwitch(d, "DynamicsAutomateCustomShape", s.dynamicsAutomateCustomShape, false);
    ReadSwitch(d, "DynamicsAutomateEq", s.dynamicsAutomateEq, false);
    s.reserved2 = false;
    s.reserved3 = false;
    ReadSwitch(d, "FerroluneAutomateMPRanges", s.ferroluneAutomateMPRanges, false);
    ReadSwitch(d, "FerroluneAutomateFollowerEq", s.ferroluneAutomateFollowerEq, false);
    ReadSwitch(d, "FerroluneAutomateFollowerTransform", s.ferroluneAutomateFollowerTransform, false);
    ReadCount(d, "FerroluneModulators", s.ferroluneModulators, 0);
    s.reservedCount = 0;
    s.reserved4 = false;
    s.reserved5 = false;
    s.reserved6 = false;
}

int32_t YPluginDescription::OversamplingChoiceCount(int32_t maximumFactor) noexcept
{
    if (maximumFactor < 2)
        return 0;
    int32_t count = 1;
    // For 8, h runs 8, 4, 2 and the count is 3, giving the factors 1, 2, 4 and 8 with choice 0.
    // For 6 it runs 6, 3 and the count is 2, so the highest factor is 4.
    for (int32_t h = maximumFactor; h > 3; h /= 2)
        ++count;
    return count;
}

void YPluginDescription::SetupSlots(int32_t count)
{
    // A negative count gives empty slots.
    const int32_t n = count > 0 ? count : 0;
    m_slotA.SetCount(n);
    m_slotB.SetCount(n);
    for (int32_t i = 0; i < n; ++i)
        m_slotA[i] = m_slotB[i] = 0.0;
    int32_t maximum = 8;
    ReadCount(*this, "maxoversampling", maximum, 8);
    m_oversamplingChoice.SetMinMax(0, OversamplingChoiceCount(maximum));
    m_oversamplingChoice.SetIncrements(1, 10);
}

void YPluginDescription::UpdateSwitches()
{
    m_slotAOn = m_selector == 0 ? 1 : 0;
    m_slotBOn = m_selector == 1 ? 1 : 0;
    // The fields were written directly, behind the switches' backs, so each switch has to be
    // marked by hand.
    m_slotASwitch.SetChanged(1);
    m_slotBSwitch.SetChanged(1);
}

// Does not extend m_macroLists or m_moduleLists, whose entries sit one place lower than the id's
// index.
void YPluginDescription::AddPresetId(const YString& id)
{
    m_presetIds.Add(id);
    m_presetFoldersA.Add(YString());
    m_presetFoldersB.Add(YString());
    m_presetNamesA.Add(YString::FromLiteral("INIT"));
    m_presetNamesB.Add(YString::FromLiteral("INIT"));
}

// The first match wins when an id was added twice. Failure throws instead of returning -1, so
// callers use the index without testing it.
int32_t YPluginDescription::FindPresetId(const YString& id) const
{
    for (int32_t i = 0; i < m_presetIds.Count(); ++i)
        if (CompareNoCase(m_presetIds[i].Ref(), id.Ref()) == 0)
            return i;
    throw YException(YString(), YString::FromLiteral("Unknown preset ID."), 0);
}
