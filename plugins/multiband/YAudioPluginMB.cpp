#include "plugins/multiband/YAudioPluginMB.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"

#include <algorithm>
#include <cmath>

namespace
{

const char* const kCrossoverTypes[14] = {"Analog",   "Analog LP",       "Linear-phase", "Hybrid",     "Level",
                                         "Panorama", "Mid/Side",        "Parallel",     "Spectrum",   "Tonal/Transient",
                                         "Serial",   "Reserved 2",      "Reserved 3",   "Reserved 4"};
const char* const kAnalogModes[8] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                     "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};

// Default crossover frequencies (Hz) by band count; row n holds the n - 1 limits.
constexpr double kDefaultLimits[7][5] = {{},
                                         {},
                                         {1000.0},
                                         {200.0, 2000.0},
                                         {200.0, 1000.0, 5000.0},
                                         {100.0, 500.0, 2000.0, 8000.0},
                                         {100.0, 300.0, 1000.0, 3000.0, 8000.0}};

const double kLog20 = std::log10(20.0);
const double kLog20000 = std::log10(20000.0);

YString Numbered(const char* base, int32_t number)
{
    YString digits;
    digits.FromInteger(number, 10, 0, u' ');
    YString text(base);
    text.Append(digits);
    return text;
}

void DefineDouble(YParameterDouble& parameter, YParameterOwner* owner, double min, double max, double defaultValue,
                  const char* name, const char* id, const char* shortName = nullptr)
{
    parameter.Value().SetMinMax(min, max);
    parameter.Value().SetDefault(defaultValue);
    parameter.Value().Reference().Set(defaultValue);
    parameter.Init(owner, YString(name), id != nullptr ? YString(id) : YString(), YString());
    if (shortName != nullptr)
        parameter.SetShortName(YString(shortName));
}

// Band-limit value (log10 Hz) to its normalised position on the 20 Hz .. 20 kHz axis.
double Position(double v) noexcept
{
    return (v - kLog20) / 3.0;
}

} // namespace

YAudioPluginMB::YAudioPluginMB(const YPluginCreationRecord& record)
    : YAudioPlugin(record),
      m_crossoverTypeParameter(YValueReference<int32_t>(0), kCrossoverTypes, 14),
      m_crossoverSlopeParameter(YValueReference<int32_t>(3), kAnalogModes, 8)
{
}

YAudioPluginMB::~YAudioPluginMB()
{
    YCatchAll::Run("YAudioPluginMB::~YAudioPluginMB", false, [&] {
        ClearParameters();
        m_bandPlugins.clear();
        return true;
    });
}

void YAudioPluginMB::AddBandPlugin(std::unique_ptr<YAudioPlugin> band)
{
    if (static_cast<int32_t>(m_bandPlugins.size()) >= kMaxBands)
        throw YException("Too many bands.");
    m_bandPlugins.push_back(std::move(band));
    m_bandMidiChannelMasks.push_back(0xFFFFFFFFu);
}

int32_t YAudioPluginMB::NearestPowerOfTwo(double m) noexcept
{
    if (m <= 2.0)
        return static_cast<int32_t>(m);
    double p = 1.0;
    while (p < m)
        p *= 2.0;
    return static_cast<int32_t>(std::fabs(p - m) < std::fabs(p / 2.0 - m) ? p : p / 2.0);
}

void YAudioPluginMB::DefineParameters()
{
    YAudioPlugin::DefineParameters();
    const bool hidden = (m_mbFlags & kBandCountFollowsPlugins) != 0;
    if (m_mbFlags & kHasDryWet)
        DefineDouble(m_dryWetParameter, this, 0.0, 1.0, 1.0, (m_mbFlags & kHasDryWet2) ? "Wet" : "Dry/Wet", "DryWet");
    if (m_mbFlags & kHasDryWet2)
        DefineDouble(m_dryWet2Parameter, this, 0.0, 1.0, m_parent != nullptr ? 0.0 : 1.0, "Dry", "DryWet2");
    if (m_mbFlags & kHasInputGain)
        DefineDouble(m_inputGainParameter, this, -24.0, 24.0, 0.0, "Input gain", "InputGain", "Input");
    if (m_mbFlags & kHasOutputGain)
        DefineDouble(m_outputGainParameter, this, -24.0, 24.0, 0.0, "Output gain", "OutputGain", "Output");
    if (m_mbFlags & kHasTempGain)
        DefineDouble(m_tempGainParameter, this, -24.0, 24.0, 0.0, "Temporary gain", "TempGain");

    // The two list parameters are stored by the multiband settings under their item texts, so they
    // carry no id of their own.
    m_crossoverTypeParameter.Init(this, YString("Crossover type"), YString("~"), YString(), 0);
    m_crossoverSlopeParameter.Init(this, YString("Crossover analog mode"), YString("~"), YString(), 3);
    m_crossoverTypeParameter.ChangedEvent().AddListener(this, &YAudioPluginMB::OnCrossoverTypeChanged);
    m_crossoverSlopeParameter.ChangedEvent().AddListener(this, &YAudioPluginMB::OnCrossoverTypeChanged);
    DefineDouble(m_levelSlopeParameter, this, 0.0, 1.0, 0.5, "Level crossover slope", "CrossoverLevelSlope", "Level slope");
    m_levelSlopeParameter.ChangedEvent().AddListener(this, &YAudioPluginMB::OnLevelSlopeChanged);
    DefineDouble(m_levelValueParameter, this, 0.0, 1.0, 0.0, "Level crossover value", "CrossoverLevelValue", "Level");
    struct Setting
    {
        YParameterDouble* parameter;
        double min, max, defaultValue;
        const char* name;
        const char* id;
        const char* shortName;
    };
    const Setting settings[] = {
        {&m_crossoverToneParameter, -12.0, 12.0, 0.0, "Crossover tone", "CSSlope", "Tone"},
        {&m_crossoverSmoothingParameter, 0.0, 1.0, 0.0, "Crossover smoothing", "CSSmoothing", "Smoothing"},
        {&m_transientReleaseParameter, 0.0, 1.0, 0.05, "Crossover transient release", "CSTransientRelease",
         "Transient release"},
        {&m_transientResolutionParameter, 0.0, 0.2, 0.05, "Crossover transient resolution", "CSTransientResolution",
         "Transient resolution"},
        {&m_spectralResolutionParameter, 0.0, 1.0, 0.5, "Crossover spectral resolution", "CSSpectralResolution",
         "Spectral resolution"}};
    for (const Setting& s : settings)
    {
        DefineDouble(*s.parameter, this, s.min, s.max, s.defaultValue, s.name, s.id, s.shortName);
        s.parameter->SetFlag(YParameterBase::kImmediate, true);
        s.parameter->ChangedEvent().AddListener(this, &YAudioPluginMB::OnCrossoverSettingChanged);
    }

    const int32_t n = GetBandPluginCount();
    for (int32_t b = 0; b < n; ++b)
    {
        auto gain = std::make_unique<YParameterDouble>(YValueReference<double>(0.0), -24.0, 24.0);
        DefineDouble(*gain, this, -24.0, 24.0, 0.0, "", nullptr);
        gain->Init(this, Numbered("Band gain ", b + 1), Numbered("Gain", b), YString());
        gain->SetFlag(YParameterBase::kHostVisible, !hidden);
        auto pan = std::make_unique<YParameterDouble>(YValueReference<double>(0.0), -1.0, 1.0);
        DefineDouble(*pan, this, -1.0, 1.0, 0.0, "", nullptr);
        pan->Init(this, Numbered("Band panorama ", b + 1), Numbered("Pan", b), YString());
        pan->SetFlag(YParameterBase::kHostVisible, !hidden);
        auto mute = std::make_unique<YParameterSwitch>();
        mute->Init(this, Numbered("Band mute ", b + 1), Numbered("Mute", b), YString(), false, false);
        mute->SetFlag(YParameterBase::kHostVisible, false);
        auto bypass = std::make_unique<YParameterSwitch>();
        bypass->Init(this, Numbered("Band bypass ", b + 1), Numbered("Bypass", b), YString(), false, false);
        bypass->SetFlag(YParameterBase::kHostVisible, false);
        m_bandGainParameters.push_back(std::move(gain));
        m_bandPanoramaParameters.push_back(std::move(pan));
        m_bandMuteParameters.push_back(std::move(mute));
        m_bandBypassParameters.push_back(std::move(bypass));
    }
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        auto limit = std::make_unique<YParameterDouble>(YValueReference<double>(std::log10(440.0)), kLog20, kLog20000);
        limit->Value().SetDefault(std::log10(440.0));
        limit->Init(this, Numbered("Band limit ", i + 1), Numbered("Limit", i), YString());
        limit->SetFlag(YParameterBase::kHostVisible, !hidden);
        limit->ChangedEvent().AddListener(this, &YAudioPluginMB::OnCrossoverSettingChanged);
        m_crossoverParameters.push_back(std::move(limit));
    }

    if (!hidden)
    {
        m_bandCount = std::min(m_defaultBandCount, std::max(n, 1));
        SetBandCount(m_bandCount, false);
    }
    else
    {
        m_bandCount = std::max(n, 1);
        for (int32_t i = 1; i < n; ++i)
            SetLimit(*m_crossoverParameters[static_cast<size_t>(i - 1)], kLog20 + 3.0 * i / n);
    }
}

void YAudioPluginMB::SetLimit(YParameterDouble& limit, double value)
{
    limit.SetBoth(std::clamp(value, kLog20, kLog20000));
}

void YAudioPluginMB::SetBandCount(int32_t n, bool resetBands)
{
    n = std::clamp(n, 1, std::max(GetBandPluginCount(), 1));
    n = std::min(n, kMaxBands);
    for (int32_t i = 0; i + 1 < n; ++i)
        SetLimit(*m_crossoverParameters[static_cast<size_t>(i)], std::log10(kDefaultLimits[n][i]));
    for (int32_t b = 0; b < n && b < GetBandPluginCount(); ++b)
    {
        m_bandGainParameters[static_cast<size_t>(b)]->SetBoth(0.0);
        m_bandPanoramaParameters[static_cast<size_t>(b)]->SetBoth(0.0);
        m_bandMuteParameters[static_cast<size_t>(b)]->SetNormalized(0.0);
        m_bandBypassParameters[static_cast<size_t>(b)]->SetNormalized(0.0);
    }
    (void)resetBands;
    m_bandCount = n;
}

void YAudioPluginMB::OnCrossoverTypeChanged(const YParameterEventArgs&)
{
    ReInitializeCrossover(false);
    UpdateLatency();
}

void YAudioPluginMB::OnLevelSlopeChanged(const YParameterEventArgs&)
{
    if (m_crossoverType != kLevel)
        m_crossoverChanged = true;
}

void YAudioPluginMB::OnCrossoverSettingChanged(const YParameterEventArgs&)
{
    m_crossoverChanged = true;
}

void YAudioPluginMB::ReInitializeCrossover(bool reset)
{
    YCatchAll::Run("YAudioPluginMB::ReInitializeCrossover", false, [&] {
        YScopedLock guard(GetEventLock(), true, YLock::kExclusive);
        m_crossoverChanged = false;
        const int32_t type = m_crossoverTypeParameter.Value().Get();
        BuildCrossover(std::min(type, static_cast<int32_t>(kSerial)), reset);
        return true;
    });
}

int32_t YAudioPluginMB::ChannelSlots() const noexcept
{
    return std::max(m_inputBusCount, 1) * std::max(m_channelsPerBus, 1);
}

void YAudioPluginMB::ReleaseFilterStates()
{
    m_analogCrossoverStates.clear();
    m_linearPhaseStates.clear();
}

void YAudioPluginMB::BuildCrossover(int32_t type, bool reset)
{
    const int32_t n = m_bandCount;
    if (type > kSerial)
        type = kSerial;
    if (n < 2)
    {
        if (!m_bandMidiChannelMasks.empty())
            m_bandMidiChannelMasks[0] = 0xFFFFFFFFu;
        if (!m_bandPlugins.empty())
            m_bandPlugins[0]->SetChannelMask(0xFFFFFFFFu);
        ReleaseFilterStates();
        m_spectralCrossovers.clear();
        m_crossoverLatency = 0;
        m_crossoverType = type;
        return;
    }

    // Every band receives its own channel index and all channel indices from the band plug-in
    // count upward; the count is this plug-in's own, so plug-ins with different band counts keep
    // their own masks.
    const int32_t k = GetBandPluginCount();
    const uint32_t upper = k >= 32 ? 0u : (0xFFFFFFFFu << k);
    for (int32_t b = 0; b < n && b < k; ++b)
    {
        const uint32_t mask = upper | (1u << b);
        m_bandMidiChannelMasks[static_cast<size_t>(b)] = mask;
        m_bandPlugins[static_cast<size_t>(b)]->SetChannelMask(mask);
    }

    double v[kMaxBands - 1] = {};
    for (int32_t j = 0; j + 1 < n; ++j)
        v[j] = m_crossoverParameters[static_cast<size_t>(j)]->Value().Reference().Get();
    const double rate = m_processingRate > 0.0 ? m_processingRate : 44100.0;

    if (type >= kLevel)
    {
        ReleaseFilterStates();
        if (type <= kParallel)
            m_spectralCrossovers.clear();
        if (type == kParallel || type == kSerial)
        {
            m_crossoverLatency = 0;
            m_crossoverType = type;
            return;
        }
        double x[kMaxBands - 1] = {};
        double thresholds[kMaxBands - 1] = {};
        for (int32_t j = 0; j + 1 < n; ++j)
        {
            x[j] = Position(v[j]);
            thresholds[j] = 8.685889638065037 * std::log(std::max(x[j] * x[j], static_cast<double>(0.0001f)));
        }
        const double s = m_levelSlopeParameter.Value().Reference().Get();
        if (type == kLevel)
        {
            m_crossoverLatency = 0;
            m_levelCrossover.Setup(n, thresholds, 10.0 * s * s * s + 0.1);
            m_crossoverType = kLevel;
            return;
        }
        if (type == kPanorama || type == kMidSide)
        {
            m_crossoverLatency = 0;
            if (reset)
                m_panoramaCrossover.Reset();
            m_panoramaCrossover.SetBands(n, x, type == kMidSide);
            m_crossoverType = type;
            return;
        }
        const double r = m_spectralResolutionParameter.Value().Reference().Get();
        const double m = m_crossoverSmoothingParameter.Value().Reference().Get();
        YSpectralCrossoverSettings settings;
        settings.mode = type - kSpectrum;
        settings.channels = std::max(m_activeChannelCount, 1);
        settings.stride = std::max(m_channelsPerBus, 1);
        settings.frameSize = NearestPowerOfTwo(std::rint(rate * std::pow(2.0, 9.0 + std::rint(4.0 * r)) * 2.0833333333333333e-05));
        settings.bands = n;
        settings.sampleRate = rate;
        settings.overlap = 0.6 + 0.3 * r;
        settings.levels.SetCount(n - 1);
        for (int32_t j = 0; j + 1 < n; ++j)
            settings.levels[j] = thresholds[j];
        settings.slope = 10.0 * s * s * s + 0.1;
        settings.tone = m_crossoverToneParameter.Value().Reference().Get();
        settings.smoothingBins = static_cast<int32_t>(std::rint(m * m * 0.25 * settings.frameSize));
        settings.transientResolution = m_transientResolutionParameter.Value().Reference().Get();
        settings.transientRelease = m_transientReleaseParameter.Value().Reference().Get();
        const size_t buses = static_cast<size_t>(std::max(m_inputBusCount, 1));
        m_spectralCrossovers.resize(buses);
        for (auto& splitter : m_spectralCrossovers)
        {
            if (!splitter)
                splitter = std::make_unique<YSpectralCrossover>();
            splitter->Configure(settings);
        }
        m_crossoverLatency = m_spectralCrossovers.front()->Latency();
        m_crossoverType = type;
        return;
    }

    m_spectralCrossovers.clear();
    const int32_t mode = std::clamp(m_crossoverSlopeParameter.Value().Get(), 0, YAnalogCrossover::kModeCount - 1);
    const int32_t effective = type == kAnalogLP ? (mode > 1 ? 1 : 0) : type;
    double f[kMaxBands - 1] = {};
    for (int32_t j = 0; j + 1 < n; ++j)
        f[j] = std::clamp(std::pow(10.0, v[j]), 20.0, 20000.0);
    const int32_t slots = ChannelSlots();
    if (effective == kAnalog)
    {
        m_crossoverLatency = 0;
        m_analogCrossover.Design(n, f, rate, mode);
        while (static_cast<int32_t>(m_analogCrossoverStates.size()) < slots)
            m_analogCrossoverStates.push_back(std::make_unique<YAnalogCrossoverState>());
        m_analogCrossoverStates.resize(static_cast<size_t>(slots));
        if (reset)
            for (auto& state : m_analogCrossoverStates)
                state->Clear();
        m_linearPhaseStates.clear();
        m_crossoverType = kAnalog;
        return;
    }
    if (!m_linearPhaseCrossover)
        m_linearPhaseCrossover = std::make_unique<YLinearPhaseCrossover>();
    if (effective == kAnalogLP)
    {
        m_analogCrossover.Design(n, f, rate, mode);
        const int32_t length =
            NearestPowerOfTwo(std::rint((std::max(mode, 4) * 2048.0 - 6144.0) * rate / 48000.0));
        m_linearPhaseCrossover->BuildFromAnalog(n, m_analogCrossover, length);
    }
    else
    {
        const int32_t length = NearestPowerOfTwo(std::rint(rate * 0.042666666666666665));
        m_linearPhaseCrossover->BuildWindowedSinc(n, f, rate, length, effective == kHybrid);
    }
    m_crossoverLatency = m_linearPhaseCrossover->Latency();
    m_analogCrossoverStates.clear();
    m_linearPhaseStates.resize(static_cast<size_t>(slots));
    if (reset)
        for (auto& list : m_linearPhaseStates)
            list.clear();
    m_crossoverType = effective;
}
