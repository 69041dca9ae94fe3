/*
 * Runs the registered effect module types inside a modular plug-in and checks them through the
 * interface a host uses. The first two tests read the type registry: its entries in order, then
 * the module that a looked-up entry's factory creates. The later ones put stages in column 0 of a
 * YChainPlugin, attach it to a YRecordingAdapter, find parameters by searching their host names,
 * and set normalised values or load states between blocks. Output samples are then compared with
 * values computed here from the same input. Processors are reached only after AttachStereo, once
 * the chain's build has put them.
 */
#include "foundation/containers/YMemoryBlock.h"
#include "modules/compressorgate/YCompressorGateModule.h"
#include "modules/contract/YEffectModuleTypes.h"
#include "modules/distortion/YDistortionModule.h"
#include "modules/inputstage/YInputStageModule.h"
#include "modules/levelrider/YLevelRiderModule.h"
#include "modules/outputstage/YOutputStageModule.h"
#include "plugins/modular/YAudioPluginModular.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/modules/detail/YChainPlugin.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>

TEST(YEffectModuleTypesTest, EntriesInRegistrationOrderWithTheirNames)
{
    struct Row
    {
        const char* id;
        const char* longName;
        const char* displayName;
        const char* category;
        int32_t inputs; ///< 2: main and side-chain input
    };
    // The position in this table is part of the check: row i is compared with GetModuleType(i), so
    // a type registered at another place fails even if its names are right.
    const Row rows[] = {
        {"Glismar", "Glissomare", "Glissomare", "Dynamics", 2},
        {"Dynamics", "Dynamics", "Dynamics", "Dynamics", 2},
        {"DynEx", "DynamicsEx", "DynamicsEx", "Dynamics", 2},
        {"DynMB", "DynamicsMB", "DynamicsMB", "Dynamics", 2},
        {"Ferrolune", "Ferrolune", "Ferrolune", "Dynamics", 2},
        {"Saturator", "Saturator", "Saturator", "Distortion", 1},
        {"SatMB", "SaturatorMB", "SaturatorMB", "Distortion", 2},
        {"Utility", "Utility", "Utility", "Utility", 1},
        {"VolPan", "VolPan", "Volume & Panorama", "Utility", 1},
    };
    YChainPlugin chain;
    // This has to stop the test on a mismatch, because the loop below runs to the registry's count
    // and would read past the end of rows if the registry held more than the nine types listed.
    ASSERT_EQ(chain.GetModuleTypeCount(), static_cast<int32_t>(std::size(rows)));
    for (int32_t i = 0; i < chain.GetModuleTypeCount(); ++i)
    {
        const Row& row = rows[i];
        const YModuleTypeEntry& entry = chain.GetModuleType(i);
        EXPECT_EQ(Narrow(entry.id), row.id) << i;
        EXPECT_EQ(Narrow(entry.longName), row.longName) << row.id;
        EXPECT_EQ(Narrow(entry.displayName), row.displayName) << row.id;
        EXPECT_EQ(Narrow(entry.category), row.category) << row.id;
        EXPECT_EQ(entry.inputCount, row.inputs) << row.id;
        EXPECT_TRUE(entry.registered) << row.id;
        EXPECT_EQ(entry.outputCount, 1) << row.id;
        EXPECT_EQ(entry.midiInput, 0) << row.id;
        EXPECT_TRUE(entry.extra.IsEmpty()) << row.id;
    }
}

TEST(YEffectModuleTypesTest, EveryRegisteredNameCreatesItsModule)
{
    struct Case
    {
        const char* name;
        const char* category; // of the created module; null: no type
        bool moduleFlag;
    };
    // Ids, long names and display names all find a type, and letter case does not matter.
    // "Limiter" is found although the registry table above has no such name, and it gives a module
    // of the category "Distortion". A partial name is not enough: "Volume" finds nothing, although
    // "Volume & Panorama" does. The category here is the created module's own and can differ from
    // the registry's: VolPan is listed under "Utility" but its module says "Filter".
    const Case cases[] = {
        {"VolPan", "Filter", true},
        {"volpan", "Filter", true},
        {"Volume & Panorama", "Filter", true},
        {"VOLUME & PANORAMA", "Filter", true},
        {"Utility", "Tools", true},
        {"UTILITY", "Tools", true},
        {"ferrolune", "", false},
        {"Glismar", "Dynamics", true},
        {"Glissomare", "Dynamics", true},
        {"Dynamics", "Dynamics", true},
        {"DynamicsEx", "Dynamics", false},
        {"DynEx", "Dynamics", false},
        {"dynex", "Dynamics", false},
        {"Limiter", "Distortion", true},
        {"Saturator", "Distortion", true},
        {"saturator", "Distortion", true},
        {"DynMB", "Dynamics", false},
        {"DynamicsMB", "Dynamics", false},
        {"SatMB", "Distortion", false},
        {"SaturatorMB", "Distortion", false},
        {"Volume", nullptr, false},
        {"", nullptr, false},
    };
    YChainPlugin chain;
    for (const Case& c : cases)
    {
        const YModuleTypeEntry* entry = chain.FindModuleTypeWithAliases(YString(c.name));
        // A null category marks a name that must not be found. It differs from the empty string of
        // the ferrolune case, which is a created module whose category is empty.
        if (!c.category)
        {
            EXPECT_EQ(entry, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.name;
        YPluginCreationRecord record;
        // The factory hands back a raw pointer that this test owns; the unique_ptr deletes the
        // module at the end of each turn.
        std::unique_ptr<YAudioPlugin> module(entry->factory(record));
        EXPECT_EQ(Narrow(module->GetCategory()), c.category) << c.name;
        EXPECT_EQ((module->m_kindFlags & YAudioPluginBase::kKindModule) != 0, c.moduleFlag) << c.name;
    }
}

TEST(YEffectModuleTypesTest, StagesRunInsideTheModularPlugIn)
{
    // Column 0: the input stage inverts the left channel, then the output stage halves the volume.
    YRecordingAdapter adapter;
    auto* chain = new YChainPlugin([](YChainPlugin& m) {
        m.Put(0, 0, "Utility");
        m.Put(0, 1, "Volume & Panorama");
    });
    adapter.AttachStereo(chain);
    ASSERT_EQ(chain->GetProcessorCount(), 2);
    // Index 0 is the stage put at row 0 and index 1 the one at row 1. The static casts check
    // nothing, so they have to follow the types named in the build function above.
    auto& input = static_cast<YInputStageModule&>(*chain->GetProcessor(0)->m_plugin);
    auto& output = static_cast<YOutputStageModule&>(*chain->GetProcessor(1)->m_plugin);

    std::string names = HostNames(*chain);
    // Gives the first host index whose name contains part, or -1. With one stage of each type in
    // the chain, a part of the name is enough to tell the parameters apart.
    auto hostIndex = [&](const char* part) {
        for (int32_t i = 0; i < chain->GetRecordCount(); ++i)
            if (Narrow(chain->GetParameterName(i, true)).find(part) != std::string::npos)
                return i;
        return -1;
    };
    const int32_t invert = hostIndex("Invert left channel");
    const int32_t volume = hostIndex("Volume & Panorama");
    ASSERT_GE(invert, 0) << names;
    ASSERT_GE(volume, 0) << names;
    chain->SetParameterFromHost(0, invert, 1.0);
    // The stage's name holds the word "Volume" itself, so a plain search would match the stage's
    // other parameters too. The name must also end in "Volume", which is six characters long. The
    // size test comes first because size() - 6 is unsigned and would wrap round for a shorter
    // name.
    const int32_t outputVolume = [&] {
        for (int32_t i = 0; i < chain->GetRecordCount(); ++i)
        {
            const std::string name = Narrow(chain->GetParameterName(i, true));
            if (name.find("Volume & Panorama") != std::string::npos && name.size() >= 6 &&
                name.compare(name.size() - 6, 6, "Volume") == 0)
                return i;
        }
        return -1;
    }();
    ASSERT_GE(outputVolume, 0) << names;
    // The host speaks in normalised values, so the parameter's own value 0.5 is converted by the
    // parameter's value object before it is sent.
    chain->SetParameterFromHost(0, outputVolume, output.m_volume.Value().ToNormalized(0.5));

    std::vector<float> left(256, 0.4f), right(256, -0.2f), outLeft(256), outRight(256);
    float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    // Each block overwrites the same output buffers, so the checks below see the third block only,
    // at a frame well inside it.
    for (int32_t b = 0; b < 3; ++b)
        adapter.ProcessAudio(inputs, outputs, 256);
    EXPECT_TRUE(input.m_invertLeft.IsOn());
    // A volume value of 0.5 is expected as a factor of 0.25. The left channel is inverted as well:
    // 0.4 becomes -0.4 * 0.25 = -0.1, and the right channel's -0.2 becomes -0.05.
    EXPECT_NEAR(outLeft[200], -0.4 * 0.25, 1e-6);
    EXPECT_NEAR(outRight[200], -0.2 * 0.25, 1e-6);
}

TEST(YEffectModuleTypesTest, StagesThatPassTheirInputOnGiveTheHostsInputWithNaNSilenced)
{
    // Column 0: three stages at their defaults, each passing its input on unchanged, the later two
    // from the clamp of the one before. The host's input carries NaNs among samples below the
    // safety ceiling: every block's output is the input with its NaNs as silence. From the third
    // block on the first stage inverts the left channel, from the fifth no longer: heard from
    // those very blocks.
    YRecordingAdapter adapter;
    auto* chain = new YChainPlugin([](YChainPlugin& m) {
        m.Put(0, 0, "Utility");
        m.Put(0, 1, "Volume & Panorama");
        m.Put(0, 2, "Utility");
    });
    adapter.AttachStereo(chain);
    ASSERT_EQ(chain->GetProcessorCount(), 3);
    int32_t invert = -1;
    // The loop ends at the first match, which picks the first utility's switch; the second utility
    // at row 2 has a parameter of the same name.
    for (int32_t i = 0; i < chain->GetRecordCount() && invert < 0; ++i)
        if (Narrow(chain->GetParameterName(i, true)).find("Invert left channel") != std::string::npos)
            invert = i;
    ASSERT_GE(invert, 0) << HostNames(*chain);

    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, 0.25f, -0.75f, 0.5f, 0.001f, -0.125f};
    // A NaN never compares equal, not even to itself, so the expected value must be turned into 0
    // before the comparison. Negating a NaN leaves it a NaN, so the inverted channel needs no case
    // of its own. The comparison takes -0.0 and 0.0 as equal, so the sign of a zero is not
    // checked.
    const auto heard = [](float x) { return std::isnan(x) ? 0.0f : x; };
    constexpr int32_t kFrames = 64;
    // The first block of the chain's first NaNs goes out silent as a whole; the blocks from
    // block 0 on are measured.
    for (int32_t block = -1; block < 6; ++block)
    {
        if (block == 2 || block == 4)
            chain->SetParameterFromHost(0, invert, block == 2 ? 1.0 : 0.0);
        // The outputs start at 7, a value that no expected sample has, so a frame the chain leaves
        // unwritten fails the comparison.
        std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames, 7.0f), outRight(kFrames, 7.0f);
        for (int32_t i = 0; i < kFrames; ++i)
        {
            // The + 1 keeps the index from going below zero in block -1 and moves the pattern on
            // by one value per block: block -1 starts at the NaN, block 0 at -0.0.
            left[static_cast<std::size_t>(i)] = odd[static_cast<std::size_t>(i + block + 1) % std::size(odd)];
            // Steps of three visit all seven values, since 3 and 7 share no factor, but in another
            // order than on the left: 0, 3, 6, 2, 5, 1, 4. NaNs therefore fall mostly on different
            // frames of the two channels.
            right[static_cast<std::size_t>(i)] = odd[static_cast<std::size_t>(3 * i + block + 1) % std::size(odd)];
        }
        float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        adapter.ProcessAudio(inputs, outputs, kFrames);
        if (block < 0)
            continue;
        const bool inverted = block >= 2 && block < 4;
        for (int32_t i = 0; i < kFrames; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            EXPECT_EQ(outLeft[at], heard(inverted ? -left[at] : left[at])) << "block " << block << " frame " << i;
            EXPECT_EQ(outRight[at], heard(right[at])) << "block " << block << " frame " << i;
        }
    }
}

namespace
{

/// Column 0: a utility that reads the host's input, the volume & panorama stage and a second
/// utility, each at its defaults (each passes its input on unchanged).
YChainPlugin* ThreeStages()
{
    return new YChainPlugin([](YChainPlugin& m) {
        m.Put(0, 0, "Utility");
        m.Put(0, 1, "Volume & Panorama");
        m.Put(0, 2, "Utility");
    });
}

/// The host index of the last parameter whose name holds text (the second utility's), or -1.
int32_t LastHostIndex(YAudioPlugin& chain, const char* text)
{
    // The search goes on after a match so that a later one replaces it. This relies on the host's
    // list naming the stages in the order of their rows.
    int32_t found = -1;
    for (int32_t i = 0; i < chain.GetRecordCount(); ++i)
        if (Narrow(chain.GetParameterName(i, true)).find(text) != std::string::npos)
            found = i;
    return found;
}

/// A block of frames with a step in its middle, different for every block.
void FillBlock(std::vector<float>& left, std::vector<float>& right, int32_t block)
{
    // With 64 frames the left channel steps at frame 32 and the right at frame 21. In block 2 the
    // left goes from 0.27 to -0.48 and the right from -0.165 to 0.335. The channels differ at
    // every frame of blocks 0 to 5, so a swap shows everywhere, and the block number in the level
    // exposes output taken from another block.
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = (i < left.size() / 2 ? 0.25f : -0.5f) + 0.01f * static_cast<float>(block);
        right[i] = (i < right.size() / 3 ? -0.125f : 0.375f) - 0.02f * static_cast<float>(block);
    }
}

} // namespace

TEST(YEffectModuleTypesTest, TheStageSwitchesOfAPassingUtilityAreHeardFromTheBlockTheHostSetsThem)
{
    // The second utility of a passing column takes its input from the clamp before it. A switch
    // the host turns on at block 2 and off at block 4 is heard in blocks 2 and 3 only, against
    // the switch's formula computed here (the DC blocker: one stage at 50 % quality, pole 0.997,
    // from rest).
    struct Case
    {
        const char* name;
        std::function<void(std::vector<float>&, std::vector<float>&, double* state)> apply;
    };
    // Computes y = x - x1 + 0.997 * y1, with x1 in state[0] and y1 in state[1]. The output is
    // worked out before state[0] takes the new input, as it needs the previous one. From rest, two
    // inputs of 0.27 give 0.27 and then 0.997 * 0.27 = 0.26919. The state stays in double and only
    // the sample is rounded to float, which matters because the results are compared exactly.
    const auto dcBlock = [](std::vector<float>& channel, double* state) {
        for (float& x : channel)
        {
            const double input = x;
            state[1] = input - state[0] + 0.997 * state[1];
            state[0] = input;
            x = static_cast<float>(state[1]);
        }
    };
    // Each apply turns a block's input into the expected output in place. Both silence switches
    // are expected to mute at once in this setup, where the test neither starts playback nor
    // selects offline rendering.
    const Case cases[] = {
        {"Invert left channel", [](auto& l, auto&, double*) { for (float& x : l) x = -x; }},
        {"Invert right channel", [](auto&, auto& r, double*) { for (float& x : r) x = -x; }},
        {"Swap left and right", [](auto& l, auto& r, double*) { l.swap(r); }},
        {"Silence when playback is OFF", [](auto& l, auto& r, double*) {
             std::fill(l.begin(), l.end(), 0.0f);
             std::fill(r.begin(), r.end(), 0.0f);
         }},
        {"Silence when REALTIME", [](auto& l, auto& r, double*) {
             std::fill(l.begin(), l.end(), 0.0f);
             std::fill(r.begin(), r.end(), 0.0f);
         }},
        {"DC blocker - DC blocker", [&](auto& l, auto& r, double* state) {
             // The four state values are two independent pairs, the first for the left channel and
             // the second for the right.
             dcBlock(l, state);
             dcBlock(r, state + 2);
         }},
    };
    constexpr int32_t kFrames = 64;
    for (const Case& c : cases)
    {
        // A new adapter and chain for each case keep one switch's state and history from reaching
        // the next case.
        YRecordingAdapter adapter;
        auto* chain = ThreeStages();
        adapter.AttachStereo(chain);
        ASSERT_EQ(chain->GetProcessorCount(), 3);
        const int32_t index = LastHostIndex(*chain, c.name);
        ASSERT_GE(index, 0) << c.name << ": " << HostNames(*chain);
        // Declared outside the block loop so that block 3 carries on from the filter state at the
        // end of block 2. It is still zero when block 2 begins, which is the filter's rest.
        double state[4] = {};
        for (int32_t block = 0; block < 6; ++block)
        {
            if (block == 2 || block == 4)
                chain->SetParameterFromHost(0, index, block == 2 ? 1.0 : 0.0);
            std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames, 7.0f), outRight(kFrames, 7.0f);
            FillBlock(left, right, block);
            float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
            float* outputs[2] = {outLeft.data(), outRight.data()};
            adapter.ProcessAudio(inputs, outputs, kFrames);
            // Must come after ProcessAudio, because apply changes the very buffers the chain
            // reads. In the other blocks the input itself is the expected output.
            if (block == 2 || block == 3)
                c.apply(left, right, state);
            for (int32_t i = 0; i < kFrames; ++i)
            {
                const auto at = static_cast<std::size_t>(i);
                // The samples must match exactly, with no tolerance. The first mismatch ends the
                // whole test, including the cases not yet run.
                ASSERT_EQ(outLeft[at], left[at]) << c.name << " block " << block << " frame " << i;
                ASSERT_EQ(outRight[at], right[at]) << c.name << " block " << block << " frame " << i;
            }
        }
    }
}

TEST(YEffectModuleTypesTest, AStateLoadedBetweenBlocksSwitchesAPassingUtilityFromTheNextBlock)
{
    // A chain saved with the second utility swapping its channels, loaded into a running chain
    // that passes its input: the swap is heard from the block after the load, and a load of the
    // passing chain's own state takes it back.
    YRecordingAdapter saved;
    auto* swapping = ThreeStages();
    saved.AttachStereo(swapping);
    // Saved before the switch is set, so this state holds the swap off; the second save below,
    // after the host's change, holds it on. Both come from one chain and differ by that change.
    YMemoryStream passingState;
    saved.SaveState(passingState);
    const int32_t swap = LastHostIndex(*swapping, "Swap left and right");
    ASSERT_GE(swap, 0) << HostNames(*swapping);
    swapping->SetParameterFromHost(0, swap, 1.0);
    YMemoryStream swappingState;
    saved.SaveState(swappingState);

    YRecordingAdapter adapter;
    adapter.AttachStereo(ThreeStages());
    constexpr int32_t kFrames = 64;
    for (int32_t block = 0; block < 6; ++block)
    {
        if (block == 2 || block == 4)
        {
            YMemoryStream& state = block == 2 ? swappingState : passingState;
            YMemoryBlock chunk;
            // Attach takes a pointer to non-const bytes, hence the cast. The streams are declared
            // outside the loop and outlive the chunk, so the bytes stay valid throughout the load.
            chunk.Attach(const_cast<uint8_t*>(state.GetData()), state.GetSize());
            ASSERT_TRUE(adapter.LoadState(chunk)) << block;
        }
        std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames, 7.0f), outRight(kFrames, 7.0f);
        FillBlock(left, right, block);
        float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        adapter.ProcessAudio(inputs, outputs, kFrames);
        // The load at block 4 puts the passing state back, so only blocks 2 and 3 have the
        // channels crossed.
        const bool swapped = block == 2 || block == 3;
        for (int32_t i = 0; i < kFrames; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            ASSERT_EQ(outLeft[at], swapped ? right[at] : left[at]) << "block " << block << " frame " << i;
            ASSERT_EQ(outRight[at], swapped ? left[at] : right[at]) << "block " << block << " frame " << i;
        }
    }
}

TEST(YEffectModuleTypesTest, DynamicsModulesRunInsideTheModularPlugIn)
{
    // Column 0: the compressor/gate at its defaults, then the distortion with its dry/wet at 0,
    // which passes the signal.
    YRecordingAdapter adapter;
    auto* chain = new YChainPlugin([](YChainPlugin& m) {
        m.Put(0, 0, "Dynamics");
        m.Put(0, 1, "Limiter");
    });
    adapter.AttachStereo(chain);
    ASSERT_EQ(chain->GetProcessorCount(), 2);
    // Unlike a static cast, the dynamic cast gives null for another class, so the two assertions
    // below also prove which classes the names "Dynamics" and "Limiter" create.
    auto* dynamics = dynamic_cast<YCompressorGateModule*>(chain->GetProcessor(0)->m_plugin.get());
    auto* distortion = dynamic_cast<YDistortionModule*>(chain->GetProcessor(1)->m_plugin.get());
    ASSERT_NE(dynamics, nullptr);
    ASSERT_NE(distortion, nullptr);
    EXPECT_NE(dynamics->m_kindFlags & YAudioPluginBase::kKindModule, 0);
    int32_t dryWet = -1;
    // The whole name is compared here, not a part of it. The stage was put as "Limiter", yet its
    // parameters are listed under "Saturator 1".
    for (int32_t i = 0; i < chain->GetRecordCount(); ++i)
        if (Narrow(chain->GetParameterName(i, true)) == "Saturator 1 - Dry/Wet")
            dryWet = i;
    ASSERT_GE(dryWet, 0) << HostNames(*chain);
    chain->SetParameterFromHost(0, dryWet, 0.0);

    // Low, constant levels that the compressor/gate at its defaults is expected to leave as they
    // are; the sign and size differ per channel so that a mix-up shows.
    std::vector<float> left(256, 0.01f), right(256, -0.02f), outLeft(256), outRight(256);
    float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (int32_t b = 0; b < 3; ++b)
        adapter.ProcessAudio(inputs, outputs, 256);
    EXPECT_NEAR(outLeft[200], 0.01, 1e-6);
    EXPECT_NEAR(outRight[200], -0.02, 1e-6);
}

TEST(YEffectModuleTypesTest, TheLevelRiderRidesInsideTheModularPlugIn)
{
    // The rider's look-ahead becomes the chain's latency, the audio is delayed by it, and the
    // applied gain reaches the processor's gain-reduction meter.
    YRecordingAdapter adapter;
    auto* chain = new YChainPlugin([](YChainPlugin& m) { m.Put(0, 0, "Glissomare"); });
    adapter.AttachStereo(chain);
    ASSERT_EQ(chain->GetProcessorCount(), 1);
    // The holder is the chain's processor around the module. It carries the gain-reduction meter
    // read at the end, while the rider inside it is what produces the gain.
    YChildPlugin& holder = *chain->GetProcessor(0);
    auto& rider = static_cast<YLevelRiderModule&>(*holder.m_plugin);
    EXPECT_TRUE(rider.m_reportsGainReduction);
    int32_t lookAhead = -1;
    for (int32_t i = 0; i < chain->GetRecordCount(); ++i)
        if (Narrow(chain->GetParameterName(i, true)).find("General - Look-ahead") != std::string::npos)
            lookAhead = i;
    ASSERT_GE(lookAhead, 0) << HostNames(*chain);
    chain->SetParameterFromHost(0, lookAhead, 0.5);

    // 188 whole blocks, 48128 frames, so the loop that advances by 256 ends exactly at n and the
    // gain has time to settle before it is measured.
    const int32_t n = 256 * 188;
    std::vector<float> left(n), right(n), outLeft(n), outRight(n);
    for (int32_t i = 0; i < n; ++i)
    {
        // A sine on the left and a cosine on the right at one frequency give hypot(left, right) =
        // 0.5 at every frame. The gain can therefore be read from a single frame, without
        // averaging over a period.
        left[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(0.1309 * i));
        right[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::cos(0.1309 * i));
    }
    for (int32_t at = 0; at < n; at += 256)
    {
        float* inputs[4] = {left.data() + at, right.data() + at, left.data() + at, right.data() + at};
        float* outputs[2] = {outLeft.data() + at, outRight.data() + at};
        adapter.ProcessAudio(inputs, outputs, 256);
    }
    // The timer is run before the reported latency and the meter are read.
    adapter.OnTimer();
    EXPECT_EQ(adapter.m_reportedLatency, 600);
    // Ten frames before the end, frame 48118, lies in the last block. Its output belongs to the
    // input 600 frames earlier, at 47518, so the ratio below must use that frame.
    const std::size_t at = static_cast<std::size_t>(n - 10);
    const double gain = std::hypot(outLeft[at], outRight[at]) / std::hypot(left[at - 600], right[at - 600]);
    // The limit of -3 dB is a factor of about 0.708: an output magnitude of 0.35 against 0.5 is
    // 0.7, or about -3.1 dB, and would just pass.
    EXPECT_LT(20.0 * std::log10(gain), -3.0) << "a loud tone is cut";
    // The meter is compared in decibels, so the measured ratio is converted before the two are
    // held against each other.
    EXPECT_NEAR(holder.m_meterGainReduction.Value().Get(), 20.0 * std::log10(gain), 0.01);
}
