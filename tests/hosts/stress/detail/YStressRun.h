#pragma once

#include "platform/system/YPluginLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

/// What one stress run does: its seed, the most host actions it takes and the most time it
/// runs. From BRV_STRESS_SEED, BRV_STRESS_ACTIONS and BRV_STRESS_SECONDS, with fixed defaults;
/// the seed is printed, so that a failing run can be run again with the same actions.
struct YStressSettings
{
    uint64_t seed = 130;
    int32_t actions = 20000;
    double seconds = 6.0;

    static YStressSettings FromEnvironment(const char* run)
    {
        YStressSettings settings;
        if (const char* seed = std::getenv("BRV_STRESS_SEED"); seed && *seed)
            settings.seed = std::strtoull(seed, nullptr, 0);
        if (const char* actions = std::getenv("BRV_STRESS_ACTIONS"); actions && *actions)
            settings.actions = static_cast<int32_t>(std::strtol(actions, nullptr, 0));
        if (const char* seconds = std::getenv("BRV_STRESS_SECONDS"); seconds && *seconds)
            settings.seconds = std::strtod(seconds, nullptr);
        std::printf("%s: BRV_STRESS_SEED=%llu BRV_STRESS_ACTIONS=%d BRV_STRESS_SECONDS=%g\n", run,
                    static_cast<unsigned long long>(settings.seed), settings.actions, settings.seconds);
        std::fflush(stdout);
        return settings;
    }
};

/// A small seeded generator (splitmix64): the same seed gives the same sequence on every
/// machine, and a thread's own stream is its seed mixed with the thread's number.
class YStressRandom
{
public:
    YStressRandom(uint64_t seed, uint64_t stream) : m_state(seed * 0x9E3779B97F4A7C15ull + stream) {}
    uint64_t Next() noexcept
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// 0 to n - 1.
    int32_t Below(int32_t n) noexcept { return n > 0 ? static_cast<int32_t>(Next() % static_cast<uint64_t>(n)) : 0; }
    /// 0 to 1.
    double Unit() noexcept { return static_cast<double>(Next() >> 11) / 9007199254740991.0; }
    /// A block size from 1 to 4,096 frames: any size, often a small one, sometimes the largest.
    int32_t BlockSize() noexcept
    {
        switch (Below(4))
        {
        case 0:
            return 1 + Below(32);
        case 1:
            return Below(8) == 0 ? 4096 : 1 + Below(4096);
        default:
            return 1 + Below(1024);
        }
    }

private:
    uint64_t m_state;
};

/// The stereo blocks of the audio thread: two sines that run on from block to block, and
/// outputs filled with a value no processing writes before each block.
class YStressBuffers
{
public:
    static constexpr int32_t kMaxFrames = 4096;
    static constexpr float kUnwritten = 3.0e38f;

    YStressBuffers()
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c].assign(kMaxFrames, 0.0f);
            out[c].assign(kMaxFrames, 0.0f);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    void Prepare(int32_t frames) noexcept
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            in[0][i] = static_cast<float>(0.3 * std::sin(m_phase));
            in[1][i] = static_cast<float>(0.2 * std::sin(1.7 * m_phase + 0.5));
            m_phase += 0.0523;
            if (m_phase > 6283.185307179586)
                m_phase -= 6283.185307179586;
            out[0][i] = kUnwritten;
            out[1][i] = kUnwritten;
        }
    }

    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inputs[2] = {};
    float* outputs[2] = {};

private:
    double m_phase = 0.0;
};

/// What the audio thread saw, block by block; written by the audio thread only and read after
/// it ended. A block passes when every output sample was written with a finite value within
/// +-1e5 and it made no heap and no blocking lock call. A block whose outputs are its inputs
/// passed through dry: while the plug-in is bypassed that is its sound, otherwise it took the
/// busy road (met a lock another thread held), which no host action may cause: a change that
/// keeps the blocks out makes them silent, never dry.
class YStressTally
{
public:
    /// The frames after the bypass went off in which the output may still be its input: the
    /// plug-in fades from the dry signal back to its processing over 50 ms at 48 kHz (from a dry
    /// first sample, and by steps the float sum of dry and wet does not always show), with room.
    static constexpr int64_t kBypassTailFrames = 4800;

    /// bypassed: the host read the plug-in's bypass on before or after the block.
    void Block(const YStressBuffers& buffers, int32_t frames, int64_t heapCalls, int64_t blockingCalls, bool bypassed)
    {
        if (bypassed)
            m_sinceBypass = 0;
        bypassed = m_sinceBypass < kBypassTailFrames;
        m_sinceBypass += frames;
        ++blocks;
        frameCount += frames;
        bool unwritten = false, wild = false, dry = true;
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
            {
                const float y = buffers.out[c][i];
                if (y == YStressBuffers::kUnwritten)
                    unwritten = true;
                else if (!std::isfinite(y) || std::fabs(y) > 1.0e5f)
                    wild = true;
                if (y != buffers.in[c][i])
                    dry = false;
            }
        if (dry && bypassed)
            ++bypassedBlocks;
        else if (dry)
            Fail(dryBlocks, m_firstDry, "passed its input through dry, not bypassed", frames);
        if (unwritten)
            Fail(unwrittenBlocks, m_firstUnwritten, "left output unwritten", frames);
        if (wild)
            Fail(wildBlocks, m_firstWild, "wrote a NaN, an infinity or a value beyond 1e5", frames);
        if (heapCalls > 0)
            Fail(heapBlocks, m_firstHeap, "called the heap", frames, heapCalls);
        if (blockingCalls > 0)
            Fail(lockBlocks, m_firstLock, "made a blocking lock call", frames, blockingCalls);
    }

    /// The gtest checks of a whole run. The heap calls of the loaded library are seen in every
    /// build: its calls reach the program's counting wrappers, and under a sanitizer its hooks.
    void Expect() const
    {
        std::printf("%s\n", Summary().c_str());
        std::fflush(stdout);
        EXPECT_GT(blocks, 200) << "the audio thread ran";
        EXPECT_LT(bypassedBlocks + dryBlocks, blocks) << "some blocks were processed";
        EXPECT_EQ(dryBlocks, 0) << m_firstDry;
        EXPECT_EQ(unwrittenBlocks, 0) << m_firstUnwritten;
        EXPECT_EQ(wildBlocks, 0) << m_firstWild;
        EXPECT_EQ(heapBlocks, 0) << m_firstHeap;
        EXPECT_EQ(lockBlocks, 0) << m_firstLock;
    }

    std::string Summary() const
    {
        std::ostringstream text;
        text << blocks << " blocks (" << frameCount << " frames), " << bypassedBlocks << " bypassed, " << dryBlocks << " dry, " << unwrittenBlocks
             << " unwritten, " << wildBlocks << " wild, " << heapBlocks << " with heap calls, " << lockBlocks
             << " with blocking lock calls";
        return text.str();
    }

    int64_t blocks = 0;
    int64_t frameCount = 0;
    int64_t bypassedBlocks = 0;
    int64_t dryBlocks = 0;
    int64_t unwrittenBlocks = 0;
    int64_t wildBlocks = 0;
    int64_t heapBlocks = 0;
    int64_t lockBlocks = 0;

private:
    void Fail(int64_t& count, std::string& first, const char* what, int32_t frames, int64_t calls = 0)
    {
        // Only the first failure of each kind is described: describing allocates, once.
        if (count++ > 0)
            return;
        first = "first: block " + std::to_string(blocks - 1) + " of " + std::to_string(frames) + " frames " + what;
        if (calls > 0)
            first += " (" + std::to_string(calls) + " calls)";
    }
    int64_t m_sinceBypass = kBypassTailFrames;
    std::string m_firstDry;
    std::string m_firstUnwritten;
    std::string m_firstWild;
    std::string m_firstHeap;
    std::string m_firstLock;
};

/// The host's GUI thread: it runs what the host thread posts (editor calls, the editor's
/// commands) in order, and between them a tick every few milliseconds (the host's run loop).
class YStressGuiThread
{
public:
    explicit YStressGuiThread(std::function<void()> tick) : m_tick(std::move(tick)), m_thread([this] { Run(); }) {}
    ~YStressGuiThread() { Stop(); }
    YStressGuiThread(const YStressGuiThread&) = delete;
    YStressGuiThread& operator=(const YStressGuiThread&) = delete;

    void Post(std::function<void()> work)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_work.push_back(std::move(work));
        m_wake.notify_one();
    }
    /// Runs what is left, then ends the thread.
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
            m_wake.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }
    int64_t Ran() const { return m_ran.load(); }

private:
    void Run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;)
        {
            m_wake.wait_for(guard, std::chrono::milliseconds(4), [this] { return m_stop || !m_work.empty(); });
            while (!m_work.empty())
            {
                std::function<void()> work = std::move(m_work.front());
                m_work.pop_front();
                guard.unlock();
                work();
                ++m_ran;
                guard.lock();
            }
            if (m_stop)
                return;
            guard.unlock();
            m_tick();
            guard.lock();
        }
    }

    std::function<void()> m_tick;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_stop = false;
    std::atomic<int64_t> m_ran{0};
    std::thread m_thread;
};

/// The stress libraries' command entry (undo, redo, a control's edit), run on the GUI thread.
using YStressCommand = bool (*)(const char* command, int32_t index, double value);

/// Runs a host thread's actions until the count or the time is used up, with short pauses
/// between some of them as a person's or a host's actions come.
template <typename Action> int32_t RunStressActions(const YStressSettings& settings, YStressRandom& random, Action&& act)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(settings.seconds);
    int32_t done = 0;
    while (done < settings.actions && std::chrono::steady_clock::now() < end)
    {
        act(random);
        ++done;
        if (random.Below(4) == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random.Below(2000)));
    }
    return done;
}
