/*
 * Keeps a section's parameter links and its optional block of 24 range parameters in step with the
 * settings, and moves the links to and from XML. The section lock guards the link list;
 * DeleteLinksUnlocked and ReadLinks take no lock and leave that to their callers. A range block is
 * created first and marked pending, and a later PublishRangeParameters call hands its parameters
 * to the plug-in. StoreLinks reloads the list in place, while LoadPreset fills a separate list and
 * swaps it in, so only the latter can fail without losing the old links. Both finish by calling
 * BindLinks.
 */
#include "modulation/links/YPluginSectionBase.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YFormatter.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/links/YParameterLinkHost.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <utility>

YPluginSectionBase::YPluginSectionBase(YParameterLinkHost* plugin) : m_plugin(plugin)
{
    // Within the constructor this is the base's own operation, as intended: a new owner has a
    // range block only when the plug-in's "ACM" switch asks for one.
    YPluginSectionBase::UpdateParameterRanges();
}

YPluginSectionBase::~YPluginSectionBase()
{
    // The range parameters and bound links hold a pointer to m_sectionLock, which is declared
    // after m_rangeBlock and would be destroyed before it. Deleting them here keeps the lock alive
    // until they are gone.
    m_attached.reset();
    m_rangeBlock.reset();
    DeleteLinksUnlocked();
}

bool YPluginSectionBase::WantsRangeParameters() const
{
    // Without a plug-in only the section's own flag counts.
    return m_parameterRangesEnabled || (m_plugin != nullptr && m_plugin->AreRangeParametersRequested());
}

bool YPluginSectionBase::WouldUpdateParameterRanges() const
{
    return WantsRangeParameters() != (m_rangeBlock != nullptr);
}

bool YPluginSectionBase::UpdateParameterRanges()
{
    const bool wanted = WantsRangeParameters();
    // Nothing happens when the block already matches the wish, so repeated calls neither rebuild
    // it nor move parameters whose addresses were handed out.
    if (wanted == (m_rangeBlock != nullptr))
        return false;
    if (!wanted)
    {
        m_rangeBlock.reset();
        m_publishPending = false;
        return true;
    }
    m_rangeBlock = std::make_unique<RangeGroup[]>(kRangeGroups);
    for (int32_t i = 0; i < kRangeGroups; ++i)
    {
        // Names count from 1 while links count from 0: i = 0 gives "Parameter 1 Value", which is
        // attached to link 0.
        YFormatter format(YString::FromLiteral("Parameter {0} "));
        format.ArgInt(i + 1);
        const YString prefix = format.GetResult();
        RangeGroup& group = m_rangeBlock[i];
        group.value.SetNames(nullptr, YString(prefix).Append(YString::FromLiteral("Value")), YString(), YString());
        group.maxValue.SetNames(nullptr, YString(prefix).Append(YString::FromLiteral("MaxValue")), YString(), YString());
        group.range.SetNames(nullptr, YString(prefix).Append(YString::FromLiteral("Range")), YString(), YString());
        group.value.Attach(this, &m_sectionLock, i, YLinkParameter::kValue);
        group.maxValue.Attach(this, &m_sectionLock, i, YLinkParameter::kMaxValue);
        group.range.Attach(this, &m_sectionLock, i, YLinkParameter::kRange);
        // Groups 5 to 8 are hidden but otherwise complete: they are attached above and published
        // like the first four.
        if (i >= 4)
        {
            for (YLinkParameter* parameter : {&group.value, &group.maxValue, &group.range})
            {
                parameter->SetNumber(kHiddenRangeGroupNumber);
                parameter->SetFlag(YParameterBase::kHostVisible, false);
            }
        }
    }
    // Creation only asks for publication; the plug-in receives the parameters when
    // PublishRangeParameters runs.
    m_publishPending = true;
    return true;
}

void YPluginSectionBase::UpdateRangesInUse()
{
    // This can only switch the flag off. The block itself stays until the next
    // UpdateParameterRanges, and a section without a plug-in counts as not in use.
    if (m_parameterRangesEnabled && m_rangeBlock)
        m_parameterRangesEnabled = AreRangeParametersInUse();
}

bool YPluginSectionBase::AreRangeParametersInUse()
{
    if (!m_rangeBlock || m_plugin == nullptr)
        return false;
    for (int32_t i = 0; i < kRangeGroups; ++i)
    {
        const RangeGroup& group = m_rangeBlock[i];
        if (m_plugin->IsLinkParameterInUse(group.value) || m_plugin->IsLinkParameterInUse(group.maxValue) ||
            m_plugin->IsLinkParameterInUse(group.range))
            return true;
    }
    return false;
}

bool YPluginSectionBase::PublishRangeParameters()
{
    // False also means that there was nothing to publish, so callers cannot read it as a failure.
    if (!m_publishPending || !m_rangeBlock || m_plugin == nullptr)
        return false;
    bool all = true;
    for (int32_t i = 0; i < kRangeGroups; ++i)
    {
        RangeGroup& group = m_rangeBlock[i];
        // The call stands left of the && so that every parameter is offered even after one was
        // refused. If one of the 24 fails, the next call offers all 24 again.
        all = m_plugin->PublishLinkParameter(group.value) && all;
        all = m_plugin->PublishLinkParameter(group.maxValue) && all;
        all = m_plugin->PublishLinkParameter(group.range) && all;
    }
    m_publishPending = !all;
    return all;
}

void YPluginSectionBase::Clear()
{
    YScopedLock hold(m_sectionLock);
    DeleteLinksUnlocked();
}

void YPluginSectionBase::BindLinks()
{
    YScopedLock hold(m_sectionLock);
    for (YParameterLink* link : m_links)
    {
        link->SetPlugin(m_plugin);
        link->ValueParameter().SetLock(&m_sectionLock);
    }
}

void YPluginSectionBase::DeleteLinks()
{
    if (m_links.Count() == 0)
        return;
    YScopedLock hold(m_sectionLock);
    DeleteLinksUnlocked();
}

bool YPluginSectionBase::IsLinkedTo(int32_t index)
{
    YScopedLock hold(m_sectionLock);
    // Disabled links are passed over: a target reached only by a disabled link counts as not
    // linked.
    for (YParameterLink* link : m_links)
        if (link->IsParameterEnabled() && link->GetTarget() == index)
            return true;
    return false;
}

void YPluginSectionBase::ResolveLinks()
{
    YScopedLock hold(m_sectionLock);
    for (YParameterLink* link : m_links)
        link->ResolveTarget();
}

void YPluginSectionBase::DeleteLinksUnlocked() noexcept
{
    // The caller holds the section lock, except in the destructor.
    m_links.Clear(false, true);
}

YParameterLink* YPluginSectionBase::AddLink(std::unique_ptr<YParameterLink> link)
{
    YScopedLock hold(m_sectionLock);
    // The pointer is released only after the list has taken it, so if Add throws, the unique_ptr
    // still deletes the link.
    m_links.Add(link.get());
    return link.release();
}

void YPluginSectionBase::StoreLinks(const YStoreContext& context, const YString& elementName)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        YScopedLock hold(m_sectionLock);
        for (YParameterLink* link : m_links)
            StoreLink(*link, context.Nested(new YXMLNode(&node, elementName)));
        return;
    }

    // The lock is held for the whole reload, so other holders of it never see a half-filled list.
    // The old links are deleted before reading starts and cannot be restored after a failure.
    YScopedLock hold(m_sectionLock);
    DeleteLinksUnlocked();
    try
    {
        // One whose expression fails keeps what it loaded and drives its target without it.
        ReadLinks(node, elementName, m_links, context);
    }
    catch (...)
    {
        // The links read so far stay in the list and need their plug-in and lock too. If the
        // second of three children throws, two links are bound here and the third is never read.
        BindLinks();
        throw;
    }
    // BindLinks takes the section lock again while it is held here, so the lock has to be
    // re-entrant for its own thread.
    BindLinks();
}

void YPluginSectionBase::ReadLinks(YXMLNode& node, const YString& elementName, YPointerArray<YParameterLink>& links,
                                   const YStoreContext& context)
{
    for (YXMLNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        const YString& name = child->GetName();
        // The length test rules out longer names that merely begin alike: for "Parameter",
        // "parameter" matches but "Parameters" does not.
        if (name.Length() != elementName.Length() || name.CompareNoCase(0, elementName, 0, name.Length()) != 0)
            continue;
        auto link = std::make_unique<YParameterLink>(m_plugin);
        YParameterLink* added = link.get();
        // The list owns the link before it loads, so a throw from StoreLink leaves it with the
        // caller, which keeps it (StoreLinks) or deletes it (LoadPreset).
        links.Add(link.release());
        StoreLink(*added, context.Nested(child));
    }
}

void YPluginSectionBase::StoreLink(YParameterLink& link, const YStoreContext& context)
{
    link.Store(context);
}

bool YPluginSectionBase::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    if (!YPresetable::SavePreset(element, name, info))
        return false;
    // LoadPreset looks for the same element name; the two must change together.
    StoreLinks(YStoreContext{YStoreContext::kSave, &element}, YString::FromLiteral("Parameter"));
    return true;
}

bool YPluginSectionBase::LoadPreset(YXMLNode& element)
{
    if (m_plugin == nullptr)
        return false;
    const bool loaded = YCatchAll::Run("LoadPreset", false, [&] {
        // The plug-in's link lock is taken first and the section lock inside it; taking them in
        // the opposite order elsewhere could deadlock.
        YScopedLock hold(m_plugin->GetLinkLock());
        m_plugin->ClearParameterReplacementLog();
        YPointerArray<YParameterLink> loadedLinks;
        try
        {
            // Reading goes into a local list, so this function does not hold the section lock
            // meanwhile. YLFO::ProcessBlock, which only tries that lock, can go on driving its
            // targets.
            ReadLinks(element, YString::FromLiteral("Parameter"), loadedLinks, YStoreContext{0, &element});
        }
        catch (...)
        {
            loadedLinks.Clear(false, true);
            throw;
        }
        {
            YScopedLock links(m_sectionLock);
            // After the swap loadedLinks holds the old links, which are deleted below once the
            // section lock is free again.
            std::swap(m_links, loadedLinks);
        }
        loadedLinks.Clear(false, true);
        BindLinks();
        return true;
    });
    // This runs after the link lock is released, and also when the load failed.
    m_plugin->NotifyLinkedParametersChanged();
    m_plugin->ShowParameterReplacementLog();
    return loaded;
}
