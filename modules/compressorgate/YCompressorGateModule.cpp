/*
 * Builds a dynamics module and describes its parameters to the plug-in core; the sound itself is
 * computed by the embedded engine. A factory makes a bare object, DefineParameters then fills it
 * through CreateParameters, and DefineHostParameters publishes the optional sections, relying on
 * the flag and the bands that step left behind. The small helpers above the class code give
 * parameters their ranges, storage keys and change flags. From then on UpdateEngine reads the
 * values and turns them into engine settings, so units and ranges chosen here must match its
 * arithmetic. The custom-shape graph is shared state: edits to it count as parameter changes.
 */
#include "modules/compressorgate/YCompressorGateModule.h"

#include "dsp/eq/YEqBandParameterSet.h"
#include "foundation/core/YScopedLock.h"
#include "plugin/YPluginCreationRecord.h"
#include "plugin/engine/YSharedPluginSettings.h"
#include "runtime/module/YGUIResources.h"

#include <array>

namespace
{

// UpdateEngine hands the chosen index to the engine as the curve domain without translation, so
// the order of these names is tied to the engine's values. The constructor passes the count 3
// separately; change both together.
const char* const kShapeModes[] = {"Linear", "Squared", "Logarithmic"};
// The index goes straight into the follower's ReleaseTimeMode, so reordering the names would
// select other release laws. The count 6 in the constructor must match.
const char* const kReleaseTimeModes[] = {"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};

/// The host parameters of one side-chain equalizer band, in their published order.
std::array<YParameter*, 7> BandParameters(YEqBandParameters& band)
{
    // The pointers lead into the band itself, so they are valid only while the band lives.
    // CreateParameters and DefineHostParameters both walk this list.
    return {&band.enable, &band.frequency, &band.gain, &band.q, &band.type, &band.harmonics, &band.harmonicsSemitones};
}

/// The help paragraph of a parameter: its name in name tags, then the text.
YString Help(const char* name, const char* text)
{
    YString help(YString::FromLiteral("<name>"));
    help.Append(YString(name));
    help.Append(YString::FromLiteral("</name> "));
    help.Append(YString(text));
    return help;
}

/// The help paragraph under a key of the GUI text dictionary.
YString SharedHelp(const char* key)
{
    return YGUIResources::Get().GetText(YString(key).Ref());
}

/// Names a real-valued parameter, gives it its range, default and display format, and makes every
/// change run the module's UpdateParameters before the next block. An empty key stores the
/// parameter under its name.
void InitDouble(YParameterDouble& parameter, YAudioPlugin& owner, const char* key, const char* name,
                const YString& help, double min, double max, double value, const char* format)
{
    YValueDouble& number = parameter.Value();
    number.SetMinMax(min, max);
    number.SetDefault(value);
    // A null format leaves the display format of the parameter's own value type in place, as the
    // time, frequency and percent parameters need.
    if (format)
        number.SetFormat(YString(format));
    // A null key falls back to the name. Settings are stored under the key, so changing one cuts
    // the link to values saved earlier, while the name is free to differ.
    parameter.Init(&owner, YString(name), YString(key ? key : name), help);
    parameter.SetBoth(value);
    // The ramp starts at the default as well, so a new module does not glide to its first value
    // from somewhere else.
    parameter.SetRampStart(value);
    parameter.SetFlag(YParameterBase::kMarksOwner, true);
}

// With isSwitch false the panel is a mere marker that groups parameters, and value is ignored;
// with isSwitch true it is an on/off parameter that starts at value.
void InitPanel(YParameterSwitch& panel, YAudioPlugin& owner, const char* key, const char* name, const YString& help,
               bool isSwitch, bool value)
{
    if (isSwitch)
        panel.Init(&owner, YString(name), YString(key), help, true, value);
    else
        panel.InitMarker(&owner, YString(name), YString(key), help, true);
    panel.SetFlag(YParameterBase::kMarksOwner, true);
}

// A switch made here starts off; there is no argument for another default.
void InitSwitch(YParameterBool& parameter, YAudioPlugin& owner, const char* key, const char* name,
                const YString& help)
{
    parameter.Init(&owner, YString(name), YString(key), help, false, 0, 0);
    parameter.SetFlag(YParameterBase::kMarksOwner, true);
}

// The index is both the starting choice and a position in the name list given to the parameter's
// constructor, so it must lie within that list.
void InitChoice(YParameterChoice& parameter, YAudioPlugin& owner, const char* key, const char* name,
                const YString& help, int32_t index)
{
    parameter.Init(&owner, YString(name), YString(key), help, index);
    parameter.SetFlag(YParameterBase::kMarksOwner, true);
}

} // namespace

// The limits 1 and 96 dB are given again when CreateParameters initialises the range, so both
// places must agree. The default there is the upper limit, 96 dB.
YCompressorGateModule::Processor::Processor()
    : range(YValueReference<double>(), 1.0, 96.0, YString::FromLiteral("Off"))
{
}

// The parameters get their value classes and choice lists here, but their names, keys and defaults
// come later from CreateParameters. The bus count has to be set by then, because the side-chain
// gain and the secondary input switch are initialised only with two buses.
YCompressorGateModule::YCompressorGateModule(const YPluginCreationRecord& record)
    : YAudioPlugin(record),
      m_shapeMode(YValueReference<int32_t>(), kShapeModes, 3),
      m_releaseTimeMode(YValueReference<int32_t>(), kReleaseTimeModes, 6),
      m_rmsLength(YValueReference<double>(), 0.0, 0.1, YString::FromLiteral("Peak")),
      m_lookAhead(YValueReference<double>(), 0.0, 1.0, YString::FromLiteral("Off")),
      m_sideChainHighPass(YValueReference<double>(), 20.0, 20000.0, YString::FromLiteral("Off")),
      m_sideChainLowPass(YValueReference<double>(), 20.0, 20000.0, YString::FromLiteral("Off"))
{
    SetName(YString::FromLiteral("YCompressorGate"), YString::FromLiteral("Dynamics"));
    // Main input and side-chain input.
    m_inputBusCount = 2;
    m_config.fourCounts[0] = 64;
    m_config.fourCounts[1] = 4;
    // Room for the custom shapes and the curves BuildGainCurve makes, so that rebuilding them on
    // the audio thread finds its points in place.
    m_graph.ReservePoints(kReservedCurvePoints);
    m_settings.curve.ReservePoints(kReservedCurvePoints);
    m_settings.secondCurve.ReservePoints(kReservedCurvePoints);
}

YCompressorGateModule::~YCompressorGateModule()
{
    // Frees the channel records before any member is destroyed, so the engine that worked on them
    // still exists at that point.
    m_channels.reset();
}

// The base class goes first so that the module's own parameters precede the optional sections;
// swapping the steps would change the order the host sees.
void YCompressorGateModule::DefineHostParameters()
{
    YAudioPlugin::DefineHostParameters();
    if (m_customShapePoints.IsPublished())
        m_customShapePoints.Publish(*this);
    // The flag is set only in CreateParameters, after the engine has made its bands, so the walk
    // below finds them complete. AddParameter receives pointers into the engine, not copies made
    // here.
    if (m_eqPublished)
    {
        const YEqBandParameterSet& bands = m_engine.m_sideChainFilter.m_eq.m_parameters;
        for (const std::unique_ptr<YEqBandParameters>& band : bands.m_bands)
            for (YParameter* parameter : BandParameters(*band))
                AddParameter(parameter, bands.m_prefix);
    }
}

// Returns a raw pointer that the caller has to take over. The kind flag is the one difference from
// CreateEx, and no parameter is initialised until DefineParameters runs.
YAudioPlugin* YCompressorGateModule::Create(const YPluginCreationRecord& record)
{
    auto* module = new YCompressorGateModule(record);
    module->m_kindFlags |= kKindModule;
    return module;
}

YAudioPlugin* YCompressorGateModule::CreateEx(const YPluginCreationRecord& record)
{
    return new YCompressorGateModule(record);
}

// The base parameters come before the module's own. The 0 dB limit option is reset here because
// CreateParameters resets the other uncarried settings but not this one.
void YCompressorGateModule::DefineParameters()
{
    YAudioPlugin::DefineParameters();
    CreateParameters(true);
    m_doNotLimitAbove0dB = false;
}

// An edited point is no parameter, so it must raise the change flag itself; without it a new
// custom shape would not reach the engine until something else changed.
void YCompressorGateModule::OnGraphChanged(const YEnvelopeEventArgs&)
{
    SetParametersChanged(true);
}

// Meant to run once per module, since each run would add the listeners again. The order of the
// Init calls below is the order in which the parameters are created.
void YCompressorGateModule::CreateParameters(bool publishEqualizer)
{
    m_expander1 = false;
    m_expander2 = false;
    m_enabledCustomShape = false;
    m_trueHold = true;
    m_attackMode = kDefaultShapeMode;
    m_releaseMode = kDefaultShapeMode;
    m_graph.OnChange.AddListener(this, &YCompressorGateModule::OnGraphChanged);
    m_graph.OnPointParameterChange.AddListener(this, &YCompressorGateModule::OnGraphChanged);
    // The graph gets the same event lock that ResetGraph holds while it replaces the points.
    m_graph.SetLock(&GetEventLock());
    const YSharedPluginSettings::FeatureSwitches& features = GetSharedSettings().features;
    if (features.dynamicsAutomateCustomShape)
    {
        m_customShapePoints.m_version = 61;
        m_customShapePoints.m_automatable = true;
        m_customShapePoints.Initialize(this, &m_graph, YString::FromLiteral("Custom shape"), true);
    }
    m_engine.Init();
    // The equalizer's band parameters exist once the engine is initialised.
    if (publishEqualizer && features.dynamicsAutomateEq)
    {
        YEqBandParameterSet& bands = m_engine.m_sideChainFilter.m_eq.m_parameters;
        bands.m_prefix = YString::FromLiteral("Side-chain equalizer");
        for (const std::unique_ptr<YEqBandParameters>& band : bands.m_bands)
            for (YParameter* parameter : BandParameters(*band))
                parameter->SetNumber(100100);
        m_eqPublished = true;
    }
    ResetGraph();

    YAudioPlugin& self = *this;
    const char* decibels = YValueDouble::kDecibelFormat;
    InitPanel(m_general, self, "General", "General parameters",
              Help("General parameters", "are the parameters of the dynamic processing."), false, false);
    InitDouble(m_inputGain, self, "gain", "Input gain",
               Help("Input gain", "is the gain on the incoming signal. With ratio 1:1 and no custom shape the "
                                  "module is a plain fast gain stage."),
               -24.0, 24.0, 0.0, decibels);
    m_inputGain.SetShortName(YString::FromLiteral("Input"));
    InitDouble(m_outputGain, self, "outputgain", "Output gain", Help("Output gain", "is the gain on the output signal."),
               -24.0, 24.0, 0.0, decibels);
    m_outputGain.SetShortName(YString::FromLiteral("Output"));
    // UpdateEngine adds this to the input gain and takes it back from the output gain. With
    // processor 1 on, a positive value is first divided by the ratio, if above 1: 12 dB at 4 : 1
    // gives 12 dB before and removes 3 dB after.
    InitDouble(m_tempGain, self, "subgain", "Temp gain", SharedHelp("D_TempGain"), -24.0, 24.0, 0.0, decibels);
    InitDouble(m_dryWet, self, "depth", "Dry/Wet", SharedHelp("D_DryWet"), 0.0, 1.0, 1.0, nullptr);
    InitChoice(m_shapeMode, self, "ShapeMode", "Mode", SharedHelp("D_ShapeMode"), kCurveSquareRoot);
    // Works only while the custom shape is off. The displayed graph is scaled by m / v + (1 - m),
    // where v is its height at full scale: m = 0.5 and v = 0.5 give 1.5.
    InitDouble(m_maximize, self, "Maximize", "Maximize",
               Help("Maximize", "is the automatic output gain following the processing shape."), 0.0, 1.0, 0.0,
               nullptr);
    InitSwitch(m_invert, self, "Invert", "Invert",
               Help("Invert", "inverts the polarity of the processed signal, so Dry/Wet can invert the transfer "
                              "shape (a gate becomes a ducker)."));
    // The default equals the starting value of m_previousLink, so the first update does not
    // re-link the channels; that happens when the value enters or leaves 1.
    InitDouble(m_linkChannels, self, "LinkChannels", "Link channels", SharedHelp("D_LinkChannels"), 0.0, 1.0, 1.0,
               nullptr);

    InitPanel(m_detector, self, "Detector", "Dynamic detection",
              Help("Dynamic detection", "is the panel of the level detection."), false, false);
    InitDouble(m_attack, self, "Attack", "Attack", SharedHelp("D_Attack"), 0.0, 1.0, 0.01, nullptr);
    InitDouble(m_release, self, "Release", "Release", SharedHelp("D_Release"), 0.001, 5.0, 0.1, nullptr);
    InitChoice(m_releaseTimeMode, self, "ReleaseMode", "Release mode", SharedHelp("D_ReleaseMode"), kReleaseManual);
    InitDouble(m_autoSpeed, self, "Speed", "Auto speed", SharedHelp("D_AutoReleaseSpeed"), 0.001, 10.0, 1.0, nullptr);
    // In seconds. A true hold beyond the room of the last set-up is cut to that room until the
    // deferred set-up has enlarged it.
    InitDouble(m_peakHold, self, "PeakHold", "Peak hold", SharedHelp("D_PeakHold"), 0.0, 1.0, 0.0, nullptr);
    InitDouble(m_rmsLength, self, "RMSLength", "RMS length", SharedHelp("D_RMSLength"), 0.0, 0.1, 0.001, nullptr);
    // In seconds, rounded to whole samples: 0.005 at 48000 Hz is 240. Like the hold, it is limited
    // to the room the last set-up made.
    InitDouble(m_lookAhead, self, "LookAhead", "Look-ahead", SharedHelp("D_LookAhead"), 0.0, 1.0, 0.0, nullptr);
    // A new look-ahead changes the latency: the core checks it again.
    m_lookAhead.ChangedEvent().AddListener(static_cast<YAudioPluginBase*>(this),
                                           &YAudioPluginBase::OnLatencyParameterChanged);

    InitPanel(m_sideChain, self, "SideChain", "Side-chain", SharedHelp("D_SideChainPanel"), true, false);
    // The switch and the engine's side-chain filter share one byte.
    static_assert(sizeof(bool) == sizeof(uint8_t), "the side-chain switch shares the filter's flag byte");
    // After this the switch writes directly into the engine's filter, and UpdateEngine tests that
    // byte instead of the parameter. The Set that follows goes through the binding, so the filter
    // starts off.
    m_sideChain.Reference().Bind(reinterpret_cast<uint8_t*>(&m_engine.m_sideChainFilter.m_enabled));
    m_sideChain.Reference().Set(0);
    InitDouble(m_sideChainHighPass, self, "sidechainhighpass", "Minimal",
               Help("Minimal", "is the high-pass cut-off of the side-chain."), 20.0, 20000.0, 20.0, nullptr);
    m_sideChainHighPass.SetShortName(YString::FromLiteral("Min freq"));
    InitDouble(m_sideChainLowPass, self, "sidechainlowpass", "Maximal",
               Help("Maximal", "is the low-pass cut-off of the side-chain."), 20.0, 20000.0, 20000.0, nullptr);
    m_sideChainLowPass.SetShortName(YString::FromLiteral("Max freq"));
    // UpdateEngine maps the value r to 10 r³ + 0.1, so 0 gives 0.1, the default 0.5 gives 1.35 and
    // 1 gives 10.1.
    InitDouble(m_resonance, self, "resonance", "Resonance",
               Help("Resonance", "is the resonance of the side-chain low-pass; the high-pass keeps 0.5."), 0.0, 1.0,
               0.5, nullptr);
    // The members exist in any case but stay uninitialised with one bus; UpdateEngine reads them
    // under the same bus condition, and only while the side-chain switch is on.
    if (m_inputBusCount >= 2)
    {
        InitDouble(m_sideChainGain, self, "sidechaingain", "Side-chain gain",
                   Help("Side-chain gain", "is the gain on the detector signal, filtered or not, from whichever input."),
                   -24.0, 24.0, 0.0, decibels);
        InitSwitch(m_useSecondaryChannel, self, "usesecondarychannel", "Use secondary input channel",
                   Help("Use secondary input channel",
                        "makes the detector listen to the secondary input; off, the main input and its filtered "
                        "copy drive it."));
        m_useSecondaryChannel.SetShortName(YString::FromLiteral("Use side-chain input"));
    }

    InitPanel(m_gate, self, "Gate", "Gate", Help("Gate", "is the panel of the noise gate."), true, false);
    // Switching every processor off or one on enters or leaves the pass state, whose latency is 0.
    m_gate.ChangedEvent().AddListener(static_cast<YAudioPluginBase*>(this), &YAudioPluginBase::OnLatencyParameterChanged);
    // Held as the root of the amplitude and squared before use: the default 0.2 means 0.04, about
    // -28 dB.
    InitDouble(m_gateThreshold, self, "gatethreshold", "Threshold", SharedHelp("D_GateThreshold"), 0.01, 1.0, 0.2,
               nullptr);
    InitDouble(m_gateSize, self, "gatesize", "Size",
               Help("Size", "is the interval from the gate threshold down to where the output reaches zero."), 0.0,
               24.0, 6.0, decibels);
    InitDouble(m_gateKnee, self, "gateknee", "Knee", Help("Knee", "is the size of the smoothing knee."), 0.0, 1.0, 0.25,
               nullptr);
    // Also a root: the upper limit 0.01 squares to 0.0001, which is -80 dB.
    InitDouble(m_gateBottom, self, "gatebottom", "Bottom",
               Help("Bottom", "is the level reached when the gate is fully closed (threshold minus size)."), 0.0, 0.01,
               0.0, nullptr);

    // One row per processor, in the order panel, threshold, ratio, knee, range; the loop picks the
    // columns by number.
    static const char* const kProcessorKeys[2][5] = {
        {"Processor1", "threshold1", "ratio1", "kneesize1", "range1"},
        {"Processor2", "threshold2", "ratio2", "kneesize2", "range2"},
    };
    for (int32_t p = 0; p < 2; ++p)
    {
        Processor& processor = m_processors[p];
        const char* const* keys = kProcessorKeys[p];
        const char* title = p == 0 ? "Processor 1" : "Processor 2";
        // Processor 1 starts on, so a new module is not in the pass state, though its ratio of 1
        // leaves levels alone.
        InitPanel(processor.enabled, self, keys[0], title,
                  Help(title, p == 0 ? "is the primary processor, compressor or expander."
                                     : "is the secondary processor, compressor or expander."),
                  true, p == 0);
        processor.enabled.ChangedEvent().AddListener(static_cast<YAudioPluginBase*>(this),
                                                     &YAudioPluginBase::OnLatencyParameterChanged);
        // A root again: 0.5 stands for 0.25 (about -12 dB) and 0.25 for 0.0625 (about -24 dB).
        InitDouble(processor.threshold, self, keys[1], "Threshold", SharedHelp("D_Threshold"), 0.01, 1.0,
                   p == 0 ? 0.5 : 0.25, nullptr);
        // The scale is not linear at its ends. ProcessorRecord turns 20 into a practically
        // infinite ratio, and a value r below 1 into 1 / (2 - r), so 0 becomes 0.5 and -1 becomes
        // one third.
        InitDouble(processor.ratio, self, keys[2], "Ratio", SharedHelp("D_Ratio"), -1.0, 20.0, 1.0, "{0.2} : 1");
        // Ignored when the threshold is at full scale, where ProcessorRecord sets the knee to 0.
        InitDouble(processor.kneeSize, self, keys[3], "Knee size", Help("Knee size", "is the size of the knee."), 0.0,
                   1.0, 0.25, nullptr);
        InitDouble(processor.range, self, keys[4], "Range",
                   Help("Range", "is the interval above the threshold beyond which the unprocessed slope returns."),
                   1.0, 96.0, 96.0, decibels);
    }
}

void YCompressorGateModule::ResetGraph()
{
    // Held across all three steps, so nobody else holding the event lock meets the graph while it
    // is empty.
    YScopedLock lock(GetEventLock());
    m_graph.DeleteAllPoints();
    m_graph.BumpVersion();
    m_graph.Reset(0.0, 1.0);
}
