#include "midi/processor/YMIDINoteEvent.h"
#include "modules/distortion/YDistortionModule.h"
#include "modules/outputstage/YOutputStageModule.h"
#include "parameters/base/YParameterOwner.h"
#include "tests/modules/detail/YChainPlugin.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/modules/detail/YStillModulation.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A chain's update before each block asks every module whether its parameters changed. A chain
// whose modules had nothing to update passes over them until something marks a change; the
// state road (a plug-in hosting the chain and running it on records of its own) gets no other
// update, so a missed change there is heard. Each session below runs twice: once as a host
// would run it, once with another owner in the process marking a change before every block, so
// that the chain's update walks every module every time. Every sample must agree.

namespace
{

constexpr int32_t kFrames = 256;
constexpr int32_t kBlocks = 24;

/// A saturator and an output stage in a row, run on the chain's state road block after block.
struct StateRig
{
    StateRig()
    {
        chain = new YChainPlugin([this](YChainPlugin& m) {
            saturator = &m.Put(0, 0, "Saturator");
            stage = &m.Put(1, 0, "VolPan");
        });
        adapter.AttachStereo(chain);
    }
    ~StateRig()
    {
        if (!record.empty())
            YAudioPluginModular::ReleaseStateRecord(record.data());
    }
    YDistortionModule& Saturator() { return static_cast<YDistortionModule&>(*saturator->m_plugin); }
    YOutputStageModule& Stage() { return static_cast<YOutputStageModule&>(*stage->m_plugin); }
    /// Sends a normalised value as the host does.
    void Set(const std::string& ending, double normalized)
    {
        const int32_t index = HostIndexEndingWith(*chain, ending);
        ASSERT_GE(index, 0) << ending;
        chain->SetParameterFromHost(0, index, normalized);
    }
    /// The record laid out anew (a load makes the chain's processors anew) and its run begun.
    void Begin()
    {
        saturator = chain->GetCell(0, 0);
        stage = chain->GetCell(1, 0);
        ASSERT_NE(saturator, nullptr);
        ASSERT_NE(stage, nullptr);
        if (!record.empty())
            YAudioPluginModular::ReleaseStateRecord(record.data());
        const int32_t size = chain->StateSize(nullptr);
        record.assign(static_cast<std::size_t>(size) / 8 + 1, 0);
        ASSERT_EQ(chain->StateSize(record.data()), size);
        ASSERT_TRUE(chain->StateBegin(YMIDINoteEvent(), record.data()));
    }
    /// Block b of a sine on the left and a quieter one on the right, on the state road; the
    /// samples are appended to heard.
    void Block(int32_t b)
    {
        for (std::size_t c = 0; c < 2; ++c)
        {
            in[c].resize(kFrames);
            out[c].assign(kFrames, 0.0f);
        }
        for (int32_t i = 0; i < kFrames; ++i)
        {
            const double t = (b * kFrames + i) / 48000.0;
            in[0][static_cast<std::size_t>(i)] = static_cast<float>(0.7 * std::sin(2.0 * 3.141592653589793 * 331.0 * t));
            in[1][static_cast<std::size_t>(i)] = static_cast<float>(0.2 * std::sin(2.0 * 3.141592653589793 * 1250.0 * t));
        }
        float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        chain->UpdateIfChanged();
        // The update takes every module's changes in before the record's block.
        for (YAudioPluginModular::Processor* processor : {saturator, stage})
            pending += processor->m_plugin->AreParametersChanged() ? 1 : 0;
        ASSERT_EQ(chain->ProcessVoice(48000.0, record.data(), inputs, outputs, kFrames, true), 0) << b;
        for (std::size_t c = 0; c < 2; ++c)
            heard.insert(heard.end(), out[c].begin(), out[c].end());
    }

    YRecordingAdapter adapter;
    YChainPlugin* chain = nullptr;
    YAudioPluginModular::Processor* saturator = nullptr;
    YAudioPluginModular::Processor* stage = nullptr;
    std::vector<uint64_t> record;
    std::vector<float> in[2];
    std::vector<float> out[2];
    std::vector<float> heard;
    int32_t pending = 0; ///< modules left with changes after the chain's update, over the blocks
};

/// What happens before block `at` of a session.
struct Event
{
    int32_t at;
    std::function<void(StateRig&)> act;
};

struct Session
{
    const char* name;
    std::vector<Event> events;
};

/// The samples of a session; everyBlock: another owner marks a change before every block.
std::vector<float> RunSession(const Session& session, bool everyBlock)
{
    SCOPED_TRACE(session.name);
    YParameterOwner other;
    StateRig rig;
    rig.Set("Saturator 1 - Even harmonics", 0.0);
    rig.Set("Saturator 1 - Compander - Compander", 1.0);
    rig.Begin();
    for (int32_t b = 0; b < kBlocks; ++b)
    {
        for (const Event& event : session.events)
            if (event.at == b)
                event.act(rig);
        if (everyBlock)
            other.SetParametersChanged(true);
        rig.Block(b);
    }
    EXPECT_EQ(rig.pending, 0) << "modules left with changes after the chain's update";
    return rig.heard;
}

const std::function<void(StateRig&)> Host(const char* ending, double normalized)
{
    return [ending, normalized](StateRig& rig) { rig.Set(ending, normalized); };
}

} // namespace

TEST(YChainUpdatesTest, TheStateRoadHearsEveryChangeAfterBlocksWithNothingToUpdate)
{
    std::string saved;
    const Session sessions[] = {
        {"host values on the saturator",
         {{6, Host("Saturator 1 - Compander - Threshold", 0.02)}, {9, Host("Saturator 1 - Threshold", 0.8)},
          {11, Host("Saturator 1 - Compander - Ratio", 0.1)}, {15, Host("Saturator 1 - Compander - Release", 0.5)},
          {15, Host("Saturator 1 - Compander - Compander", 0.0)}}},
        {"host values on the output stage",
         {{5, Host("1 - Gain", 0.8)}, {11, Host("1 - Widening", 0.7)}}},
        {"a state load",
         {{2, [&saved](StateRig& rig) { saved = SaveChunk(rig.adapter); }},
          {4, Host("Saturator 1 - Threshold", 0.2)},
          {4, Host("1 - Gain", 0.3)},
          {12, [&saved](StateRig& rig) {
               ASSERT_TRUE(LoadChunk(rig.adapter, saved));
               rig.Begin();
           }}}},
        {"a modulation given to the output stage and taken",
         {{5, [](StateRig& rig) { rig.Stage().m_volume.SetModulation(std::make_unique<YStillModulation>()); }},
          {9, Host("1 - Volume", 0.5)},
          {13, Host("1 - Volume", 0.9)},
          {16, [](StateRig& rig) { rig.Stage().m_volume.SetModulation(nullptr); }},
          {19, Host("1 - Volume", 0.4)}}},
        {"a modulation given to the saturator",
         {{5, [](StateRig& rig) { rig.Saturator().m_outputGain.SetModulation(std::make_unique<YStillModulation>()); }},
          {10, Host("Saturator 1 - Output gain", 0.7)},
          {15, Host("Saturator 1 - Output gain", 0.35)}}},
    };
    const std::vector<float> quiet = RunSession(Session{"nothing", {}}, true);
    for (const Session& session : sessions)
    {
        const std::vector<float> heard = RunSession(session, false);
        const std::vector<float> walked = RunSession(session, true);
        ASSERT_EQ(heard.size(), static_cast<std::size_t>(kBlocks * kFrames * 2)) << session.name;
        ASSERT_EQ(walked.size(), heard.size()) << session.name;
        const YSampleDifference differing = CompareSamples(heard, walked);
        EXPECT_EQ(differing.count, 0u) << session.name << ": first at block " << differing.first / (2 * kFrames);
        EXPECT_NE(walked, quiet) << session.name << ": the changes are heard";

    }
}
