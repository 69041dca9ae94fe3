/*
 * Ties the settings of an envelope to host parameters and lists those parameters for registration.
 * Initialize binds each parameter to two doubles inside the envelope, the stored and the current
 * one, so the envelope must live as long as the parameters are used. DefineParameters then writes
 * pointers to the chosen parameters into the caller's array. Flags, visibility and ordering key
 * are read during Initialize, so they have to be set before it. A change only raises the
 * envelope's settingsChanged flag; no layout is computed here.
 */
#include "modulation/modulators/YADSRParameters.h"

#include "generators/adsr/YADSR.h"
#include "parameters/base/YParameterEventArgs.h"

#include <algorithm>

namespace
{

// Each value is the index of a setting in the envelope's stored and current sets and in its change
// events, and also the position in Initialize's table of parameters. Reordering one means
// reordering all of them.
enum Setting : int32_t
{
    kDelay = 0,
    kAttack,
    kHold,
    kDecay,
    kRelease,
    kTremoloFadeIn,
    kSustain,
    kSmoothing,
    kHoldLevel,
    kTremolo,
    kAttackShape,
    kDecayShape,
    kReleaseShape,
    kTremoloRate
};

} // namespace

YADSRParameters::YADSRParameters() = default;

void YADSRParameters::BindStageParameter(YParameterDouble& parameter, const char* name, const char* key,
                                         double first, double second, double* value, double* hostCopy)
{
    // Limits given in the wrong order are swapped.
    const double x = *value;
    // The setting was read above, before the range or the binding could touch it, so the default
    // is what it held on entry. Limits of 10 and 0 give the range 0 to 10.
    YValueDouble& v = parameter.Value();
    v.SetMinMax(std::min(first, second), std::max(first, second));
    BindStageParameterNoRange(parameter, name, key, x, value, hostCopy);
}

void YADSRParameters::BindStageParameterNoRange(YParameterDouble& parameter, const char* name, const char* key,
                                                double x, double* value, double* hostCopy)
{
    YValueDouble& v = parameter.Value();
    // From here on the parameter works directly on the envelope's own double, not on a copy.
    v.Reference().Bind(value);
    // What the setting holds when it is bound is the parameter's default and its value.
    v.SetDefault(x);
    NameStageParameter(parameter, name, key);
    parameter.BindApplied(hostCopy);
}

void YADSRParameters::NameStageParameter(YParameterDouble& parameter, const char* name, const char* key)
{
    // Initialize passes a key where the display name has a space, such as "TremoloFadeIn" for
    // "Tremolo fade-in"; one-word names pass null.
    parameter.Init(nullptr, YString::FromLiteral(name), key == nullptr ? YString() : YString::FromLiteral(key),
                   YString());
    // All parameters of the block, placeholders included, share this one number. A later change of
    // m_orderingKey does not reach them by itself.
    parameter.SetNumber(m_orderingKey);
}

YADSRParameters::~YADSRParameters() = default;

void YADSRParameters::Initialize(YADSR& adsr, const YString& name)
{
    m_adsr = &adsr;
    m_name = name;
    // A hidden block loses its placeholder bit for good: flags 3 become 1, and DefineParameters
    // sees the reduced value. Making the block visible later does not bring the bit back.
    if (m_visible == 0)
        m_flags = static_cast<uint8_t>(m_flags & ~kPlaceholders);
    const bool full = HasFullSet();

    // Each value is the stored setting, its host copy the current one the envelope lays out.
    const auto bind = [&](YParameterDouble& parameter, int32_t i, const char* display, const char* key, double first,
                          double second) {
        BindStageParameter(parameter, display, key, first, second, &adsr.stored.At(i), &adsr.current.At(i));
    };
    bind(m_delay, kDelay, "Delay", nullptr, 0.0, 10.0);
    bind(m_attack, kAttack, "Attack", nullptr, 0.0, 10.0);
    bind(m_hold, kHold, "Hold", nullptr, 0.0, 10.0);
    bind(m_decay, kDecay, "Decay", nullptr, 0.0, 10.0);
    bind(m_release, kRelease, "Release", nullptr, 0.0, 10.0);
    bind(m_tremoloFadeIn, kTremoloFadeIn, "Tremolo fade-in", "TremoloFadeIn", 0.0, 10.0);
    bind(m_sustain, kSustain, "Sustain", nullptr, 0.0, 1.0);
    bind(m_smoothing, kSmoothing, "Smoothing", nullptr, 0.0, 1.0);
    bind(m_holdLevel, kHoldLevel, "Hold level", "HoldLevel", 0.0, 1.0);
    bind(m_tremolo, kTremolo, "Tremolo", nullptr, 0.0, 1.0);
    bind(m_attackShape, kAttackShape, "Attack shape", "AttackShape", -1.0, 1.0);
    bind(m_decayShape, kDecayShape, "Decay shape", "DecayShape", -1.0, 1.0);
    bind(m_releaseShape, kReleaseShape, "Release shape", "ReleaseShape", -1.0, 1.0);
    bind(m_tremoloRate, kTremoloRate, "Tremolo rate", "TremoloRate", -2.0, 2.0);

    // The order must follow Setting, because i below picks the parameter, decides whether it is
    // optional and selects the envelope's change event.
    YParameterDouble* const all[kFullCount] = {&m_delay,     &m_attack,    &m_hold,        &m_decay,
                                               &m_release,   &m_tremoloFadeIn, &m_sustain, &m_smoothing,
                                               &m_holdLevel, &m_tremolo,   &m_attackShape, &m_decayShape,
                                               &m_releaseShape, &m_tremoloRate};
    for (int32_t i = 0; i < kFullCount; ++i)
    {
        YParameterDouble& parameter = *all[i];
        // These are the four settings that DefineParameters leaves out without the full set. They
        // are still bound and named, but their changes are then heard through the envelope's own
        // event instead of the parameter's.
        const bool optional = i == kTremoloFadeIn || i == kHoldLevel || i == kTremolo || i == kTremoloRate;
        if (optional && !full)
            adsr.ChangeEvent(i).AddListener(this, &YADSRParameters::OnAbsentSettingChanged);
        else
            parameter.ChangedEvent().AddListener(this, &YADSRParameters::OnSettingChanged);
        parameter.SetFlag(YParameterBase::kHostVisible, m_visible != 0);
    }
    // DefineParameters hands these out in array order, in runs of 1, 2, 2 and 2, so the names must
    // stay in this order.
    static const char* const kReservedNames[kPlaceholderCount] = {"Reserved 6",  "Reserved 11", "Reserved 12",
                                                                  "Reserved 16", "Reserved 17", "Reserved 19",
                                                                  "Reserved 20"};
    for (int32_t i = 0; i < kPlaceholderCount; ++i)
    {
        NameStageParameter(m_reserved[i], kReservedNames[i], "~");
        m_reserved[i].SetFlag(YParameterBase::kHostVisible, m_visible != 0);
    }
    NameStageParameter(m_reservedSingle, "Reserved", "~");
    m_reservedSingle.SetFlag(YParameterBase::kHostVisible, m_visible != 0);
}

// The pointers written to out refer to members of this object and are valid only while it lives.
// Flags should be the same as during Initialize, since the listeners were chosen by them.
int32_t YADSRParameters::DefineParameters(YParameter** out)
{
    if (m_adsr != nullptr)
        m_adsr->hasHostParameters = true;
    const bool full = HasFullSet();
    const bool placeholders = full && (m_flags & kPlaceholders) != 0;
    int32_t n = 0;
    int32_t reserved = 0;
    // Without placeholders this writes nothing and moves neither counter, so the real parameters
    // close up.
    const auto placeholder = [&](int32_t count) {
        for (int32_t i = 0; i < count && placeholders; ++i)
            out[n++] = &m_reserved[reserved++];
    };
    for (YParameter* p : {static_cast<YParameter*>(&m_delay), static_cast<YParameter*>(&m_attack),
                          static_cast<YParameter*>(&m_hold), static_cast<YParameter*>(&m_decay),
                          static_cast<YParameter*>(&m_release)})
        out[n++] = p;
    if (full)
        out[n++] = &m_tremoloFadeIn;
    // With both flags set, each placeholder's number is its zero-based position in out: six
    // parameters precede this one, so "Reserved 6" lands in out[6] and "Reserved 20" in out[20].
    placeholder(1);
    out[n++] = &m_sustain;
    out[n++] = &m_smoothing;
    if (full)
    {
        out[n++] = &m_holdLevel;
        out[n++] = &m_tremolo;
    }
    placeholder(2);
    out[n++] = &m_attackShape;
    out[n++] = &m_decayShape;
    out[n++] = &m_releaseShape;
    placeholder(2);
    if (full)
        out[n++] = &m_tremoloRate;
    placeholder(2);
    // The placeholder bit without the full set adds just this one entry, at the end.
    if (!full && (m_flags & kPlaceholders) != 0)
        out[n++] = &m_reservedSingle;
    // The count is 10 with neither flag, 11 with the placeholder bit alone, 14 with the full set
    // and 21, which is kMaxCount, with both.
    return n;
}

void YADSRParameters::OnSettingChanged(const YParameterEventArgs&)
{
    // Only a flag is set, so several changes in a row ask for one new layout.
    if (m_adsr != nullptr)
        m_adsr->settingsChanged = true;
}

void YADSRParameters::OnAbsentSettingChanged(const YADSREventArgs&)
{
    // Has the same effect as OnSettingChanged, for optional settings that are not offered to the
    // host.
    if (m_adsr != nullptr)
        m_adsr->settingsChanged = true;
}
