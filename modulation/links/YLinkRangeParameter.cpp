#include "modulation/links/YLinkRangeParameter.h"

#include "foundation/core/YScopedLock.h"
#include "modulation/links/YParameterLinkHost.h"

YLinkRangeParameter::YLinkRangeParameter(const YString& id, double number, const int32_t* target)
    : YParameterDouble(m_linkValue), m_linkValue(*this, number), m_target(target)
{
    // No long name and no units: the id alone names the parameter and its stored key.
    SetId(id);
    SetRampStart(number);
    SetApplied(number);
}

YLinkRangeParameter::~YLinkRangeParameter() = default;

YParameter* YLinkRangeParameter::GetTarget() const
{
    if (m_plugin == nullptr || m_target == nullptr)
        return nullptr;
    return m_plugin->GetLinkTarget(*m_target);
}

YLock* YLinkRangeParameter::GetLock() const
{
    return m_lock;
}

// The value object makes every text: it looks up the target under the lock and its re-entrancy
// flag ends a chain of range parameters that lead back to themselves.
YString YLinkRangeParameter::GetDisplayText() const
{
    YScopedLock hold(m_lock);
    return m_linkValue.GetDisplayText();
}

YString YLinkRangeParameter::FormatNormalized(double normalized) const
{
    YScopedLock hold(m_lock);
    return m_linkValue.FormatNormalized(normalized);
}

double YLinkRangeParameter::ParseNormalized(const YString& text) const
{
    YScopedLock hold(m_lock);
    return m_linkValue.ParseNormalized(text);
}
