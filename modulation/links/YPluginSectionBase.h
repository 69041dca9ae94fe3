#pragma once

#include "foundation/containers/YPointerArray.h"
#include "foundation/core/YCriticalSection.h"
#include "modulation/links/YLinkParameter.h"
#include "modulation/links/YLinkRangeParameter.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/values/YAttachment.h"
#include "presets/YPresetable.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>

class YParameterLink;
class YParameterLinkHost;
class YPluginSectionBase;
struct YStoreContext;

/// The argument of a link owner's changed event.
struct YPluginSectionEventArgs : YEventArgs
{
    YPluginSectionBase* section = nullptr;
};

/// Base of every object that owns parameter links (each multiparameter, each modulator, the
/// parameter-lock section): the owning plug-in, the owned links in list order (position 0 is the
/// owner's first link), a changed event, a section lock, an optional block of range parameters
/// (present while ParameterRangesEnabled or the plug-in's "ACM" switch is on) and an object a
/// derived class may attach. A stored preset element of its own.
///
/// Threads: every walk and rebuild of the link list runs under the section lock (a critical
/// section, taken waiting); the links' Value range parameters make their texts under it too.
class YPluginSectionBase : public YEventListener, public YPresetable
{
public:
    /// Groups of range parameters in a range block, and parameters per group.
    static constexpr int32_t kRangeGroups = 8;
    static constexpr int32_t kRangeParametersPerGroup = 3;

    /// One group of a range block: "Parameter n Value", "Parameter n MaxValue", "Parameter n Range",
    /// standing for the Value, MaxValue and Range parameters of the owner's link n - 1.
    struct RangeGroup
    {
        YLinkParameter value;
        YLinkParameter maxValue;
        YLinkParameter range;
    };

    /// Ordering key of the range parameters of groups 5 to 8, which the host does not list.
    static constexpr int32_t kHiddenRangeGroupNumber = 120000;

    /// An owner of the plug-in (not owned) with no links; the range block is created at once only
    /// when the plug-in's "ACM" switch asks for range parameters.
    explicit YPluginSectionBase(YParameterLinkHost* plugin);
    /// Deletes the attached object, the range block and every link.
    ~YPluginSectionBase() override;

    /// Preset kind 0.
    int32_t GetPresetKind() const override { return 0; }
    /// Empty in the base.
    YString GetPresetCaption() const override { return YString(); }
    /// The preset manager's save: the preset's name and information, then one child "Parameter"
    /// per link. False, with nothing written, when the name request is refused.
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override;
    /// The preset manager's load: under the plug-in's lock the links of the element are read into a
    /// list of their own, which replaces the section's links (under the section lock) only when
    /// every link loaded; then the plug-in is told and shows (and empties) its parameter replacement
    /// log, which the load emptied first, so it holds what this load replaced. A preset that cannot
    /// be read leaves the links
    /// as they were and answers false; a `YException` ends the load quietly, any other failure is
    /// reported as "SYSTEM EXCEPTION! LoadPreset". Main thread.
    bool LoadPreset(YXMLNode& element) override;

    /// Makes the range block follow ParameterRangesEnabled and the plug-in's "ACM" switch: creates
    /// it (8 groups of 3, "Parameter 1 Value" to "Parameter 8 Range"; groups 5 to 8 hidden from
    /// the host with the ordering key 120000) when either is on and there is none, deletes it when
    /// both are off. True when the block was created or deleted. Group i stands for link i. The
    /// caller takes the block's parameters out of every host list before it is deleted (see
    /// `WouldUpdateParameterRanges`). Main thread.
    virtual bool UpdateParameterRanges();
    /// Whether `UpdateParameterRanges` would create or delete the block now.
    bool WouldUpdateParameterRanges() const;
    /// With ParameterRangesEnabled and a range block: ParameterRangesEnabled stays on only while the
    /// outermost plug-in links one of the block's parameters. Main thread.
    virtual void UpdateRangesInUse();
    /// With a publication pending and a range block, adds its 24 parameters to the host list of
    /// the outermost plug-in; stays pending when any of them could not be added. True when all were.
    virtual bool PublishRangeParameters();
    /// Deletes every link and empties the list.
    virtual void Clear();
    /// Whether the outermost plug-in links any of the range block's 24 parameters; false without
    /// a block. Main thread.
    bool AreRangeParametersInUse();
    /// Under the section lock: every link's plug-in := this owner's, and every link's Value range
    /// parameter makes its texts under the section lock.
    virtual void BindLinks();
    /// Hooks for derived owners; nothing in the base.
    virtual void SectionHookA() {}
    virtual void SectionHookB() {}

    /// When there are links: under the section lock, deletes every link and frees the list.
    void DeleteLinks();
    /// Under the section lock: whether an enabled link targets the host parameter at index.
    bool IsLinkedTo(int32_t index);
    /// Under the section lock, every link finds its target again by name.
    void ResolveLinks();
    /// The stored form of the link list: saving writes one child element named elementName per link;
    /// loading, under the section lock, replaces every link by one new link per such child and binds
    /// them. A link whose load throws (an expression that does not parse) is kept with what it
    /// loaded, the links are bound, and the exception goes on to the caller; the rest of the list is
    /// then not loaded.
    void StoreLinks(const YStoreContext& context, const YString& elementName);

    /// Appends a link (ownership passes to the owner) under the section lock.
    YParameterLink* AddLink(std::unique_ptr<YParameterLink> link);
    /// Number of links.
    int32_t GetLinkCount() const noexcept { return m_links.Count(); }
    /// Link i (0 <= i < count).
    YParameterLink* GetLink(int32_t i) const noexcept { return m_links[i]; }
    /// The owner's first link, or null.
    YParameterLink* GetFirstLink() const noexcept { return m_links.Count() > 0 ? m_links[0] : nullptr; }

    YParameterLinkHost* GetPlugin() const noexcept { return m_plugin; }
    YCriticalSection& GetSectionLock() noexcept { return m_sectionLock; }
    YEvent<YPluginSectionEventArgs>& ChangedEvent() noexcept { return m_changed; }
    /// The range block's group i (0..7), or null without a block.
    RangeGroup* GetRangeGroup(int32_t i) noexcept { return m_rangeBlock ? &m_rangeBlock[i] : nullptr; }
    bool IsRangePublicationPending() const noexcept { return m_publishPending; }
    /// Asks for the range block's publication again (the host list is being built anew); nothing
    /// without a block.
    void RequestRangePublication() noexcept { m_publishPending = m_rangeBlock != nullptr; }
    bool IsSuspended() const noexcept { return m_suspended != 0; }
    void SetSuspended(bool on) noexcept { m_suspended = on ? 1 : 0; }
    /// The attached object (owned), or null.
    YAttachment* GetAttached() const noexcept { return m_attached.get(); }
    void SetAttached(std::unique_ptr<YAttachment> object) noexcept { m_attached = std::move(object); }

    /// Whether the owner's links have range parameters of their own ("ParameterRangesEnabled" of
    /// the stored settings); takes effect with `UpdateParameterRanges`.
    bool m_parameterRangesEnabled = false;

protected:
    /// The stored form of one of this section's links, saving or loading: `YParameterLink::Store`
    /// here. Used by the link list's store and by the presets of the section.
    virtual void StoreLink(YParameterLink& link, const YStoreContext& context);
    /// Whether the range block is wanted: ParameterRangesEnabled or the plug-in's "ACM" switch.
    bool WantsRangeParameters() const;
    /// Deletes the links without taking the lock.
    void DeleteLinksUnlocked() noexcept;
    /// Appends one new link per child of node named elementName to links, each loaded from its
    /// child; a link joins the list before it loads. A failing load passes its exception on.
    void ReadLinks(YXMLNode& node, const YString& elementName, YPointerArray<YParameterLink>& links,
                   const YStoreContext& context);

    YParameterLinkHost* m_plugin;
    YPointerArray<YParameterLink> m_links;
    YEvent<YPluginSectionEventArgs> m_changed;
    std::unique_ptr<RangeGroup[]> m_rangeBlock;
    uint8_t m_suspended = 0;
    bool m_publishPending = false;
    YCriticalSection m_sectionLock;
    std::unique_ptr<YAttachment> m_attached;
};
