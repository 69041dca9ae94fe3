/*
 * Builds the parameters of one band and connects them to that band's fields. The constructor gives
 * provisional ranges, Create replaces them with the final ranges, names, defaults and flags, and
 * Bind then points the values at the band's own storage. The set is itself the band's enable
 * parameter, so it appears beside its members in At.
 */
#include "dsp/dynamiceq/YLevelBandParameterSet.h"

#include "dsp/eq/YEqGraph.h"
#include "dsp/eq/YLevelBand.h"

#include <algorithm>
#include <cmath>

namespace
{

YString Suffixed(const char* label, const YString& number)
{
    return YEqBandParameterSet::NumberedName(label, number);
}

// How host automation reaches a band parameter.
enum class Automation
{
    // Sets kFine and clears kImmediate; used for frequency, gain, Q and dynamics.
    kRamped,
    // Sets kImmediate and clears kFine; used for the switches, the type and the remaining
    // settings.
    kImmediate
};

// Writes both automation flags on every call, so exactly one of them is set afterwards, whatever
// the parameter held before.
void ApplyFlags(YParameter& parameter, Automation automation, int32_t number, bool automatable)
{
    parameter.SetFlag(YParameter::kFine, automation == Automation::kRamped);
    parameter.SetFlag(YParameter::kImmediate, automation == Automation::kImmediate);
    parameter.SetFlag(YParameter::kHostVisible, automatable);
    parameter.SetNumber(number);
}

// The short name carries no band number, so it is the same in every set, while the full name ends
// in the number.
void Name(YParameter& parameter, const char* shortName)
{
    parameter.SetShortName(YString(shortName));
    parameter.SetFlag(YParameter::kShortName, true);
}

// Takes two places in the band: the value itself and the applied value. Settings with a remembered
// field pass two different addresses, the others pass the same one twice. Marking the value
// changed makes the switch to new storage count as a change even when the number is equal.
void Bind(YParameterDouble& parameter, double* value, double* applied)
{
    parameter.Value().Reference().Bind(value);
    parameter.Value().SetChanged(1);
    parameter.BindApplied(applied);
}

} // namespace

// These ranges and start values hold only until Create runs, which overwrites them for every
// double parameter: the threshold starts at 1.0 here and ends at 0.0, the channel link goes from
// 0.0 to 1.0. The type's name table is the exception, since Create leaves it alone.
YLevelBandParameterSet::YLevelBandParameterSet()
    : m_frequency(YValueReference<double>(std::log10(440.0)), YEqGraph::kMinX, YEqGraph::kMaxX),
      m_gain(YEqGraph::kMinY, YEqGraph::kMaxY, YString(YValueDouble::kDecibelFormat)),
      m_type(YLevelBand::s_levelTypeNames, YLevelBand::kLevelTypeCount),
      m_harmonics(YValueReference<double>(0.0), -1.0, 1.0),
      m_harmonicsSemitones(1.0, 48.0, YString("{0.2}")),
      m_dynamics(YEqGraph::kMinY, YEqGraph::kMaxY, YString(YValueDouble::kDecibelFormat)),
      m_attack(YValueReference<double>(0.0), 0.0, YLevelBandDynamics::kMaxAttack),
      m_release(YValueReference<double>(0.0), 0.0, YLevelBandDynamics::kMaxRelease),
      m_rmsLength(YValueReference<double>(0.002), 0.0, YLevelBandDynamics::kMaxRmsLength),
      m_peakHold(YValueReference<double>(0.002), 0.0, YLevelBandDynamics::kMaxPeakHold),
      m_threshold(YValueReference<double>(1.0), 0.0, 1.0),
      m_levelGain(-24.0, 24.0, YString(YValueDouble::kDecibelFormat)),
      m_linkChannels(YValueReference<double>(0.0), 0.0, 1.0),
      m_detectorDelay(YValueReference<double>(1.0), 0.0, YLevelBandDynamics::kMaxDetectorDelay),
      m_transient(YValueReference<double>(0.0), 0.0, 1.0)
{
}

// The order of this table defines the parameter index, and it differs from the order in Create,
// where the type comes last. An index out of range is clamped: -1 gives the enable parameter and
// 99 gives the transient one.
YParameter& YLevelBandParameterSet::At(int32_t k) noexcept
{
    YParameter* const all[kParameterCount] = {this,         &m_frequency,  &m_gain,          &m_q,
                                              &m_type,      &m_harmonics,  &m_harmonicsSemitones,
                                              &m_dynamics,  &m_attack,     &m_release,       &m_rmsLength,
                                              &m_peakHold,  &m_threshold,  &m_levelGain,     &m_linkChannels,
                                              &m_detectorDelay, &m_transient};
    return *all[std::clamp(k, 0, kParameterCount - 1)];
}

// The band number counts from 1, as it goes into the names and the frequency formula. Run this
// before Bind, so that the defaults are written while no band is attached.
void YLevelBandParameterSet::Create(YEqGraph& equalizer, int32_t number, int32_t bandCount, int32_t listNumber,
                                    bool automatable)
{
    YString digits;
    digits.FromInteger(number, 10, 1, u' ');
    m_equalizer = &equalizer;
    Init(nullptr, Suffixed("Enable", digits), Suffixed("Enable", digits), YString(), false, true);
    Name(*this, "Enable");
    ApplyFlags(*this, Automation::kImmediate, listNumber, automatable);

    // Detector settings get a number of at least 120000: a list number of 0 becomes 120000, while
    // 130000 stays. The threshold keeps the plain list number, and the transient setting has its
    // own floor of 150000.
    const int32_t detector = std::max(listNumber, 120000);
    struct Real
    {
        YParameterDouble* parameter;
        // Address of the parameter's own equalizer pointer, which lets one loop fill it in for
        // parameters of different classes.
        YEqGraph** equalizer;
        const char* label;
        const char* shortName;
        double min, max, value;
        Automation automation;
        int32_t number;
    };
    // Spreads the bands evenly over three decades of the log10 axis. With four bands the offsets
    // from kMinX are 0.6, 1.2, 1.8 and 2.4, and a single band lands at 1.5. Dividing by the count
    // plus one keeps the first and last bands off the ends.
    const double frequency = YEqGraph::kMinX + 3.0 * number / (bandCount + 1);
    const Real reals[] = {
        {&m_frequency, &m_frequency.m_equalizer, "Frequency", "Frequency", YEqGraph::kMinX, YEqGraph::kMaxX, frequency,
         Automation::kRamped, listNumber},
        {&m_gain, &m_gain.m_equalizer, "Gain", "Gain", -24.0, 24.0, 0.0, Automation::kRamped, listNumber},
        {&m_q, &m_q.m_equalizer, "Q", "Q", 0.0, 1.0, EqBand::kDefaultWidth, Automation::kRamped, listNumber},
        {&m_harmonics, &m_harmonics.m_equalizer, "Harmonics", "Harmonics", -1.0, 1.0, 0.0, Automation::kImmediate,
         listNumber},
        {&m_harmonicsSemitones, &m_harmonicsSemitones.m_equalizer, "Harmonics semitones", "Semitones", 1.0, 48.0, 12.0,
         Automation::kImmediate, listNumber},
        {&m_dynamics, &m_dynamics.m_equalizer, "Dynamics", "Dynamics", -24.0, 24.0, 0.0, Automation::kRamped,
         listNumber},
        {&m_attack, &m_attack.m_equalizer, "Attack", "Attack", 0.0, YLevelBandDynamics::kMaxAttack, 0.0,
         Automation::kImmediate, listNumber},
        {&m_release, &m_release.m_equalizer, "Release", "Release", 0.0, YLevelBandDynamics::kMaxRelease, 0.0,
         Automation::kImmediate, listNumber},
        {&m_rmsLength, &m_rmsLength.m_equalizer, "RMS Length", "RMS Length", 0.0, YLevelBandDynamics::kMaxRmsLength,
         0.002, Automation::kImmediate, detector},
        {&m_peakHold, &m_peakHold.m_equalizer, "Peak hold", "Peak hold", 0.0, YLevelBandDynamics::kMaxPeakHold, 0.002,
         Automation::kImmediate, detector},
        {&m_threshold, &m_threshold.m_equalizer, "Threshold", "Threshold", 0.0, 1.0, 0.0, Automation::kImmediate,
         listNumber},
        {&m_levelGain, &m_levelGain.m_equalizer, "Level gain", "Level gain", -24.0, 24.0, 0.0, Automation::kImmediate,
         detector},
        {&m_linkChannels, &m_linkChannels.m_equalizer, "Link channels", "Link channels", 0.0, 1.0, 1.0,
         Automation::kImmediate, detector},
        {&m_detectorDelay, &m_detectorDelay.m_equalizer, "Detector delay", "Detector delay", 0.0,
         YLevelBandDynamics::kMaxDetectorDelay, 0.0, Automation::kImmediate, detector},
        {&m_transient, &m_transient.m_equalizer, "Transient", "Transient", 0.0, 1.0, 0.0, Automation::kImmediate,
         std::max(listNumber, 150000)},
    };
    for (const Real& real : reals)
    {
        YValueDouble& value = real.parameter->Value();
        // The range goes in first, so the default and the value meet the final limits instead of
        // the constructor's.
        value.SetMinMax(real.min, real.max);
        value.SetDefault(real.value);
        value.Reference().Set(real.value);
        real.parameter->Init(nullptr, Suffixed(real.label, digits), Suffixed(real.label, digits), YString());
        Name(*real.parameter, real.shortName);
        ApplyFlags(*real.parameter, real.automation, real.number, automatable);
        *real.equalizer = &equalizer;
    }
    // The type is a choice, not a double, so it cannot go through the table above and is set up by
    // hand.
    m_type.Init(nullptr, Suffixed("Type", digits), Suffixed("Type", digits), YString(), 0);
    Name(m_type, "Type");
    ApplyFlags(m_type, Automation::kImmediate, listNumber, automatable);
    m_type.m_equalizer = &equalizer;
}

// The parameters keep pointers into the band, so it must stay alive at the same address while
// bound, and a replacement band needs another call.
void YLevelBandParameterSet::Bind(YLevelBand& band)
{
    Reference().Bind(&band.m_enabled);
    Reference().m_changed = 1;
    // The detector settings live in this record inside the band. The calls below need the leading
    // colons, because a plain Bind would find this method instead of the helper.
    YLevelBandDynamics& d = band.m_dynamics;
    ::Bind(m_frequency, &band.m_x, &band.m_rememberedX);
    ::Bind(m_gain, &band.m_y, &band.m_rememberedY);
    ::Bind(m_q, &band.m_width, &band.m_rememberedWidth);
    // Q also refers to the band as a whole, so this pointer has to move together with the value
    // bindings.
    m_q.m_band = &band;
    ::Bind(m_harmonics, &band.m_harmonicsDepth, &band.m_harmonicsDepth);
    ::Bind(m_harmonicsSemitones, &band.m_harmonicsSemitones, &band.m_harmonicsSemitones);
    ::Bind(m_dynamics, &band.m_dynamicGain, &band.m_rememberedDynamicGain);
    ::Bind(m_attack, &d.m_attack, &d.m_attack);
    ::Bind(m_release, &d.m_release, &d.m_release);
    ::Bind(m_rmsLength, &d.m_rmsLength, &d.m_rmsLength);
    ::Bind(m_peakHold, &d.m_peakHold, &d.m_peakHold);
    ::Bind(m_threshold, &d.m_threshold, &d.m_threshold);
    ::Bind(m_levelGain, &d.m_levelGain, &d.m_levelGain);
    ::Bind(m_linkChannels, &d.m_linkChannels, &d.m_linkChannels);
    ::Bind(m_detectorDelay, &d.m_detectorDelay, &d.m_detectorDelay);
    ::Bind(m_transient, &d.m_transient, &d.m_transient);
    // Brings the stored type into the range of the name table before the parameter reads it: -1
    // becomes 0, and kLevelTypeCount becomes the last type. This changes the band itself.
    band.m_type = std::clamp(band.m_type, 0, YLevelBand::kLevelTypeCount - 1);
    m_type.Value().Reference().Bind(&band.m_type);
    m_type.Value().SetChanged(1);
}
