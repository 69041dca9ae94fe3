/*
 * Tests how the multiband plug-in's settings are written and read back, once as a host state chunk
 * and otherwise directly on an XML settings element. A rig pairs a six-band test plug-in with a
 * stereo host, and small helpers change parameters, run the save or load, and read or plant
 * attributes by key. The save tests compare what a configured or new plug-in writes; the load
 * tests build an element by hand, load it into a fresh rig and check parameters, band count and
 * the crossover in use.
 */
#include "plugins/multiband/YAudioPluginMB.h"

#include "runtime/xml/YStoreContext.h"
#include "tests/modules/detail/YModuleHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/plugins/multiband/detail/YMBTestPlugins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

/// A multiband plug-in of six test bands in a stereo host at 48 kHz.
struct Rig
{
    explicit Rig(uint8_t flags = 0x68) : mb(new YTestMB(6, flags)), host(mb, 48000.0, 512) {}

    // Takes a normalized value and applies it at once, without running a block. For a choice
    // parameter the normalized value is the index divided by the highest index: the slope has
    // indices 0 to 7, so 5 / 7.0 selects index 5, and the crossover type divides by 13.
    void Edit(YParameter& parameter, double normalized)
    {
        parameter.SetNormalized(normalized);
        parameter.ApplyChange(false, true, true);
    }
    // Limits are stored as the base-10 logarithm of the frequency, so the stored 2.301 comes back
    // as about 200 Hz. Setting a limit needs std::log10 in turn.
    double Limit(int32_t i) { return std::pow(10.0, mb->m_crossoverParameters[static_cast<size_t>(i)]->Value().Get()); }
    /// Loads a settings element as a chain applies a module's settings.
    void Load(YXMLNode& node) { mb->StoreLock(YStoreContext{0, &node}); }
    // Saving and loading go through the same StoreLock call; only kSave in the context tells them
    // apart. The node is passed by pointer, and a load can change it as well.
    void Save(YXMLNode& node) { mb->StoreLock(YStoreContext{YStoreContext::kSave, &node}); }

    // Must stay declared before host: members are initialised in declaration order, and host is
    // constructed from this pointer.
    YTestMB* mb;
    YModuleHost host;
};

bool Has(YXMLNode& node, const char* key)
{
    return node.HasAttribute(YHashedName(YString(key)));
}

/// The value of an attribute that the node has.
YVariant Get(YXMLNode& node, const char* key)
{
    // A missing key is recorded as a failure, and the test goes on with an empty variant. The
    // lookup is repeated on the next line because GetAttribute takes no key: it reads the
    // attribute that the last HasAttribute call found.
    EXPECT_TRUE(Has(node, key)) << key;
    return Has(node, key) ? node.GetAttribute() : YVariant();
}

std::string Text(const YString& s)
{
    // The block is held in a local so that its bytes stay valid until the string has copied them.
    const YMemoryBlock bytes = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

void SetText(YXMLNode& node, const char* key, const char* value)
{
    node.SetAttribute(YHashedName(YString(key)), YVariant(YString(value)));
}

void SetFlag(YXMLNode& node, const char* key)
{
    node.SetAttribute(YHashedName(YString(key)), YVariant(static_cast<int8_t>(1)));
}

} // namespace

// The host's state chunk carries the crossover, the active bands with their limits and band
// parameters, the switches and every active band plug-in's own settings; band parameters beyond
// the band count are neither saved nor loaded, and the loaded crossover's latency is reported.
TEST(YAudioPluginMBStoreTest, StateRoundTripThroughTheHost)
{
    Rig source;
    source.Edit(source.mb->m_crossoverSlopeParameter, 5 / 7.0);
    source.Edit(source.mb->m_crossoverTypeParameter, static_cast<double>(YAudioPluginMB::kHybrid) / 13.0);
    source.mb->SetBandCount(4, false);
    source.host.Set(*source.mb->m_crossoverParameters[1], std::log10(1500.0));
    source.host.Set(*source.mb->m_bandGainParameters[3], 4.0);
    source.host.Set(*source.mb->m_bandPanoramaParameters[2], -0.5);
    source.host.Set(source.mb->m_dryWetParameter, 0.3);
    source.Edit(*source.mb->m_bandMuteParameters[1], 1.0);
    source.Edit(source.mb->Band(2).m_amount, 0.9);
    // Link comes after the edit of band 2's amount. Were it on earlier, the 0.9 would be copied to
    // the other active bands too.
    source.mb->SetBandLink(true);
    source.host.Run(std::vector<float>(512, 0.0f));
    const std::string chunk = SaveChunk(source.host.adapter);

    Rig target;
    // Index 4 is the fifth band, beyond the four that the chunk holds, so this 7.0 has to survive
    // the load.
    target.host.Set(*target.mb->m_bandGainParameters[4], 7.0);
    target.host.Run(std::vector<float>(512, 0.0f));
    ASSERT_TRUE(LoadChunk(target.host.adapter, chunk));
    YTestMB& mb = *target.mb;
    EXPECT_EQ(mb.m_crossoverTypeParameter.Value().Get(), YAudioPluginMB::kHybrid);
    EXPECT_EQ(mb.m_crossoverSlopeParameter.Value().Get(), 5);
    EXPECT_EQ(mb.GetBandCount(), 4);
    EXPECT_NEAR(target.Limit(0), 200.0, 1e-6);
    EXPECT_NEAR(target.Limit(1), 1500.0, 1e-6);
    // The test never sets 5000 Hz; it is the third limit the source got when its band count became
    // 4.
    EXPECT_NEAR(target.Limit(2), 5000.0, 1e-6);
    EXPECT_NEAR(mb.m_bandGainParameters[3]->Value().Get(), 4.0, 1e-9);
    EXPECT_NEAR(mb.m_bandPanoramaParameters[2]->Value().Get(), -0.5, 1e-9);
    EXPECT_NEAR(mb.m_dryWetParameter.Value().Get(), 0.3, 1e-9);
    EXPECT_TRUE(mb.m_bandMuteParameters[1]->IsOn());
    EXPECT_FALSE(mb.m_bandMuteParameters[0]->IsOn());
    EXPECT_NEAR(mb.Band(2).m_amount.Value().Get(), 0.9, 1e-9);
    EXPECT_TRUE(mb.IsBandLinked());
    EXPECT_NEAR(mb.m_bandGainParameters[4]->Value().Get(), 7.0, 1e-9);
    // The parameter's value was checked above; this is the type of the crossover actually built,
    // which is held separately.
    EXPECT_EQ(mb.GetCrossoverType(), YAudioPluginMB::kHybrid);
    // The latency is 3L/2 for a kernel of length L, here 3 * 2048 / 2 = 3072 samples.
    EXPECT_EQ(target.host.ReportedLatency(), 3072);
}

// What a new plug-in writes, and what it leaves out.
TEST(YAudioPluginMBStoreTest, SavedTreeOfANewPlugin)
{
    Rig rig;
    YXMLNode node(nullptr, YString("settings"));
    rig.Save(node);
    for (const char* key : {"CrossoverMode", "CrossoverType", "DryWetAffectsInputGain", "MBDryWetAffectsOutputGain", "Link", "#Limit0"})
        EXPECT_TRUE(Has(node, key)) << key;
    // Three active bands have two limits, 0 and 1, and gains 0 to 2, so "#Limit2" and "#Gain3" are
    // the first keys past the end.
    for (const char* key : {"DryWetAffectsInputPan", "FilterSideChain", "MasterEnabled", "CollapsedMultiBandMeters",
                            "DryWet0", "DryWet100", "DryWet20", "DryWet2100", "LinearPhaseCrossover",
                            "LinearPhaseCrossoverFixedQ", "CrossoverDisabled", "CrossoverLevel", "#Limit2", "#Gain3"})
        EXPECT_FALSE(Has(node, key)) << key;
    EXPECT_EQ(Text(Get(node, "CrossoverMode").GetString()), "24dB/oct");
    EXPECT_EQ(Text(Get(node, "CrossoverType").GetString()), "Analog");
    EXPECT_EQ(Get(node, "BandCount").GetInt(), 3);
    EXPECT_TRUE(node.HasSubItem(YString("CrossoverAnalyzer2")));
    for (const char* band : {"band0", "band1", "band2"})
        EXPECT_TRUE(node.HasSubItem(YString(band))) << band;
    EXPECT_FALSE(node.HasSubItem(YString("band3")));

    // With the band count following the band plug-ins neither "Link" nor "BandCount" is kept.
    Rig all(0x69);
    // 0x69 is the default 0x68 plus bit 0x01, which makes all six bands run; hence "band5" is
    // expected below.
    YXMLNode fixed(nullptr, YString("settings"));
    all.Save(fixed);
    EXPECT_FALSE(Has(fixed, "Link"));
    EXPECT_FALSE(Has(fixed, "BandCount"));
    EXPECT_TRUE(fixed.HasSubItem(YString("band5")));
}

// Older documents: the four crossover switches, the "Disabled" type, unknown keywords, band counts
// out of range and a tree without band elements.
TEST(YAudioPluginMBStoreTest, OlderCrossoverKeysAreConverted)
{
    struct Case
    {
        const char* name;
        const char* type; ///< null: absent
        std::vector<const char*> switches;
        int32_t expected;
    };
    // The switch rows also fix the precedence: "CrossoverDisabled" wins over "CrossoverLevel", and
    // the fixed-Q switch turns linear phase into hybrid.
    const Case cases[] = {
        {"Disabled", "Disabled", {}, YAudioPluginMB::kParallel},
        {"disabled is no keyword", "disabled", {}, YAudioPluginMB::kAnalog},
        {"unknown word", "Bandpass", {}, YAudioPluginMB::kAnalog},
        {"keyword", "Mid/Side", {}, YAudioPluginMB::kMidSide},
        {"disabled and level", nullptr, {"CrossoverDisabled", "CrossoverLevel"}, YAudioPluginMB::kParallel},
        {"level", nullptr, {"CrossoverLevel"}, YAudioPluginMB::kLevel},
        {"linear phase", nullptr, {"LinearPhaseCrossover"}, YAudioPluginMB::kLinearPhase},
        {"linear phase, fixed Q", nullptr, {"LinearPhaseCrossover", "LinearPhaseCrossoverFixedQ"}, YAudioPluginMB::kHybrid},
        {"no switch", nullptr, {}, YAudioPluginMB::kAnalog},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        // Starts from a type that no row expects, so a result of kAnalog shows that the load set
        // it rather than left a default in place.
        rig.Edit(rig.mb->m_crossoverTypeParameter, static_cast<double>(YAudioPluginMB::kSpectrum) / 13.0);
        YXMLNode node(nullptr, YString("settings"));
        if (c.type)
            SetText(node, "CrossoverType", c.type);
        for (const char* key : c.switches)
            SetFlag(node, key);
        // Even an empty band element marks the tree as a multiband one. Without it the load would
        // take the node as a single band's settings.
        node.GetOrAddSubItem(YString("band0"));
        rig.Load(node);
        EXPECT_EQ(rig.mb->m_crossoverTypeParameter.Value().Get(), c.expected) << c.name;
        EXPECT_EQ(rig.mb->GetCrossoverType(), c.expected) << c.name;
        // The load rewrites the old keyword in the node itself, so the caller's tree holds
        // "Parallel" afterwards.
        if (c.type && std::string(c.type) == "Disabled")
        {
            EXPECT_EQ(Text(Get(node, "CrossoverType").GetString()), "Parallel");
        }
    }

    for (const auto& [text, mode] : {std::pair<const char*, int32_t>{"96dB/oct", 6}, {"", 3}, {"200dB/oct", 3}})
    {
        Rig rig;
        YXMLNode node(nullptr, YString("settings"));
        SetText(node, "CrossoverMode", text);
        node.GetOrAddSubItem(YString("band0"));
        rig.Load(node);
        EXPECT_EQ(rig.mb->m_crossoverSlopeParameter.Value().Get(), mode) << text;
    }

    // The stored count is limited to 1 up to the six band plug-ins: 9 becomes 6, 0 and -3 become
    // 1, and 2 stays.
    for (const auto& [stored, count] : {std::pair<int32_t, int32_t>{9, 6}, {0, 1}, {-3, 1}, {2, 2}})
    {
        Rig rig;
        // Index 2 is the third band, active in a new rig but beyond a loaded count of 1 or 2.
        rig.host.Set(*rig.mb->m_bandGainParameters[2], 5.0);
        rig.host.Run(std::vector<float>(64, 0.0f));
        YXMLNode node(nullptr, YString("settings"));
        node.SetAttribute(YHashedName(YString("BandCount")), YVariant(stored));
        node.GetOrAddSubItem(YString("band0"));
        rig.Load(node);
        EXPECT_EQ(rig.mb->GetBandCount(), count) << stored;
        // A band beyond the loaded count keeps its value.
        if (count <= 2)
        {
            EXPECT_NEAR(rig.mb->m_bandGainParameters[2]->Value().Get(), 5.0, 1e-9) << stored;
        }
    }

    // Without band elements the tree is one band's settings.
    Rig rig;
    YXMLNode node(nullptr, YString("settings"));
    // This count is overridden: a tree without band elements gives one band, and "#Amount" goes to
    // band 0's plug-in.
    node.SetAttribute(YHashedName(YString("BandCount")), YVariant(4));
    node.SetAttribute(YHashedName(YString("#")), YVariant(static_cast<int8_t>(1)));
    node.SetAttribute(YHashedName(YString("#Amount")), YVariant(0.25));
    rig.Load(node);
    EXPECT_EQ(rig.mb->GetBandCount(), 1);
    EXPECT_NEAR(rig.mb->Band(0).m_amount.Value().Get(), 0.25, 1e-9);
}

// The pinned dry/wet switches: both set pin the value at 100 %.
TEST(YAudioPluginMBStoreTest, PinnedDryWet)
{
    Rig rig;
    YXMLNode node(nullptr, YString("settings"));
    SetFlag(node, "DryWet0");
    SetFlag(node, "DryWet100");
    node.SetAttribute(YHashedName(YString("#")), YVariant(static_cast<int8_t>(1)));
    // A stored value that the two switches must override.
    node.SetAttribute(YHashedName(YString("#DryWet")), YVariant(0.2));
    node.GetOrAddSubItem(YString("band0"));
    rig.Load(node);
    EXPECT_TRUE(rig.mb->m_dryWetAt0);
    EXPECT_TRUE(rig.mb->m_dryWetAt100);
    // Parallel bands of gain 2 at a pinned 100 % wet: twice the input per band.
    rig.Edit(rig.mb->m_crossoverTypeParameter, static_cast<double>(YAudioPluginMB::kParallel) / 13.0);
    for (int32_t b = 0; b < 6; ++b)
        rig.mb->Band(b).gain = 2.0;
    const std::vector<float> in(256, 0.25f);
    rig.host.Run(in);
    rig.host.Run(in);
    // With three bands this is 0.25 * 2 * 3 = 1.5, with no share of the dry input although the
    // node stores 0.2.
    EXPECT_NEAR(rig.host.outLeft[200], 0.25f * 2.0f * rig.mb->GetBandCount(), 1e-6);
}
