/*
 * Checks how a plug-in lists the settings of its modulators and whether values sent by the host
 * reach them. Expected names, order and keys come from a table of rows that is walked once per
 * modulator, with the full host name built from the modulator's number, the row's group and its
 * name. The other tests route a host value through a macro control's links or a modulator's own
 * range parameters, run one block of audio and read the result at the receiving end. Configuration
 * comes before attaching to the adapter, and links are added only afterwards, because they resolve
 * their targets by listed name.
 */
#include "plugin/YAudioPlugin.h"

#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// A plug-in with one parameter of its own ("Drive"), no macro controls and two modulators, the
/// second beyond the host-published ones; analyses says whether its modulators listen to the
/// input. Its only front control is Drive, so the other records keep their registration order.
class YModulatorListPlugin : public YTestPlugin
{
public:
    // The configuration is filled in here so that it is complete when a test attaches the plug-in.
    // Macro controls default to none, which leaves Drive as the only front control; a test that
    // needs a macro control asks for it.
    explicit YModulatorListPlugin(bool analyses, int32_t macroControls = 0)
    {
        m_config.multiParameterCount = macroControls;
        m_config.modulatorCount = 2;
        m_config.modulatorIdThreshold = 1;
        m_config.modulatorAudioLevel = analyses ? 1 : 0;
        m_drive.Init(this, YString("Drive"), YString(), YString());
    }
    YParameterDouble m_drive;
};

/// One host parameter of a modulator: its group below "Modulators - Mod n" (empty for the
/// modulator's own group), its name, its key K (given as the larger of the modulator's id base
/// and K, unless fixed) and whether only a plug-in that analyses audio lists it.
struct Row
{
    // Must not be null, since HostName reads its first character to decide whether the name gets a
    // group part.
    const char* group;
    const char* name;
    int32_t key;
    bool analysis;
    // Defaults to false so that a row states it only when its key ignores the modulator's id base.
    // Such a row expects the same number for both modulators.
    bool fixed = false;
};

// In registration order.
const std::vector<Row> kRows = {
    {"", "Enabled", 0, false},
    {"", "Frequency", 0, false},
    {"", "Sync", 110000, false},
    {"", "Length", 75, false},
    {"", "Type", 75, false},
    {"", "Phase", 75, false},
    {"", "Count", 100200, false},
    {"", "MIDI reset parameter", 120000, false, true},
    {"", "Side-chain", 120000, true},
    {"Follower", "LFO modulation", 10, true},
    {"Follower", "Attack", 5, true},
    {"Follower", "Release", 5, true},
    {"Follower", "Hold", 62, true},
    {"Follower", "RMS length", 62, true},
    {"Follower", "Delay", 100300, true},
    {"Follower", "Phase", 5, true},
    {"Follower", "Interval size", 5, true},
    {"Follower", "Threshold", 5, true},
    {"Follower", "Level min", 9, true},
    {"Follower", "Level max", 9, true},
    {"Follower", "Bandpass min", 6, true},
    {"Follower", "Bandpass max", 6, true},
    {"Follower", "Bandpass Q", 6, true},
    {"", "Pitch modulation", 90000, true},
    {"", "Transient modulation", 90000, true},
    {"Envelope", "LFO modulation", 10, false},
    {"Envelope", "Trigger", 140000, false},
    {"Envelope", "Threshold on", 5, true},
    {"Envelope", "Threshold off", 5, true},
    {"Envelope", "Detector Attack", 90000, true},
    {"Envelope", "Detector Release", 90000, true},
    {"Envelope", "Detector Hold", 90000, true},
    {"Envelope", "RMS length", 5, true},
    {"Envelope", "Bandpass min", 90000, true},
    {"Envelope", "Bandpass max", 90000, true},
    {"Envelope", "Bandpass Q", 90000, true},
    {"Envelope", "Phase", 5, false},
    {"Envelope", "Interval size", 5, false},
    {"Envelope", "Attack", 0, false},
    {"Envelope", "Tremolo rate", 0, false},
    {"Randomizer", "LFO modulation", 10, false},
    {"Randomizer", "Speed", 10, false},
    {"Randomizer", "Smoothness", 10, false},
    {"Randomizer", "Phase", 10, false},
    {"Randomizer", "Interval size", 10, false},
    {"Pitch", "LFO modulation", 50, true},
    {"Pitch", "Shift octaves", 50, true},
    {"Pitch", "Shift semitones", 50, true},
    {"Pitch", "Shift cents", 50, true},
    {"Pitch", "Min frequency", 50, true},
    {"Pitch", "Max frequency", 50, true},
    {"Pitch", "Min recognized frequency", 54, true},
    {"Pitch", "Max recognized frequency", 54, true},
    {"Pitch", "Pitch detection mode", 160500, true, true},
    {"Pitch", "Stabilization", 55, true},
    {"Pitch", "Speed", 74, true},
    {"Pitch", "Threshold", 51, true},
    {"Pitch", "Detection accuracy", 51, true},
    {"Pitch", "FFT size", 150000, true},
    {"Pitch", "Auto-tune speed", 50, true},
    {"Pitch", "Auto-tune depth", 50, true},
};

// The modulator index counts from 0 but the name counts from 1: index 1 with the row Follower,
// Attack gives "Modulators - Mod 2 - Follower - Attack".
std::string HostName(int32_t modulator, const Row& row)
{
    std::string name = "Modulators - Mod " + std::to_string(modulator + 1) + " - ";
    if (*row.group != '\0')
        name += std::string(row.group) + " - ";
    return name + row.name;
}

/// A link of owner to the host parameter named name.
YParameterLink& Link(YPluginSectionBase& owner, YAudioPlugin& plugin, const std::string& name)
{
    // The name has to be set before the target is resolved, and the parameter must already be
    // listed by then, so callers attach the plug-in first. After the move the local pointer is
    // empty, which is why the reference returned is to the link that AddLink hands back.
    auto link = std::make_unique<YParameterLink>(&plugin);
    link->SetParameterName(YString(name.c_str()));
    link->ResolveTarget();
    YParameterLink* added = owner.AddLink(std::move(link));
    owner.BindLinks();
    return *added;
}

} // namespace

TEST(YModulatorHostParametersTest, EverySettingIsListedInOrderUnderItsModeGroupWithItsKey)
{
    for (const bool analyses : {true, false})
    {
        YRecordingAdapter adapter;
        auto* plugin = new YModulatorListPlugin(analyses);
        adapter.AttachStereo(plugin);
        // Confirms that the setting took effect before any row is judged by it; otherwise a
        // missing or present analysis row would prove nothing.
        ASSERT_EQ(plugin->GetSideChainMode() != 0, analyses);
        for (int32_t m = 0; m < 2; ++m)
        {
            const int32_t c = plugin->GetModulator(m)->GetParameterIdBase();
            // Starts afresh for each modulator, so the order is checked within one modulator's
            // rows and not between the two.
            int32_t previous = -1;
            for (const Row& row : kRows)
            {
                const std::string name = HostName(m, row);
                const int32_t index = plugin->LookupParameterName(YString(name.c_str()));
                // A row that is left out does not touch previous, so the next listed row is
                // compared with the last one that was listed. Without analysis, the Envelope
                // group's "LFO modulation" is thus compared with "MIDI reset parameter".
                if (row.analysis && !analyses)
                {
                    EXPECT_LT(index, 0) << name << " without audio analysis";
                    continue;
                }
                // Stops the test here because the index is used below to fetch the record.
                ASSERT_GE(index, 0) << name;
                EXPECT_GT(index, previous) << "in registration order: " << name;
                previous = index;
                const YParameter& parameter = *plugin->GetParameterRecord(index).parameter;
                // With an id base of 80, a row key of 75 gives 80 and a row key of 110000 stays
                // 110000. A fixed row skips the comparison with the base.
                EXPECT_EQ(parameter.GetNumber(), row.fixed ? row.key : std::max(c, row.key)) << name;
                EXPECT_FALSE(parameter.HasFlag(YParameterBase::kHostVisible)) << name;
            }
        }
        // The modulators' parameters sit behind the host's front controls.
        EXPECT_EQ(plugin->GetHostParameterCount(), 1) << "Drive";
        EXPECT_EQ(plugin->LookupParameterName(YString("Drive")), 0);
    }
}

TEST(YModulatorHostParametersTest, AMacroControlMovedByTheHostDrivesTheModesSettings)
{
    YRecordingAdapter adapter;
    // Analysis is needed here, as the Follower and Pitch settings linked below are listed only
    // with it.
    auto* plugin = new YModulatorListPlugin(true, 1);
    adapter.AttachStereo(plugin);
    YMultiParameter& multi = *plugin->GetMultiParameter(0);
    // Both links hang on one macro control, so a single host value has to arrive at two modulators
    // and two different groups.
    Link(multi, *plugin, "Modulators - Mod 1 - Follower - Attack");
    Link(multi, *plugin, "Modulators - Mod 2 - Pitch - Speed");
    ASSERT_GE(multi.GetLink(0)->GetTarget(), 0);
    ASSERT_GE(multi.GetLink(1)->GetTarget(), 0);
    const int32_t value = plugin->FindParameter(YString("MultiParameters - Param 1"));
    ASSERT_GE(value, 0);
    ASSERT_LT(value, plugin->GetHostParameterCount());
    plugin->SetParameterFromHost(0, value, 0.25);
    // One silent block of 64 frames, processed in place; the linked settings are read only after
    // it has run.
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    adapter.ProcessAudio(io, io, 64);
    EXPECT_DOUBLE_EQ(plugin->GetModulator(0)->Follower().m_attack.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(plugin->GetModulator(1)->Pitch().m_speed.GetNormalized(), 0.25);
    // The same setting on the modulator that was not linked shows that the second link did not
    // resolve to the first modulator's parameter of that name.
    const YParameter& speed = plugin->GetModulator(0)->Pitch().m_speed;
    EXPECT_DOUBLE_EQ(speed.GetNormalized(), speed.GetDefaultNormalized()) << "the first modulator's own is left";
}

TEST(YModulatorHostParametersTest, ARangeBlockIsListedUnderItsModulatorsGroup)
{
    YRecordingAdapter adapter;
    auto* plugin = new YModulatorListPlugin(false);
    adapter.AttachStereo(plugin);
    for (int32_t m = 0; m < 2; ++m)
    {
        YLFO& lfo = *plugin->GetModulator(m);
        // Gives each modulator its link 0, whose value the end of the test reads.
        Link(lfo, *plugin, "Drive");
        lfo.m_parameterRangesEnabled = true;
    }
    // The rebuild follows the range update, and names are looked up only after both, so the
    // indices used below belong to the final list.
    ASSERT_TRUE(plugin->UpdateParameterRanges());
    plugin->RebuildParameters(false);

    // The first four groups of each block are front controls, in order behind Drive; the others
    // are hidden.
    const char* const kinds[] = {"Value", "MaxValue", "Range"};
    // Runs on across both modulators. Drive holds index 0, so four groups of three parameters take
    // 1 to 12 for the first modulator and 13 to 24 for the second, and the host count expected at
    // the end is 25.
    int32_t front = 0;
    for (int32_t m = 0; m < 2; ++m)
    {
        YLFO& lfo = *plugin->GetModulator(m);
        const int32_t c = lfo.GetParameterIdBase();
        const std::string prefix = "Modulators - Mod " + std::to_string(m + 1) + " - ";
        for (int32_t g = 0; g < YPluginSectionBase::kRangeGroups; ++g)
            for (int32_t k = 0; k < 3; ++k)
            {
                const std::string name = prefix + "Parameter " + std::to_string(g + 1) + " " + kinds[k];
                const int32_t index = plugin->LookupParameterName(YString(name.c_str()));
                ASSERT_GE(index, 0) << name;
                if (g < 4)
                    EXPECT_EQ(index, ++front) << name;
                else
                    EXPECT_GE(index, plugin->GetHostParameterCount()) << name;
                const YParameter& parameter = *plugin->GetParameterRecord(index).parameter;
                // The first group: Value and Range the modulator's own key, MaxValue at least 3;
                // the others at least 71 (the hidden groups' 120000 is given up).
                const int32_t key = g == 0 ? (k == 1 ? std::max(c, 3) : c) : std::max(c, 71);
                // With an id base of 2 the first group expects 2, 3 and 2, and the other groups
                // 71. From a base of 71 upwards every key is the base itself.
                EXPECT_EQ(parameter.GetNumber(), key) << name;
                EXPECT_FALSE(parameter.HasFlag(0x80)) << name;
                EXPECT_EQ(parameter.HasFlag(YParameterBase::kHostVisible), g < 4) << name;
            }
    }
    EXPECT_EQ(plugin->GetHostParameterCount(), 1 + front);
    // No range parameter is listed under its bare name, which both blocks share.
    for (const char* bare : {"Parameter 1 Value", "Parameter 5 MaxValue", "Parameter 8 Range"})
        EXPECT_LT(plugin->LookupParameterName(YString(bare)), 0) << bare;

    // The host's value reaches the second modulator's link, not the first one's.
    const int32_t value = plugin->FindParameter(YString("Modulators - Mod 2 - Parameter 1 Value"));
    ASSERT_GE(value, 0);
    plugin->SetParameterFromHost(0, value, 0.375);
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    adapter.ProcessAudio(io, io, 64);
    // Both modulators are linked to Drive, so Drive's own value would not tell which of them was
    // reached; the links' values do. The value sent differs from the 0 expected of the first link,
    // so a mix-up of the two shows.
    EXPECT_DOUBLE_EQ(plugin->GetModulator(1)->GetLink(0)->GetValue(), 0.375);
    EXPECT_DOUBLE_EQ(plugin->GetModulator(0)->GetLink(0)->GetValue(), 0.0);
}
