/*
 * Maps host, link and editor values onto the points of one envelope, and turns points back into
 * normalised numbers and percent texts. Each YGeneratorPointParameter forwards to the group with
 * its own index, which the group splits into a point and a component. Host writes only try the
 * envelope's lock: a value that finds it busy is parked in m_waiting until the next host write
 * that gets the lock, or the envelope's change event. Live points and the point cache are both
 * written by ApplyNormalized, which reaches either list through the accessor it is given.
 */
#include "plugin/generators/YGeneratorParameter.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "foundation/format/YFormatter.h"
#include "foundation/format/YValueTexts.h"
#include "generators/generator/YSignalGenerator.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/config/YConfigurationFiles.h"
#include "plugin/generators/detail/YGeneratorPointParameter.h"

#include <algorithm>

namespace
{

// Neighbouring points stay this far apart when a point moves along x.
constexpr double kPointGap = 1e-10;

double Clamp01(double v) noexcept
{
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

YGeneratorParameter::YGeneratorParameter() = default;

YGeneratorParameter::~YGeneratorParameter()
{
    DeleteProxies();
}

void YGeneratorParameter::Initialize(YAudioPluginBase* plugin, YEnvelope* envelope, const YString& name, bool publish)
{
    m_plugin = plugin;
    m_envelope = envelope;
    m_name = name;
    // Initialize may run again on a bound group, for instance to rename it, so the flag keeps the
    // listener from being added a second time.
    if (!m_listening && envelope != nullptr)
    {
        envelope->OnChange.AddListener(this, &YGeneratorParameter::OnEnvelopeChanged);
        m_listening = true;
    }
    // Once asked for, publishing stays on: a later call with publish false does not withdraw it.
    m_published = m_published || publish;
    Rebuild();
}

bool YGeneratorParameter::Rebuild()
{
    const uint8_t acm = YConfigurationFiles::GetACM();
    // An ACM value that still reads kNotLoaded counts as off, so only a loaded, non-zero switch
    // creates proxies for an envelope that is not assignable.
    const bool wanted =
        m_envelope != nullptr && (m_envelope->m_assignable || (acm != 0 && acm != YConfigurationFiles::kNotLoaded));
    if (wanted)
    {
        // Existing proxies are kept, so pointers handed out earlier stay valid. Changes to
        // m_version, m_maxPoints or the automatable settings therefore take effect only when the
        // bank is next created.
        if (m_proxies.IsEmpty())
        {
            const int32_t count = kComponentCount * m_maxPoints;
            // With 5 automatable points, indices 0 to 19 qualify; index 20, the X of the sixth
            // point, does not.
            const int32_t automatableCount = kComponentCount * m_automatablePoints;
            m_proxies.SetCapacity(count);
            for (int32_t i = 0; i < count; ++i)
                m_proxies.Add(new YGeneratorPointParameter(*this, i, m_version, m_automatable && i < automatableCount));
            // One slot per proxy, so a proxy's own index is also its slot in m_waiting.
            m_waiting.Resize(count);
        }
        return true;
    }
    if (m_proxies.IsEmpty())
        return false;
    DeleteProxies();
    return true;
}

void YGeneratorParameter::DeleteProxies() noexcept
{
    // Values still waiting for the lock are dropped together with the proxies they were sent to.
    m_waiting.Clear();
    m_proxies.Clear(false, true);
}

YParameter& YGeneratorParameter::Proxy(int32_t i) noexcept
{
    return *m_proxies[i];
}

void YGeneratorParameter::Publish(YAudioPluginBase& plugin)
{
    if (m_envelope == nullptr || m_proxies.IsEmpty())
        return;
    {
        // The cache is filled before any proxy reaches the plug-in, because a proxy reports its
        // value from the cached points.
        YScopedLock guard(m_envelope->GetLock());
        m_envelope->SetPointCacheActive(true);
        m_envelope->RefreshPointCache();
        m_envelope->BumpVersion();
    }
    for (YParameter* proxy : m_proxies)
        plugin.AddParameter(proxy, m_name);
}

bool YGeneratorParameter::IsAnyLinked(YAudioPlugin& plugin)
{
    // Proxies that exist only through the ACM switch do not count as linked here.
    if (m_envelope == nullptr || !m_envelope->m_assignable)
        return false;
    for (YParameter* proxy : m_proxies)
        if (plugin.IsParameterLinked(proxy))
            return true;
    return false;
}

template <typename PointAt>
void YGeneratorParameter::ApplyNormalized(const YEnvelope& envelope, PointAt pointAt, int32_t count, int32_t a,
                                          double v) noexcept
{
    // The caller holds the envelope's lock, has checked that the point lies below count, and
    // passes v already clamped to 0..1.
    const int32_t p = a / kComponentCount;
    YEnvelopePoint& point = pointAt(p);
    if ((point.flags & YEnvelopePoint::kLocked) != 0)
        return;
    switch (a % kComponentCount)
    {
    case kComponentX:
        if ((point.flags & YEnvelopePoint::kFixedX) == 0)
        {
            // The range position is held between the neighbours so that the points keep their
            // order. In a range of 0..1 with the previous point at 0.6, v = 0.5 first gives 0.5
            // and is then raised to just above 0.6. The first and last points have a neighbour on
            // one side only.
            double x = envelope.MinX() + (envelope.MaxX() - envelope.MinX()) * v;
            if (p > 0)
                x = std::max(x, pointAt(p - 1).x + kPointGap);
            if (p + 1 < count)
                x = std::min(x, pointAt(p + 1).x - kPointGap);
            point.x = x;
        }
        break;
    case kComponentY:
        if ((point.flags & YEnvelopePoint::kFixedY) == 0)
            point.y = envelope.MinY() + (envelope.MaxY() - envelope.MinY()) * v;
        break;
    case kComponentCurvature:
        // Maps 0..1 onto -1..1, so 0.25 becomes -0.5; ReadNormalized turns -0.5 back into 0.25.
        point.c = 2.0 * v - 1.0;
        break;
    default:
        // One proxy drives both smoothness values, and reading returns the first of them.
        point.SmoothX1 = v;
        point.SmoothX2 = v;
        break;
    }
}

double YGeneratorParameter::ReadNormalized(const YEnvelope& envelope, const YEnvelopePoint& point,
                                           int32_t component) noexcept
{
    switch (component)
    {
    case kComponentX:
    {
        // A range of zero width reads as 0 instead of dividing by zero, and a point outside the
        // range reads as the nearer end.
        const double span = envelope.MaxX() - envelope.MinX();
        return span != 0.0 ? Clamp01((point.x - envelope.MinX()) / span) : 0.0;
    }
    case kComponentY:
    {
        const double span = envelope.MaxY() - envelope.MinY();
        return span != 0.0 ? Clamp01((point.y - envelope.MinY()) / span) : 0.0;
    }
    case kComponentCurvature:
        return point.c * 0.5 + 0.5;
    default:
        return point.SmoothX1;
    }
}

bool YGeneratorParameter::SetNormalizedCached(int32_t a, double v)
{
    const bool applied = ApplyCached(a, v);
    RequestOwnerRender();
    return applied;
}

bool YGeneratorParameter::ApplyCached(int32_t a, double v) noexcept
{
    // True means that nothing is left to do, so false is kept for a busy lock. Rebuild creates
    // proxies only with an envelope bound, which is why a non-empty bank allows m_envelope to be
    // used below without a null test.
    if (m_proxies.IsEmpty() || a < 0)
        return true;
    YEnvelope& envelope = *m_envelope;
    const YTryLock guard(envelope.GetLock());
    if (!guard.Held())
        return false;
    // Points past the cache size have no cached copy, so a value for one of them is ignored here.
    const int32_t count = std::min(envelope.PointCount(), static_cast<int32_t>(YEnvelope::kPointCacheSize));
    if (a / kComponentCount >= count)
        return true;
    ApplyNormalized(envelope, [&](int32_t i) -> YEnvelopePoint& { return envelope.CachedPoint(i); }, count, a,
                    Clamp01(v));
    envelope.BumpVersion();
    return true;
}

void YGeneratorParameter::RequestOwnerRender() noexcept
{
    if (m_owner == nullptr)
        return;
    m_owner->MarkChanged(false);
    m_owner->NotifyGUI();
}

int32_t YGeneratorParameter::SetNormalized(int32_t a, double v)
{
    if (m_proxies.IsEmpty() || a < 0)
        return 0;
    YEnvelope& envelope = *m_envelope;
    {
        YScopedLock guard(envelope.GetLock());
        const int32_t count = envelope.PointCount();
        if (a / kComponentCount >= count)
            return 0;
        ApplyNormalized(envelope, [&](int32_t i) -> YEnvelopePoint& { return envelope.Point(i); }, count, a,
                        Clamp01(v));
        // The refresh copies live points over the cache. With the flag set it is skipped, so
        // values that processing reads from the cache are not replaced by this edit.
        if ((envelope.Flags() & YEnvelope::kParameterEditsToCache) == 0)
        {
            envelope.RefreshPointCache();
            envelope.BumpVersion();
        }
    }
    // The lock's scope has ended by now, so the event is posted without this function holding the
    // envelope's lock.
    YEnvelopeEventArgs args;
    args.envelope = &envelope;
    envelope.OnPointParameterChange.PostEvent(args);
    return 1;
}

bool YGeneratorParameter::SetFromHost(int32_t a, double v)
{
    const bool applied = ApplyFromHost(a, v);
    RequestOwnerRender();
    return applied;
}

bool YGeneratorParameter::ApplyFromHost(int32_t a, double v) noexcept
{
    if (m_proxies.IsEmpty() || a < 0)
        return true;
    // Blocks and hosts never wait for an editor that holds the points: the value waits here.
    const YTryLock guard(m_envelope->GetLock());
    if (!guard.Held())
    {
        m_waiting.Post(a, v);
        return false;
    }
    // Parked values go first so that an older one cannot overwrite the new one. If 0.2 waits for
    // this proxy and 0.7 arrives, 0.2 is applied and then replaced by 0.7.
    ApplyWaitingValues();
    ApplyHostValue(a, v);
    return true;
}

void YGeneratorParameter::ApplyWaitingValues() noexcept
{
    m_waiting.TakeAll([&](int32_t a, double v) { ApplyHostValue(a, v); });
}

void YGeneratorParameter::ApplyHostValue(int32_t a, double v) noexcept
{
    YEnvelope& envelope = *m_envelope;
    // The count is read anew for each value, because points may have been removed while it waited;
    // a value whose point is gone is dropped.
    const int32_t count = envelope.PointCount();
    if (a / kComponentCount >= count)
        return;
    v = Clamp01(v);
    ApplyNormalized(envelope, [&](int32_t i) -> YEnvelopePoint& { return envelope.Point(i); }, count, a, v);
    // The cache is written as a list of its own, with its own neighbours and flags. A point beyond
    // the cache size moves only in the live list.
    const int32_t cached = std::min(count, static_cast<int32_t>(YEnvelope::kPointCacheSize));
    if (a / kComponentCount < cached)
        ApplyNormalized(envelope, [&](int32_t i) -> YEnvelopePoint& { return envelope.CachedPoint(i); }, cached, a,
                        v);
    envelope.BumpVersion();
}

double YGeneratorParameter::GetNormalizedCached(int32_t a) const
{
    if (m_proxies.IsEmpty() || a < 0)
        return 0.0;
    const int32_t p = a / kComponentCount;
    if (p >= std::min(m_envelope->PointCount(), static_cast<int32_t>(YEnvelope::kPointCacheSize)))
        return 0.0;
    return ReadNormalized(*m_envelope, m_envelope->CachedPoint(p), a % kComponentCount);
}

double YGeneratorParameter::GetNormalized(int32_t a) const
{
    if (m_proxies.IsEmpty() || a < 0)
        return 0.0;
    YScopedLock guard(m_envelope->GetLock());
    const int32_t p = a / kComponentCount;
    if (p >= m_envelope->PointCount())
        return 0.0;
    return ReadNormalized(*m_envelope, m_envelope->Point(p), a % kComponentCount);
}

void YGeneratorParameter::RefreshCache()
{
    if (m_envelope != nullptr)
        m_envelope->RefreshPointCache();
}

YString YGeneratorParameter::GetParameterName(int32_t a) const
{
    if (m_proxies.IsEmpty() || a < 0)
        return YString();
    static const char* const kNames[kComponentCount] = {"Point {0} X", "Point {0} Y", "Point {0} curvature",
                                                        "Point {0} smoothness"};
    // Index 6 is component 2 of the second point and gives "Point 2 curvature".
    const YString format(kNames[a % kComponentCount]);
    return YFormatter(format.Ref()).ArgInt(a / kComponentCount + 1).GetResult();
}

YString YGeneratorParameter::GetDisplayText(int32_t a) const
{
    if (m_proxies.IsEmpty() || a < 0)
        return YString();
    YScopedLock guard(m_envelope->GetLock());
    const int32_t p = a / kComponentCount;
    if (p >= m_envelope->PointCount())
        return YString();
    const YEnvelopePoint& point = m_envelope->Point(p);
    switch (a % kComponentCount)
    {
    case kComponentCurvature:
        return FormatPercent(point.c);
    case kComponentSmoothness:
        return FormatPercent(point.SmoothX1);
    default:
        return FormatPercent(ReadNormalized(*m_envelope, point, a % kComponentCount));
    }
}

YString YGeneratorParameter::GetTextForValue(int32_t a, double v) const
{
    // Uses the same scale as GetDisplayText: for curvature, v = 0.25 is shown as the percentage of
    // -0.5.
    return FormatPercent(a % kComponentCount == kComponentCurvature ? 2.0 * v - 1.0 : v);
}

double YGeneratorParameter::ParseText(int32_t a, const YString& text, bool* ok) const
{
    const double n = text.ToDouble();
    // Not-a-number ("nan") names no value.
    if (ok != nullptr)
        *ok = !text.IsEmpty() && !std::isnan(n);
    if (std::isnan(n))
        return 0.0;
    // Undoes the percent scales: a curvature of -50 gives -50 / 200 + 0.5 = 0.25, and 25 for
    // another component also gives 0.25. The result is not clamped here; the setters do that.
    return a % kComponentCount == kComponentCurvature ? n / 200.0 + 0.5 : n / 100.0;
}

void YGeneratorParameter::OnEnvelopeChanged(YEnvelopeEventArgs&)
{
    YEnvelope& envelope = *m_envelope;
    if (!m_proxies.IsEmpty())
    {
        // Host and link values that met the editor's lock while blocks ran take their points now.
        if (m_waiting.IsPending())
        {
            {
                // The lock is held only while the points move and is released before the owner and
                // the proxies are notified.
                YScopedLock guard(envelope.GetLock());
                ApplyWaitingValues();
            }
            RequestOwnerRender();
        }
        // The editor moved the points: the host hears the new values of every published point.
        const int32_t points = std::min(m_maxPoints, envelope.PointCount());
        // The extra test against the proxy count keeps the loop inside the bank, since m_maxPoints
        // is public and can change after the proxies were created.
        for (int32_t i = 0; i < kComponentCount * points && i < m_proxies.Count(); ++i)
            m_proxies[i]->ApplyChange(true, true, true);
        if ((envelope.Flags() & YEnvelope::kParameterEditsToCache) != 0)
            return;
    }
    // Reached without proxies, or when parameter edits are not kept in the cache; in both cases
    // the cache simply follows the live points.
    YScopedLock guard(envelope.GetLock());
    envelope.RefreshPointCache();
    envelope.BumpVersion();
}

YGeneratorPointParameter::YGeneratorPointParameter(YGeneratorParameter& group, int32_t index, int32_t version,
                                                   bool automatable)
    : m_group(group), m_index(index)
{
    SetNumber(version);
    SetFlag(kHostVisible, automatable);
    SetFlag(kImmediate, true);
    // The envelope's own stored form keeps the points, so the proxy stays out of stored data and
    // presets.
    SetFlag(kStored | kInPresets | kMarksOwner, false);
}

bool YGeneratorPointParameter::SetNormalized(double normalized)
{
    // The result is not passed on: a value that met a busy lock is parked in the group, so it
    // still counts as accepted.
    m_group.SetFromHost(m_index, normalized);
    return true;
}

double YGeneratorPointParameter::GetNormalized() const
{
    // Reads the cache without locking, so a value still parked in the group does not show here
    // yet.
    return m_group.GetNormalizedCached(m_index);
}

double YGeneratorPointParameter::GetDefaultNormalized() const
{
    // A point has no fixed default, so its present value serves as one.
    return GetNormalized();
}

YString YGeneratorPointParameter::GetName(bool) const
{
    return m_group.GetParameterName(m_index);
}

YString YGeneratorPointParameter::GetDisplayText() const
{
    return m_group.GetDisplayText(m_index);
}

YString YGeneratorPointParameter::FormatNormalized(double normalized) const
{
    return m_group.GetTextForValue(m_index, normalized);
}

double YGeneratorPointParameter::ParseNormalized(const YString& text) const
{
    return m_group.ParseText(m_index, text, nullptr);
}
