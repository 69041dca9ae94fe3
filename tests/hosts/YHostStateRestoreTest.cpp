#include "tests/hosts/detail/YAaxTestHost.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// A state the host restores (VST3 setState, VST2 effSetChunk, an AAX chunk) is the host's own:
// the product's macro controls take the stored values, and the host hears of it only as a
// change of parameter values, never as edits that would mark its project as modified or write
// automation, also after the interface's timer has ticked.

namespace
{

constexpr int32_t kMacro = 1; // a host-visible macro control of the product

/// Lets the plug-in's timer tick until whatever it reports has been reported: at least a quarter
/// of a second, then until the host's record of calls has stood still for half a second. A loaded
/// machine can hold the timer's thread back past any fixed sleep; this waits for it (up to 20 s).
template <typename CountCalls>
void LetTheTimerTick(CountCalls countCalls)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    size_t count = countCalls();
    Clock::time_point still = Clock::now();
    while (Clock::now() - still < std::chrono::milliseconds(500) && Clock::now() - start < std::chrono::seconds(20))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const size_t now = countCalls();
        if (now != count)
        {
            count = now;
            still = Clock::now();
        }
    }
}

} // namespace

TEST(YHostStateRestoreTest, VST3RestoreIsNoEdit)
{
    YVst3Host::Handler handler;
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    ASSERT_EQ(host.controller->setComponentHandler(&handler), YVst3::kResultOk);
    host.Start(48000.0, 256);
    YVst3Host::Changes stored;
    stored.Add(kMacro, {{0, 0.25}});
    host.Process(256, 0.0f, &stored);
    YVst3Host::Stream saved;
    ASSERT_EQ(host.component->getState(&saved), YVst3::kResultOk);
    YVst3Host::Changes moved;
    moved.Add(kMacro, {{0, 0.75}});
    host.Process(256, 0.0f, &moved);
    const auto vst3Calls = [&handler] { return handler.Calls().size(); };
    LetTheTimerTick(vst3Calls);
    handler.Clear();

    saved.position = 0;
    ASSERT_EQ(host.component->setState(&saved), YVst3::kResultOk);
    host.Process(256);
    LetTheTimerTick(vst3Calls);
    EXPECT_DOUBLE_EQ(host.controller->getParamNormalized(kMacro), 0.25);
    int32_t valueChanges = 0;
    for (const YVst3Host::Handler::Call& call : handler.Calls())
    {
        EXPECT_EQ(call.what, "restart") << call.what << " " << call.id << " after a restore";
        if (call.what == "restart" && (call.id & YVst3::kParamValuesChanged))
            ++valueChanges;
    }
    EXPECT_GE(valueChanges, 1) << "the host re-reads the values";
    host.controller->setComponentHandler(nullptr);
}

TEST(YHostStateRestoreTest, VST2RestoreIsNoEdit)
{
    YVst2TestHost host(BRV_VST2_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start(48000.0f, 256);
    host.effect->setParameter(host.effect, kMacro, 0.25f);
    host.Process(256);
    void* data = nullptr;
    const intptr_t size = host.Dispatch(YVst2::effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    host.effect->setParameter(host.effect, kMacro, 0.75f);
    host.Process(256);
    const auto vst2Calls = [&host] { return host.Calls().size(); };
    LetTheTimerTick(vst2Calls);
    host.ClearCalls();

    ASSERT_EQ(host.Dispatch(YVst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()), 1);
    host.Process(256);
    LetTheTimerTick(vst2Calls);
    EXPECT_FLOAT_EQ(host.effect->getParameter(host.effect, kMacro), 0.25f);
    EXPECT_TRUE(host.CallsOf(YVst2::audioMasterAutomate).empty()) << "no value sent as an edit";
    EXPECT_TRUE(host.CallsOf(YVst2::audioMasterBeginEdit).empty());
    EXPECT_TRUE(host.CallsOf(YVst2::audioMasterEndEdit).empty());
    EXPECT_FALSE(host.CallsOf(YVst2::audioMasterUpdateDisplay).empty()) << "the host re-reads the values";
}

TEST(YHostStateRestoreTest, AAXRestoreIsNoEdit)
{
    constexpr uint32_t kState = YAax::FourChar("Quil");
    YAaxTestHost host(BRV_AAX_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Process(256);
    ASSERT_EQ(host.effect->SetParameterNormalizedValue("1", 0.25), YAax::kSuccess);
    host.Process(256);
    const std::vector<uint8_t> saved = host.SaveChunk(kState);
    ASSERT_EQ(host.effect->SetParameterNormalizedValue("1", 0.75), YAax::kSuccess);
    host.Process(256);
    const auto aaxCalls = [&host] { return host.controller.Calls().size(); };
    LetTheTimerTick(aaxCalls);
    {
        std::lock_guard<std::recursive_mutex> guard(host.controller.lock);
        host.controller.calls.clear();
    }
    ASSERT_EQ(host.LoadChunk(kState, saved), YAax::kSuccess);
    host.Process(256);
    LetTheTimerTick(aaxCalls);
    EXPECT_DOUBLE_EQ(host.Value("1"), 0.25);
    for (const YAaxHost::Controller::Call& call : host.controller.Calls())
        ADD_FAILURE() << call.what << " " << call.id << " after a restore";
}
