/*
 * Owns the sources, displays and listeners, hands them the channel count and sample rate, and
 * decides when they work. One gate (attached, not frozen, enabled, and visible or externally
 * consumed) is tested in ProcessUpdate and in both activity rules, so a change to it belongs in
 * all three. SetChannels ends in SetSampleRate, which derives the pixel scale and passes the shape
 * on. Store runs the same sequence for saving and loading, and hands each display and listener an
 * element of its own.
 */
#include "modulation/timegraph/YTimeGraph.h"

#include "foundation/core/YScopedLock.h"
#include "parameters/values/YBoundControl.h"
#include "modulation/detail/YSectionStore.h"
#include "modulation/timegraph/YTimeGraphDisplay.h"
#include "modulation/timegraph/YTimeGraphListener.h"
#include "modulation/timegraph/YTimeGraphSource.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// The element name of a display or listener: name followed by suffix, keeping only ASCII letters
// and digits.
YString ElementName(const YString& name, char16_t suffix)
{
    // A name "Gain 1" with suffix M gives "Gain1M". Names that differ only in dropped characters,
    // such as "A-B" and "AB", end up with the same element name.
    std::u16string units;
    for (int32_t i = 0; i < name.Length(); ++i)
    {
        const char16_t ch = name[i];
        if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9'))
            units.push_back(ch);
    }
    units.push_back(suffix);
    return YString(std::u16string_view(units));
}

// Saving, or loading when the child exists: the participant stores itself in its child, which is
// deleted again when it ends up empty. Returns whether a child was there (or written).
template <typename Participant> bool StoreParticipant(const YStoreContext& context, const YString& name, Participant& p)
{
    YXMLNode& node = *context.m_node;
    // Checked before GetOrAddSubItem, which would otherwise create the missing child during a load
    // and hide its absence from the caller.
    if (!context.IsSaving() && node.FindSubItem(name) == nullptr)
        return false;
    YXMLNode* child = node.GetOrAddSubItem(name);
    p.Store(context.Nested(child));
    // This runs after a load as well, so an empty child is removed from the loaded tree too, yet
    // still counts as found.
    if (child->GetAttributeCount() == 0 && child->GetChildCount() == 0)
        child->Delete();
    return true;
}

} // namespace

YTimeGraph::YTimeGraph() = default;
YTimeGraph::~YTimeGraph() = default;

void YTimeGraph::Adopt(std::unique_ptr<YTimeGraphSource> source)
{
    source->m_owner = this;
    m_sources.push_back(std::move(source));
}

void YTimeGraph::Adopt(std::unique_ptr<YTimeGraphDisplay> display)
{
    display->m_owner = this;
    m_displays.push_back(std::move(display));
    // The shape goes out even before the first SetChannels, when it is still 0 channels at rate
    // 0.0, so a display must accept that.
    m_displays.back()->SetShape(m_shownChannels, m_sampleRate);
}

void YTimeGraph::Adopt(std::unique_ptr<YTimeGraphListener> listener)
{
    listener->m_owner = this;
    m_listeners.push_back(std::move(listener));
    m_listeners.back()->SetShape(m_shownChannels, m_sampleRate);
}

void YTimeGraph::SetChannels(int32_t channels, double sampleRate)
{
    // Keeps the window of shown channels inside the count. With 10 channels, a maximum of 8 and
    // first channel 5, the result is 2; with 4 channels the inner value is -4 and the outer max
    // makes it 0.
    m_firstChannel = std::max(0, std::min(m_firstChannel, channels - m_maxChannels));
    m_shownChannels = std::min(channels, m_maxChannels);
    SetSampleRate(sampleRate);
}

void YTimeGraph::SetSampleRate(double sampleRate)
{
    m_sampleRate = sampleRate;
    // At 0.005 seconds per pixel, 48000 Hz gives 240 samples and 44100 Hz gives 220.5, which the
    // default rounding mode takes to 220.
    const double samples = std::nearbyint(m_secondsPerPixel * sampleRate);
    m_samplesPerPixel = samples < 2.0 ? 1 : static_cast<int32_t>(samples);
    // Below 1 Hz the rate is stored but the participants keep their previous shape; ProcessUpdate
    // uses the same limit to stay idle.
    if (sampleRate >= 1.0)
    {
        for (const auto& source : m_sources)
            source->SetShape(m_shownChannels, m_sampleRate);
        for (const auto& display : m_displays)
            display->SetShape(m_shownChannels, m_sampleRate);
        for (const auto& listener : m_listeners)
            listener->SetShape(m_shownChannels, m_sampleRate);
    }
    InvalidateControls();
}

void YTimeGraph::Reset()
{
    {
        // The inner block ends the lock before the repaint, so the controls are not called while
        // it is held.
        const YScopedLock guard(m_lock);
        for (const auto& source : m_sources)
            source->Reset();
        for (const auto& display : m_displays)
            display->Reset();
    }
    InvalidateControls();
}

void YTimeGraph::ProcessUpdate()
{
    if (m_sampleRate < 1.0)
        return;
    // Refreshed ahead of the gate because the gate and the activity rules read m_visible. Without
    // a host control the flag keeps whatever value it was given.
    if (m_hostControl != nullptr)
        m_visible = m_hostControl->GetWidth() > 0 && m_hostControl->GetHeight() > 0 && m_hostControl->IsVisible();
    if (!m_attached || m_frozen || !m_enabled || !(m_visible || m_externalConsumer))
        return;
    // With a host control the mode picks exactly one group, listeners or displays; without one,
    // both groups update.
    if (m_hostControl == nullptr || *m_mode)
        for (const auto& listener : m_listeners)
            listener->Update();
    if (m_hostControl == nullptr || !*m_mode)
        for (const auto& display : m_displays)
            display->Update();
    InvalidateControls();
}

bool YTimeGraph::IsSourceActive(const YTimeGraphParticipant& participant) const noexcept
{
    // The participant's m_enabled plays no part here; only the static rule reads it.
    return m_attached && !m_frozen && m_enabled && (m_visible || m_externalConsumer) &&
           !(*m_mode && m_hostControl != nullptr) && participant.m_active;
}

bool YTimeGraph::IsSourceActiveStatic(const YTimeGraphParticipant& participant) const noexcept
{
    if (!m_attached || m_frozen || !m_enabled || !(m_visible || m_externalConsumer))
        return false;
    // Lifts the mode test and the participant's own two flags, but not the gate above: a frozen or
    // disabled graph still answers false.
    if (m_processHiddenGraphs)
        return true;
    if (!*m_mode && m_hostControl != nullptr)
        return false;
    return participant.m_active && participant.m_enabled;
}

void YTimeGraph::Store(const YStoreContext& context)
{
    using namespace YSectionStore;
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    if (!m_attached)
    {
        // Settings of an owner that does not use the graph pass through unchanged.
        if (context.IsSaving())
        {
            // The copy brings in the saved element's content, so the name is taken first and put
            // back for the element to keep its place in the owner's tree.
            const YString name = node.GetName();
            node.CopyFrom(m_savedSettings);
            node.SetName(name);
        }
        else
        {
            m_savedSettings.CopyFrom(node);
            m_hasSavedSettings = true;
        }
        return;
    }
    StoreDouble(context, YXMLAttributeKey::FromLiteral("SecondsPerPixel"), m_secondsPerPixel, 0.005);
    // Without its option bit a setting is neither written nor read, so a load leaves the field as
    // it was.
    if (m_options & kPeriodDetection)
        StoreBool(context, YXMLAttributeKey::FromLiteral("DetectSecondsPerPixel"), m_detectSecondsPerPixel, false);
    if (m_options & kTempoSync)
        StoreInt(context, YXMLAttributeKey::FromLiteral("TempoSyncValue"), m_tempoSyncValue, 0);
    if (m_hostControl != nullptr && (m_storeOptions & kStoreMode))
        StoreBool(context, YXMLAttributeKey::FromLiteral("Mode"), *m_mode, false);
    StoreBool(context, YXMLAttributeKey::FromLiteral("Enabled"), m_enabled, true);
    if (m_timeGraphStaticStored)
        StoreBool(context, YXMLAttributeKey::FromLiteral("TimeGraphStatic"), m_timeGraphStatic, true);
    StoreBool(context, YXMLAttributeKey::FromLiteral("ProcessHiddenGraphs"), m_processHiddenGraphs, false);
    StoreGuides(context, m_guides, "Guide", 0, 1.0);
    for (const auto& display : m_displays)
        StoreParticipant(context, ElementName(display->m_name, u'M'), *display);
    // A listener without an element falls back to its defaults, whereas a display without one
    // keeps its current settings.
    for (const auto& listener : m_listeners)
        if (!StoreParticipant(context, ElementName(listener->m_boundName, u'T'), *listener))
            listener->RestoreDefaults();
}

void YTimeGraph::StoreGuides(const YStoreContext& context, double* guides, const char* key, int32_t first,
                             double defaultValue)
{
    YXMLNode& node = *context.m_node;
    for (int32_t i = 0; i < kGuideCount; ++i)
    {
        // Key "Guide" with first 0 gives "Guide0" for i = 0 and "Guide3" for i = 3.
        YString name(key);
        YString digits;
        digits.FromInteger(first + i, 10, 0, u' ');
        name.Append(digits);
        const YXMLAttributeKey attribute(name);
        if (context.IsSaving())
        {
            // A guide within 1e-10 of the default is left out, and the load's last branch restores
            // it as exactly the default. Both directions must therefore be called with the same
            // defaultValue.
            if (std::fabs(guides[i] - defaultValue) >= 1e-10)
                node.SetAttribute(attribute, YVariant(guides[i]));
            continue;
        }
        // GetAttribute takes no key below, so it depends on the HasAttribute call directly before
        // it; keep the two together.
        if (YXMLNode* child = node.FindSubItem(name))
            guides[i] = child->GetRequiredAttribute(YXMLAttributeKey::FromLiteral("value")).GetString().ToDouble();
        else if (node.HasAttribute(attribute))
            guides[i] = node.GetAttribute().GetString().ToDouble();
        else
            guides[i] = defaultValue;
    }
}

void YTimeGraph::InvalidateControls()
{
    if (m_graphControl != nullptr)
        m_graphControl->Repaint();
    if (m_secondGraphControl != nullptr)
        m_secondGraphControl->Repaint();
}
