#include "tests/hosts/detail/YVst3TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

// Values the host sets on the controller side: set while the component is inactive or active (with
// or without blocks running) they are the plug-in's at once (in the state saved next, heard after
// it loads); a state the host loads
// supersedes them; and a reading never answers a value the plug-in did not have.

using namespace YVst3;

namespace
{

constexpr ParamID kMacro = 1; // a macro control of the product
constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

/// Blocks of a 440 Hz sine at -20 dBFS in both channels; the RMS level in dB of the last block's
/// left output.
double ProcessSine(YVst3TestHost& host, int32_t blocks, IParameterChanges* firstChanges = nullptr)
{
    std::vector<float> in(kBlock), left(kBlock), right(kBlock);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    int64_t t = 0;
    double sum = 0.0;
    for (int32_t b = 0; b < blocks; ++b)
    {
        for (float& x : in)
            x = static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(t++) / kRate));
        EXPECT_EQ(host.instance->Process(kBlock, 2, inputs, outputs, b == 0 ? firstChanges : nullptr), kResultOk);
        sum = 0.0;
        for (const float y : left)
            sum += static_cast<double>(y) * y;
    }
    return 10.0 * std::log10(std::max(sum / kBlock, 1e-30));
}

std::vector<uint8_t> SaveState(YVst3TestHost& host)
{
    YVst3Host::Stream stream;
    EXPECT_EQ(host.component->getState(&stream), kResultOk);
    return stream.data;
}

bool LoadState(YVst3TestHost& host, const std::vector<uint8_t>& state)
{
    YVst3Host::Stream stream;
    stream.data = state;
    return host.component->setState(&stream) == kResultOk;
}

} // namespace

TEST(YVst3ControllerValuesTest, ValuesSetWhileInactiveAreInTheStateAndHeardAfterItLoads)
{
    // A host saves its project with the component inactive, before any block: the values it set
    // on the controller are in that state, read back after it loads and heard as the host's
    // parameter queue would have made them heard.
    constexpr ParamID kPreampGain = 0, kOutputLevel = 13;
    constexpr double kGain = 0.7, kLevel = 0.3;
    YVst3TestHost reference(BRV_VST3_LIBRARY);
    ASSERT_NE(reference.component, nullptr);
    reference.Start(kRate, kBlock);
    YVst3Host::Changes points;
    points.Add(kPreampGain, {{0, kGain}});
    points.Add(kOutputLevel, {{0, kLevel}});
    const double expected = ProcessSine(reference, 40, &points);
    YVst3TestHost untouched(BRV_VST3_LIBRARY);
    untouched.Start(kRate, kBlock);
    ASSERT_GT(std::fabs(ProcessSine(untouched, 40) - expected), 1.0) << "the two values change the level";

    std::vector<uint8_t> state;
    {
        YVst3TestHost host(BRV_VST3_LIBRARY);
        ASSERT_NE(host.component, nullptr);
        ASSERT_EQ(host.controller->setParamNormalized(kPreampGain, kGain), kResultOk);
        ASSERT_EQ(host.controller->setParamNormalized(kOutputLevel, kLevel), kResultOk);
        EXPECT_NEAR(host.controller->getParamNormalized(kPreampGain), kGain, 1e-6);
        state = SaveState(host);
    }
    ASSERT_FALSE(state.empty());
    YVst3TestHost loaded(BRV_VST3_LIBRARY);
    ASSERT_NE(loaded.component, nullptr);
    ASSERT_TRUE(LoadState(loaded, state));
    EXPECT_NEAR(loaded.controller->getParamNormalized(kPreampGain), kGain, 1e-6);
    EXPECT_NEAR(loaded.controller->getParamNormalized(kOutputLevel), kLevel, 1e-6);
    loaded.Start(kRate, kBlock);
    EXPECT_NEAR(ProcessSine(loaded, 40), expected, 0.05) << "the loaded values are heard";
}

TEST(YVst3ControllerValuesTest, ValuesSetWhileActiveAreInTheStateAtOnceAndHeardAfterItLoads)
{
    // Active, with blocks run before and none since, and with blocks running on another thread: a
    // state taken right after the two values were set holds both.
    constexpr ParamID kPreampGain = 0, kOutputLevel = 13;
    constexpr double kGain = 0.7, kLevel = 0.3;
    YVst3TestHost reference(BRV_VST3_LIBRARY);
    ASSERT_NE(reference.component, nullptr);
    reference.Start(kRate, kBlock);
    YVst3Host::Changes points;
    points.Add(kPreampGain, {{0, kGain}});
    points.Add(kOutputLevel, {{0, kLevel}});
    const double expected = ProcessSine(reference, 40, &points);
    for (const bool blocksRun : {false, true})
    {
        SCOPED_TRACE(blocksRun);
        std::vector<uint8_t> state;
        {
            YVst3TestHost host(BRV_VST3_LIBRARY);
            ASSERT_NE(host.component, nullptr);
            host.Start(kRate, kBlock);
            ProcessSine(host, 2);
            std::atomic<bool> running{blocksRun};
            std::thread audio([&] {
                while (running.load())
                    ProcessSine(host, 1);
            });
            ASSERT_EQ(host.controller->setParamNormalized(kPreampGain, kGain), kResultOk);
            ASSERT_EQ(host.controller->setParamNormalized(kOutputLevel, kLevel), kResultOk);
            state = SaveState(host);
            running = false;
            audio.join();
        }
        YVst3TestHost loaded(BRV_VST3_LIBRARY);
        ASSERT_NE(loaded.component, nullptr);
        ASSERT_TRUE(LoadState(loaded, state));
        EXPECT_NEAR(loaded.controller->getParamNormalized(kPreampGain), kGain, 1e-6);
        EXPECT_NEAR(loaded.controller->getParamNormalized(kOutputLevel), kLevel, 1e-6);
        loaded.Start(kRate, kBlock);
        EXPECT_NEAR(ProcessSine(loaded, 40), expected, 0.05) << "the loaded values are heard";
    }
}

TEST(YVst3ControllerValuesTest, AStateLoadSupersedesTheValuesSetBeforeIt)
{
    for (const bool flowing : {false, true})
    {
        SCOPED_TRACE(flowing);
        YVst3TestHost host(BRV_VST3_LIBRARY);
        ASSERT_NE(host.component, nullptr);
        host.Start(kRate, kBlock);
        YVst3Host::Changes quarter;
        quarter.Add(kMacro, {{0, 0.25}});
        ProcessSine(host, 2, &quarter);
        const std::vector<uint8_t> state = SaveState(host);
        if (flowing)
            ProcessSine(host, 2);
        ASSERT_EQ(host.controller->setParamNormalized(kMacro, 0.75), kResultOk);
        ASSERT_TRUE(LoadState(host, state));
        EXPECT_DOUBLE_EQ(host.controller->getParamNormalized(kMacro), 0.25) << "the state's value";
        ProcessSine(host, 2);
        EXPECT_DOUBLE_EQ(host.controller->getParamNormalized(kMacro), 0.25) << "and it stays after a block";
    }
}

TEST(YVst3ControllerValuesTest, AReadingWhileAStateLoadsAnswersAValueThePluginHad)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start(kRate, kBlock);
    std::vector<uint8_t> states[2];
    for (int32_t i = 0; i < 2; ++i)
    {
        YVst3Host::Changes value;
        value.Add(kMacro, {{0, i == 0 ? 0.25 : 0.75}});
        ProcessSine(host, 1, &value);
        states[i] = SaveState(host);
    }
    // Another host thread restores the two states in turn while this one reads the value.
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int32_t n = 0; n < 40; ++n)
            EXPECT_TRUE(LoadState(host, states[n % 2]));
        done = true;
    });
    int32_t readings = 0;
    while (!done)
    {
        const double value = host.controller->getParamNormalized(kMacro);
        ASSERT_TRUE(value == 0.25 || value == 0.75) << "reading " << readings << " answered " << value;
        ++readings;
    }
    loader.join();
    EXPECT_GT(readings, 0);
}
