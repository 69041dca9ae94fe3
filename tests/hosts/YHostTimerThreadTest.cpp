#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVST2Dispatch.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/YVST3Dispatch.h"
#include "midi/controllers/YMIDIController.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YInterfaceTimerThread.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The interface's timer runs on the library's own thread while no host run loop drives it: a
// MIDI controller move made while blocks run reaches the host with its gesture, and the gesture
// ends a second later, with no test pumping any timer; and no host callback ever comes from the
// thread that runs the blocks. The product is made through the adapters' creation entries inside
// the test program, so that the test can give it a controller mapping.

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int32_t kTarget = 1;    // a host-visible macro control of the product
constexpr int32_t kSource = 20;   // the controller number mapped onto it
constexpr uint8_t kMoved = 100;   // the controller value the move brings

/// The product's VST2 effect, made through the library's creation entry inside the test program.
YVst2::AEffect* CreateProduct(YVst2::HostCallback callback)
{
    YAudioPluginVSTAdapter* adapter = YVST2DispatchCreateInstance("Brenvatica", "Dynamics", 1, callback);
    return adapter ? adapter->GetEffect() : nullptr;
}

/// Gives the product one MIDI controller entry (its description has none) and maps controller
/// kSource onto host parameter kTarget, as a user's MIDI learn does.
void MapController(YAudioPlugin& plugin)
{
    plugin.m_config.controllerCount = 1;
    plugin.CreateMIDISections();
    plugin.m_controllersEnabled = true;
    ASSERT_FALSE(plugin.m_midiControllers.empty());
    YMIDIController& entry = *plugin.m_midiControllers[0];
    entry.m_enabled.Reference().Set(1);
    entry.m_controller.Value().Reference().Set(kSource);
    entry.m_targetIndex = kTarget;
}

/// A host's audio thread: it runs a block every 5 ms until stopped; the block numbered move
/// carries the controller move, and its time is kept.
class AudioThread
{
public:
    template <typename Block> explicit AudioThread(Block block, int32_t move = 10)
        : m_thread([this, block, move] {
              for (int32_t n = 0; !m_stop.load(); ++n)
              {
                  if (n == move)
                      m_moveTime.store(Clock::now().time_since_epoch().count());
                  block(n == move);
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
        m_id = m_thread.get_id();
    }
    ~AudioThread() { Stop(); }
    void Stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    std::thread::id Id() const { return m_id; }
    /// When the move's block started, or the epoch while it has not run.
    Clock::time_point MoveTime() const { return Clock::time_point(Clock::duration(m_moveTime.load())); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<Clock::rep> m_moveTime{0};
    std::thread m_thread;
    std::thread::id m_id;
};

/// Waits (at most the limit) until the predicate holds; the time it held first, or none.
template <typename Ready> bool WaitUntil(Ready ready, std::chrono::milliseconds limit, Clock::time_point& when)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (Clock::now() < deadline)
    {
        if (ready())
        {
            when = Clock::now();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

/// How many calls of a kind the handler recorded.
int32_t CountCalls(YVst3Host::Handler& handler, const char* what)
{
    int32_t n = 0;
    for (const YVst3Host::Handler::Call& call : handler.Calls())
        n += call.what == what ? 1 : 0;
    return n;
}

/// One VST3 block; with move, it brings controller source's move as the controller's parameter.
void ProcessVST3Block(YVst3TestHost& host, bool move, uint8_t source)
{
    YVst3Host::Changes changes;
    if (move)
        changes.Add(10000 + source, {{16, kMoved / 127.0}});
    host.Process(256, 0.1f, move ? &changes : nullptr);
}

/// Blocks run on another thread; the block numbered 10 brings controller source's move: the host
/// hears it as begin, value and end edit of target, the value within 200 ms of the block, the
/// end a second later, from the interface's timer, with no test pumping any timer, and no host
/// call comes from the block thread. The host is started, its record empty.
void ExpectVST2MoveFromTheTimer(YVst2TestHost& host, int32_t target, uint8_t source)
{
    AudioThread audio([&](bool move) {
        if (move)
            host.SendMIDI({{16, {0xB0, source, kMoved, 0}}});
        host.Process(256, 0.1f);
    });
    Clock::time_point reported;
    ASSERT_TRUE(WaitUntil([&] { return !host.CallsOf(YVst2::audioMasterAutomate).empty(); },
                          std::chrono::milliseconds(2000), reported));
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(reported - audio.MoveTime());
    EXPECT_LE(delay.count(), 200) << "the move reaches the host within two timer periods";
    Clock::time_point ended;
    ASSERT_TRUE(WaitUntil([&] { return !host.CallsOf(YVst2::audioMasterEndEdit).empty(); },
                          std::chrono::milliseconds(3000), ended));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(ended - reported).count(), 900)
        << "the gesture ends after a second without change";
    audio.Stop();

    const auto begins = host.CallsOf(YVst2::audioMasterBeginEdit);
    const auto values = host.CallsOf(YVst2::audioMasterAutomate);
    const auto ends = host.CallsOf(YVst2::audioMasterEndEdit);
    ASSERT_EQ(begins.size(), 1u);
    ASSERT_EQ(values.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(begins[0].index, target);
    EXPECT_EQ(values[0].index, target);
    EXPECT_EQ(ends[0].index, target);
    EXPECT_FLOAT_EQ(values[0].opt, host.effect->getParameter(host.effect, target));
    // The block's own calls aside (the MIDI the plug-in sends out, the time and process level it
    // asks for), nothing reaches the host from the audio thread.
    for (const YVst2TestHost::Call& call : host.Calls())
    {
        if (call.opcode != YVst2::audioMasterProcessEvents && call.opcode != YVst2::audioMasterGetTime &&
            call.opcode != YVst2::audioMasterGetCurrentProcessLevel)
        {
            EXPECT_NE(call.thread, audio.Id()) << "host call " << call.opcode << " from the audio thread";
        }
    }
}

/// The VST3 form: the move comes as the controller's parameter of the process call.
void ExpectVST3MoveFromTheTimer(YVst3TestHost& host, YVst3Host::Handler& handler, int32_t target, uint8_t source)
{
    const auto count = [&](const char* what) { return CountCalls(handler, what); };
    AudioThread audio([&](bool move) { ProcessVST3Block(host, move, source); });
    Clock::time_point reported;
    ASSERT_TRUE(WaitUntil([&] { return count("perform") > 0; }, std::chrono::milliseconds(2000), reported));
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(reported - audio.MoveTime()).count(), 200);
    Clock::time_point ended;
    ASSERT_TRUE(WaitUntil([&] { return count("end") > 0; }, std::chrono::milliseconds(3000), ended));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(ended - reported).count(), 900);
    audio.Stop();

    std::vector<std::string> order;
    for (const YVst3Host::Handler::Call& call : handler.Calls())
    {
        EXPECT_NE(call.thread, audio.Id()) << "host call " << call.what << " from the audio thread";
        if (call.what != "restart")
        {
            EXPECT_EQ(call.id, static_cast<YVst3::ParamID>(target));
            order.push_back(call.what);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "perform", "end"}));
}

} // namespace

TEST(YHostTimerThreadTest, VST2ControllerMoveReachesTheHostFromTheTimer)
{
    EXPECT_FALSE(YInterfaceTimerThread::IsRunning());
    {
        YVst2TestHost host(&CreateProduct);
        ASSERT_NE(host.effect, nullptr);
        EXPECT_TRUE(YInterfaceTimerThread::IsRunning()) << "started with the first instance";
        MapController(*YAudioPluginVSTAdapter::FromEffect(host.effect)->GetPlugin());
        host.Start(48000.0f, 256);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        host.ClearCalls();
        const float before = host.effect->getParameter(host.effect, kTarget);
        ExpectVST2MoveFromTheTimer(host, kTarget, kSource);
        EXPECT_NE(host.effect->getParameter(host.effect, kTarget), before) << "the macro moved";
    }
    EXPECT_FALSE(YInterfaceTimerThread::IsRunning()) << "stopped with the last instance";
}

TEST(YHostTimerThreadTest, VST3ControllerMoveReachesTheHostFromTheTimer)
{
    YVst3::IAudioProcessor* processor = YVST3DispatchCreateInstance(nullptr, "Brenvatica", "Dynamics");
    ASSERT_NE(processor, nullptr);
    YAudioPlugin& plugin = *static_cast<YAudioPluginVST3Adapter*>(processor)->GetPlugin();
    {
        // The handler outlives the instance, which lets it go when it is terminated.
        YVst3Host::Handler handler;
        YVst3TestHost host(processor);
        ASSERT_NE(host.component, nullptr);
        EXPECT_TRUE(YInterfaceTimerThread::IsRunning());
        MapController(plugin);
        ASSERT_EQ(host.controller->setComponentHandler(&handler), YVst3::kResultOk);
        host.Start(48000.0, 256);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        handler.Clear();
        ExpectVST3MoveFromTheTimer(host, handler, kTarget, kSource);
        host.controller->setComponentHandler(nullptr);
    }
    EXPECT_FALSE(YInterfaceTimerThread::IsRunning());
}

// The same through the libraries a host loads, whose plug-in maps controller 20 onto its host
// parameter 0.
TEST(YHostTimerThreadTest, ControllerMovesReachTheHostFromTheLibrariesTimers)
{
    constexpr uint8_t kMapped = 20;
    {
        YVst2TestHost host(BRV_VST2_TEST_LIBRARY);
        ASSERT_NE(host.effect, nullptr);
        host.Start(48000.0f, 256);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        host.ClearCalls();
        ExpectVST2MoveFromTheTimer(host, 0, kMapped);
        EXPECT_GT(host.effect->getParameter(host.effect, 0), 0.5f) << "the parameter moved from 0";
    }
    YVst3Host::Handler handler;
    YVst3TestHost host(BRV_VST3_TEST_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    ASSERT_EQ(host.controller->setComponentHandler(&handler), YVst3::kResultOk);
    host.Start(48000.0, 256);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    handler.Clear();
    ExpectVST3MoveFromTheTimer(host, handler, 0, kMapped);
    EXPECT_GT(host.controller->getParamNormalized(0), 0.5) << "the parameter moved from 0";
    host.controller->setComponentHandler(nullptr);
}

namespace
{

/// Runs idle calls from this thread, every 20 ms, until the predicate holds (at most the limit).
template <typename Idle, typename Ready> bool IdleUntil(Idle idle, Ready ready, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (Clock::now() < deadline)
    {
        idle();
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

/// A VST3 host context that lends its GUI run loop: the timer handler registered with it is
/// called by Pump, on the thread that pumps.
class RunLoopContext : public YVst3::IHostApplication, public YVst3::IRunLoop
{
public:
    YVst3::tresult queryInterface(const YVst3::TUID iid, void** obj) override
    {
        *obj = nullptr;
        if (YVst3::kFUnknownId.Is(iid) || YVst3::kIHostApplicationId.Is(iid))
            *obj = static_cast<YVst3::IHostApplication*>(this);
        else if (YVst3::kIRunLoopId.Is(iid))
            *obj = static_cast<YVst3::IRunLoop*>(this);
        else
            return YVst3::kNoInterface;
        return YVst3::kResultOk;
    }
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }
    YVst3::tresult getName(YVst3::String128 name) override
    {
        std::memset(name, 0, sizeof(YVst3::String128));
        return YVst3::kResultOk;
    }
    YVst3::tresult createInstance(YVst3::TUID, YVst3::TUID, void** obj) override
    {
        *obj = nullptr;
        return YVst3::kNotImplemented;
    }
    YVst3::tresult registerEventHandler(YVst3::IEventHandler*, int) override { return YVst3::kNotImplemented; }
    YVst3::tresult unregisterEventHandler(YVst3::IEventHandler*) override { return YVst3::kNotImplemented; }
    YVst3::tresult registerTimer(YVst3::ITimerHandler* handler, uint64_t milliseconds) override
    {
        timer = handler;
        period = milliseconds;
        return YVst3::kResultOk;
    }
    YVst3::tresult unregisterTimer(YVst3::ITimerHandler* handler) override
    {
        if (timer == handler)
            timer = nullptr;
        return YVst3::kResultOk;
    }
    void Pump()
    {
        if (timer)
            timer->onTimer();
    }

    YVst3::ITimerHandler* timer = nullptr;
    uint64_t period = 0;
};

} // namespace

// While an editor is open the host's run loop drives the timer on the host's GUI thread, where
// the editor's updates belong (VST2: the editor's idle calls): a controller move made meanwhile
// reaches the host from the idling thread only, and once the editor closes the library's thread
// takes the timer back and ends the gesture.
TEST(YHostTimerThreadTest, VST2EditorIdleDrivesTheTimerWhileAnEditorIsOpen)
{
    YVst2TestHost host(&CreateProduct);
    ASSERT_NE(host.effect, nullptr);
    YAudioPlugin& plugin = *YAudioPluginVSTAdapter::FromEffect(host.effect)->GetPlugin();
    MapController(plugin);
    host.Start(48000.0f, 256);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    host.ClearCalls();
    plugin.SetEditorOpen(true); // what the editor's opening does
    ASSERT_TRUE(plugin.GetInterface()->IsTimerWithHost());

    AudioThread audio([&](bool move) {
        if (move)
            host.SendMIDI({{16, {0xB0, kSource, kMoved, 0}}});
        host.Process(256, 0.1f);
    });
    const auto edits = [&] {
        std::vector<YVst2TestHost::Call> made;
        for (const YVst2TestHost::Call& call : host.Calls())
            if (call.opcode == YVst2::audioMasterAutomate || call.opcode == YVst2::audioMasterBeginEdit ||
                call.opcode == YVst2::audioMasterEndEdit)
                made.push_back(call);
        return made;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(edits().empty()) << "no tick without the host's idle calls while the editor is open";
    ASSERT_TRUE(IdleUntil([&] { host.Dispatch(YVst2::effEditIdle); },
                          [&] { return !host.CallsOf(YVst2::audioMasterAutomate).empty(); },
                          std::chrono::milliseconds(2000)));
    const std::thread::id gui = std::this_thread::get_id();
    for (const YVst2TestHost::Call& call : edits())
        EXPECT_EQ(call.thread, gui) << "host call " << call.opcode << " from the host's GUI thread";

    plugin.SetEditorOpen(false);
    EXPECT_FALSE(plugin.GetInterface()->IsTimerWithHost());
    Clock::time_point ended;
    ASSERT_TRUE(WaitUntil([&] { return !host.CallsOf(YVst2::audioMasterEndEdit).empty(); },
                          std::chrono::milliseconds(3000), ended))
        << "the library's thread ends the gesture once the editor is closed";
    audio.Stop();
    const auto ends = host.CallsOf(YVst2::audioMasterEndEdit);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends[0].thread, gui);
    EXPECT_NE(ends[0].thread, audio.Id());
    EXPECT_EQ(host.CallsOf(YVst2::audioMasterBeginEdit).size(), 1u);
}

// The VST3 form: the host context's run loop gets the timer while the editor is open, and lets
// it go when the editor closes; without a run loop the library's thread keeps it.
TEST(YHostTimerThreadTest, VST3RunLoopDrivesTheTimerWhileAnEditorIsOpen)
{
    YVst3::IAudioProcessor* processor = YVST3DispatchCreateInstance(nullptr, "Brenvatica", "Dynamics");
    ASSERT_NE(processor, nullptr);
    YAudioPlugin& plugin = *static_cast<YAudioPluginVST3Adapter*>(processor)->GetPlugin();
    YVst3Host::Handler handler;
    RunLoopContext context;
    YVst3TestHost host(processor);
    ASSERT_NE(host.component, nullptr);
    plugin.SetEditorOpen(true);
    EXPECT_FALSE(plugin.GetInterface()->IsTimerWithHost()) << "a host context without a run loop";
    plugin.SetEditorOpen(false);
    // The host initialises the instance again with a context that has one.
    ASSERT_EQ(host.component->terminate(), YVst3::kResultOk);
    ASSERT_EQ(host.component->initialize(static_cast<YVst3::IHostApplication*>(&context)), YVst3::kResultOk);
    MapController(plugin);
    ASSERT_EQ(host.controller->setComponentHandler(&handler), YVst3::kResultOk);
    host.Start(48000.0, 256);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    plugin.SetEditorOpen(true);
    ASSERT_TRUE(plugin.GetInterface()->IsTimerWithHost());
    ASSERT_NE(context.timer, nullptr);
    EXPECT_EQ(context.period, 100u);
    handler.Clear();

    const auto count = [&](const char* what) { return CountCalls(handler, what); };
    AudioThread audio([&](bool move) { ProcessVST3Block(host, move, kSource); });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(count("perform"), 0) << "no tick without the host's run loop while the editor is open";
    ASSERT_TRUE(IdleUntil([&] { context.Pump(); }, [&] { return count("perform") > 0; },
                          std::chrono::milliseconds(2000)));
    const std::thread::id gui = std::this_thread::get_id();
    for (const YVst3Host::Handler::Call& call : handler.Calls())
        EXPECT_EQ(call.thread, gui) << "host call " << call.what << " from the host's GUI thread";

    plugin.SetEditorOpen(false);
    EXPECT_EQ(context.timer, nullptr) << "the timer is unregistered when the editor closes";
    Clock::time_point ended;
    ASSERT_TRUE(WaitUntil([&] { return count("end") > 0; }, std::chrono::milliseconds(3000), ended));
    audio.Stop();
    host.controller->setComponentHandler(nullptr);
}

namespace
{

constexpr int32_t kSeer = 5; // the product's look-ahead macro control: its value is latency

} // namespace

// The host automates the look-ahead while blocks run on the host's audio thread: the block only
// marks the latency change, and the host hears it from the timer thread, with no test pump and no
// idle call (no editor is open, so nothing else pumps the effect).
TEST(YHostTimerThreadTest, VST2LatencyChangeReachesTheHostFromTheTimer)
{
    YVst2TestHost host(&CreateProduct);
    ASSERT_NE(host.effect, nullptr);
    YAudioPlugin& plugin = *YAudioPluginVSTAdapter::FromEffect(host.effect)->GetPlugin();
    host.Start(48000.0f, 256);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const int32_t before = host.InitialDelay();
    const float seer = host.effect->getParameter(host.effect, kSeer) > 0.5f ? 0.0f : 1.0f;
    host.ClearCalls();

    AudioThread audio([&](bool move) {
        if (move)
            host.effect->setParameter(host.effect, kSeer, seer);
        host.Process(256, 0.1f);
    });
    Clock::time_point reported;
    ASSERT_TRUE(WaitUntil([&] { return !host.CallsOf(YVst2::audioMasterIOChanged).empty(); },
                          std::chrono::milliseconds(3000), reported));
    audio.Stop();
    const std::vector<YVst2TestHost::Call> changes = host.CallsOf(YVst2::audioMasterIOChanged);
    ASSERT_EQ(changes.size(), 1u) << "told once";
    EXPECT_NE(changes[0].thread, std::this_thread::get_id()) << "from the library's timer thread";
    EXPECT_NE(host.InitialDelay(), before) << "the look-ahead is latency";
    EXPECT_EQ(host.InitialDelay(), plugin.GetReportedLatency());
    for (const YVst2TestHost::Call& call : host.Calls())
        EXPECT_NE(call.thread, audio.Id()) << "host call " << call.opcode << " from the audio thread";
}

TEST(YHostTimerThreadTest, VST3LatencyChangeReachesTheHostFromTheTimer)
{
    YVst3::IAudioProcessor* processor = YVST3DispatchCreateInstance(nullptr, "Brenvatica", "Dynamics");
    ASSERT_NE(processor, nullptr);
    YAudioPlugin& plugin = *static_cast<YAudioPluginVST3Adapter*>(processor)->GetPlugin();
    YVst3Host::Handler handler;
    YVst3TestHost host(processor);
    ASSERT_NE(host.component, nullptr);
    ASSERT_EQ(host.controller->setComponentHandler(&handler), YVst3::kResultOk);
    host.Start(48000.0, 256);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const uint32_t before = host.processor->getLatencySamples();
    const double seer = host.controller->getParamNormalized(kSeer) > 0.5 ? 0.0 : 1.0;
    handler.Clear();

    const auto latencyReported = [&] {
        for (const YVst3Host::Handler::Call& call : handler.Calls())
            if (call.what == "restart" && (call.id & YVst3::kLatencyChanged) != 0)
                return true;
        return false;
    };
    AudioThread audio([&](bool move) {
        YVst3Host::Changes changes;
        if (move)
            changes.Add(kSeer, {{0, seer}});
        host.Process(256, 0.1f, move ? &changes : nullptr);
    });
    Clock::time_point reported;
    ASSERT_TRUE(WaitUntil(latencyReported, std::chrono::milliseconds(3000), reported));
    audio.Stop();
    EXPECT_NE(host.processor->getLatencySamples(), before) << "the look-ahead is latency";
    EXPECT_EQ(host.processor->getLatencySamples(), static_cast<uint32_t>(plugin.GetReportedLatency()));
    for (const YVst3Host::Handler::Call& call : handler.Calls())
        EXPECT_NE(call.thread, audio.Id()) << "host call " << call.what << " from the audio thread";
    host.controller->setComponentHandler(nullptr);
}

// A host that ends its process with an instance still open (never closing it) ends normally: the
// library's timer thread is stopped with the library's statics instead of aborting the exit.
TEST(YHostTimerThreadTest, AProcessEndingWithAnInstanceOpenExitsNormally)
{
    EXPECT_EXIT(
        {
            static YVst2TestHost* host = new YVst2TestHost(BRV_VST2_LIBRARY); // the host leaves it open
            if (host->effect == nullptr)
                std::_Exit(3);
            host->Start(48000.0f, 256);
            host->Process(256);
            std::this_thread::sleep_for(std::chrono::milliseconds(250)); // the timer thread ticks
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
