/*
 * Defines the level rider's parameters and turns its speed settings into lengths in samples.
 * TimingOf holds the whole calculation: ComputeTiming feeds it the applied parameter values, and
 * the latency and decay answers are read from its result. RoomFor gives upper bounds for the same
 * lengths from the rate and speed mode alone. Look-ahead is a share of the main window, so
 * whatever changes that window can change the latency and has to be announced. Loading runs the
 * base class first and may then replace the speed mode from a separate attribute.
 */
#include "modules/levelrider/YLevelRiderModule.h"

#include "modules/contract/YModuleParameters.h"
#include "plugin/YPluginEventArgs.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

using YModuleParameters::Help;
using YModuleParameters::InitDouble;
using YModuleParameters::SetUpdateTrigger;
using YModuleParameters::SharedHelp;

namespace
{

// The position of a name is the mode's index into kFastTimes and kSlowTimes, so the three lists
// must keep the same order and length.
const char* const kSpeedModeItems[] = {"Extreme", "Fast", "Medium", "Slow", "Ultra-slow"};
const char* const kNoiseGateItems[] = {"Disabled", "Enabled", "No attenuation"};

/// The window times of the Speed modes in seconds: Speed 1 gives the fast time, Speed 0 the slow.
constexpr double kFastTimes[] = {0.001, 0.01, 0.03, 0.1, 0.4};
// In each mode the slow time is the longer one, so the window shrinks as Speed rises.
constexpr double kSlowTimes[] = {0.015, 0.04, 0.2, 2.0, 4.0};

constexpr YColor kNoiseFloorColor{0xff4f6c7fu};
// Shared by the side-chain and detector panels.
constexpr YColor kSideChainColor{0xff007f1bu};

/// A panel header that opens the panel of the parameters after it; its collapse state is stored.
void InitPanel(YParameterSwitch& panel, YAudioPlugin& owner, const char* key, const char* name, const YString& help)
{
    panel.InitMarker(&owner, YString(name), YString(key), help, true);
    // The flag is added to those the panel already has, so none of them is lost.
    panel.SetPanelFlags(static_cast<uint8_t>(panel.GetPanelFlags() | YParameterSwitch::kPanelCollapsible));
    SetUpdateTrigger(panel, false);
}

void InitSwitch(YParameterBool& parameter, YAudioPlugin& owner, const char* key, const char* name,
                const YString& help, int32_t number)
{
    // Init takes the name before the key, while these helpers take the key first. Both are plain
    // strings, so a mix-up would still compile.
    parameter.Init(&owner, YString(name), YString(key), help, false, 0, 0);
    parameter.SetNumber(number);
    SetUpdateTrigger(parameter, false);
}

void InitChoice(YParameterChoice& parameter, YAudioPlugin& owner, const char* key, const char* name,
                const YString& help, int32_t index, int32_t number, bool update)
{
    parameter.Init(&owner, YString(name), YString(key), help, index);
    parameter.SetNumber(number);
    SetUpdateTrigger(parameter, update);
}

// Sets the text and the flag that goes with it together, so a caller cannot forget one of them.
void SetShortName(YParameter& parameter, const char* name)
{
    parameter.SetShortName(YString(name));
    parameter.SetFlag(YParameterBase::kShortName, true);
}

/// trunc(x), held to 1 .. kMaxWindowSamples.
int32_t WindowSamples(double x)
{
    // Written as a negated comparison so that not-a-number also gives 1; converting it to an
    // integer would be undefined.
    if (!(x >= 1.0))
        return 1;
    // The limit is applied before the conversion, which keeps huge values within the integer's
    // range. The fraction is dropped: 1439.9 gives 1439.
    return static_cast<int32_t>(std::min<double>(x, YLevelRiderModule::kMaxWindowSamples));
}

} // namespace

// Both detector filters start at the end of their range where they remove the least: the high-pass
// at 20 Hz, the low-pass at 20 kHz.
YLevelRiderModule::YLevelRiderModule(const YPluginCreationRecord& record)
    : YAudioPlugin(record), m_speedMode(YValueReference<int32_t>(kFast), kSpeedModeItems, kSpeedModeCount),
      m_noiseGate(YValueReference<int32_t>(kGateEnabled), kNoiseGateItems, 3),
      m_highPass(YValueReference<double>(20.0), 20.0, 20000.0, YString::FromLiteral("Off")),
      m_lowPass(YValueReference<double>(20000.0), 20.0, 20000.0, YString::FromLiteral("Off"))
{
    SetName(YString::FromLiteral("Glissomare"), YString::FromLiteral("Dynamics"));
    // Main input and side-chain input.
    m_inputBusCount = 2;
    // The parent shows the applied gain on its gain-reduction meter.
    m_reportsGainReduction = true;
    // The weighting's two sections may run as one fourth-order pair.
    YBiquadFilter::AllowPairs(m_weighting, YLoudnessWeighting::kSections);
}

YLevelRiderModule::~YLevelRiderModule() = default;

// Returns a bare pointer that the caller owns. The module flag is added to the kind flags the
// constructors left.
YAudioPlugin* YLevelRiderModule::Create(const YPluginCreationRecord& record)
{
    auto* module = new YLevelRiderModule(record);
    module->m_kindFlags |= kKindModule;
    return module;
}

// The order of the calls matters: a panel header takes in the parameters defined after it, so
// moving a line can move its control to another panel. The update argument is true for the
// settings that shape the timing or the detector filters, and false for gains, switches and the
// like.
void YLevelRiderModule::DefineParameters()
{
    YAudioPlugin::DefineParameters();
    const char* decibels = YValueDouble::kDecibelFormat;
    YAudioPluginBase* self = this;

    InitPanel(m_general, *this, "General", "General",
              Help("General", "holds the gains, the sensitivity and the look-ahead of the riding."));
    InitDouble(m_inputGain, *this, "inputgain", "Input gain",
               Help("Input gain", "is the gain applied to the input before everything else."), -24.0, 24.0, 0.0,
               decibels, false);
    SetShortName(m_inputGain, "Input");
    InitDouble(m_outputGain, *this, "outputgain", "Output gain",
               Help("Output gain", "is the gain applied after the riding."), -24.0, 24.0, 0.0, decibels, false);
    SetShortName(m_outputGain, "Output");
    InitDouble(m_sensitivity, *this, "Sensitivity", "Sensitivity",
               Help("Sensitivity", "is how much of the effect is applied."), 0.0, 1.0, 0.5, nullptr, false);
    YString lookAheadHelp = SharedHelp("D_LookAhead");
    lookAheadHelp.Append(YString::FromLiteral(
        "\n\n50% gives the most natural results: the gain then follows the level around the delayed sample. "
        "Higher values are meant for special effects."));
    // The default of 0 means no latency until the user raises it.
    InitDouble(m_lookAhead, *this, "LookAhead", "Look-ahead", lookAheadHelp, 0.0, 1.0, 0.0, nullptr, true);
    m_lookAhead.ChangedEvent().AddListener(self, &YAudioPluginBase::OnLatencyParameterChanged);
    InitSwitch(m_hold, *this, "Hold", "Hold", Help("Hold", "holds the lowest gain over the look-ahead length."),
               80700);

    InitPanel(m_advanced, *this, "Advanced", "Advanced",
              Help("Advanced", "holds the range, the speed and the noise floor of the riding."));
    InitDouble(m_range, *this, "Range", "Range",
               Help("Range", "is the largest gain the module may apply in either direction; 0 dB disables it."), 0.0,
               48.0, 24.0, decibels, false);
    InitDouble(m_speed, *this, "Speed", "Speed",
               Help("Speed", "is how quickly the gain may change: too slow misses fluctuations, too fast distorts."),
               0.0, 1.0, 0.5, nullptr, true);
    // Speed changes the window that look-ahead is a share of, so it moves the latency too. The
    // background's "Fast" setting has no such listener, because it only affects the background
    // window.
    m_speed.ChangedEvent().AddListener(self, &YAudioPluginBase::OnLatencyParameterChanged);
    InitChoice(m_speedMode, *this, "SpeedMode", "Speed mode", Help("Speed mode", "selects the range of Speed."), kFast,
               81000, true);
    m_speedMode.ChangedEvent().AddListener(this, &YLevelRiderModule::OnSpeedModeChanged);
    InitDouble(m_noiseFloor, *this, "NoiseFloor", "Noise floor",
               Help("Noise floor",
                    "is the input level treated as background noise, so that silence is not amplified."),
               -80.0, 0.0, -40.0, decibels, false);
    m_noiseFloor.SetEditorColor(kNoiseFloorColor);
    InitChoice(m_noiseGate, *this, "NoiseGate", "Noise gate",
               Help("Noise gate",
                    "is the behaviour below the noise floor: the gain holds (Disabled), keeps falling (Enabled), "
                    "or a boost returns to 0 dB while a cut holds (No attenuation)."),
               kGateEnabled, 712, false);

    // Unlike the headers made by InitPanel, this one is also the on/off switch of the side chain,
    // so it is initialised directly and its collapsible flag is added by hand.
    m_sideChain.Init(this, YString("Side-chain"), YString("SideChainEnable"),
                     Help("Side-chain", "makes the target level follow the side-chain input; its panel sets how."),
                     true, false);
    m_sideChain.SetPanelFlags(static_cast<uint8_t>(m_sideChain.GetPanelFlags() | YParameterSwitch::kPanelCollapsible));
    m_sideChain.SetEditorColor(kSideChainColor);
    SetUpdateTrigger(m_sideChain, false);
    InitSwitch(m_ducking, *this, "Ducking", "Ducking",
               Help("Ducking", "attenuates the input when the side chain gets louder instead of following it."), 800);
    InitDouble(m_backgroundSensitivity, *this, "SensitivityBackground", "Background sensitivity",
               Help("Background sensitivity", "is how strongly the side chain steers the target."), 0.0, 1.0, 0.5,
               nullptr, false);
    SetShortName(m_backgroundSensitivity, "Bg sensitivity");
    InitDouble(m_backgroundGain, *this, "SideChainGain", "Background gain",
               Help("Background gain", "is the gain of the side-chain signal before it is measured."), -24.0, 24.0,
               0.0, decibels, false);
    SetShortName(m_backgroundGain, "Bg gain");
    InitDouble(m_backgroundFast, *this, "BackgroundFast", "Fast",
               Help("Fast", "is the detector speed of the background."), 0.0, 1.0, 0.0, nullptr, true);
    m_backgroundFast.SetNumber(90000);

    InitPanel(m_detector, *this, "Detector", "Detector",
              Help("Detector", "holds the filters of the level detection and their audition."));
    m_detector.SetEditorColor(kSideChainColor);
    InitDouble(m_highPass, *this, "DetectorHP", "High-pass", Help("High-pass", "is the cut-off of the detector high-pass."),
               20.0, 20000.0, 20.0, nullptr, true);
    m_highPass.SetNumber(80600);
    InitDouble(m_lowPass, *this, "DetectorLP", "Low-pass", Help("Low-pass", "is the cut-off of the detector low-pass."),
               20.0, 20000.0, 20000.0, nullptr, true);
    m_lowPass.SetNumber(80600);
    // The default Q is 1/√2, at which a second-order filter has the flattest passband and no
    // resonant peak.
    InitDouble(m_highPassQ, *this, "DetectorHPQ", "High-pass Q",
               Help("High-pass Q", "is the resonance of the detector high-pass."), 0.05, 100.0, 0.7071067811865476,
               "{0.2}", true);
    SetShortName(m_highPassQ, "Q");
    m_highPassQ.SetNumber(80700);
    InitDouble(m_lowPassQ, *this, "DetectorLPQ", "Low-pass Q",
               Help("Low-pass Q", "is the resonance of the detector low-pass."), 0.05, 100.0, 0.7071067811865476,
               "{0.2}", true);
    SetShortName(m_lowPassQ, "Q");
    m_lowPassQ.SetNumber(80700);
    InitSwitch(m_listen, *this, "DetectorListen", "Listen", Help("Listen", "auditions the filtered detector signal."),
               80600);
    InitSwitch(m_listenSideChain, *this, "DetectorListenSideChain", "Listen to sidechain",
               Help("Listen to sidechain", "auditions the filtered side-chain signal."), 91700);
    // The limits of ±48 dB match the largest value of Range, so the widest riding in either
    // direction fits.
    InitDouble(m_automatedGain, *this, "AutomatedGain", "Automated gain", YString(), -48.0, 48.0, 0.0, decibels,
               false);
}

// A new mode means a new window and, with look-ahead above 0, a new latency. At 48 kHz, full Speed
// and 50 % look-ahead, going from Fast to Slow raises it from about 240 to 2400 samples.
void YLevelRiderModule::OnSpeedModeChanged(const YParameterEventArgs&)
{
    YPluginEventArgs latency;
    latency.plugin = this;
    latency.value = 0;
    m_latencyEvent.ExecuteImmediately(latency);
}

// Works from its arguments alone and changes no state, so it can be asked about any rate or
// setting.
YLevelRiderModule::Timing YLevelRiderModule::TimingOf(double rate, int32_t mode, double speed, double backgroundFast,
                                                      double lookAhead) noexcept
{
    Timing timing;
    // Keeps the index inside the two time tables.
    mode = std::clamp(mode, 0, kSpeedModeCount - 1);
    // Squaring gives the long modes finer control near their slow end. Slow at Speed 0.5 uses
    // 0.25, which gives (0.1 - 2.0) * 0.25 + 2.0 = 1.525 s; without the square it would be 1.05 s.
    const double s = mode >= kSlow ? speed * speed : speed;
    timing.window = WindowSamples(((kFastTimes[mode] - kSlowTimes[mode]) * s + kSlowTimes[mode]) * rate);
    // Runs from one second at 0 to the main window at 1. At 48 kHz with a window of 1200 samples,
    // a setting of 0.5 gives (1200 - 48000) * 0.5 + 48000 = 24600.
    timing.backgroundWindow = WindowSamples((timing.window - rate) * backgroundFast + rate);
    const double delay = lookAhead * timing.window;
    // A delay shorter than one sample counts as none. Otherwise the fraction is dropped, so 50 %
    // of a 1201-sample window gives 600.
    timing.lookAhead = delay >= 1.0 ? static_cast<int32_t>(delay) : 0;
    // A per-sample step that grows with the plain Speed value, not the squared one. Speed 0.5 at
    // 48 kHz gives 70 / 48000, and a rate of 0 gives 0 instead of a division by zero.
    timing.gateRate = rate > 0.0 ? (100.0 * speed + 20.0) / rate : 0.0;
    return timing;
}

YLevelRiderModule::Timing YLevelRiderModule::ComputeTiming(double rate) const noexcept
{
    return TimingOf(rate, m_speedMode.Value().Get(), m_speed.GetApplied(), m_backgroundFast.GetApplied(),
                    m_lookAhead.GetApplied());
}

// Depends on the rate and the mode only, so moving Speed, look-ahead or the background speed
// cannot outgrow the result, while a change of mode can.
YLevelRiderModule::Timing YLevelRiderModule::RoomFor(double rate) const noexcept
{
    // W is longest at Speed 0 (the slow time), Wb at most max(W, one second), L at most W.
    const int32_t mode = std::clamp(m_speedMode.Value().Get(), 0, kSpeedModeCount - 1);
    Timing room;
    // Rounded up, whereas TimingOf drops the fraction, so the window in use never exceeds this
    // room.
    room.window = WindowSamples(std::ceil(std::max(kSlowTimes[mode], kFastTimes[mode]) * rate));
    // The background window lies between the main window and one second, so the longer of the two
    // bounds it: at 48 kHz that is 48000 samples in Extreme and 96000 in Slow.
    room.backgroundWindow = std::max(room.window, WindowSamples(std::ceil(rate)));
    room.lookAhead = room.window;
    return room;
}

// Computed from the current settings at each call, so the answer does not wait for a block to run.
int32_t YLevelRiderModule::GetLatency()
{
    return ComputeTiming(m_processingRate).lookAhead;
}

int32_t YLevelRiderModule::GetDecayLength(int32_t)
{
    // Twice the main window, so 1200 samples give 2400. The product is formed in 64 bits and
    // capped before it is narrowed, so it cannot overflow.
    return static_cast<int32_t>(std::min<int64_t>(2 * static_cast<int64_t>(ComputeTiming(m_processingRate).window),
                                                  2147483647));
}

void YLevelRiderModule::Store(const YStoreContext& context)
{
    // The base class goes first; otherwise its own handling of the parameters could overwrite the
    // mode chosen below.
    YAudioPlugin::Store(context);
    if (context.IsSaving() || context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    // GetAttribute takes no name and relies on this lookup having just found the attribute, so the
    // two calls must stay together. Without the attribute, the mode is left as the base class
    // loaded it.
    if (!node.HasAttribute(YHashedName(YString::FromLiteral("parameterUltraSlow"))))
        return;
    const bool ultraSlow = node.GetAttribute().GetDouble() != 0.0;
    // Any nonzero value selects Slow rather than Ultra-slow, whatever the attribute's name
    // suggests, and zero selects Fast.
    const int32_t mode = ultraSlow ? kSlow : kFast;
    // The index is scaled to 0 .. 1 over the five modes: Fast becomes 0.25 and Slow 0.75. The
    // notification follows the new value so that listeners read the mode just set.
    m_speedMode.SetNormalized(static_cast<double>(mode) / (kSpeedModeCount - 1));
    m_speedMode.NotifyChanged();
}
