#include "modulation/modulators/YADSRParameters.h"

#include "generators/adsr/YADSR.h"
#include "parameters/base/YParameterEventArgs.h"

namespace
{

/// Binds a parameter to setting index i of the envelope: its value to the stored setting, its
/// applied copy to the current one; range min..max, default the current value.
void Bind(YParameterDouble& parameter, YADSR& adsr, int32_t i, const char* name, const char* key, double min,
          double max)
{
    YValueDouble& v = parameter.Value();
    v.Reference().Bind(&adsr.stored.At(i));
    parameter.Applied().Bind(&adsr.current.At(i));
    v.SetMinMax(min, max);
    v.SetDefault(adsr.current.At(i));
    parameter.Init(nullptr, YString::FromLiteral(name), key == nullptr ? YString() : YString::FromLiteral(key),
                   YString());
    parameter.Applied().Set(adsr.current.At(i));
}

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

YADSRParameters::~YADSRParameters() = default;

void YADSRParameters::Initialize(YADSR& adsr, const YString& name)
{
    m_adsr = &adsr;
    m_name = name;
    if (m_visible == 0)
        m_flags = static_cast<uint8_t>(m_flags & ~kPlaceholders);
    const bool full = HasFullSet();

    Bind(m_delay, adsr, kDelay, "Delay", nullptr, 0.0, 10.0);
    Bind(m_attack, adsr, kAttack, "Attack", nullptr, 0.0, 10.0);
    Bind(m_hold, adsr, kHold, "Hold", nullptr, 0.0, 10.0);
    Bind(m_decay, adsr, kDecay, "Decay", nullptr, 0.0, 10.0);
    Bind(m_release, adsr, kRelease, "Release", nullptr, 0.0, 10.0);
    Bind(m_tremoloFadeIn, adsr, kTremoloFadeIn, "Tremolo fade-in", "TremoloFadeIn", 0.0, 10.0);
    Bind(m_sustain, adsr, kSustain, "Sustain", nullptr, 0.0, 1.0);
    Bind(m_smoothing, adsr, kSmoothing, "Smoothing", nullptr, 0.0, 1.0);
    Bind(m_holdLevel, adsr, kHoldLevel, "Hold level", "HoldLevel", 0.0, 1.0);
    Bind(m_tremolo, adsr, kTremolo, "Tremolo", nullptr, 0.0, 1.0);
    Bind(m_attackShape, adsr, kAttackShape, "Attack shape", "AttackShape", -1.0, 1.0);
    Bind(m_decayShape, adsr, kDecayShape, "Decay shape", "DecayShape", -1.0, 1.0);
    Bind(m_releaseShape, adsr, kReleaseShape, "Release shape", "ReleaseShape", -1.0, 1.0);
    Bind(m_tremoloRate, adsr, kTremoloRate, "Tremolo rate", "TremoloRate", -2.0, 2.0);

    YParameterDouble* const all[kFullCount] = {&m_delay,     &m_attack,    &m_hold,        &m_decay,
                                               &m_release,   &m_tremoloFadeIn, &m_sustain, &m_smoothing,
                                               &m_holdLevel, &m_tremolo,   &m_attackShape, &m_decayShape,
                                               &m_releaseShape, &m_tremoloRate};
    for (int32_t i = 0; i < kFullCount; ++i)
    {
        YParameterDouble& parameter = *all[i];
        const bool optional = i == kTremoloFadeIn || i == kHoldLevel || i == kTremolo || i == kTremoloRate;
        if (optional && !full)
            adsr.ChangeEvent(i).AddListener(this, &YADSRParameters::OnAbsentSettingChanged);
        else
            parameter.ChangedEvent().AddListener(this, &YADSRParameters::OnSettingChanged);
        parameter.SetFlag(YParameterBase::kHostVisible, m_visible != 0);
    }
    static const char* const kReservedNames[kPlaceholderCount] = {"Reserved 6",  "Reserved 11", "Reserved 12",
                                                                  "Reserved 16", "Reserved 17", "Reserved 19",
                                                                  "Reserved 20"};
    for (int32_t i = 0; i < kPlaceholderCount; ++i)
    {
        m_reserved[i].Init(nullptr, YString::FromLiteral(kReservedNames[i]), YString::FromLiteral("~"), YString());
        m_reserved[i].SetFlag(YParameterBase::kHostVisible, m_visible != 0);
    }
    m_reservedSingle.Init(nullptr, YString::FromLiteral("Reserved"), YString::FromLiteral("~"), YString());
    m_reservedSingle.SetFlag(YParameterBase::kHostVisible, m_visible != 0);
}

int32_t YADSRParameters::DefineParameters(YParameter** out)
{
    if (m_adsr != nullptr)
        m_adsr->hasHostParameters = true;
    const bool full = HasFullSet();
    const bool placeholders = full && (m_flags & kPlaceholders) != 0;
    int32_t n = 0;
    int32_t reserved = 0;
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
    if (!full && (m_flags & kPlaceholders) != 0)
        out[n++] = &m_reservedSingle;
    return n;
}

void YADSRParameters::OnSettingChanged(const YParameterEventArgs&)
{
    if (m_adsr != nullptr)
        m_adsr->settingsChanged = true;
}

void YADSRParameters::OnAbsentSettingChanged(const YADSREventArgs&)
{
    if (m_adsr != nullptr)
        m_adsr->settingsChanged = true;
}
