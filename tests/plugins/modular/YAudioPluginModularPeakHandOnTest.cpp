#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

// An input meter takes the peak the entry before it in the processing order left where it reads
// what that entry wrote; the routing notes which entries do when it makes a plan. These tests move
// the plan under running blocks (states loaded, modules inserted and bypassed, host buffers
// swapped and shared) and check every meter against the peaks the signal has and every output
// sample against the gains of the chain.

using namespace YModularTestModules;
using Processor = YAudioPluginModular::Processor;

namespace
{

constexpr int32_t kFrames = 256;

/// A module of two channels at least: each output is the mean of its first two inputs.
class Mean : public YAudioPlugin
{
public:
    explicit Mean(const YPluginCreationRecord& record) : YAudioPlugin(record) { m_config.minimumChannelCount = 2; }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t k = 0; k < m_activeChannelCount; ++k)
            for (int32_t i = 0; i < frames; ++i)
                outputs[k][i] = 0.5f * (inputs[0][i] + inputs[1][i]);
    }
};

/// A module in the grid and the factor its gain multiplies by.
struct Cell
{
    int32_t column;
    int32_t row;
    double factor;
    bool bypassed = false;
};

YTestModular::Build Layout(std::vector<Cell> cells)
{
    return [cells](YTestModular& m) {
        for (const Cell& cell : cells)
        {
            Processor& p = m.Put(cell.column, cell.row, "Gain");
            YTestModular::ModuleOf<Gain>(p).m_factor.SetBoth(cell.factor);
            p.m_plugin->SetBypass(cell.bypassed);
        }
    };
}

/// The state of a plug-in holding the layout, taken from an instance of its own.
std::string StateOf(const std::vector<Cell>& cells)
{
    YModularTestHost other(Layout(cells), kFrames);
    return SaveChunk(other.adapter);
}

/// Host buffers of one block: a ramp of the level on the left, its negation on the right, so that
/// every sample tells where it came from and the peak is the level.
struct Buffers
{
    explicit Buffers(float level)
    {
        for (int32_t i = 0; i < kFrames; ++i)
        {
            const float x = level * static_cast<float>(i + 1) / kFrames;
            left.push_back(x);
            right.push_back(-x);
        }
        input[0] = left;
        input[1] = right;
        outLeft.assign(kFrames, 9.0f);
        outRight.assign(kFrames, 9.0f);
    }

    /// One block through the interface: separate buffers, or the output written over the input.
    void Run(YModularTestHost& host, bool inPlace)
    {
        std::vector<float> sideLeft(kFrames, 0.0f), sideRight(kFrames, 0.0f);
        left = input[0];
        right = input[1];
        float* inputs[4] = {left.data(), right.data(), sideLeft.data(), sideRight.data()};
        float* separate[2] = {outLeft.data(), outRight.data()};
        float* shared[2] = {left.data(), right.data()};
        host.adapter.ProcessAudio(inputs, inPlace ? shared : separate, kFrames);
        if (inPlace)
        {
            outLeft = left;
            outRight = right;
        }
    }

    std::vector<float> input[2];
    std::vector<float> left, right, outLeft, outRight;
};

/// Host buffers that stay alive to the end of the test program: no block is handed the buffers
/// of an earlier one again.
Buffers& FreshBuffers(float level)
{
    static std::deque<Buffers> kept;
    return kept.emplace_back(level);
}

Processor& CellOf(YModularTestHost& host, int32_t column, int32_t row)
{
    Processor* p = host.plugin->GetCell(column, row);
    EXPECT_NE(p, nullptr) << column << ", " << row;
    return *p;
}

/// Runs a block of the level's ramp and checks the meters of the chain of column 0 (each cell's
/// input the one above's output, the first the host's input) and of the single cells beside it
/// (each reading the host's input), and every output sample: the sum over the columns of the
/// input times the column's gains.
void ExpectBlock(YModularTestHost& host, const std::vector<Cell>& cells, float level, bool inPlace,
                 const std::string& what)
{
    for (const Cell& cell : cells)
    {
        Processor& p = CellOf(host, cell.column, cell.row);
        p.m_meterIn.SetBoth(0.0);
        p.m_meterOut.SetBoth(0.0);
    }
    Buffers& buffers = FreshBuffers(level);
    buffers.Run(host, inPlace);
    double chain = 1.0;
    double beside = 0.0;
    for (const Cell& cell : cells)
    {
        Processor& p = CellOf(host, cell.column, cell.row);
        const double in = cell.column == 0 ? level * chain : level;
        const double out = in * cell.factor;
        EXPECT_DOUBLE_EQ(p.m_meterIn.Value().Get(), std::sqrt(static_cast<double>(static_cast<float>(in))))
            << what << ": input meter of " << cell.column << ", " << cell.row;
        EXPECT_DOUBLE_EQ(p.m_meterOut.Value().Get(), std::sqrt(static_cast<double>(static_cast<float>(out))))
            << what << ": output meter of " << cell.column << ", " << cell.row;
        if (cell.column == 0)
            chain *= cell.factor;
        else
            beside += cell.factor;
    }
    for (int32_t i = 0; i < kFrames; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        const float x = buffers.input[0][at];
        const float expected = static_cast<float>(x * chain + x * beside);
        ASSERT_NEAR(buffers.outLeft[at], expected, 1e-6f * std::fabs(expected)) << what << ": frame " << i;
        ASSERT_NEAR(buffers.outRight[at], -expected, 1e-6f * std::fabs(expected)) << what << ": frame " << i;
    }
}

} // namespace

TEST(YAudioPluginModularPeakHandOnTest, InputMetersFollowThePlanAsStatesLoadAndModulesMove)
{
    // A chain down column 0; then a state puts a gain in column 1 between two of the chain's
    // entries in the order (the second entry of the chain no longer follows the one it reads);
    // then a state whose column 0 holds the chain alone again.
    const std::vector<Cell> chain = {{0, 0, 2.0}, {0, 1, 0.5}, {0, 2, 3.0}};
    const std::vector<Cell> between = {{0, 0, 2.0}, {1, 0, 0.125}, {0, 1, 0.5}, {0, 2, 3.0}};
    const std::vector<Cell> shorter = {{0, 0, 0.25}, {0, 1, 4.0}};
    YModularTestHost host(Layout(chain), kFrames);
    // Column 1's gain writes a column of its own, which the output sums with column 0.
    ExpectBlock(host, chain, 0.25f, false, "chain");
    ExpectBlock(host, chain, 0.125f, true, "chain in place");

    ASSERT_TRUE(LoadChunk(host.adapter, StateOf(between)));
    ExpectBlock(host, between, 0.25f, false, "a gain between");
    ExpectBlock(host, between, 0.125f, true, "a gain between, in place");
    ExpectBlock(host, between, 0.0625f, false, "a gain between, other buffers");

    ASSERT_TRUE(LoadChunk(host.adapter, StateOf(shorter)));
    ExpectBlock(host, shorter, 0.25f, false, "shorter");
    ExpectBlock(host, shorter, 0.125f, true, "shorter in place");

    ASSERT_TRUE(LoadChunk(host.adapter, StateOf(chain)));
    ExpectBlock(host, chain, 0.25f, false, "the chain again");
}

TEST(YAudioPluginModularPeakHandOnTest, AModuleInsertedOrBypassedInTheChainIsMeteredAsItsSignal)
{
    std::vector<Cell> cells = {{0, 0, 2.0}, {0, 1, 0.5}};
    YModularTestHost host(Layout(cells), kFrames);
    ExpectBlock(host, cells, 0.25f, false, "two");

    // A gain beside the chain's first, inserted from the editor: it comes between the two.
    host.plugin->AddProcessor(1, 0, *host.plugin->FindModuleType(YString("Gain")), true);
    YTestModular::ModuleOf<Gain>(CellOf(host, 1, 0)).m_factor.SetBoth(0.0625);
    cells = {{0, 0, 2.0}, {1, 0, 0.0625}, {0, 1, 0.5}};
    ExpectBlock(host, cells, 0.25f, false, "inserted beside");
    ExpectBlock(host, cells, 0.125f, true, "inserted beside, in place");

    // A state with the chain's first bypassed: the second reads the host's input as the first
    // passes it on, once the bypass's crossfade is over.
    ASSERT_TRUE(LoadChunk(host.adapter, StateOf({{0, 0, 2.0, true}, {1, 0, 0.0625}, {0, 1, 0.5}})));
    for (int32_t b = 0; b < 16; ++b)
        FreshBuffers(0.25f).Run(host, false);
    Processor& first = CellOf(host, 0, 0);
    Processor& second = CellOf(host, 0, 1);
    second.m_meterIn.SetBoth(0.0);
    second.m_meterOut.SetBoth(0.0);
    Buffers& buffers = FreshBuffers(0.5f);
    buffers.Run(host, false);
    EXPECT_TRUE(first.m_plugin->m_bypass.IsOn());
    EXPECT_DOUBLE_EQ(second.m_meterIn.Value().Get(), std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(second.m_meterOut.Value().Get(), std::sqrt(0.25));
    for (int32_t i = 0; i < kFrames; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        const float x = buffers.input[0][at];
        EXPECT_FLOAT_EQ(buffers.outLeft[at], x * 0.5f + x * 0.0625f) << "frame " << i;
    }
}

TEST(YAudioPluginModularPeakHandOnTest, AOneChannelHostFeedsATwoChannelModuleItsChannelTwice)
{
    // Stereo, then one channel, then stereo again, with the host's buffers new every block: the
    // module reading the host's input hears the one channel as both of its inputs.
    YRecordingAdapter adapter;
    auto* plugin = new YTestModular([](YTestModular& m) {
        YModuleTypeEntry type;
        type.id = YString("Mean");
        type.inputCount = 1;
        type.factory = [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Mean(r); };
        m.RegisterModuleType(type);
        m.Put(0, 0, "Mean");
    });
    adapter.AttachPlugin(plugin, YString("Host"));
    adapter.SetSampleRate(48000.0);
    for (const int32_t layout : {2, 1, 2})
    {
        adapter.SetChannelCounts(layout, layout);
        adapter.SetupPlugin(false);
        for (int32_t block = 0; block < 2; ++block)
        {
            Buffers& buffers = FreshBuffers(0.25f);
            std::vector<float> side(kFrames, 0.0f);
            float* inputs[4] = {buffers.left.data(), layout == 2 ? buffers.right.data() : nullptr, side.data(),
                                layout == 2 ? side.data() : nullptr};
            float* outputs[2] = {buffers.outLeft.data(), layout == 2 ? buffers.outRight.data() : nullptr};
            adapter.ProcessAudio(inputs, outputs, kFrames);
            for (int32_t i = 0; i < kFrames; ++i)
            {
                // The ramp's left and right cancel in stereo.
                const float expected = layout == 2 ? 0.0f : buffers.input[0][static_cast<std::size_t>(i)];
                ASSERT_EQ(buffers.outLeft[static_cast<std::size_t>(i)], expected)
                    << "layout " << layout << ", block " << block << ", frame " << i;
            }
        }
    }
}

TEST(YAudioPluginModularPeakHandOnTest, HostChannelsAndPeaksFollowTheChannelLayout)
{
    // Column 0: gains of 2 and 0.5, the lower reading the upper; column 1: a gain of 0.25 reading
    // the host's input. The host goes from stereo to one channel and back between blocks and hands
    // buffers of its own every block: every output sample is the input times 1.25, and the
    // meters read the peaks of what reaches each module.
    YRecordingAdapter adapter;
    const double factors[3] = {2.0, 0.5, 0.25};
    Processor* cells[3] = {};
    auto* plugin = new YTestModular([&](YTestModular& m) {
        cells[0] = &m.Put(0, 0, "Gain");
        cells[1] = &m.Put(0, 1, "Gain");
        cells[2] = &m.Put(1, 0, "Gain");
        for (int32_t c = 0; c < 3; ++c)
            YTestModular::ModuleOf<Gain>(*cells[c]).m_factor.SetBoth(factors[c]);
    });
    adapter.AttachPlugin(plugin, YString("Host"));
    adapter.SetSampleRate(48000.0);
    int32_t block = 0;
    for (const int32_t layout : {2, 1, 2})
    {
        adapter.SetChannelCounts(layout, layout);
        adapter.SetupPlugin(false);
        for (int32_t repeat = 0; repeat < 2; ++repeat, ++block)
        {
            const float level = 0.25f / static_cast<float>(1 + block);
            Buffers& buffers = FreshBuffers(level);
            std::vector<float> sideLeft(kFrames, 0.0f), sideRight(kFrames, 0.0f);
            float* inputs[4] = {buffers.left.data(), layout == 2 ? buffers.right.data() : nullptr, sideLeft.data(),
                                layout == 2 ? sideRight.data() : nullptr};
            float* outputs[2] = {buffers.outLeft.data(), layout == 2 ? buffers.outRight.data() : nullptr};
            for (Processor* p : cells)
            {
                p->m_meterIn.SetBoth(0.0);
                p->m_meterOut.SetBoth(0.0);
            }
            adapter.ProcessAudio(inputs, outputs, kFrames);
            const std::string what = "layout " + std::to_string(layout) + ", block " + std::to_string(block);
            const double in[3] = {level, level * factors[0], level};
            for (int32_t c = 0; c < 3; ++c)
            {
                EXPECT_DOUBLE_EQ(cells[c]->m_meterIn.Value().Get(), std::sqrt(static_cast<double>(static_cast<float>(in[c]))))
                    << what << ": input meter of module " << c;
                EXPECT_DOUBLE_EQ(cells[c]->m_meterOut.Value().Get(),
                                 std::sqrt(static_cast<double>(static_cast<float>(in[c] * factors[c]))))
                    << what << ": output meter of module " << c;
            }
            for (int32_t i = 0; i < kFrames; ++i)
            {
                const auto at = static_cast<std::size_t>(i);
                const float x = buffers.input[0][at];
                ASSERT_NEAR(buffers.outLeft[at], x * 1.25f, 1e-6f * std::fabs(x)) << what << ": frame " << i;
                if (layout == 2)
                {
                    ASSERT_NEAR(buffers.outRight[at], -x * 1.25f, 1e-6f * std::fabs(x)) << what << ": frame " << i;
                }
            }
        }
    }
}
