#include "plugins/multiband/YAudioPluginMB.h"
#include "foundation/containers/YMemoryBlock.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugins/multiband/detail/YMBTestPlugins.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

/// A multiband module with a given number of plain band plug-ins and feature bits.
class TestMB : public YAudioPluginMB
{
public:
    TestMB(int32_t bands, uint8_t flags) : YAudioPluginMB(YTestPlugin::Record())
    {
        for (int32_t b = 0; b < bands; ++b)
            AddBandPlugin(std::make_unique<YTestPlugin>());
        m_mbFlags = flags;
    }

    struct Row
    {
        const YParameter* parameter;
        double min, max, defaultValue;
    };
    /// Every multiband parameter with its value range and default, in definition order.
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        const auto add = [&](YParameterDouble& p) {
            rows.push_back({&p, p.Value().GetMin(), p.Value().GetMax(), p.Value().GetDefault()});
        };
        const auto addChoice = [&](YParameterChoice& p) {
            rows.push_back({&p, 0.0, static_cast<double>(p.Value().GetCount() - 1), static_cast<double>(p.Value().GetDefault())});
        };
        const auto addSwitch = [&](YParameterSwitch& p) { rows.push_back({&p, 0.0, 1.0, p.GetDefaultNormalized()}); };
        for (YParameterDouble* p : {&m_dryWetParameter, &m_dryWet2Parameter, &m_inputGainParameter, &m_outputGainParameter,
                                    &m_tempGainParameter})
            add(*p);
        addChoice(m_crossoverTypeParameter);
        addChoice(m_crossoverSlopeParameter);
        for (YParameterDouble* p : {&m_levelSlopeParameter, &m_levelValueParameter, &m_crossoverToneParameter,
                                    &m_crossoverSmoothingParameter, &m_transientReleaseParameter,
                                    &m_transientResolutionParameter, &m_spectralResolutionParameter})
            add(*p);
        for (size_t b = 0; b < m_bandGainParameters.size(); ++b)
        {
            add(*m_bandGainParameters[b]);
            add(*m_bandPanoramaParameters[b]);
            addSwitch(*m_bandMuteParameters[b]);
            addSwitch(*m_bandBypassParameters[b]);
        }
        for (auto& limit : m_crossoverParameters)
            add(*limit);
        return rows;
    }
    using YAudioPluginMB::m_crossoverParameters;
    double Limit(int32_t i) const { return std::pow(10.0, m_crossoverParameters[static_cast<size_t>(i)]->Value().Reference().Get()); }
    bool LimitVisible(int32_t i) const { return m_crossoverParameters[static_cast<size_t>(i)]->HasFlag(YParameterBase::kHostVisible); }
    void SelectCrossover(int32_t type, int32_t mode)
    {
        m_crossoverTypeParameter.Value().Reference().Set(type);
        m_crossoverSlopeParameter.Value().Reference().Set(mode);
        ReInitializeCrossover(true);
    }
};

/// Attaches a multiband module to a stereo host at the rate (the host's initialisation defines the
/// parameters); the adapter owns it.
struct Rig
{
    YRecordingAdapter host;
    TestMB* mb;
    Rig(int32_t bands, uint8_t flags, double rate = 48000.0) : mb(new TestMB(bands, flags)) { host.AttachStereo(mb, rate); }
};

template <class S> std::string Text(const S& s)
{
    const YMemoryBlock bytes = YString(s).ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

} // namespace

// The parameters of a module with every feature bit (0xF8) and six bands, with their names, ids,
// ranges and defaults (the table is printed).
TEST(YAudioPluginMBTest, ParametersHaveTheirNamesRangesAndDefaults)
{
    Rig rig(6, 0xF8);
    struct Expected
    {
        const char* name;
        const char* id;
        double min, max, defaultValue;
    };
    std::vector<Expected> expected = {{"Wet", "DryWet", 0, 1, 1},
                                      {"Dry", "DryWet2", 0, 1, 1},
                                      {"Input gain", "InputGain", -24, 24, 0},
                                      {"Output gain", "OutputGain", -24, 24, 0},
                                      {"Temporary gain", "TempGain", -24, 24, 0},
                                      {"Crossover type", "", 0, 13, 0},
                                      {"Crossover analog mode", "", 0, 7, 3},
                                      {"Level crossover slope", "CrossoverLevelSlope", 0, 1, 0.5},
                                      {"Level crossover value", "CrossoverLevelValue", 0, 1, 0},
                                      {"Crossover tone", "CSSlope", -12, 12, 0},
                                      {"Crossover smoothing", "CSSmoothing", 0, 1, 0},
                                      {"Crossover transient release", "CSTransientRelease", 0, 1, 0.05},
                                      {"Crossover transient resolution", "CSTransientResolution", 0, 0.2, 0.05},
                                      {"Crossover spectral resolution", "CSSpectralResolution", 0, 1, 0.5}};
    static const char* const kBand[6][4][2] = {
        {{"Band gain 1", "Gain0"}, {"Band panorama 1", "Pan0"}, {"Band mute 1", "Mute0"}, {"Band bypass 1", "Bypass0"}},
        {{"Band gain 2", "Gain1"}, {"Band panorama 2", "Pan1"}, {"Band mute 2", "Mute1"}, {"Band bypass 2", "Bypass1"}},
        {{"Band gain 3", "Gain2"}, {"Band panorama 3", "Pan2"}, {"Band mute 3", "Mute2"}, {"Band bypass 3", "Bypass2"}},
        {{"Band gain 4", "Gain3"}, {"Band panorama 4", "Pan3"}, {"Band mute 4", "Mute3"}, {"Band bypass 4", "Bypass3"}},
        {{"Band gain 5", "Gain4"}, {"Band panorama 5", "Pan4"}, {"Band mute 5", "Mute4"}, {"Band bypass 5", "Bypass4"}},
        {{"Band gain 6", "Gain5"}, {"Band panorama 6", "Pan5"}, {"Band mute 6", "Mute5"}, {"Band bypass 6", "Bypass5"}}};
    for (auto& band : kBand)
    {
        expected.push_back({band[0][0], band[0][1], -24, 24, 0});
        expected.push_back({band[1][0], band[1][1], -1, 1, 0});
        expected.push_back({band[2][0], band[2][1], 0, 1, 0});
        expected.push_back({band[3][0], band[3][1], 0, 1, 0});
    }
    static const char* const kLimits[5][2] = {
        {"Band limit 1", "Limit0"}, {"Band limit 2", "Limit1"}, {"Band limit 3", "Limit2"}, {"Band limit 4", "Limit3"}, {"Band limit 5", "Limit4"}};
    for (auto& limit : kLimits)
        expected.push_back({limit[0], limit[1], std::log10(20.0), std::log10(20000.0), std::log10(440.0)});

    const std::vector<TestMB::Row> rows = rig.mb->Rows();
    ASSERT_EQ(rows.size(), expected.size());
    std::printf("%-32s %-22s %10s %10s %10s\n", "name", "id", "min", "max", "default");
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const TestMB::Row& r = rows[i];
        std::printf("%-32s %-22s %10.4f %10.4f %10.4f\n", Text(r.parameter->GetName(false)).c_str(),
                    Text(r.parameter->GetId()).c_str(), r.min, r.max, r.defaultValue);
        EXPECT_EQ(Text(r.parameter->GetName(false)), expected[i].name);
        EXPECT_EQ(Text(r.parameter->GetId()), expected[i].id) << expected[i].name;
        EXPECT_NEAR(r.min, expected[i].min, 1e-12) << expected[i].name;
        EXPECT_NEAR(r.max, expected[i].max, 1e-12) << expected[i].name;
        EXPECT_NEAR(r.defaultValue, expected[i].defaultValue, 1e-12) << expected[i].name;
    }
}

// Feature bits 0x68: "DryWet" is "Dry/Wet"; six band plug-ins start with three bands at 200 Hz
// and 2 kHz, the further limits at 440 Hz. With bit 0x01 all six bands run, the limits evenly
// spaced on the logarithmic axis and hidden from the host.
TEST(YAudioPluginMBTest, BandCountAndDefaultLimits)
{
    {
        Rig rig(6, 0x68);
        EXPECT_EQ(Text(rig.mb->Rows()[0].parameter->GetName(false)), "Dry/Wet");
        EXPECT_EQ(rig.mb->GetBandCount(), 3);
        EXPECT_NEAR(rig.mb->Limit(0), 200.0, 1e-9);
        EXPECT_NEAR(rig.mb->Limit(1), 2000.0, 1e-9);
        for (int32_t i = 2; i < 5; ++i)
            EXPECT_NEAR(rig.mb->Limit(i), 440.0, 1e-9);
        EXPECT_TRUE(rig.mb->LimitVisible(0));
    }
    {
        Rig rig(6, 0x69);
        EXPECT_EQ(rig.mb->GetBandCount(), 6);
        for (int32_t i = 1; i <= 5; ++i)
        {
            EXPECT_NEAR(rig.mb->Limit(i - 1), std::pow(10.0, std::log10(20.0) + i / 2.0), 1e-6);
            EXPECT_FALSE(rig.mb->LimitVisible(i - 1));
        }
    }
}

// Every crossover type builds with its stored type and latency (kernel length L: 3L/2).
TEST(YAudioPluginMBTest, EveryCrossoverTypeBuildsWithItsLatency)
{
    struct Case
    {
        double rate;
        int32_t type, mode;
        int32_t storedType, latency;
    };
    const Case cases[] = {{48000, 0, 3, 0, 0},       {48000, 1, 0, 0, 0},       {48000, 1, 1, 0, 0},
                          {48000, 1, 2, 1, 3072},    {48000, 1, 4, 1, 3072},    {48000, 1, 5, 1, 6144},
                          {48000, 1, 6, 1, 6144},    {48000, 1, 7, 1, 12288},   {44100, 2, 3, 2, 3072},
                          {32000, 2, 3, 2, 1536},    {96000, 2, 3, 2, 6144},    {48000, 3, 3, 3, 3072},
                          {48000, 4, 3, 4, 0},       {48000, 5, 3, 5, 0},       {48000, 6, 3, 6, 0},
                          {48000, 7, 3, 7, 0},       {48000, 8, 3, 8, 2048},    {44100, 8, 3, 8, 2048},
                          {48000, 9, 3, 9, 2048},    {48000, 10, 3, 10, 0},     {48000, 11, 3, 10, 0},
                          {48000, 13, 3, 10, 0}};
    for (const Case& c : cases)
    {
        Rig rig(6, 0x68, c.rate);
        rig.mb->SelectCrossover(c.type, c.mode);
        EXPECT_EQ(rig.mb->GetCrossoverType(), c.storedType) << c.type << " mode " << c.mode << " at " << c.rate;
        EXPECT_EQ(rig.mb->GetCrossoverLatency(), c.latency) << c.type << " mode " << c.mode << " at " << c.rate;
        EXPECT_FALSE(rig.mb->IsCrossoverChanged());
    }
    EXPECT_EQ(YAudioPluginMB::NearestPowerOfTwo(6144.0), 4096);
    EXPECT_EQ(YAudioPluginMB::NearestPowerOfTwo(1882.0), 2048);
    EXPECT_EQ(YAudioPluginMB::NearestPowerOfTwo(1365.0), 1024);
}

// The Level type's thresholds come from the band limits' positions on the 20 Hz .. 20 kHz axis.
TEST(YAudioPluginMBTest, LevelThresholdsFollowTheLimits)
{
    Rig rig(6, 0x68);
    rig.mb->SelectCrossover(YAudioPluginMB::kLevel, 3);
    const YLevelCrossover& level = rig.mb->GetLevelCrossover();
    const double slope = level.Slope();
    EXPECT_NEAR(slope, 1.35, 1e-12);
    // 200 Hz and 2 kHz: positions 1/3 and 2/3.
    EXPECT_NEAR(level.Raised(0) - 6.0 / slope, 20.0 * std::log10(1.0 / 9.0), 1e-9);
    EXPECT_NEAR(level.Raised(1) - 6.0 / slope, 20.0 * std::log10(4.0 / 9.0), 1e-9);
}

// Each multiband plug-in computes its bands' MIDI channel masks from its own band plug-in count:
// a plug-in of four band plug-ins (three active) and one of six both get their own masks,
// whichever built first.
TEST(YAudioPluginMBTest, MidiMasksFollowEachPluginsOwnBandCount)
{
    Rig four(4, 0x68);
    Rig six(6, 0x68);
    four.mb->SelectCrossover(0, 3);
    six.mb->SelectCrossover(0, 3);
    for (int32_t b = 0; b < 3; ++b)
    {
        EXPECT_EQ(four.mb->GetBandMidiChannelMask(b), (0xFFFFFFFFu << 4) | (1u << b)) << b;
        EXPECT_EQ(six.mb->GetBandMidiChannelMask(b), (0xFFFFFFFFu << 6) | (1u << b)) << b;
    }
    EXPECT_EQ(four.mb->GetBandMidiChannelMask(3), 0xFFFFFFFFu);
}

// Band-limit texts: frequencies in and out, and the crossover's own display for the types whose
// limits are not frequencies.
TEST(YAudioPluginMBTest, BandLimitTextsFollowTheCrossoverType)
{
    Rig rig(6, 0x68);
    YParameterDouble& limit = *rig.mb->m_crossoverParameters[0];
    const double bottom = std::log10(20.0);
    EXPECT_NEAR(limit.Value().FromNormalized(limit.ParseNormalized(YString("1k"))), 3.0, 1e-9);
    EXPECT_NEAR(limit.Value().FromNormalized(limit.ParseNormalized(YString("0"))), bottom, 1e-12);
    EXPECT_NEAR(limit.Value().FromNormalized(limit.ParseNormalized(YString("440 Hz"))), std::log10(440.0), 1e-9);
    // 200 Hz as a frequency text.
    EXPECT_NE(Text(limit.GetDisplayText()).find("200"), std::string::npos) << Text(limit.GetDisplayText());

    // Level: the position 1/3 of 200 Hz shows 20 log10((1/3)^2) = -19.08 dB, to one decimal.
    rig.mb->SelectCrossover(YAudioPluginMB::kLevel, 3);
    EXPECT_NE(Text(limit.GetDisplayText()).find("-19.1 dB"), std::string::npos) << Text(limit.GetDisplayText());
    // Panorama and percent displays of the same position.
    rig.mb->SelectCrossover(YAudioPluginMB::kMidSide, 3);
    EXPECT_NE(Text(limit.GetDisplayText()).find("33.3"), std::string::npos) << Text(limit.GetDisplayText());
    EXPECT_NEAR(limit.ParseNormalized(YString("50")), 0.5, 1e-9);
    rig.mb->SelectCrossover(YAudioPluginMB::kAnalog, 3);
    EXPECT_NE(Text(limit.GetDisplayText()).find("200"), std::string::npos) << Text(limit.GetDisplayText());
}

// Parameters of band plug-ins beyond the band count are inactive; with Link on, a change of one
// band's parameter reaches the same parameter of the other active bands and no other.
TEST(YAudioPluginMBTest, BandParametersInTheHostListAndTheLink)
{
    auto* mb = new YTestMB(5, 0x68);
    YRecordingAdapter host;
    host.AttachStereo(mb);
    ASSERT_EQ(mb->GetBandCount(), 3);
    const auto index = [&](const std::string& name) {
        for (int32_t i = 0; i < mb->GetRecordCount(); ++i)
            if (Text(mb->GetParameterModuleName(i)) == name)
                return i;
        return -1;
    };
    for (int32_t b = 1; b <= 5; ++b)
    {
        const int32_t at = index("Band " + std::to_string(b) + " - Amount");
        ASSERT_GE(at, 0) << b;
        EXPECT_EQ(mb->IsParameterActive(at), b <= 3) << b;
    }
    EXPECT_TRUE(mb->IsParameterActive(index("Band gain 5")));
    EXPECT_TRUE(mb->IsParameterActive(index("Crossover type")));

    const auto edit = [](YParameter& parameter, double value) {
        parameter.SetNormalized(value);
        parameter.ApplyChange(false, true, true);
    };
    const double before = mb->Band(0).m_amount.GetNormalized();
    edit(mb->Band(1).m_amount, 0.8);
    EXPECT_NEAR(mb->Band(0).m_amount.GetNormalized(), before, 1e-12) << "without Link nothing is copied";
    mb->SetBandLink(true);
    edit(mb->Band(1).m_amount, 0.7);
    for (int32_t b = 0; b < 5; ++b)
        EXPECT_NEAR(mb->Band(b).m_amount.GetNormalized(), b < 3 ? 0.7 : before, 1e-12) << b;
    EXPECT_NEAR(mb->Band(1).m_amount.GetApplied(), 0.7, 1e-12);
    EXPECT_NEAR(mb->Band(2).m_amount.GetApplied(), 0.7, 1e-12);
}

// The host list of a plug-in with every feature bit, three band plug-ins and a master: the
// multiband parameters, per band the gains, limits and panoramas, the master's parameters under its
// prefix and the band plug-ins' under "Band " + number stand first, in this order; the band
// switches, which the host does not see, follow later, band by band.
TEST(YAudioPluginMBTest, TheHostListFollowsTheMultibandOrder)
{
    class MasterMB : public YTestMB
    {
    public:
        MasterMB() : YTestMB(3, 0xF8, kMasterSwitch | kLatencyCompensation, true)
        {
            m_masterParameterPrefix = YString("Master");
        }
    };
    auto* mb = new MasterMB;
    YRecordingAdapter host;
    host.AttachStereo(mb);
    std::vector<std::string> names;
    for (int32_t i = 0; i < mb->GetRecordCount(); ++i)
        names.push_back(Text(mb->GetParameterModuleName(i)));
    const auto positions = [&](const std::vector<std::string>& order) {
        std::vector<size_t> at;
        for (const std::string& name : order)
        {
            const auto found = std::find(names.begin(), names.end(), name);
            EXPECT_NE(found, names.end()) << name;
            at.push_back(static_cast<size_t>(found - names.begin()));
        }
        return at;
    };
    const std::vector<std::string> first = {
        "Wet", "Dry", "Input gain", "Output gain", "Temporary gain", "Crossover type", "Crossover analog mode",
        "Level crossover slope", "Level crossover value", "Crossover tone", "Crossover smoothing",
        "Crossover transient release", "Crossover transient resolution", "Crossover spectral resolution",
        "Band gain 1", "Band gain 2", "Band gain 3", "Band limit 1", "Band limit 2", "Band panorama 1",
        "Band panorama 2", "Band panorama 3", "Master - Amount"};
    const std::vector<size_t> at = positions(first);
    EXPECT_EQ(at.front(), 0u);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_EQ(at[i], at[i - 1] + 1) << first[i - 1] << " then " << first[i];
    const std::vector<std::string> later = {"Master - Amount", "Band 1 - Amount", "Band 2 - Amount", "Band 3 - Amount",
                                            "Band mute 1", "Band bypass 1", "Band mute 2", "Band bypass 2",
                                            "Band mute 3", "Band bypass 3"};
    const std::vector<size_t> then = positions(later);
    for (size_t i = 1; i < then.size(); ++i)
        EXPECT_GT(then[i], then[i - 1]) << later[i - 1] << " then " << later[i];
}
