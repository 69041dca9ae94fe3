#pragma once

#include "foundation/containers/YPointerArray.h"
#include "foundation/text/YString.h"
#include "generators/envelopes/YEnvelope.h"
#include "plugin/automation/YLatestValueSlots.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>

class YAudioPlugin;
class YAudioPluginBase;
class YParameter;
class YSignalGenerator;

/// Makes the control points of one envelope automatable: a fixed bank of proxy host parameters,
/// four per possible point (X, Y, curvature, smoothness), whose normalised values map onto the
/// points and back. Proxy a addresses point a / 4 and component a % 4.
///
/// The group is embedded in its owner (an effect module, the signal generator's parameter block).
/// The proxies exist while the envelope is assignable; they carry no stored value of their own: the
/// envelope's own stored form keeps the points. Host values move the envelope's point cache, which
/// the processing curves read, and the live points, which are stored and shown.
class YGeneratorParameter : public YEventListener
{
public:
    /// Components per point, in proxy order.
    static constexpr int32_t kComponentX = 0;
    static constexpr int32_t kComponentY = 1;
    static constexpr int32_t kComponentCurvature = 2;
    static constexpr int32_t kComponentSmoothness = 3;
    static constexpr int32_t kComponentCount = 4;

    YGeneratorParameter();
    /// Deletes the proxies.
    ~YGeneratorParameter() override;
    YGeneratorParameter(const YGeneratorParameter&) = delete;
    YGeneratorParameter& operator=(const YGeneratorParameter&) = delete;

    /// Binds the group to the plug-in, the envelope and the group name, listens to the envelope's
    /// change event and ends with Rebuild. With publish, the owner's host list takes the group's
    /// proxies (IsPublished). Set the version number and the automatable flag before. Main thread.
    void Initialize(YAudioPluginBase* plugin, YEnvelope* envelope, const YString& name, bool publish);

    /// Creates the proxies while the envelope is assignable or the plug-in configuration's "ACM"
    /// switch is on (none yet), or deletes them otherwise; true when proxies exist or were just removed. Main thread; allocates.
    bool Rebuild();

    /// Marks the envelope's points as published (its processing curves read the point cache from
    /// now on) and appends every proxy to the plug-in's host list under the group name.
    virtual void Publish(YAudioPluginBase& plugin);

    /// False while the envelope is not assignable; else true as soon as a macro control, modulator,
    /// lock link or controller of the plug-in targets one of the proxies, in proxy order.
    bool IsAnyLinked(YAudioPlugin& plugin);

    /// Whether Initialize asked for the proxies to enter the host list.
    bool IsPublished() const noexcept { return m_published; }

    /// Audio-thread side: v applied to the cached copy of point a / 4 (when it exists) and the
    /// change counter moved on, when the envelope's lock could be taken at once. False when another
    /// thread holds it: the cache keeps its previous values for the block. With an owner generator
    /// it is asked to render again in every case. Never allocates, never waits.
    virtual bool SetNormalizedCached(int32_t a, double v);
    /// Editing side: under the envelope's lock, v applied to the live point; unless point
    /// parameter edits stay off the cache, the cache is refreshed and the counter moved on; then the
    /// envelope's point-parameter event is posted. 1 when the point existed, else 0.
    virtual int32_t SetNormalized(int32_t a, double v);
    /// A host or link value: the cached copy (what processing reads) and the live point (what the
    /// stored form and the editors see) both take v; the change counter moves on. The envelope's
    /// lock is only tried: while another thread (an editor) holds it nothing moves (false) and the
    /// value waits in the group; the next call that takes the lock, or the envelope's next change
    /// event, applies it first. With an owner generator it is asked to render again in every case.
    /// Any thread; never allocates, never waits.
    bool SetFromHost(int32_t a, double v);
    /// Normalised value of the cached point, without a lock; 0 for a missing point.
    double GetNormalizedCached(int32_t a) const;
    /// Normalised value of the live point under the envelope's lock; 0 for a missing point.
    double GetNormalized(int32_t a) const;
    /// Copies the first 32 points into the envelope's cache.
    void RefreshCache();

    /// "Point {0} X", "Point {0} Y", "Point {0} curvature" or "Point {0} smoothness", {0} = a / 4 + 1;
    /// empty without proxies.
    YString GetParameterName(int32_t a) const;
    /// The live value as a percent (X and Y normalised, curvature and smoothness raw); empty for a
    /// missing point.
    YString GetDisplayText(int32_t a) const;
    /// The percent text of a normalised value (curvature 2v - 1).
    YString GetTextForValue(int32_t a, double v) const;
    /// The normalised value of a typed percent; ok (may be null) tells whether the text was a number.
    double ParseText(int32_t a, const YString& text, bool* ok) const;

    int32_t ProxyCount() const noexcept { return m_proxies.Count(); }
    YParameter& Proxy(int32_t i) noexcept;
    YEnvelope* GetEnvelope() const noexcept { return m_envelope; }
    const YString& GetName() const noexcept { return m_name; }

    /// Copied into every proxy; 90000 for the signal generator's groups.
    int32_t m_version = 0;
    /// The proxies of the first m_automatablePoints points are host-automatable.
    bool m_automatable = false;
    int32_t m_maxPoints = YEnvelope::kPointCacheSize;
    int32_t m_automatablePoints = 5;
    /// The generator whose curve the envelope is, or null (an effect module's curve): moved points
    /// ask it to render its table again, which its modulator does at the next block. Set before
    /// Initialize.
    YSignalGenerator* m_owner = nullptr;

private:
    void OnEnvelopeChanged(YEnvelopeEventArgs&);
    // The owner generator's render request and its GUI notice. Never allocates, never waits.
    void RequestOwnerRender() noexcept;
    // SetNormalizedCached's and SetFromHost's moves of the points.
    bool ApplyCached(int32_t a, double v) noexcept;
    bool ApplyFromHost(int32_t a, double v) noexcept;
    // SetFromHost's moves, under the envelope's lock.
    void ApplyHostValue(int32_t a, double v) noexcept;
    // The values that waited for the lock, in proxy order. Under the envelope's lock.
    void ApplyWaitingValues() noexcept;
    // v onto point p's component of the given point list (the live points or the cache).
    template <typename PointAt> static void ApplyNormalized(const YEnvelope& envelope, PointAt pointAt, int32_t count,
                                                            int32_t a, double v) noexcept;
    static double ReadNormalized(const YEnvelope& envelope, const YEnvelopePoint& point, int32_t component) noexcept;
    void DeleteProxies() noexcept;

    YAudioPluginBase* m_plugin = nullptr;
    YEnvelope* m_envelope = nullptr;
    YPointerArray<YParameter> m_proxies;
    // Per proxy, the latest value that found the envelope's lock busy (sized with the proxies).
    YLatestValueSlots m_waiting;
    YString m_name;
    bool m_published = false;
    bool m_listening = false;
};
