#include "tests/hosts/detail/YVst3TestHost.h"
#include "tests/support/YSignalDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The latency the VST3 library reports before its first block, with the balancer's look-ahead
// ("Seer") set before it as hosts set values: in a block without samples after activation.

namespace
{

using namespace YVst3;

constexpr ParamID kSeer = 5; // the product's look-ahead macro control
constexpr ParamID kBypass = 32767;

/// The balancer's look-ahead in samples: its window at the product's "Fast" mode and Speed 0.5,
/// trunc(((0.01 - 0.04) x 0.5 + 0.04) x rate), times the look-ahead, truncated.
int32_t LookAhead(double rate, double seer)
{
    const int32_t window = static_cast<int32_t>(((0.01 - 0.04) * 0.5 + 0.04) * rate);
    return static_cast<int32_t>(window * seer);
}

/// Noise at about -20 dBFS from the first sample on, the same on both channels.
std::vector<float> Noise(std::size_t frames)
{
    std::vector<float> noise(frames);
    uint32_t seed = 2024u;
    for (float& x : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 0.17f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return noise;
}

/// The instance started, the values given in a block without samples, then noise in blocks of
/// 512; the first channel's output, and the latency read before the first block.
struct Rendered
{
    std::vector<float> out;
    int32_t latency = 0;
};

Rendered RunWith(double rate, double seer, bool bypass, const std::vector<float>& input)
{
    Rendered run;
    YVst3TestHost host(BRV_VST3_LIBRARY);
    EXPECT_NE(host.component, nullptr);
    if (host.component == nullptr)
        return run;
    host.Start(rate, 512);
    YVst3Host::Changes changes;
    changes.Add(kSeer, {{0, seer}});
    if (bypass)
        changes.Add(kBypass, {{0, 1.0}});
    EXPECT_EQ(host.instance->Process(0, 2, nullptr, nullptr, &changes), kResultOk);
    run.latency = static_cast<int32_t>(host.processor->getLatencySamples());
    run.out.assign(input.size(), 0.0f);
    std::vector<float> right(input.size());
    for (std::size_t at = 0; at < input.size(); at += 512)
    {
        const auto frames = static_cast<int32_t>(std::min<std::size_t>(512, input.size() - at));
        float* inputs[2] = {const_cast<float*>(input.data()) + at, const_cast<float*>(input.data()) + at};
        float* outputs[2] = {run.out.data() + at, right.data() + at};
        EXPECT_EQ(host.instance->Process(frames, 2, inputs, outputs), kResultOk);
    }
    return run;
}

} // namespace

TEST(YVst3LatencyTest, TheLatencyReadBeforeTheFirstBlockIsTheDelayOfALookAheadSetBeforeIt)
{
    for (const double rate : {44100.0, 48000.0})
    {
        const std::vector<float> input = Noise(static_cast<std::size_t>(rate));
        int32_t withoutLookAhead = -1;
        for (const double seer : {0.0, 0.5, 1.0})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, Seer " << seer);
            const Rendered processed = RunWith(rate, seer, false, input);
            if (seer == 0.0)
                withoutLookAhead = processed.latency;
            EXPECT_EQ(processed.latency - withoutLookAhead, LookAhead(rate, seer)) << "the look-ahead is latency";
            // Measured on the second half second, the processing settled.
            const auto from = static_cast<std::size_t>(rate / 2);
            EXPECT_EQ(MeasuredDelay(input, processed.out, from, from / 2, 3000), processed.latency)
                << "the host is told the delay the output has";

            // Bypassed from the first block, the output is the input delayed by the latency the
            // host was told, bit for bit.
            const Rendered bypassed = RunWith(rate, seer, true, input);
            EXPECT_EQ(bypassed.latency, processed.latency);
            int64_t differing = 0, first = -1;
            for (std::size_t i = 0; i < input.size(); ++i)
            {
                const auto delay = static_cast<std::size_t>(bypassed.latency);
                const float expected = i >= delay ? input[i - delay] : 0.0f;
                if (bypassed.out[i] != expected && differing++ == 0)
                    first = static_cast<int64_t>(i);
            }
            EXPECT_EQ(differing, 0) << "first at " << first;
        }
    }
}
