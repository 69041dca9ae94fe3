/*
 * Supplies a modulated parameter's defaults, with stored values equal to plain ones and no gain
 * ramp, and manages its modulation object. SetModulation swaps the object and then signals the
 * change. StoreModulation hands the object a child element of its own.
 */
#include "parameters/classes/YModulatedParameter.h"

#include "parameters/base/YParameterOwner.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

YModulatedParameter::YModulatedParameter() = default;

YModulatedParameter::~YModulatedParameter() = default;

double YModulatedParameter::GetLimit() const
{
    return m_limit;
}

bool YModulatedParameter::GetGainRamp(int32_t, double& start, double& increment, double)
{
    start = 0.0;
    increment = 0.0;
    return false;
}

double YModulatedParameter::ToStoredValue(double value) const
{
    return value;
}

double YModulatedParameter::FromStoredValue(double stored) const
{
    return stored;
}

void YModulatedParameter::SetModulation(std::unique_ptr<YParameterModulation> modulation) noexcept
{
    // Destroys the previous object; null leaves the parameter without modulation.
    m_modulation = std::move(modulation);
    CountValueWrite();
    // Whether a module's update has work depends on whether it has modulation objects.
    YParameterOwner::RaiseChangeMark();
}

void YModulatedParameter::StoreModulation(const YStoreContext& context, const YString& storageName)
{
    if (m_modulation == nullptr || context.m_node == nullptr)
        return;
    YString childName = YString::FromLiteral("MOD");
    // A storage name "Gain" gives the child "MODGain".
    childName.Append(storageName);
    YXMLNode* child = context.m_node->GetOrAddSubItem(childName);
    m_modulation->Store(context.Nested(child));
    // Drops the child if it is still empty, including one that GetOrAddSubItem has just added.
    if (child->GetAttributeCount() == 0 && child->GetChildCount() == 0)
        child->Delete();
}
