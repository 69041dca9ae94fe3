/*
 * Sets up one parameter's modulation and moves its settings to and from an XML element. Store runs
 * the same helpers in both directions, and the context tells them whether to write or read. It
 * goes from the modulation's own fields to the groups, nested as R0 to R3, and on to their
 * entries; counts and switches come before the parts that depend on them. Switches, counts and
 * choices at their default are left out when saving, so loading sets the default for an absent
 * attribute. After a load the unused entries are reset.
 */
#include "modulation/parametermodulation/YSourceModulation.h"

#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YStringSwitch.h"
#include "foundation/format/YFormatter.h"
#include "modulation/parametermodulation/YModulationSourceRegistry.h"
#include "runtime/xml/YStoreContext.h"
#include "parameters/base/YParameter.h"
#include <algorithm>
#include "runtime/xml/YXMLNode.h"

namespace
{

constexpr const char* kDomainNames[] = {"Off", "Linear frequency"};
// A name's index is the operation's number, kMul 0 to kMin 4, so the order must follow
// YModulationSource's constants. Documents hold the names themselves: after a renaming, the old
// name would load as 0, "Mul".
constexpr const char* kOperationNames[] = {"Mul", "Add", "Sub", "Max", "Min"};
const YStringSwitch<2> kDomains(kDomainNames);
const YStringSwitch<5> kOperations(kOperationNames);

// Builds the numbered names used in the document: "src" and 2 give "src2".
YString Numbered(const char* prefix, int32_t index)
{
    YFormatter text(YString::FromLiteral("{0}{1}"));
    text.Arg(YString::FromLiteral(prefix).Ref()).ArgInt(index);
    return text.GetResult();
}

YHashedName Key(const char* name)
{
    return YHashedName(YString::FromLiteral(name));
}

/// A switch stored only when on (save) or read as false when absent (load); onByDefault inverts
/// both for the switches whose default is on.
void StoreBool(const YStoreContext& context, const YHashedName& key, bool& value, bool onByDefault)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // "Enabled", on by default, is thus written only as 0, and "Circular", off by default,
        // only as 1.
        if (value != onByDefault)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(value ? 1 : 0)));
    }
    else
        value = node.HasAttribute(key) ? node.GetAttribute().GetBool() : onByDefault;
}

/// A count stored when not 0; a loaded count is held to 0..4, so a document never addresses
/// groups or entries outside the four.
void StoreCount(const YStoreContext& context, int32_t& count)
{
    YXMLNode& node = *context.m_node;
    const YHashedName key = Key("Count");
    if (context.IsSaving())
    {
        if (count != 0)
            node.SetAttribute(key, YVariant(count));
        return;
    }
    // GetAttribute takes no key and reads what HasAttribute has just found, so the two calls
    // belong together. A loaded 7 becomes 4, and -3 becomes 0.
    const int32_t loaded = node.HasAttribute(key) ? node.GetAttribute().GetInt() : 0;
    count = loaded < 0 ? 0 : (loaded > 4 ? 4 : loaded);
}

/// An enumerated value stored by its name when not 0; an absent, empty or unknown name loads as 0.
template <int32_t N>
void StoreChoice(const YStoreContext& context, const YHashedName& key, int32_t& value, const char* const (&names)[N],
                 const YStringSwitch<N>& lookup)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (value > 0 && value < N)
            node.SetAttribute(key, YVariant(YString::FromLiteral(names[value])));
        return;
    }
    value = 0;
    if (!node.HasAttribute(key))
        return;
    const YString text = node.GetAttribute().GetString();
    if (text.IsEmpty())
        return;
    const int32_t found = lookup.Find(text.Ref());
    value = found < 1 ? 0 : found;
}

} // namespace

YSourceModulation::YSourceModulation(YModulationSourceRegistry& registry, const YParameter* owner,
                                     YParameterOwner* plugin)
    : m_registry(registry), m_depth(owner, this)
{
    m_active = true;
    YString prefix;
    if (owner != nullptr)
    {
        prefix = owner->GetName(false);
        prefix.Append(YString::FromLiteral(" mod  - "));
    }
    auto named = [&](const char* name) {
        YString text(prefix);
        text.Append(YString::FromLiteral(name));
        return text;
    };
    YValueDouble& depth = m_depth.Value();
    depth.SetMinMax(-1.0, 1.0);
    depth.SetDefault(0.0);
    depth.SetOrigin(0.5);
    m_depth.SetBoth(0.0);
    m_analogDrift.Value().SetMinMax(0.0, 1.0);
    m_analogDrift.Value().SetDefault(0.0);
    m_analogDrift.SetBoth(0.0);
    if (owner != nullptr)
    {
        m_depth.Init(plugin, named("Depth"), YString(),
                     YString::FromLiteral("<name>Depth</name> controls the overall modulation depth."));
        m_depth.SetShortName(YString::FromLiteral("Depth"));
        m_analogDrift.Init(plugin, named("Analog drift"), YString::FromLiteral("Analog"),
                           YString::FromLiteral("<name>Analog drift</name> controls the analog drift amount applied "
                                                "to this parameter."));
        m_analogDrift.SetShortName(YString::FromLiteral("Analog"));
    }
    static const char* const kAmountNames[kGroups][YModulationGroup::kSources] = {
        {"A1", "A2", "A3", "A4"}, {"B1", "B2", "B3", "B4"}, {"C1", "C2", "C3", "C4"}, {"D1", "D2", "D3", "D4"}};
    // Only entry 0 gets the bipolar amount, because it starts the group's value and may turn its
    // sign; the amounts of the others say how strongly they act on that value.
    for (int32_t g = 0; g < kGroups; ++g)
        for (int32_t s = 0; s < YModulationGroup::kSources; ++s)
        {
            YModulationSource& entry = m_groups[g].m_sources[s];
            entry.SetUpAmount(s == 0);
            if (owner != nullptr)
                entry.Amount().Init(plugin, named(kAmountNames[g][s]), YString::FromLiteral("~"), YString());
            entry.Amount().SetBoth(1.0);
        }
    // The modulation's parameters are published behind the host-visible part of the list: the
    // editor moves them, the host does not automate them.
    m_depth.SetFlag(YParameterBase::kHostVisible, false);
    m_analogDrift.SetFlag(YParameterBase::kHostVisible, false);
    for (YModulationGroup& group : m_groups)
        for (YModulationSource& entry : group.m_sources)
            entry.Amount().SetFlag(YParameterBase::kHostVisible, false);
    // The curve and TransformOutput use the same m_lock, so an edit of the points and a rebuild on
    // the audio thread exclude each other.
    m_outputTransformation.SetLock(&m_lock);
    m_outputTransformation.SetRangeY(-1.0, 1.0);
    m_outputTransformation.Reset(0.0, 1.0);
    // Room is made here because the audio thread builds this curve and must not allocate; a load
    // reserves again for the number of points it brought.
    m_preparedOutput.ReserveFor(32);
}

YParameterDouble& YSourceModulation::GetHostParameter(int32_t i) noexcept
{
    if (i <= 0)
        return m_depth;
    if (i == 1)
        return m_analogDrift;
    // Index 2 is A1 and 17 is D4: i - 2 divided by 4 gives the group, the remainder the entry, so
    // 7 becomes 5, group 1, entry 1, which is B2. Indices above 17 are held to D4.
    i = std::min(i - 2, kHostParameters - 3);
    return m_groups[i / YModulationGroup::kSources].m_sources[i % YModulationGroup::kSources].Amount();
}

YSourceModulation::~YSourceModulation() = default;

void YSourceModulation::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool saving = context.IsSaving();

    StoreBool(context, Key("Enabled"), m_active, true);
    StoreBool(context, Key("Circular"), m_wrap, false);
    int32_t domain = m_frequencyMode ? 1 : 0;
    StoreChoice(context, Key("Domain"), domain, kDomainNames, kDomains);
    m_frequencyMode = domain == 1;
    m_depth.StoreValue(context, Key("Depth"), m_depth.Value().GetDefault());
    m_analogDrift.StoreValue(context, Key("Analog"), m_analogDrift.Value().GetDefault());
    StoreCount(context, m_groupCount);

    // The count has just been stored or loaded, so a load visits exactly the groups the document
    // counts, and a loaded count cannot lead past the last group.
    for (int32_t g = 0; g < m_groupCount; ++g)
        StoreGroup(context.Nested(node.GetOrAddSubItem(Numbered("R", g))), m_groups[g]);

    StoreBool(context, Key("TransformationEnabled"), m_outputTransformationEnabled, false);
    StoreOutputTransformation(context);

    if (saving)
        return;
    // Clears what the document did not fill: with 2 groups loaded, groups 2 and 3 lose their count
    // and all their entries, and in a group with 3 entries entry 3 is reset. Otherwise sources of
    // the earlier settings would reappear when a count is raised.
    for (int32_t g = 0; g < kGroups; ++g)
    {
        YModulationGroup& group = m_groups[g];
        if (g >= m_groupCount)
            group.m_sourceCount = 0;
        for (int32_t s = group.m_sourceCount; s < YModulationGroup::kSources; ++s)
            group.m_sources[s].Reset();
    }
}

void YSourceModulation::StoreGroup(const YStoreContext& context, YModulationGroup& group)
{
    StoreCount(context, group.m_sourceCount);
    StoreBool(context, Key("UpAndDown"), group.m_upAndDown, false);
    for (int32_t s = 0; s < group.m_sourceCount; ++s)
        StoreEntry(context, group, s);
    if (!context.IsSaving())
        for (int32_t s = group.m_sourceCount; s < YModulationGroup::kSources; ++s)
            group.m_sources[s].Reset();
}

void YSourceModulation::StoreEntry(const YStoreContext& context, YModulationGroup& group, int32_t s)
{
    YXMLNode& node = *context.m_node;
    YModulationSource& entry = group.m_sources[s];
    const bool saving = context.IsSaving();

    const YHashedName sourceKey(Numbered("src", s));
    if (saving)
        node.SetAttribute(sourceKey, YVariant(m_registry.GetName(entry.m_sourceIndex)));
    else
    {
        // An absent attribute reads as "Env 1" and an unknown name ends as index 0, so a loaded
        // entry never holds -1, which would silence the whole modulation in GetValue.
        const YString name = node.HasAttribute(sourceKey) ? node.GetAttribute().GetString()
                                                          : YString::FromLiteral("Env 1");
        const int32_t found = m_registry.FindSource(name.Ref());
        entry.m_sourceIndex = found < 1 ? 0 : found;
    }

    YCriticalSection& lock = entry.GetLock();
    // Saving only reads the curve and takes the lock shared; loading creates, fills or deletes it
    // and takes the lock exclusively. The mode is kept so that Unlock gets the same one on both
    // ways out.
    const int32_t mode = saving ? YLock::kShared : YLock::kExclusive;
    if (!lock.Lock(true, mode))
        throw YException(YString(), YString::FromLiteral("Could not acquire lock."), 0);
    try
    {
        const YString curveName = Numbered("Transformation", s);
        const YHashedName enabledKey = Key("Enabled");
        if (saving)
        {
            if (entry.GetTransformation() != nullptr)
            {
                YXMLNode* child = node.GetOrAddSubItem(curveName);
                if (entry.m_transformationEnabled)
                    node.SetAttribute(enabledKey, YVariant(static_cast<int8_t>(1)));
                entry.GetTransformation()->Store(context.Nested(child), true);
            }
        }
        else if (YXMLNode* child = node.FindSubItem(curveName.Ref()); child != nullptr)
        {
            entry.m_transformationEnabled = node.HasAttribute(enabledKey) && node.GetAttribute().GetBool();
            entry.EnsureTransformation();
            entry.GetTransformation()->Store(YStoreContext{static_cast<uint8_t>(0), child}, true);
            entry.ReserveTransformation();
        }
        else
        {
            entry.m_transformationEnabled = false;
            entry.DeleteTransformation();
        }
    }
    catch (...)
    {
        // A lock left held after a throw would make the audio thread's Transform repeat its last
        // value from then on, as it does not wait for the lock.
        lock.Unlock(mode);
        throw;
    }
    lock.Unlock(mode);

    entry.Amount().StoreValue(context, YHashedName(Numbered("x", s)), 1.0);
    StoreChoice(context, YHashedName(Numbered("op", s)), entry.m_operation, kOperationNames, kOperations);
    StoreBool(context, YHashedName(Numbered("invert", s)), entry.m_invert, false);
}

void YSourceModulation::StoreOutputTransformation(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    // The switch has been stored or loaded just before and decides here in both directions. A
    // switched-off curve is not written, and a load with the switch off puts the curve back to its
    // initial shape.
    if (m_outputTransformationEnabled)
    {
        YXMLNode* child = node.GetOrAddSubItem(YString::FromLiteral("Transformation"));
        m_outputTransformation.Store(context.Nested(child), true);
        if (m_outputTransformation.PointCount() == 0)
            m_outputTransformation.Reset(0.0, 1.0);
        if (!context.IsSaving())
        {
            // TransformOutput uses the prepared curve under m_lock, so its room may change only
            // while that lock is held.
            YScopedLock hold(m_lock);
            m_preparedOutput.ReserveFor(m_outputTransformation.PointCount());
        }
        return;
    }
    if (context.IsSaving())
        return;
    m_outputTransformation.DeleteAllPoints();
    m_outputTransformation.BumpVersion();
    m_outputTransformation.Reset(0.0, 1.0);
}
