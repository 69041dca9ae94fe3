/*
 * Keeps an on/off state as a byte and, for panel markers, the panel's collapse state and preset
 * manager. Init and InitMarker share InitCommon, which resets the flags, and then add their own;
 * those flags later decide what Store saves and whether UpdateControl drives the check mark. Host
 * moves and loads through Store write the state, mark it changed and count the write, but only
 * host moves notify the GUI.
 */
#include "parameters/classes/YParameterSwitch.h"

#include "parameters/values/YBoundControl.h"
#include "parameters/classes/detail/YOnOffRules.h"
#include "presets/YPresetManager.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YStoreFields.h"
#include "runtime/xml/YXMLNode.h"

namespace
{
constexpr uint8_t kHashKeysBit = 2;
// Flag word bit 17: cleared by the switch initialisations.
constexpr uint32_t kFlagBit17 = 0x20000;
} // namespace

YParameterSwitch::YParameterSwitch() = default;

// Defined here because the header only forward-declares YPresetManager, and unique_ptr needs the
// complete type to delete it.
YParameterSwitch::~YParameterSwitch() = default;

void YParameterSwitch::InitCommon(YParameterOwner* owner, const YString& name, const YString& id, const YString& help)
{
    // Neither collapse bit is in 0x50, so a collapsible panel needs its flags set after
    // initialisation.
    m_panelFlags = 0x50;
    // Clears the low six bits, including kShowsState and kArgument, so callers must add theirs
    // afterwards; the top two bits survive.
    m_switchFlags &= static_cast<uint8_t>(~0x3F);
    m_flags &= ~kFlagBit17;
    m_collapsed = 0;
    m_editorWord = 2;
    m_layoutMarks |= kLayoutF;
    SetNames(owner, name, id, help);
    m_flags |= kImmediate;
}

void YParameterSwitch::Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help,
                            bool argument, bool value)
{
    InitCommon(owner, name, id, help);
    m_switchFlags |= kShowsState;
    if (argument)
        m_switchFlags |= kArgument;
    m_default = value ? 1 : 0;
    m_value.Set(m_default);
    m_value.m_changed = 1;
}

void YParameterSwitch::InitMarker(YParameterOwner* owner, const YString& name, const YString& id, const YString& help,
                                  bool argument)
{
    InitCommon(owner, name, id, help);
    if (argument)
        m_switchFlags |= kArgument;
    m_flags |= kExclude;
    m_default = 0;
    m_value.Set(0);
    m_value.m_changed = 1;
}

int32_t YParameterSwitch::GetType() const
{
    return kTypeSwitch;
}

bool YParameterSwitch::SetNormalized(double normalized)
{
    const uint8_t state = YOnOffRules::StateOf(normalized, m_default != 0) ? 1 : 0;
    // Compares truth values, so a stored byte of 2 counts as on and a request for on leaves it
    // alone.
    if (state == (IsOn() ? 1 : 0))
        return false;
    m_value.Set(state);
    m_value.m_changed = 1;
    CountValueWrite();
    NotifyGUI();
    return true;
}

double YParameterSwitch::GetAppliedNormalized() const
{
    return IsOn() ? 1.0 : 0.0;
}

double YParameterSwitch::GetNormalized() const
{
    return IsOn() ? 1.0 : 0.0;
}

double YParameterSwitch::GetDefaultNormalized() const
{
    return m_default != 0 ? 1.0 : 0.0;
}

int32_t YParameterSwitch::GetStepCount() const
{
    return 2;
}

void YParameterSwitch::UpdateAttached()
{
    if (m_panelPresetManager != nullptr)
        m_panelPresetManager->UpdateAttached();
}

YString YParameterSwitch::GetDisplayText() const
{
    return YOnOffRules::Text(IsOn());
}

YString YParameterSwitch::FormatNormalized(double normalized) const
{
    return YOnOffRules::Text(normalized >= 0.5);
}

double YParameterSwitch::ParseNormalized(const YString& text) const
{
    return YOnOffRules::Parse(text);
}

void YParameterSwitch::Store(const YStoreContext& context, bool generic)
{
    const bool showsState = (m_switchFlags & kShowsState) != 0;
    const bool collapsible = (m_panelFlags & kPanelCollapsible) != 0;
    if (!showsState && !collapsible && m_panelPresetManager == nullptr)
        return;
    if (context.m_node == nullptr || !IsStoredIn(context))
        return;
    YXMLNode& node = *context.m_node;
    const YString storageName = GetStorageName(context.IsSaving() || (context.m_flags & kHashKeysBit) != 0, generic);
    YString collapseName = storageName;
    collapseName.Append(YString::FromLiteral("Collapse"));
    if (context.IsSaving())
    {
        if (showsState && (generic || IsOn() != (m_default != 0)))
            node.SetAttribute(YHashedName(storageName), YVariant(static_cast<int8_t>(m_value.Get())));
        // A panel that is collapsed by default is written even when open, since a missing
        // attribute would load as collapsed.
        if (collapsible && (m_collapsed != 0 || (m_panelFlags & kPanelCollapsedDefault) != 0))
            node.SetAttribute(YHashedName(collapseName), YVariant(static_cast<int8_t>(m_collapsed)));
    }
    else
    {
        if (showsState)
        {
            const YHashedName key(storageName);
            const bool on = node.HasAttribute(key) ? node.GetAttribute().GetInt() != 0 : m_default != 0;
            m_value.Set(on ? 1 : 0);
            CountValueWrite();
            m_value.m_changed = 1;
        }
        // Loading a preset leaves the panel folded or open as it was.
        if (collapsible && (context.DocumentFlags() & YXMLNode::kPresetDocument) == 0)
        {
            const YHashedName key(collapseName);
            const uint8_t fallback = (m_panelFlags & kPanelCollapsedDefault) != 0 ? kCollapsed : 0;
            // kCollapsed is saved through int8_t as -1, and the cast back to uint8_t restores
            // 0xFF.
            m_collapsed = node.HasAttribute(key) ? static_cast<uint8_t>(node.GetAttribute().GetInt()) : fallback;
        }
    }
    if (m_panelPresetManager != nullptr)
    {
        // Uses the short name even when loading, whatever key form the context asks for.
        YString childName = GetStorageName(true, generic);
        childName.Append(YString::FromLiteral("PresetManager"));
        // Adds the element when it is missing, on loading too, so the manager has a node to work
        // with.
        YXMLNode* child = node.GetOrAddSubItem(childName);
        m_panelPresetManager->Store(context.Nested(child));
        // Removes the element if it stayed empty, so neither saving nor loading leaves a stray
        // node behind.
        if (child->GetAttributeCount() == 0 && child->GetChildCount() == 0)
            child->Delete();
    }
}

void YParameterSwitch::DetachControl()
{
    m_control = nullptr;
    m_panelControl = nullptr;
}

void YParameterSwitch::UpdateControl()
{
    // A marker shows no state, so its control's check is left alone; the base update runs either
    // way.
    if (m_control != nullptr && (m_switchFlags & kShowsState) != 0)
        m_control->SetChecked(IsOn());
    YParameter::UpdateControl();
}

void YParameterSwitch::RefreshControl()
{
    UpdateControl();
    if (m_panelPresetManager != nullptr)
        m_panelPresetManager->UpdatePresetDisplay();
}

void YParameterSwitch::SetPanelPresetManager(std::unique_ptr<YPresetManager> manager) noexcept
{
    // Destroys the previous manager, so pointers obtained earlier from GetPanelPresetManager go
    // stale.
    m_panelPresetManager = std::move(manager);
}

void YParameterSwitch::Randomize()
{
    // Only the panel's presets are mixed; the switch's own state stays.
    if (m_panelPresetManager != nullptr)
        m_panelPresetManager->Randomize();
}

void YParameterSwitch::StoreValue(const YStoreContext& context, const YHashedName& key, bool defaultValue)
{
    if (context.m_node == nullptr)
        return;
    // StoreBool works on a local copy; saving returns before the state is written back.
    bool on = IsOn();
    YStoreFields::StoreBool(context, key, on, defaultValue);
    if (context.IsSaving())
        return;
    m_value.Set(on ? 1 : 0);
    CountValueWrite();
}
