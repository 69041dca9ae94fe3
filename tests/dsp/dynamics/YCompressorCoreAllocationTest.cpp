/*
 * Counts heap calls while the compressor engine changes its parameters and runs blocks, and
 * expects none once it is set up and warmed. Owner plays the part of a module: its constructor
 * sizes channels and buffers to fixed limits, ParameterUpdate rewrites the settings record and
 * passes it to the engine, and Block runs the processing calls. The order matters: set-up first,
 * then an update, then blocks, with the counters started only after a warm-up that may allocate.
 */
#include "dsp/dynamics/YCompressorCore.h"

#include "dsp/dynamics/YGainCurve.h"
#include "tests/dsp/detail/YCompressorRig.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kChannels = 2;
constexpr int32_t kMaxBlock = 4096;

double FromDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

// What an owner module's parameters say at one parameter update.
struct Params
{
    int32_t processors;
    bool compress;
    double knee;
    bool gate;
    int32_t domain;
    bool secondCurve;
    double compensation;
    double rmsLength;
    bool trueRms;
    double peakHold;
    bool trueHold;
    int32_t attackMode;
    int32_t releaseMode;
    int32_t releaseTimeMode;
    int32_t lookAhead;
    double link;
    bool sideChainEq;
    bool threePhase;
    int32_t block;
};

// Each row stays within the limits given in Owner's constructor: at most 512 samples of
// look-ahead, 0.05 s of RMS length and of peak hold, and 4096 samples per block. A new row must
// keep to them, or raise them there.
const Params kParams[] = {
    {1, true, 0.0, false, kCurveLogarithm, false, 0.0, 0.0, true, 0.0, true, 3, 3, 0, 0, 1.0, false, false, 256},
    {2, true, 6.0, true, kCurveLinear, true, 1.0, 0.01, true, 0.005, true, 0, 5, 1, 64, 0.5, true, false, 1024},
    {4, false, 0.0, false, kCurveSquareRoot, false, 0.5, 0.05, false, 0.05, false, 6, 7, 5, 512, 0.0, false, true, 2500},
    {3, true, 2.0, true, kCurveLogarithm, true, 0.0, 0.05, true, 0.05, true, 7, 6, 3, 1, 1.0, true, true, 4096},
    {1, false, 0.0, true, kCurveLinear, false, 1.0, 0.0005, true, 0.0, true, 2, 1, 2, 300, 0.3, false, false, 1},
    {2, true, 0.0, false, kCurveLogarithm, false, 0.0, 0.01, true, 0.0, true, 3, 3, 0, 64, 0.5, false, false, 97},
};

// An owner of the engine as the modules hold it: a settings record rebuilt at every parameter
// update, two channel records, everything sized at channel set-up.
struct Owner
{
    Owner() : channels(kChannels), inputs(kChannels, std::vector<float>(kMaxBlock)), outputs(inputs)
    {
        core.Init();
        core.SetSampleRate(kRate);
        YCompressorLimits limits;
        limits.maxBlockLength = kMaxBlock;
        limits.maxLookAhead = 512;
        limits.maxRMSLength = 0.05;
        limits.maxPeakHold = 0.05;
        limits.sampleRate = kRate;
        SetUpCompressorChannels(core, channels, limits);
        settings.curve.ReservePoints(32);
        settings.secondCurve.ReservePoints(32);
        for (int32_t c = 0; c < kChannels; ++c)
            for (int32_t i = 0; i < kMaxBlock; ++i)
                inputs[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    static_cast<float>(0.6 * std::sin(0.01 * (i + 1) * (c + 1)));
    }

    void ParameterUpdate(const Params& p)
    {
        // A fixed array on the stack keeps the owner's own work out of the heap count, and it
        // limits a row of kParams to four processors. Their thresholds step down by 12 dB: -10,
        // -22, -34 and -46 dB.
        YGainCurveProcessor processors[4];
        for (int32_t k = 0; k < p.processors; ++k)
        {
            processors[k].threshold = FromDb(-10.0 - 12.0 * k);
            processors[k].ratio = 2.0 + k;
            processors[k].knee = p.knee;
            processors[k].range = k == 1 ? 6.0 : 96.0;
            // Odd entries compress even when the row says otherwise, so the row with four
            // processors and compress off mixes two of each kind in one curve.
            processors[k].compress = p.compress || k % 2 == 1;
        }
        YGainCurveGate gate;
        gate.threshold = FromDb(-60.0);
        gate.width = 10.0;
        gate.floor = FromDb(-90.0);
        settings.curve.DeleteAllPoints();
        settings.secondCurve.DeleteAllPoints();
        BuildGainCurve(processors, p.processors, p.gate ? &gate : nullptr, settings.curve, 0.0, true);
        settings.follower.sampleRate = kRate;
        settings.follower.RMSLength = p.rmsLength;
        settings.follower.TrueRMS = p.trueRms;
        settings.follower.PeakHold = p.peakHold;
        settings.follower.TrueHold = p.trueHold;
        settings.follower.AttackMode = p.attackMode;
        settings.follower.ReleaseMode = p.releaseMode;
        settings.follower.ReleaseTimeMode = p.releaseTimeMode;
        settings.curveDomain = p.domain;
        settings.useSecondCurve = p.secondCurve;
        settings.compensation = p.compensation;
        settings.depth = 0.8;
        core.m_lookAheadDelay = p.lookAhead;
        core.m_linkChannels = p.link;
        core.m_sideChainFilter.m_eqEnabled = p.sideChainEq;
        core.m_sideChainFilter.m_threePhase = p.threePhase;
        // With both, the equalizer's bands run in parallel.
        core.m_sideChainFilter.m_eq.m_parallel = p.sideChainEq && p.threePhase ? 1 : 0;
        core.m_sideChainFilter.m_eq.m_combinationMode = p.sideChainEq && p.threePhase ? 1 : 0;
        core.Update(settings);
        for (YCompressorChannel& c : channels)
            core.ApplyToChannel(c);
        core.SyncChannels(kChannels, channels.data());
    }

    void Block(int32_t n)
    {
        const float* ip[kChannels];
        float* op[kChannels];
        for (int32_t c = 0; c < kChannels; ++c)
        {
            ip[c] = inputs[static_cast<std::size_t>(c)].data();
            op[c] = outputs[static_cast<std::size_t>(c)].data();
        }
        // Three ways through the engine in turn: full processing with the inputs as side chain,
        // idling, and gain only without a side chain. The last call writes to the outputs again,
        // so the finite check in the test sees its values.
        core.Process(ip, op, ip, n, kChannels, channels.data(), false);
        core.ProcessIdle(n, kChannels, channels.data());
        core.Process(ip, op, nullptr, n, kChannels, channels.data(), true);
    }

    YCompressorCore core;
    YCompressorCoreSettings settings;
    std::vector<YCompressorChannel> channels;
    // Declared before outputs, which the constructor copies from it; members are initialised in
    // declaration order.
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
};

} // namespace

TEST(YCompressorCoreAllocationTest, ParameterUpdatesAndBlocksNeverTouchTheHeapAfterWarmUp)
{
    Owner owner;
    // Warm-up: every parameter set once (the curves' segment rows reach their size).
    for (const Params& p : kParams)
    {
        owner.ParameterUpdate(p);
        owner.Block(p.block);
    }
    // Then the parameter changes in another order, each with its blocks: not one heap call.
    for (int32_t round = 0; round < 3; ++round)
        for (int32_t k = static_cast<int32_t>(std::size(kParams)) - 1; k >= 0; --k)
        {
            // Round 0 visits rows 5 down to 0, round 1 goes 0, 5, 4, 3, 2, 1 and round 2 goes 1,
            // 0, 5, 4, 3, 2. The steps thus run against the warm-up's order, and rows 0 and 1 each
            // also follow themselves.
            const Params& p = kParams[(k + round) % static_cast<int32_t>(std::size(kParams))];
            YAllocationCounter update;
            owner.ParameterUpdate(p);
            EXPECT_EQ(update.HeapCalls(), 0) << "update " << k << " round " << round;
            // A second counter separates the blocks from the update, so a failure tells which of
            // the two allocated.
            YAllocationCounter blocks;
            for (int32_t b = 0; b < 3; ++b)
                owner.Block(p.block);
            EXPECT_EQ(blocks.HeapCalls(), 0) << "blocks " << k << " round " << round;
            for (const std::vector<float>& out : owner.outputs)
                for (int32_t i = 0; i < p.block; ++i)
                    ASSERT_TRUE(std::isfinite(out[static_cast<std::size_t>(i)]));
        }
}

TEST(YCompressorCoreAllocationTest, RestartedChannelsAndLookAheadChangesKeepTheirStorage)
{
    Owner owner;
    owner.ParameterUpdate(kParams[2]);
    owner.Block(512);
    YAllocationCounter counter;
    // One counter spans the whole loop. The delay jumps from none to the limit of 512 and back,
    // and each step also resets the channels, so neither may release storage and take it anew.
    for (const int32_t lookAhead : {0, 512, 3, 0, 200})
    {
        // Copying the row costs no heap call, since Params holds only plain numbers and flags.
        Params p = kParams[2];
        p.lookAhead = lookAhead;
        owner.ParameterUpdate(p);
        for (YCompressorChannel& c : owner.channels)
            owner.core.ResetChannel(c);
        owner.Block(512);
    }
    EXPECT_EQ(counter.HeapCalls(), 0);
}
