/*
 * Sets up the saturator module: its names, its configuration and its parameters, whose set, keys
 * and ranges depend on where the module runs. The constructor prepares what does not depend on
 * that, and Create adds the mark that tells a module from a plug-in of its own. DefineParameters
 * then works out the surroundings from the names and the parent chain, stores the answers in
 * members, and defines the parameters from them. The compander exists only in the plain and
 * multiband forms.
 */
#include "modules/distortion/YDistortionModule.h"

#include "kernels/shapers/YWaveShaper.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "modules/contract/YModuleParameters.h"
#include "plugin/YPluginCreationRecord.h"

using YModuleParameters::Help;
using YModuleParameters::InitDouble;
using YModuleParameters::SetUpdateTrigger;
using YModuleParameters::SharedHelp;

// These names do more than label the module: DefineParameters compares them with the running
// plug-in's names, and the result selects parameter keys, so changing one also changes which
// stored keys are used.
const char* const YDistortionModule::kPluginName = "YSaturator";
const char* const YDistortionModule::kMultibandPluginName = "YSaturatorMB";
const char* const YDistortionModule::kInternalName = "Saturator";

namespace
{

/// The "Mode" items: the shaper's shape names in type order, "Disabled" last.
const char* const* ModeItems()
{
    // Both statics are filled once, on the first call, and live until the program ends, so m_mode
    // can be given the bare pointer.
    static const char* const* const items = [] {
        static const char* names[YDistortionModule::kModeCount];
        for (int32_t type = 0; type < YDistortionModule::kModeCount; ++type)
            names[type] = YWaveShaper::ShapeName(type);
        return names;
    }();
    return items;
}

/// The colour of the compander panel.
constexpr YColor kCompanderColor{0xff7f5d00u};

bool SameNoAccent(const YString& a, const YString& b)
{
    // The lengths are compared first, so a name that merely begins with the other one does not
    // match.
    return a.Length() == b.Length() && a.CompareNoAccent(0, b, 0, b.Length()) == 0;
}

void InitSwitch(YParameterBool& parameter, YAudioPlugin& owner, const char* key, const char* name, const char* help,
                bool value, int32_t number)
{
    parameter.Init(&owner, YString(name), YString(key), Help(name, help), value, number, 0);
    parameter.SetNumber(number);
    // Switches never trigger UpdateParameters; InitPanel leaves that choice to its caller.
    SetUpdateTrigger(parameter, false);
}

void InitPanel(YParameterSwitch& panel, YAudioPlugin& owner, const char* key, const char* name, const char* help,
               int32_t number, bool update)
{
    panel.Init(&owner, YString(name), YString(key), Help(name, help), false, false);
    panel.SetNumber(number);
    SetUpdateTrigger(panel, update);
}

} // namespace

// The mode list is passed in here, so ModeItems must work before anything else of the module is
// set up.
YDistortionModule::YDistortionModule(const YPluginCreationRecord& record)
    : YAudioPlugin(record), m_mode(YValueReference<int32_t>(0), ModeItems(), kModeCount)
{
    for (YParameterPercents& amount : m_harmonicAmounts)
    {
        // The amounts are signed, with 0 in the middle as the default; DefineParameters gives them
        // the same range again.
        amount.Value().SetMinMax(-1.0, 1.0);
        amount.Value().SetDefault(0.0);
    }
    SetName(YString::FromLiteral(kPluginName), YString::FromLiteral("Distortion"));
    SetNameForm(3, YString::FromLiteral(kInternalName));
    SetNameForm(4, YString::FromLiteral(kInternalName));
    m_config.multiParameterCount = 0;
    // Clearing single bits keeps the other switches that the base constructor set.
    m_config.sectionSwitches &= static_cast<uint8_t>(~YPluginConfiguration::kCreateLinkSection);
    m_config.hostListFlags2 &= static_cast<uint8_t>(~YPluginConfiguration::kOversamplingHostParameters);
    // The compander's curve is rebuilt on the audio thread: a single processor's curve and its
    // mapped copy fit in the reserved points.
    m_companderSettings.curve.ReservePoints(16);
    m_companderSettings.secondCurve.ReservePoints(16);
}

YDistortionModule::~YDistortionModule() = default;

YAudioPlugin* YDistortionModule::Create(const YPluginCreationRecord& record)
{
    auto* module = new YDistortionModule(record);
    // HasExtendedGain reads this mark at the top of the tree. A module built by the constructor
    // alone would not get it here and could pass for a plug-in of its own.
    module->m_kindFlags |= kKindModule;
    return module;
}

bool YDistortionModule::HasClassName(const YString& name) const
{
    return SameNoAccent(GetNameForm(0), name);
}

bool YDistortionModule::HasExtendedGain()
{
    // Every top-level plug-in switches the extended-gain option on as it defines its parameters,
    // and attached modules inherit it, so a module has it exactly when the top of its tree is a
    // plug-in of its own rather than a module created by itself.
    YAudioPlugin* top = this;
    // A module without a parent is its own top, so one made by Create and left unattached answers
    // false.
    while (top->m_parent)
        top = top->m_parent;
    return (top->m_kindFlags & kKindModule) == 0;
}

// The order matters: the base class goes first, then the flags and the gain range are settled, and
// only then are the parameters defined, since their keys, numbers and limits are taken from those
// members.
void YDistortionModule::DefineParameters()
{
    YAudioPlugin::DefineParameters();

    m_inMultiband = YMultiFollowerCompressorModule::IsHostProductClass(*this, YString::FromLiteral(kMultibandPluginName));
    // Plain and multiband exclude each other: inside the multiband product the module is not
    // plain, even if its class name matches.
    m_plain = !m_inMultiband && HasClassName(YString::FromLiteral(kPluginName));
    // The level display also goes by the creation name, which is a separate test from
    // m_inMultiband.
    m_levelDisplay = m_plain || SameNoAccent(GetCreationName(), YString::FromLiteral(kMultibandPluginName));
    m_clipSwitches = m_plain || m_inMultiband;
    m_companderAvailable = m_plain || m_inMultiband;
    m_currentKeys = m_plain;
    // Attached below a plug-in of its own, the gains run from -48 to 48 dB; under a top made as a
    // module, from -24 to 24 dB.
    m_gainRange = HasExtendedGain() ? 48.0 : 24.0;
    const double r = m_gainRange;
    const char* decibels = YValueDouble::kDecibelFormat;

    // The key "Gain" has two meanings. With current keys it is the input gain and the harmonics
    // gain is "HGain"; otherwise the input gain is "GainIn" and "Gain" belongs to the harmonics
    // stage. Both choices must follow m_currentKeys, or the two parameters would share a key.
    InitDouble(m_inputGain, *this, m_currentKeys ? "Gain" : "GainIn", "Gain", Help("Gain", "is the input gain."), -r, r,
               0.0, decibels, false);
    m_inputGain.SetShortName(YString::FromLiteral("Input"));
    m_inputGain.SetFlag(YParameterBase::kShortName, true);
    if (m_inMultiband)
        m_inputGain.SetNumber(90000);
    InitDouble(m_outputGain, *this, "OutputGain", "Output gain", Help("Output gain", "is the gain applied to the output."),
               -r, r, 0.0, decibels, false);
    m_outputGain.SetShortName(YString::FromLiteral("Output"));
    m_outputGain.SetFlag(YParameterBase::kShortName, true);
    InitDouble(m_dryWet, *this, "depth", "Dry/Wet",
               Help("Dry/Wet", "is the ratio of dry and wet signal; 100% is fully processed."), 0.0, 1.0, 1.0, nullptr,
               false);
    // The lower limit is tiny but not zero, so the threshold stays positive throughout its range.
    // The default is that lower limit.
    InitDouble(m_threshold, *this, "threshold", "Threshold",
               Help("Threshold", "is the minimal level above which the effect applies; lowering it raises loudness "
                                 "and distortion."),
               1e-40, 1.0, 1e-40, nullptr, false);
    InitDouble(m_evenHarmonics, *this, "evenharmonics", "Even harmonics",
               Help("Even harmonics", "are added along with the saturation, depending on the saturated signal."), 0.0,
               5.0, 0.5, nullptr, false);
    m_evenHarmonics.SetShortName(YString::FromLiteral("Analog"));
    m_evenHarmonics.SetFlag(YParameterBase::kShortName, true);
    m_mode.Init(this, YString("Mode"), YString("mode"),
                Help("Mode", "is the limiting shape; \"Disabled\" leaves only the harmonics processor."), 0);
    SetUpdateTrigger(m_mode, false);
    // In other surroundings the two clip switches are not initialised here, so code that uses them
    // has to heed m_clipSwitches.
    if (m_clipSwitches)
    {
        InitSwitch(m_clip, *this, "Clip", "Enable clipping",
                   "is the clipper after the saturation and before the harmonics generator.", true,
                   m_inMultiband ? 712 : 110000);
        InitSwitch(m_clipAtEnd, *this, "ClipAtEnd", "Clipping at the end", "moves the clipping to the end of the chain.",
                   false, 140400);
    }
    InitSwitch(m_antialiasing, *this, "Antialiasing", "Antialiasing", "is antialiasing without oversampling.", true, 0);

    InitPanel(m_harmonics, *this, "Harmonics", "Harmonics",
              "is the harmonics generator panel, applied after the saturation.", 6, false);
    InitDouble(m_harmonicsGain, *this, m_currentKeys ? "HGain" : "Gain", "Gain",
               Help("Gain", "is the input gain of the harmonics stage."), -r, r, 0.0, decibels, false);
    // The gain carries the same number as the harmonics panel, 6, and so do the four amounts
    // below.
    m_harmonicsGain.SetNumber(6);
    static const char* const kHarmonicKeys[4] = {"H2", "H3", "H4", "H5"};
    static const char* const kHarmonicNames[4] = {"2nd", "3rd", "4th", "5th"};
    static const char* const kHarmonicHelp[4] = {"is the amount of the 2nd harmonic.", "is the amount of the 3rd harmonic.",
                                                 "is the amount of the 4th harmonic.", "is the amount of the 5th harmonic."};
    // Index h stands for harmonic h + 2: h = 0 is "H2", the 2nd harmonic, and h = 3 is "H5", the
    // 5th. The three tables must keep the same order.
    for (int32_t h = 0; h < 4; ++h)
    {
        InitDouble(m_harmonicAmounts[h], *this, kHarmonicKeys[h], kHarmonicNames[h],
                   Help(kHarmonicNames[h], kHarmonicHelp[h]), -1.0, 1.0, 0.0, nullptr, false);
        m_harmonicAmounts[h].SetNumber(6);
    }

    // These parameters pass true as their update trigger, unlike the ones above: without it a
    // change would not make the block engine run UpdateParameters, and the detector would keep its
    // old settings.
    if (m_companderAvailable)
    {
        // The compander's values become detector settings in UpdateParameters.
        InitPanel(m_compander, *this, "EnableCompander", "Compander",
                  "compresses before the saturation and undoes the compression afterwards.", 140500, true);
        m_compander.SetEditorColor(kCompanderColor);
        InitDouble(m_companderDryWet, *this, "CompanderDryWet", "Dry/Wet", SharedHelp("Comp_DryWet"), 0.0, 1.0, 1.0,
                   nullptr, true);
        InitDouble(m_companderOutput, *this, "CompanderOutput", "Output",
                   Help("Output", "is the gain before the saturation that the compander undoes, so mostly the amount "
                                  "of saturation."),
                   -20.0, 20.0, 0.0, decibels, true);
        // The lower end is 0.01 as the single-precision number it was first stored as: -80 dB.
        InitDouble(m_companderThreshold, *this, "CompanderThreshold", "Threshold", SharedHelp("D_Threshold"),
                   static_cast<double>(0.01f), 1.0, 0.1, nullptr, true);
        // The default ratio is also the upper limit, 20, and the lower limit of 1 means no
        // compression.
        InitDouble(m_companderRatio, *this, "CompanderRatio", "Ratio", SharedHelp("D_Ratio"), 1.0, 20.0, 20.0,
                   "{0.2} : 1", true);
        InitDouble(m_companderAttack, *this, "CompanderAttack", "Attack", SharedHelp("D_Attack"), 0.0, 1.0, 0.01,
                   nullptr, true);
        InitDouble(m_companderRelease, *this, "CompanderRelease", "Release", SharedHelp("D_Release"), 0.001, 10.0,
                   0.1, nullptr, true);
        // The panel and its six values get one common number; the casts bring the different
        // parameter types into a single list.
        for (YParameter* parameter : {static_cast<YParameter*>(&m_compander), static_cast<YParameter*>(&m_companderDryWet),
                                      static_cast<YParameter*>(&m_companderOutput),
                                      static_cast<YParameter*>(&m_companderThreshold),
                                      static_cast<YParameter*>(&m_companderRatio),
                                      static_cast<YParameter*>(&m_companderAttack),
                                      static_cast<YParameter*>(&m_companderRelease)})
            static_cast<YParameterBase*>(parameter)->SetNumber(140500);
        // The attack is the only parameter here whose changes are also passed to the latency
        // handler.
        m_companderAttack.ChangedEvent().AddListener(static_cast<YAudioPluginBase*>(this),
                                                     &YAudioPluginBase::OnLatencyParameterChanged);
        // The detector is initialised only along with the compander, so m_companderAvailable has
        // to be checked before it is used.
        m_detector.Init();
    }
    m_shaperActive = true;
}
