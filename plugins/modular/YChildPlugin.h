#pragma once

#include "parameters/base/YParameterEventArgs.h"
#include "parameters/classes/YMeterParameter.h"
#include "parameters/classes/YMeterUpdates.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterSwitch.h"
#include "plugin/YPluginEventArgs.h"
#include "plugins/modular/YModuleTypeEntry.h"
#include "runtime/events/YEventListener.h"

#include <memory>

class YAudioPlugin;
class YAudioPluginWithFX;
struct YStoreContext;

/// The holder of one child plug-in of a plug-in with children: it owns the child, carries its
/// names, its on/off switch and the six meters that publish the child's levels, and answers what
/// the child list asks of every child. The modular plug-in's processors derive from it.
class YChildPlugin : public YEventListener
{
public:
    /// Builds the six meters (not yet named); the derived class then calls CreatePlugin.
    YChildPlugin();
    /// Releases the child plug-in while every member still exists, destroys the members (the
    /// meters, the switch, the names) and deletes the child last.
    ~YChildPlugin() override;
    YChildPlugin(const YChildPlugin&) = delete;
    YChildPlugin& operator=(const YChildPlugin&) = delete;

    /// Creates the child with the factory from the owner's creation record (deleting a previous
    /// child), attaches it below the owner, appends the holder to the owner's child list when
    /// asked, names the meters (unless the owner runs nested) and listens to the child's change
    /// event. A failing factory or initialisation passes its exception on.
    void CreatePlugin(YAudioPluginWithFX& owner, const YString& typeName, const YString& fullName,
                      const YString& name, YModuleTypeEntry::Factory factory, bool addToChildList);

    /// Copies the owner's processing set-up into the child and sets the child up.
    virtual void SetupPlugin();
    /// With the owner's meters switched on and target not running nested: the meters become host
    /// parameters of target under the prefix: in, in dB, out, out dB, then gain reduction and
    /// level detector when the child reports them.
    virtual void RegisterParameters(YAudioPlugin& target, const YString& prefix);
    /// Whether the child takes part in processing: not while it runs nested in another plug-in.
    virtual bool IsActive();
    /// The largest magnitude over a block's channels, absent channels skipped (0 for none, or for
    /// no frames); a stereo pair in one kernel call. Audio thread; never allocates.
    static float LargestMagnitude(float* const* table, int32_t frames, int32_t channels) noexcept;
    /// The child's settings changed by themselves (its change event): the holder counts as
    /// renamed and the owner's editor is told.
    virtual void OnPluginChanged();
    /// The tail of a holder's stored form in its element: "Renamed", then the child's complete
    /// settings in the child element "PluginSettings", which is not left behind empty. True when
    /// the element was kept. Main thread.
    bool StorePluginSettings(const YStoreContext& context);

    YAudioPluginWithFX* m_owner = nullptr;
    std::unique_ptr<YAudioPlugin> m_plugin;
    YString m_typeName;
    YString m_fullName;
    YString m_name;
    uint8_t m_renamed = 0;
    /// Set up aside for the configuration in force (a chain loaded aside): the set-ups of the pass
    /// that brings it in leave the child as it is while it holds that configuration; the pass's
    /// resend of the values clears it.
    bool m_keepSetup = false;
    YParameterSwitch m_enabled;
    YMeterParameter m_meterIn;
    YMeterParameter m_meterOut;
    YMeterParameter m_meterLevelDetector;
    YMeterParameter m_meterInDB;
    YMeterParameter m_meterOutDB;
    YMeterParameter m_meterGainReduction;
    /// The child's meter ballistics per frame at its processing rate, taken at set-up: the decay
    /// factor exp(-1 / rate) and the decibel fall 40 / rate.
    YMeterDecay m_meterDecay;
    double m_meterFall = 0.0;
    /// The peaks and gains the six meters gathered since they last moved: in, out, reduction and
    /// detector level (the decibel meters move with their linear ones).
    YMeterGather m_gatherIn;
    YMeterGather m_gatherOut;
    YMeterGather m_gatherReduction;
    YMeterGather m_gatherLevel;
    /// Which sides' meters (in, in dB; out, out dB) something besides the editor reads: a link
    /// that reaches one (a meter macro control), or the host's list. While no editor is open the
    /// sides nobody reads are not gathered. Bits kInputMetersRead and kOutputMetersRead; set from
    /// any thread, never cleared.
    std::atomic<uint8_t> m_metersRead{0};
    static constexpr uint8_t kInputMetersRead = 0x01;
    static constexpr uint8_t kOutputMetersRead = 0x02;

private:
    void OnChildChanged(const YPluginEventArgs&) { OnPluginChanged(); }
};
