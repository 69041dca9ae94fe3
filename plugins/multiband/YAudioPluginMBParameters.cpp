/*
 * Defines the parameters of the multiband plug-in, wires up its child plug-ins, and resets or
 * stores the band layout. DefineParameters has to run in its given order: it creates the per-band
 * objects, then sets the band count and limits that use them, then attaches the children and saves
 * the first band as a template. SetBandCount later brings bands back to that template, and
 * StoreBandCount moves the count and the active bands' values to or from XML. Crossover limits are
 * held as log10 of the frequency throughout. TakeCurrentValues finally gives the audio code its
 * starting points for ramps.
 */
#include "plugins/multiband/YAudioPluginMB.h"

#include "parameters/classes/YParameterDoubleKind.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>

namespace
{

// Default crossover frequencies (Hz) by band count; row n holds the n - 1 limits.
constexpr double kDefaultLimits[7][5] = {{},
                                         {},
                                         {1000.0},
                                         {200.0, 2000.0},
                                         {200.0, 1000.0, 5000.0},
                                         {100.0, 500.0, 2000.0, 8000.0},
                                         {100.0, 300.0, 1000.0, 3000.0, 8000.0}};

// The ends of the audible range as limits hold them, about 1.301 and 4.301, which is three decades
// apart.
const double kLog20 = std::log10(20.0);
const double kLog20000 = std::log10(20000.0);

constexpr int32_t kCrossoverTag = 110000;
constexpr int32_t kLevelTag = 92000;

// Callers number names from 1 and ids from 0: the first band has the name "Band gain 1" and the id
// "Gain0".
YString Numbered(const char* base, int32_t number)
{
    YString digits;
    digits.FromInteger(number, 10, 0, u' ');
    YString text(base);
    text.Append(digits);
    return text;
}

/// Range, default, value and names of a real parameter that no plug-in list holds: the host list
/// and the multiband store take it.
void DefineDouble(YParameterDouble& parameter, double min, double max, double defaultValue, const YString& name,
                  const YString& id, const char* shortName = nullptr, const char* help = nullptr)
{
    // The range goes in before the default and the value, so both are set against the final
    // limits.
    parameter.Value().SetMinMax(min, max);
    parameter.Value().SetDefault(defaultValue);
    parameter.Value().Reference().Set(defaultValue);
    parameter.Init(nullptr, name, id, help != nullptr ? YString(help) : YString());
    if (shortName != nullptr)
        parameter.SetShortName(YString(shortName));
}

// Takes plain C strings for fixed names; a null id becomes an empty one.
void DefineDouble(YParameterDouble& parameter, double min, double max, double defaultValue, const char* name,
                  const char* id, const char* shortName = nullptr, const char* help = nullptr)
{
    DefineDouble(parameter, min, max, defaultValue, YString(name), id != nullptr ? YString(id) : YString(), shortName,
                 help);
}

void SetDecibelFormat(YParameterDouble& parameter)
{
    parameter.Value().SetFormat(YString::FromLiteral(YValueDouble::kDecibelFormat));
}

} // namespace

void YAudioPluginMB::DefineParameters()
{
    YAudioPlugin::DefineParameters();
    const bool hidden = (m_mbFlags & kBandCountFollowsPlugins) != 0;
    // The name depends on whether a separate dry control exists, while the id stays "DryWet" in
    // both cases.
    if (m_mbFlags & kHasDryWet)
        DefineDouble(m_dryWetParameter, 0.0, 1.0, 1.0, (m_mbFlags & kHasDryWet2) ? "Wet" : "Dry/Wet", "DryWet");
    // Starts at 0 inside a parent plug-in and at 1 otherwise.
    if (m_mbFlags & kHasDryWet2)
        DefineDouble(m_dryWet2Parameter, 0.0, 1.0, m_parent != nullptr ? 0.0 : 1.0, "Dry", "DryWet2");
    if (m_mbFlags & kHasInputGain)
    {
        SetDecibelFormat(m_inputGainParameter);
        DefineDouble(m_inputGainParameter, -24.0, 24.0, 0.0, "Input gain", "InputGain", "Input",
                     "<name>Input gain</name> defines the power modification applied to the incoming signal, before it "
                     "is split into bands.");
    }
    if (m_mbFlags & kHasOutputGain)
    {
        SetDecibelFormat(m_outputGainParameter);
        DefineDouble(m_outputGainParameter, -24.0, 24.0, 0.0, "Output gain", "OutputGain", "Output",
                     "<name>Output gain</name> defines the power modification applied to the output signal, right "
                     "after it is summed from the bands.");
        m_outputGainParameter.SetNumber(m_outputGainTag);
    }
    if (m_mbFlags & kHasTempGain)
    {
        SetDecibelFormat(m_tempGainParameter);
        DefineDouble(m_tempGainParameter, -24.0, 24.0, 0.0, "Temporary gain", "TempGain", nullptr,
                     "<name>Temp gain</name> defines a temporary power modification applied to the input signal and "
                     "then reversed on the output. You can achieve the same effect by setting <reference>Input "
                     "gain</reference> to a value <value>G</value> and <reference>Output gain</reference> to value "
                     "<value>-G</value>.");
    }

    // The two list parameters are stored by the multiband settings under their item texts, so they
    // carry no id of their own.
    m_crossoverTypeParameter.Init(nullptr, YString("Crossover type"), YString("~"), YString(), 0);
    m_crossoverSlopeParameter.Init(nullptr, YString("Crossover analog mode"), YString("~"), YString(), 3);
    m_crossoverTypeParameter.SetNumber(kCrossoverTag);
    m_crossoverSlopeParameter.SetNumber(kCrossoverTag);
    m_crossoverTypeParameter.ChangedEvent().AddListener(this, &YAudioPluginMB::OnCrossoverTypeChanged);
    m_crossoverSlopeParameter.ChangedEvent().AddListener(this, &YAudioPluginMB::OnCrossoverTypeChanged);
    DefineDouble(m_levelSlopeParameter, 0.0, 1.0, 0.5, "Level crossover slope", "CrossoverLevelSlope", "Level slope");
    m_levelSlopeParameter.SetNumber(kLevelTag);
    m_levelSlopeParameter.ChangedEvent().AddListener(this, &YAudioPluginMB::OnLevelSlopeChanged);
    DefineDouble(m_levelValueParameter, 0.0, 1.0, 0.0, "Level crossover value", "CrossoverLevelValue", "Level");
    m_levelValueParameter.SetNumber(kLevelTag);
    struct Setting
    {
        YParameterDouble* parameter;
        double min, max, defaultValue;
        const char* name;
        const char* id;
        const char* shortName;
    };
    // The pointers refer to members of this object, so the table can live on the stack and only
    // its texts and numbers are copied out by the loop.
    const Setting settings[] = {
        {&m_crossoverToneParameter, -12.0, 12.0, 0.0, "Crossover tone", "CSSlope", "Tone"},
        {&m_crossoverSmoothingParameter, 0.0, 1.0, 0.0, "Crossover smoothing", "CSSmoothing", "Smoothing"},
        {&m_transientReleaseParameter, 0.0, 1.0, 0.05, "Crossover transient release", "CSTransientRelease",
         "Transient release"},
        {&m_transientResolutionParameter, 0.0, 0.2, 0.05, "Crossover transient resolution", "CSTransientResolution",
         "Transient resolution"},
        {&m_spectralResolutionParameter, 0.0, 1.0, 0.5, "Crossover spectral resolution", "CSSpectralResolution",
         "Spectral resolution"}};
    SetDecibelFormat(m_crossoverToneParameter);
    for (const Setting& s : settings)
    {
        DefineDouble(*s.parameter, s.min, s.max, s.defaultValue, s.name, s.id, s.shortName);
        s.parameter->SetNumber(kCrossoverTag);
        s.parameter->SetFlag(YParameterBase::kImmediate, true);
        // The spectral resolution is the one entry with a handler of its own; the others share the
        // general crossover handler.
        if (s.parameter == &m_spectralResolutionParameter)
            s.parameter->ChangedEvent().AddListener(this, &YAudioPluginMB::OnSpectralResolutionChanged);
        else
            s.parameter->ChangedEvent().AddListener(this, &YAudioPluginMB::OnCrossoverSettingChanged);
    }

    // The per-band objects are made for every band plug-in, also for those beyond the band count
    // in use, so the count can grow later without new objects. DefineHostParameters hands out raw
    // pointers to them, so this has to come first and they must outlive the host list.
    const int32_t n = GetBandPluginCount();
    m_bandGainParameters.clear();
    m_bandPanoramaParameters.clear();
    m_bandMuteParameters.clear();
    m_bandBypassParameters.clear();
    m_crossoverParameters.clear();
    for (int32_t b = 0; b < n; ++b)
    {
        auto gain = std::make_unique<YParameterDouble>(YValueReference<double>(0.0), -24.0, 24.0);
        SetDecibelFormat(*gain);
        DefineDouble(*gain, -24.0, 24.0, 0.0, Numbered("Band gain ", b + 1), Numbered("Gain", b));
        gain->SetFlag(YParameterBase::kHostVisible, !hidden);
        auto pan = std::make_unique<YParameterDoubleKind<YValuePanorama>>(YValueReference<double>(0.0), -1.0, 1.0);
        pan->Value().SetIncrements(0.0005, 0.005);
        DefineDouble(*pan, -1.0, 1.0, 0.0, Numbered("Band panorama ", b + 1), Numbered("Pan", b));
        pan->Value().SetIncrements(0.0005, 0.005);
        pan->SetFlag(YParameterBase::kHostVisible, !hidden);
        auto mute = std::make_unique<YParameterSwitch>();
        mute->Init(nullptr, Numbered("Band mute ", b + 1), Numbered("Mute", b), YString(), false, false);
        // Mute and bypass are kept from the host even when the band gains and panoramas are shown.
        // Bypass has a change handler; mute needs none here because ProcessBand reads it for each
        // piece of audio.
        mute->SetFlag(YParameterBase::kHostVisible, false);
        auto bypass = std::make_unique<YParameterSwitch>();
        bypass->Init(nullptr, Numbered("Band bypass ", b + 1), Numbered("Bypass", b), YString(), false, false);
        bypass->SetFlag(YParameterBase::kHostVisible, false);
        bypass->ChangedEvent().AddListener(this, &YAudioPluginMB::OnBandBypassChanged);
        m_bandGainParameters.push_back(std::move(gain));
        m_bandPanoramaParameters.push_back(std::move(pan));
        m_bandMuteParameters.push_back(std::move(mute));
        m_bandBypassParameters.push_back(std::move(bypass));
    }
    // n bands have n - 1 limits between them, so one band or none creates no limit.
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        auto limit = std::make_unique<YBandLimitParameter>();
        limit->Init(nullptr, Numbered("Band limit ", i + 1), Numbered("Limit", i), YString());
        limit->SetFlag(YParameterBase::kHostVisible, !hidden);
        limit->ChangedEvent().AddListener(this, &YAudioPluginMB::OnCrossoverSettingChanged);
        m_crossoverParameters.push_back(std::move(limit));
    }

    if (!hidden)
    {
        // The reset of the bands is off because m_bandTemplate is only filled further down.
        m_bandCount = std::min(m_defaultBandCount, std::max(n, 1));
        SetBandCount(m_bandCount, false);
    }
    else
    {
        // All bands are in use here and the limits split the range from 20 Hz to 20 kHz evenly on
        // the log scale. With 3 bands the steps are one decade, giving 1.301 + 1 (200 Hz) and
        // 1.301 + 2 (2000 Hz).
        m_bandCount = std::max(n, 1);
        for (int32_t i = 1; i < n; ++i)
            SetLimit(*m_crossoverParameters[static_cast<size_t>(i - 1)], kLog20 + 3.0 * i / n);
    }

    // The bands become children: they run inside this plug-in's block, their latency changes
    // reach it, and a side chain they read is offered by this plug-in too.
    for (int32_t b = 0; b < n; ++b)
    {
        YAudioPlugin& band = *m_bandPlugins[static_cast<size_t>(b)];
        YAudioPlugin::AddChildPlugin(*this, band, true);
        band.SetChannelMask(m_bandMidiChannelMasks[static_cast<size_t>(b)]);
        // Listens to every band parameter for the sake of band linking; empty places in a band's
        // list are skipped.
        for (int32_t i = 0; i < band.GetParameterCount(); ++i)
            if (YParameter* parameter = band.GetParameter(i))
                parameter->ChangedEvent().AddListener(this, &YAudioPluginMB::OnBandParameterChanged);
    }
    if (m_masterPlugin)
        YAudioPlugin::AddChildPlugin(*this, *m_masterPlugin, true);
    if (n > 0)
    {
        // The first band speaks for all of them: its bus count, its gain reduction flag and its
        // state stand for the whole set.
        YAudioPlugin& first = *m_bandPlugins[0];
        if (first.m_inputBusCount > m_inputBusCount)
        {
            m_inputBusCount = first.m_inputBusCount;
            m_inputBusesInUse = std::max(m_inputBusesInUse, 1);
        }
        m_reportsGainReduction = first.m_reportsGainReduction;
        // Clearing first keeps a second run from mixing old content into the template. The state
        // is taken here, right after setup, so that it holds the band as SetBandCount should
        // restore it.
        m_bandTemplate.Clear();
        first.StoreChild(YStoreContext{YStoreContext::kSave, &m_bandTemplate});
    }

    // Has to follow the lines above, which may have raised m_inputBusCount to that of the first
    // band.
    const bool sideChain = m_inputBusCount >= 2;
    m_analyzer.SetSource(sideChain ? 3 : 2);
    // 0xC9 keeps bits 0, 3, 6 and 7 of the old mask, and 0x24 then sets bits 2 and 5. The side
    // chain bit is rebuilt from the bus count.
    m_analyzer.SetSourceAvailability(static_cast<uint8_t>((m_analyzer.GetSourceAvailability() & 0xC9) | 0x24 |
                                                          (sideChain ? YMBAnalyzer::kSourceSideChain : 0)));
    m_analyzer.SetAlpha(0.3f, 0.3f);
    // Comes last, so the first block starts from the values just defined and does not ramp towards
    // them.
    TakeCurrentValues();
}

// The value is log10 of a frequency, not the frequency: 1000 Hz is passed as 3.0. Anything outside
// 20 Hz to 20 kHz is pulled to the nearer end, so 1.0 (10 Hz) becomes about 1.301.
void YAudioPluginMB::SetLimit(YParameterDouble& limit, double value)
{
    limit.SetBoth(std::clamp(value, kLog20, kLog20000));
}

// Puts the first n bands and their n - 1 limits back to defaults; bands and limits beyond that
// keep what they hold. With 4 band plug-ins, a request for 9 gives 4 and a request for 0 gives 1.
void YAudioPluginMB::SetBandCount(int32_t n, bool resetBands)
{
    n = std::clamp(n, 1, std::max(GetBandPluginCount(), 1));
    // n picks a row of kDefaultLimits below, so the table needs a row for every count up to
    // kMaxBands.
    n = std::min(n, kMaxBands);
    for (int32_t i = 0; i + 1 < n; ++i)
        SetLimit(*m_crossoverParameters[static_cast<size_t>(i)], std::log10(kDefaultLimits[n][i]));
    for (int32_t b = 0; b < n && b < GetBandPluginCount(); ++b)
    {
        m_bandGainParameters[static_cast<size_t>(b)]->SetBoth(0.0);
        m_bandPanoramaParameters[static_cast<size_t>(b)]->SetBoth(0.0);
        m_bandMuteParameters[static_cast<size_t>(b)]->SetNormalized(0.0);
        m_bandBypassParameters[static_cast<size_t>(b)]->SetNormalized(0.0);
        // An empty template means that none has been saved yet, and loading is then skipped. The
        // flag value 0, without kSave, makes StoreChild load.
        if (resetBands && m_bandTemplate.GetAttributeCount() + m_bandTemplate.GetChildCount() > 0)
            m_bandPlugins[static_cast<size_t>(b)]->StoreChild(YStoreContext{0, &m_bandTemplate});
    }
    m_bandCount = n;
}

void YAudioPluginMB::StoreCrossoverParameter(YBandLimitParameter& limit, const YStoreContext& context)
{
    limit.Store(context, false);
}

// Serves both directions. The count is settled first because the loops below use it to decide
// which limits and bands to touch, so values of idle bands are neither written nor read.
void YAudioPluginMB::StoreBandCount(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("BandCount");
    const int32_t plugins = std::max(GetBandPluginCount(), 1);
    if (context.IsSaving())
    {
        // A count of 1 is left out of the XML, which matches the loading branch, where a missing
        // attribute means 1.
        if (m_bandCount != 1)
            node.SetAttribute(key, YVariant(m_bandCount));
    }
    else
    {
        int32_t count = 1;
        if (node.HasAttribute(key))
            count = std::min(node.GetAttribute().GetInt(), plugins);
        // A store made with more bands than there are plug-ins is cut down: 5 stored bands with 3
        // plug-ins load as 3.
        m_bandCount = std::clamp(count, 1, std::min(plugins, static_cast<int32_t>(kMaxBands)));
    }
    for (int32_t i = 0; i + 1 < m_bandCount && i < static_cast<int32_t>(m_crossoverParameters.size()); ++i)
        StoreCrossoverParameter(*m_crossoverParameters[static_cast<size_t>(i)], context);
    for (int32_t b = 0; b < m_bandCount && b < GetBandPluginCount(); ++b)
    {
        const size_t i = static_cast<size_t>(b);
        m_bandGainParameters[i]->Store(context, false);
        m_bandPanoramaParameters[i]->Store(context, false);
        m_bandMuteParameters[i]->Store(context, false);
        m_bandBypassParameters[i]->Store(context, false);
    }
}

// Makes the applied values the starting points of the next ramps, so that the following block sees
// no change. Anything that swaps values without wanting a glide can end with this call.
void YAudioPluginMB::TakeCurrentValues() noexcept
{
    m_previous.inputGain = m_inputGainParameter.GetApplied();
    m_previous.outputGain = m_outputGainParameter.GetApplied();
    m_previous.tempGain = m_tempGainParameter.GetApplied();
    m_previous.wet = m_dryWetParameter.GetApplied();
    m_previous.dry = m_dryWet2Parameter.GetApplied();
    m_previous.level = m_levelValueParameter.GetApplied();
    // The bound at kMaxBands keeps the writes inside the band arrays of m_previous, however many
    // band parameters exist.
    for (size_t b = 0; b < m_bandGainParameters.size() && b < static_cast<size_t>(kMaxBands); ++b)
    {
        m_previous.bandGain[b] = m_bandGainParameters[b]->GetApplied();
        m_previous.bandPan[b] = m_bandPanoramaParameters[b]->GetApplied();
    }
}
