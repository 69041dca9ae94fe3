#include "parameters/classes/YParameterGroup.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

YParameterGroup::YParameterGroup() = default;

YParameterGroup::~YParameterGroup() = default;

void YParameterGroup::InitGroup(YParameterOwner* owner, const YString& name, const YString& id, const YString& help)
{
    SetNames(owner, name, id, help);
    // A header: it titles its tabs and never reaches the host list.
    SetFlag(kExclude, true);
    SetFlag(kPublish, false);
    SetFlag(kHostVisible, false);
    SetFlag(kInPresets, false);
}

int32_t YParameterGroup::GetType() const
{
    return kTypeGroup;
}

void YParameterGroup::Store(const YStoreContext& context, bool generic)
{
    if (context.m_node == nullptr || GetId().IsEmpty() || !IsStoredIn(context))
        return;
    // Context flag bit 1 asks a load for the short "#" key form; a save always writes it.
    const bool shortForm = context.IsSaving() || (context.m_flags & 2) != 0;
    YString key = GetStorageName(shortForm, generic);
    key.Append(YString::FromLiteral("Tab"));
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // The first tab is the default: only a generic store writes it.
        if (generic || m_selectedTab >= 1)
            node.SetAttribute(YHashedName(key), YVariant(m_selectedTab));
    }
    else
        SetSelectedTab(node.HasAttribute(YHashedName(key)) ? node.GetAttribute().GetInt() : 0);
}
