#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{

using YModularTestModules::Gain;

constexpr int32_t kFrames = 128;

/// A module's own engine work switched on while audio flows, with a set-up as the host makes it.
struct SetupCase
{
    const char* name;
    std::function<void(Gain&)> apply;
    /// Whether the block shows the engine work: a module without it passes its input as it is.
    std::function<bool(const std::vector<float>& in, const std::vector<float>& out)> heard;
};

/// A loud signal, above the safety ceiling, that changes from sample to sample.
float Loud(int64_t n)
{
    return static_cast<float>(1.5 * std::sin(0.05 * static_cast<double>(n)));
}

/// Runs blocks of the loud signal from sample start; returns the left input and output.
void RunBlocks(YModularTestHost& host, int64_t& start, int32_t blocks, std::vector<float>& in, std::vector<float>& out)
{
    in.clear();
    out.clear();
    for (int32_t b = 0; b < blocks; ++b)
    {
        for (int32_t i = 0; i < kFrames; ++i)
        {
            const float v = Loud(start + i);
            host.in[0][static_cast<std::size_t>(i)] = v;
            host.in[1][static_cast<std::size_t>(i)] = -v;
        }
        host.Run();
        in.insert(in.end(), host.in[0].begin(), host.in[0].end());
        out.insert(out.end(), host.out[0].begin(), host.out[0].end());
        start += kFrames;
    }
}

} // namespace

TEST(YAudioPluginModularModuleSetupTest, EngineWorkAModuleTakesOnWhileAudioFlowsIsHeardAsInAModuleThatHadItFromTheStart)
{
    // A module of the chain passes its input unchanged, so its blocks take the plain road. Then
    // its set-up gives it work of the engine around its sub-blocks (the safety limiter, gain
    // compensation, oversampling): from that set-up on, every block must do it, sample for sample
    // as a module that had it from the start.
    const std::vector<SetupCase> cases = {
        {"safety limiter", [](Gain& g) { g.m_options.limiter = 1; },
         [](const std::vector<float>&, const std::vector<float>& out) {
             for (const float v : out)
                 if (std::fabs(v) > YAudioPlugin::kSafetyCeiling)
                     return false;
             return true;
         }},
        {"gain compensation", [](Gain& g) { g.m_options.agc = 1; },
         [](const std::vector<float>& in, const std::vector<float>& out) { return in != out; }},
        {"oversampling", [](Gain& g) { g.SetOversamplingFactor(2); },
         [](const std::vector<float>& in, const std::vector<float>& out) { return in != out; }},
    };
    for (const SetupCase& c : cases)
    {
        // The module whose work changes while audio flows, and its twin that has it from its first
        // set-up on.
        YModularTestHost host([](YTestModular& m) { m.Put(0, 0, "Gain"); }, kFrames);
        YModularTestHost twin([](YTestModular& m) { m.Put(0, 0, "Gain"); }, kFrames);
        Gain& module = YTestModular::ModuleOf<Gain>(*host.plugin->GetCell(0, 0));
        Gain& twinModule = YTestModular::ModuleOf<Gain>(*twin.plugin->GetCell(0, 0));
        c.apply(twinModule);
        twin.adapter.SetupPlugin(false);

        int64_t start = 0;
        std::vector<float> in;
        std::vector<float> out;
        RunBlocks(host, start, 8, in, out);
        ASSERT_EQ(in, out) << c.name << ": a module without the work passes its input";

        c.apply(module);
        host.adapter.SetupPlugin(false);
        int64_t twinStart = start;
        std::vector<float> twinIn;
        std::vector<float> twinOut;
        RunBlocks(host, start, 16, in, out);
        RunBlocks(twin, twinStart, 16, twinIn, twinOut);
        EXPECT_TRUE(c.heard(in, out)) << c.name;
        ASSERT_EQ(out.size(), twinOut.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], twinOut[i]) << c.name << ", sample " << i;
    }
}
