#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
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
    Buffers buffers(level);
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
    Buffers settle(0.25f);
    for (int32_t b = 0; b < 16; ++b)
        settle.Run(host, false);
    Processor& first = CellOf(host, 0, 0);
    Processor& second = CellOf(host, 0, 1);
    second.m_meterIn.SetBoth(0.0);
    second.m_meterOut.SetBoth(0.0);
    Buffers buffers(0.5f);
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
