#pragma once

#include "modulation/values/YModulationParameterKinds.h"
#include "parameters/classes/YParameterPercents.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>

class YADSR;
class YParameter;
struct YParameterEventArgs;
struct YADSREventArgs;

/// The host parameters of an ADSR envelope: the stage times, levels, shapes and the tremolo rate,
/// each bound to its setting of the envelope (its value to the stored setting, its applied copy to
/// the current one). A change flags the envelope for a new layout.
///
/// Flags bit 0 adds the tremolo group (fade-in, hold level, depth, rate); without it those settings
/// keep their values and their change events only ask for a new layout.
class YADSRParameters : public YEventListener
{
public:
    /// Flags bit 0: the full set with tremolo and hold level.
    static constexpr uint8_t kFullSet = 0x01;
    /// Flags bit 1: reserved placeholders (cleared while the block is hidden).
    static constexpr uint8_t kPlaceholders = 0x02;
    /// Parameters of the full set.
    static constexpr int32_t kFullCount = 14;
    /// Placeholders of a full set with Flags bit 1 ("Reserved 6" ... "Reserved 20").
    static constexpr int32_t kPlaceholderCount = 7;
    /// Room DefineParameters needs: the full set, its placeholders, or the single "Reserved".
    static constexpr int32_t kMaxCount = kFullCount + kPlaceholderCount;

    YADSRParameters();
    ~YADSRParameters() override;
    YADSRParameters(const YADSRParameters&) = delete;
    YADSRParameters& operator=(const YADSRParameters&) = delete;

    /// Binds the block to adsr: ranges, defaults (the settings' current values), names, the ordering
    /// key and the change handlers; Visible goes into every parameter's host visibility.
    void Initialize(YADSR& adsr, const YString& name);

    /// The host parameters in their order of registration; returns how many were written to out
    /// (room for kMaxCount): Delay, Attack, Hold, Decay, Release, (full set) Tremolo fade-in and
    /// "Reserved 6", Sustain, Smoothing, (full set) Hold level, Tremolo, "Reserved 11" and "Reserved
    /// 12", the three shapes, (full set) "Reserved 16", "Reserved 17", Tremolo rate, "Reserved 19" and
    /// "Reserved 20"; the placeholders only with Flags bit 1, and a block with bit 1 but not bit 0
    /// ends with the single "Reserved". The envelope is marked as having host parameters.
    int32_t DefineParameters(YParameter** out);

    /// Binds one real-valued parameter of the block: its range from the two limits (in either
    /// order), then as `BindStageParameterNoRange` with the value the setting holds now.
    void BindStageParameter(YParameterDouble& parameter, const char* name, const char* key, double first,
                            double second, double* value, double* hostCopy);
    /// Binds without a range: x (the setting's value when the binding is made) becomes the
    /// parameter's default, its value is the double at value and its host copy the one at hostCopy,
    /// then `NameStageParameter`.
    void BindStageParameterNoRange(YParameterDouble& parameter, const char* name, const char* key, double x,
                                   double* value, double* hostCopy);
    /// Names a parameter (display name, key name, no units) and gives it the block's ordering key.
    void NameStageParameter(YParameterDouble& parameter, const char* name, const char* key);

    uint8_t m_flags = 0;
    uint8_t m_visible = 1;
    int32_t m_orderingKey = 0;
    YString m_name;

    YTimeParameter m_delay;
    YTimeParameter m_attack;
    YTimeParameter m_hold;
    YTimeParameter m_decay;
    YTimeParameter m_release;
    YTimeParameter m_tremoloFadeIn;
    YVolumeParameter m_sustain;
    YParameterPercents m_smoothing;
    YVolumeParameter m_holdLevel;
    YParameterPercents m_tremolo;
    YParameterPercents m_attackShape;
    YParameterPercents m_decayShape;
    YParameterPercents m_releaseShape;
    YLogFrequencyParameter m_tremoloRate;
    /// Placeholders (names only, second name "~"): "Reserved 6", "Reserved 11", "Reserved 12",
    /// "Reserved 16", "Reserved 17", "Reserved 19", "Reserved 20", and the single "Reserved".
    YParameterDouble m_reserved[kPlaceholderCount];
    YParameterDouble m_reservedSingle;

    YADSR* GetADSR() const noexcept { return m_adsr; }

private:
    void OnSettingChanged(const YParameterEventArgs&);
    void OnAbsentSettingChanged(const YADSREventArgs&);
    bool HasFullSet() const noexcept { return (m_flags & kFullSet) != 0; }

    YADSR* m_adsr = nullptr;
};
