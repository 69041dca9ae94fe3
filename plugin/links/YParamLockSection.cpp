/*
 * Keeps listed parameters unchanged across a settings load: Begin copies target values into the
 * links, End writes them back, and m_lockDepth lets only the outermost pair do either. Store saves
 * the links and the enabled flag.
 */
#include "plugin/links/YParamLockSection.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/text/YHashedName.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/links/YParameterLinkHost.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

namespace
{
const YHashedName kEnabledKey = YHashedName::FromLiteral("Enabled");

const YString& LinkElementName()
{
    static const YString name = YString::FromLiteral("Parameter");
    return name;
}
} // namespace

YParamLockSection::YParamLockSection(YParameterLinkHost* plugin) : YPluginSectionBase(plugin) {}

YParamLockSection::~YParamLockSection() = default;

void YParamLockSection::Clear()
{
    YPluginSectionBase::Clear();
    m_enabled = 0;
    m_suspended = 0;
}

void YParamLockSection::Store(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // Written only when enabled, so a missing attribute loads as disabled.
        if (m_enabled != 0)
            node.SetAttribute(kEnabledKey, YVariant(static_cast<int8_t>(1)));
        StoreLinks(context, LinkElementName());
        return;
    }
    m_enabled = node.HasAttribute(kEnabledKey) && node.GetAttribute().GetBool() ? 1 : 0;
    try
    {
        StoreLinks(context, LinkElementName());
    }
    catch (...)
    {
        // The suspended flag is cleared on the failing path too, before the exception travels on
        // to the caller.
        m_suspended = 0;
        throw;
    }
    m_suspended = 0;
}

void YParamLockSection::Begin()
{
    // Only the outermost of nested loads decides: switching the section off in between still
    // restores what was captured.
    if (m_lockDepth == 0)
        m_active = m_enabled;
    // An inactive section leaves the depth untouched, and End returns early on the same flag, so
    // the count stays balanced.
    if (m_active == 0)
        return;
    if (m_lockDepth == 0)
    {
        YScopedLock hold(m_sectionLock);
        for (YParameterLink* link : m_links)
        {
            const double value = link->GetTargetNormalized();
            if (value != link->GetValue())
                link->SetValue(value);
        }
    }
    ++m_lockDepth;
}

void YParamLockSection::End()
{
    if (m_active == 0 || m_lockDepth <= 0)
        return;
    // With two nested loads the inner End only lowers the depth from 2 to 1; the outer one
    // restores.
    if (m_lockDepth == 1)
    {
        YScopedLock hold(m_sectionLock);
        for (YParameterLink* link : m_links)
            if (link->IsParameterEnabled())
                link->ApplyToTarget(link->GetValue());
    }
    --m_lockDepth;
}
