/*
 * Saves and loads a multiparameter's settings, bank names and per-link bank values through one set
 * of calls, where the context decides whether each call writes the node or reads it. Order matters
 * because later steps rely on fields read earlier: the mode selects which attributes apply, the
 * default value stands in for a missing value, and the bank count sizes the names and the link
 * data. StoreParameters therefore needs the mode and bank count that StoreSettings has put in
 * place, and it handles the links before their banks. Several branches also reset fields that the
 * current mode does not use, even while saving.
 */
#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/core/YStringSwitch.h"
#include "modulation/detail/YSectionStore.h"
#include "modulation/links/YParameterLink.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

using namespace YSectionStore;

namespace
{

// A word's position is the number held in m_mode, so the order must match the mode constants, and
// the words themselves are what stored settings contain.
const char* const kModeNames[] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};

const char* const kValueModeNames[] = {
    "Percents",
    "Percents (-100% to 100%)",
    "By first parameter",
    "By bank name",
    "By bank names with percents",
    "By bank name interpolated",
    "By bank name interpolated log",
    "By bank number",
    "By bank number and name",
    "Expression",
};
// The position of "Expression" in the table above; it has to move with that entry.
constexpr int32_t kValueModeExpression = 9;

const char* const kEditorModeNames[] = {
    "Normal",
    "Big",
    "Button",
    "Button (label next to it)",
    "Button (label aligned)",
    "Slider",
    "Slider (label next to it)",
    "Slider (label aligned)",
    "Check-box",
    "Check-boxes",
    "Check-boxes horiz",
    "Check-boxes horiz below",
    "Switcher",
    "Switcher (no arrows)",
    "Selector",
    "Selector (big)",
    "Title button",
    "Title enable button",
    "XY-pad 1",
    "XY-pad 2",
    "XY-pad 3",
    "XY-pad 4",
    "Spacer",
    "Delimiter",
    "Meter up horizontal",
    "Meter down horizontal",
    "Meter up",
    "Meter down",
    "Bars start",
    "Bars start horizontal",
    "Bars end",
    "Order",
    "Order big",
};
/// The editor-mode keywords, looked up through the keyword table.
const YStringSwitch<33> GUIEditorModeNames(kEditorModeNames);
// Positions in kEditorModeNames, counted from 0: "Big" is 1, "Check-boxes" 9, "XY-pad 1" 18 and
// "XY-pad 3" 20. An entry inserted before any of them shifts these numbers.
constexpr int32_t kEditorModeBig = 1;
constexpr int32_t kEditorModeCheckBoxes = 9;
constexpr int32_t kEditorModeXYPad1 = 18;
constexpr int32_t kEditorModeXYPad3 = 20;

/// The editor mode a stored keyword names; an empty text, an unknown word and "Normal" give 0.
int32_t EditorModeOf(const YString& text)
{
    // Any result below 1 is folded to 0, so a failed lookup and "Normal" need no separate
    // handling.
    const int32_t mode = text.IsEmpty() ? -1 : GUIEditorModeNames.Find(text);
    return mode < 1 ? 0 : mode;
}

const char* const kPanelTypeNames[] = {
    "Panel 1",   "Panel 2",   "Panel 3",   "Panel no title", "Control 1", "Control 2", "Control 3",
    "Control no title", "Display 1", "Display 2", "Display 3", "Display no title", "Edit 1", "Edit 2",
    "Edit 3",    "Edit no title", "Color", "Rectangle", "None",
};

// Takes the length from the array type, so a table that grows passes its new count without a
// second edit.
template <int32_t N> constexpr int32_t CountOf(const char* const (&)[N]) noexcept
{
    return N;
}

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

/// Name + i in decimal, as a key.
YXMLAttributeKey NumberedKey(const char* name, int32_t i)
{
    // For example, "BankName" with i = 3 gives the key "BankName3".
    YString text(name);
    YString number;
    number.FromInteger(i, 10, 0, u' ');
    text.Append(number);
    return YXMLAttributeKey(text);
}

} // namespace

// Loading and saving run through the same lines, so a new setting needs one call here with its
// default. Only the parts that differ by direction test the saving flag.
void YMultiParameter::StoreSettings(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();

    StoreText(context, Key("Name"), m_name, true);
    StoreSwitch(context, Key("GUIEnabled"), m_enabled, true);
    StoreText(context, Key("Group"), m_group, true);
    StoreText(context, Key("Info"), m_info, true);
    StoreName(context, Key("Mode"), m_mode, kModeNames, CountOf(kModeNames), true);
    NoteKindChanged();
    // Outside the Trigger mode both flags are cleared instead of stored, so a load leaves nothing
    // behind from the previous settings. This also happens on a save, which changes the live
    // object.
    if (m_mode == kTrigger)
    {
        StoreBool(context, Key("Randomizer"), m_randomizer, false);
        StoreBool(context, Key("ActLikeRandomizer"), m_actLikeRandomizer, false);
    }
    else
    {
        m_randomizer = false;
        m_actLikeRandomizer = false;
    }
    // The values set in the other branch equal the defaults passed here (false, 1.0 and 3.0); keep
    // the two in step, so that leaving the Banks mode and loading a node without these attributes
    // agree.
    if (m_mode == kBanks)
    {
        StoreBool(context, Key("XYPad4Banks"), m_xyPad4Banks, false);
        StoreDouble(context, Key("BankValuePower"), m_bankValuePower, 1.0);
        StoreDouble(context, Key("XYRatioPower"), m_xyRatioPower, 3.0);
    }
    else
    {
        m_xyPad4Banks = false;
        m_xyRatioPower = 3.0;
        m_bankValuePower = 1.0;
    }
    StoreName(context, Key("ValueMode"), m_valueMode, kValueModeNames, CountOf(kValueModeNames), true);
    StoreBool(context, Key("MinIsOff"), m_minIsOff, false);
    StoreBool(context, Key("MaxIsOff"), m_maxIsOff, false);
    StoreBool(context, Key("OriginIsOff"), m_originIsOff, false);
    // Both formulas are emptied in every other value mode, on saving as well as loading.
    if (m_valueMode == kValueModeExpression)
    {
        StoreText(context, Key("VMExpression"), m_vmExpression, false);
        StoreText(context, Key("VMExpressionToValue"), m_vmExpressionToValue, false);
    }
    else
    {
        m_vmExpression = YString();
        m_vmExpressionToValue = YString();
    }
    StoreReal(context, Key("SwitchTime"), m_switchTime, 0.0);
    StoreInteger(context, Key("StepCount"), m_stepCount, 1);
    // A missing Speed loads as 0.2 although a reset multiparameter has 0.
    StoreReal(context, Key("Speed"), m_speed, 0.2);
    StoreDouble(context, Key("DefaultValue"), m_defaultValue, 0.5);
    StoreDouble(context, Key("Origin"), m_origin, 0.0);
    // The value object learns its default and origin before the value itself is read below.
    if (!saving)
    {
        m_value.Value().SetDefault(m_defaultValue);
        m_value.Value().SetOrigin(m_origin);
    }
    // The fallback is the default value handled just above, not a constant: a node with
    // DefaultValue 0.7 and no Value loads 0.7.
    StoreReal(context, Key("Value"), m_value, m_defaultValue);

    // A save writes only GUIEditorMode2. A load takes the first form it finds: GUIEditorMode2,
    // then GUIEditorMode, then the GUISize and GUICheckBoxes pair.
    if (saving)
    {
        StoreName(context, Key("GUIEditorMode2"), m_guiEditorMode, kEditorModeNames, CountOf(kEditorModeNames),
                  true);
    }
    else if (node.HasAttribute(Key("GUIEditorMode2")))
    {
        m_guiEditorMode = EditorModeOf(node.GetAttribute().GetString());
    }
    else if (node.HasAttribute(Key("GUIEditorMode")))
    {
        const YString text = node.GetAttribute().GetString();
        if (text.Length() >= 2 && text[0] == u'X' && text[1] == u'Y')
        {
            // At most the 10 characters of "XY-pad big" are compared, and never more than the text
            // holds. "XY-pad big" gives mode 20, while "XY-pad 1" differs at its eighth character
            // and gives 18.
            const int32_t n = text.Length() < 10 ? text.Length() : 10;
            m_guiEditorMode = text.CompareNoCase(0, YString::FromLiteral("XY-pad big").Ref(), 0, n) == 0
                                  ? kEditorModeXYPad3
                                  : kEditorModeXYPad1;
        }
        else
        {
            m_guiEditorMode = EditorModeOf(text);
        }
    }
    else
    {
        bool big = !m_guiSameRow;
        bool checkBoxes = false;
        StoreBool(context, Key("GUISize"), big, !m_guiSameRow);
        StoreBool(context, Key("GUICheckBoxes"), checkBoxes, false);
        // Check-boxes win when both flags are set; with neither, the mode is 0.
        m_guiEditorMode = checkBoxes ? kEditorModeCheckBoxes : (big ? kEditorModeBig : 0);
    }

    // Written in every save, whatever its value.
    if (saving)
        node.SetAttribute(Key("GUISameRow"), YVariant(static_cast<int8_t>(m_guiSameRow ? 1 : 0)));
    else if (node.HasAttribute(Key("GUISameRow")))
        m_guiSameRow = node.GetAttribute().GetBool();
    StoreBool(context, Key("GUISeparateCollapse"), m_guiSeparateCollapse, false);
    StoreSwitch(context, Key("GUIVisible"), m_visible, true);
    StoreBool(context, Key("GUICollapsed"), m_guiCollapsed, false);
    StoreBool(context, Key("GUIResizable"), m_guiResizable, true);
    StoreBool(context, Key("GUIResizableY"), m_guiResizableY, false);
    StoreBool(context, Key("GUIShowName"), m_guiShowName, true);
    StoreBool(context, Key("GUIAllowSteppedContinous"), m_guiAllowSteppedContinous, false);
    StoreBool(context, Key("GUIFineControl"), m_guiFineControl, false);
    StoreBool(context, Key("GUIAdvanced"), m_guiAdvanced, false);
    UpdateValueSteps();
    StoreBool(context, Key("GUIRandomizable"), m_guiRandomizable, true);
    StoreBool(context, Key("GUIFuncDisabled"), m_guiFuncDisabled, false);
    StoreBool(context, Key("MachineLearningEnable"), m_machineLearningEnable, true);
    StoreBool(context, Key("Storable"), m_storable, true);
    StoreBool(context, Key("StorableInPresets"), m_storableInPresets, true);
    StoreBool(context, Key("ControlsMPs"), m_controlsMPs, false);
    StoreBool(context, Key("GenerateDoc"), m_generateDoc, true);
    StoreColor(context, Key("GUIColor"), m_guiColor, UnsetColor());
    StoreColor(context, Key("GUIGroupColor"), m_guiGroupColor, UnsetColor());
    // The selected tab belongs to a tabbed group: a "#" after the group's first character.
    if (m_group.Length() > 1 && m_group.Mid(1, m_group.Length()).FindNoCase(YString::FromLiteral("#"), 0) >= 0)
        StoreInt(context, Key("GUISelectedTab"), m_guiSelectedTab, 0);
    StoreName(context, Key("GUIPanelType"), m_guiPanelType, kPanelTypeNames, CountOf(kPanelTypeNames), false);
    StoreBanks(context);

    StoreBool(context, Key("ParameterRangesEnabled"), m_parameterRangesEnabled, true);
    // On loading, ranges stay enabled only if the node has at least one Parameter child, whatever
    // the attribute says.
    if (!saving && m_parameterRangesEnabled && !node.HasSubItem(YString::FromLiteral("Parameter").Ref()))
        m_parameterRangesEnabled = false;
}

// Only the Banks and Meter modes have banks. In other modes a load resets them, while a save
// writes nothing and leaves the ones in memory alone.
void YMultiParameter::StoreBanks(const YStoreContext& context)
{
    if (m_mode != kBanks && m_mode != kMeter)
    {
        if (!context.IsSaving())
            ResetBanks();
        return;
    }
    StoreInt(context, Key("BankCount"), m_bankCount, 4);
    // The links hold room for 129 bank values; a count outside 1..129 is held to it.
    m_bankCount = m_bankCount < 1 ? 1 : (m_bankCount > kMaxBanks ? kMaxBanks : m_bankCount);
    // Both lists get their size before the loop, which hands out references to their elements by
    // index.
    m_bankNames.SetCount(m_bankCount);
    m_bankCheckNames.SetCount(m_bankCount);
    StoreBool(context, Key("CyclicMode"), m_cyclicMode, false);
    for (int32_t i = 0; i < m_bankCount; ++i)
    {
        StoreText(context, NumberedKey("BankName", i), m_bankNames[i], false);
        StoreText(context, NumberedKey("BankNameCheck", i), m_bankCheckNames[i], false);
    }
}

// Tells whether there is anything worth saving. The tests on the multiparameter's own fields come
// first, and the lock is taken only if none of them decides.
bool YMultiParameter::IsStored()
{
    if (m_guiEditorMode == kEditorModeSpacer || m_mode == kMeter || !m_name.IsEmpty() || GetDependentCount() > 0)
        return true;
    // A value the host or the user moved is part of the settings even without a name or links,
    // or a saved project would lose it.
    if (std::fabs(m_value.Value().Get() - m_defaultValue) >= 1e-10)
        return true;
    // Held while the links are walked, so that the list is read under the same lock StoreLinkBanks
    // uses when it matches banks to links.
    YScopedLock lock(m_sectionLock);
    for (YParameterLink* link : m_links)
    {
        if (link->IsParameterEnabled())
            return true;
    }
    return false;
}

// StoreLinks runs first because StoreLinkBanks sizes its entries by the number of links. Prepare
// follows only a load, once links and banks are both in place.
void YMultiParameter::StoreParameters(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    StoreLinks(context, YString::FromLiteral("Parameter"));
    StoreLinkBanks(context);
    if (context.IsSaving())
        return;
    Prepare();
}

// Pairs links and bank entries by position: the j-th Parameter child belongs to m_linkBanks[j].
// Children with other names are skipped without advancing j, and children beyond the link count
// are ignored.
void YMultiParameter::StoreLinkBanks(const YStoreContext& context)
{
    YScopedLock lock(m_sectionLock);
    const int32_t count = m_links.Count();
    // Every link has its bank entry from here on, so the audio thread never allocates one.
    while (m_linkBanks.Count() < count)
        m_linkBanks.Add(std::make_unique<LinkBanks>());
    // Drops the entries left over when there are now fewer links than before.
    m_linkBanks.SetCount(count);
    const YString elementName = YString::FromLiteral("Parameter");
    int32_t j = 0;
    for (YXMLNode* child = context.m_node->GetFirstChild(); child != nullptr && j < count;
         child = child->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(child->GetName().Ref(), elementName.Ref()))
            continue;
        LinkBanks& banks = *m_linkBanks[j++];
        if (m_mode != kBanks && m_mode != kMeter)
        {
            // A mode without banks puts the entry back to its initial state, on a save too.
            banks = LinkBanks();
            continue;
        }
        const YStoreContext linkContext = context.Nested(child);
        StoreBool(linkContext, Key("Interpolate"), banks.interpolate, true);
        if (context.IsSaving())
        {
            // Marks the data as doubles, so that a load knows the width of each number. With 4
            // banks the block is 32 bytes; without the mark it would be read as floats, 16 bytes.
            child->SetAttribute(Key("ExtRes"), YVariant(static_cast<int8_t>(1)));
            child->SetValueData(banks.values, static_cast<int64_t>(sizeof(double)) * m_bankCount, false);
            continue;
        }
        const bool extended = child->HasAttribute(Key("ExtRes")) && child->GetAttribute().GetBool();
        if (extended)
        {
            child->GetValueData(banks.values, static_cast<int32_t>(sizeof(double)) * m_bankCount, true, 0);
        }
        else
        {
            // The buffer has room for kMaxBanks floats, which suffices because StoreBanks holds
            // m_bankCount to that limit. The numbers are then widened one by one.
            float narrow[kMaxBanks];
            child->GetValueData(narrow, static_cast<int32_t>(sizeof(float)) * m_bankCount, true, 0);
            for (int32_t i = 0; i < m_bankCount; ++i)
                banks.values[i] = narrow[i];
        }
        // NaN is tested first because std::clamp would pass it on; it becomes the middle, 0.5.
        // Other numbers are held to the range, so 1.2 becomes 1.
        for (int32_t i = 0; i < m_bankCount; ++i)
            banks.values[i] = std::isnan(banks.values[i]) ? 0.5 : std::clamp(banks.values[i], 0.0, 1.0);
    }
}
