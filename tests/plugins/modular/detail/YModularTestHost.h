#pragma once

#include "foundation/core/YException.h"
#include "midi/processor/YMIDINoteEvent.h"
#include "parameters/classes/YParameterDouble.h"
#include "platform/time/YMillisecondClock.h"
#include "plugins/modular/YAudioPluginModular.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "plugins/modular/YModuleStateSnapshot.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <new>
#include <thread>
#include <utility>
#include <vector>

/// The small module types of the modular tests, each a plug-in of its own.
namespace YModularTestModules
{

inline YPluginCreationRecord Record(const YPluginCreationRecord& from)
{
    YPluginCreationRecord record = from;
    return record;
}

/// Multiplies bus 0 by its stored "Factor" (0..8, 1 by default).
class Gain : public YAudioPlugin
{
public:
    explicit Gain(const YPluginCreationRecord& record) : YAudioPlugin(record)
    {
        m_factor.Init(this, YString("Factor"), YString(), YString());
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        const float factor = static_cast<float>(m_factor.Value().Get());
        for (int32_t k = 0; k < m_activeChannelCount; ++k)
            for (int32_t i = 0; i < frames; ++i)
                outputs[k][i] = inputs[k][i] * factor;
    }
    YParameterDouble m_factor{YValueReference<double>(1.0), 0.0, 8.0};
    /// As after its host's audio thread stalled two seconds ago, as YTestModular::StallAudio.
    void StallAudio() noexcept { NoteAudioTime(YMillisecondClock::Now() - 2000u); }
};

/// A gain whose "Room" (0..1), moved off the blocks, asks for a set-up of the module on the
/// interface's tick, as a module does whose delay outgrows its room; the set-up takes a few
/// milliseconds. Counts its own blocks and set-ups.
class RoomGain : public Gain
{
public:
    explicit RoomGain(const YPluginCreationRecord& record) : Gain(record)
    {
        m_room.Init(this, YString("Room"), YString(), YString());
        m_room.ChangedEvent().AddListener(this, &RoomGain::OnRoomChanged);
    }
    void OnRoomChanged(const YParameterEventArgs&) { RequestDeferredSetup(); }
    void Setup_Locked() override
    {
        Gain::Setup_Locked();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        setups.fetch_add(1);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        Gain::ProcessBasicPlugin(inputs, outputs, frames);
        blocks.fetch_add(1);
    }
    YParameterDouble m_room{YValueReference<double>(0.0), 0.0, 1.0};
    std::atomic<int64_t> blocks{0};
    std::atomic<int32_t> setups{0};
};

/// Delays bus 0 by N samples and reports latency N.
class Delay : public YAudioPlugin
{
public:
    Delay(const YPluginCreationRecord& record, int32_t samples) : YAudioPlugin(record), m_samples(samples) {}
    int32_t GetLatency() override { return m_samples; }
    /// The rings are made at set-up, so that no block allocates them.
    void Setup_Locked() override
    {
        YAudioPlugin::Setup_Locked();
        for (int32_t k = 0; k < 2; ++k)
            SizeRing(k);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t k = 0; k < m_activeChannelCount && k < 2; ++k)
        {
            SizeRing(k);
            Run(m_rings[k].data(), m_positions[k], m_samples, inputs[k], outputs[k], frames);
        }
    }
    void SizeRing(int32_t k)
    {
        std::vector<float>& ring = m_rings[k];
        if (static_cast<int32_t>(ring.size()) != m_samples)
        {
            ring.assign(static_cast<std::size_t>(m_samples), 0.0f);
            m_positions[k] = 0;
        }
    }
    /// One channel through a ring of samples floats whose oldest sample is at position.
    static void Run(float* ring, int32_t& position, int32_t samples, const float* in, float* out, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            const float x = in[i];
            if (samples == 0)
            {
                out[i] = x;
                continue;
            }
            out[i] = ring[position];
            ring[position] = x;
            position = (position + 1) % samples;
        }
    }
    int32_t m_samples;
    std::vector<float> m_rings[2];
    int32_t m_positions[2] = {0, 0};
};

/// Multiplies bus 0 by its "Factor"'s applied value, which host points ramp inside a block.
class AppliedGain : public Gain
{
public:
    using Gain::Gain;
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        const float factor = static_cast<float>(m_factor.GetApplied());
        for (int32_t k = 0; k < m_activeChannelCount; ++k)
            for (int32_t i = 0; i < frames; ++i)
                outputs[k][i] = inputs[k][i] * factor;
    }
};

/// A gain that calls the test's hook, when one is set, each time a routing of the grid asks its
/// latency (none); its own set-up's measures (inside it, and the one that ends it) call none.
class LatencyWatch : public Gain
{
public:
    using Gain::Gain;
    void Setup_Locked() override
    {
        m_settingUp = true;
        Gain::Setup_Locked();
        m_settingUp = false;
        m_setUp = true;
    }
    int32_t GetLatency() override
    {
        if (m_settingUp || std::exchange(m_setUp, false))
            return 0;
        if (const std::function<void()>* hook = s_hook.load())
            (*hook)();
        return 0;
    }
    static inline std::atomic<const std::function<void()>*> s_hook{nullptr};

private:
    bool m_settingUp = false;
    bool m_setUp = false;
};

/// Passes its input and records the length of every sub-block it processes; one modulator of its
/// own, which may drive its "Drive".
class Modulated : public YAudioPlugin
{
public:
    explicit Modulated(const YPluginCreationRecord& record) : YAudioPlugin(record)
    {
        m_config.modulatorCount = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
        lengths.reserve(1 << 12);
        drives.reserve(1 << 12);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        if (lengths.size() < lengths.capacity())
            lengths.push_back(frames);
        if (drives.size() < drives.capacity())
            drives.push_back(m_drive.Value().Get());
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    YParameterDouble m_drive{YValueReference<double>(0.5), 0.0, 1.0};
    std::vector<int32_t> lengths;
    /// Drive's value at the start of every recorded sub-block.
    std::vector<double> drives;
};

/// The gain on the state road too: a record's block is the same product as a block of its own.
class RoadGain : public Gain
{
public:
    using Gain::Gain;
    int32_t ProcessVoice(double, void*, float** inputs, float** outputs, int32_t frames, bool) override
    {
        ProcessBasicPlugin(inputs, outputs, frames);
        return 0;
    }
};

/// Delays bus 0 by its stored "Latency" (0..16384 samples, 16 by default) and reports it as its
/// latency; the output is always the input exactly that many samples back, from a ring of input
/// history made at construction. A moved latency makes the parent measure again, as a look-ahead
/// does.
class MovingDelay : public YAudioPlugin
{
public:
    static constexpr int32_t kMost = 16384;
    explicit MovingDelay(const YPluginCreationRecord& record) : YAudioPlugin(record)
    {
        m_latency.Init(this, YString("Latency"), YString(), YString());
        m_latency.ChangedEvent().AddListener(static_cast<YAudioPluginBase*>(this), &YAudioPluginBase::OnLatencyParameterChanged);
        for (std::vector<float>& ring : m_rings)
            ring.assign(static_cast<std::size_t>(kMost) + 1, 0.0f);
    }
    int32_t GetLatency() override { return static_cast<int32_t>(std::lround(m_latency.Value().Get())); }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        const int32_t size = kMost + 1;
        const int32_t latency = std::clamp(GetLatency(), 0, kMost);
        for (int32_t k = 0; k < m_activeChannelCount && k < 2; ++k)
        {
            float* ring = m_rings[k].data();
            int32_t position = m_position;
            for (int32_t i = 0; i < frames; ++i)
            {
                ring[position] = inputs[k][i];
                outputs[k][i] = ring[(position - latency + size) % size];
                position = (position + 1) % size;
            }
        }
        m_position = (m_position + frames) % size;
    }
    YParameterDouble m_latency{YValueReference<double>(16.0), 0.0, static_cast<double>(kMost)};
    std::vector<float> m_rings[2];
    int32_t m_position = 0;
};

/// The delay on the state road too: every record keeps a ring of its own behind its head.
class RoadDelay : public Delay
{
public:
    struct Record
    {
        YStateSubRecord head;
        int32_t positions[2];
    };
    /// Records released so far (by their kind, without the module).
    static inline int32_t s_released = 0;
    static void Release(YStateSubRecord&) noexcept { ++s_released; }
    static constexpr YStateRecordKind kKind{&Release};
    using Delay::Delay;
    int32_t StateSize(void* record) override
    {
        const int32_t bytes = static_cast<int32_t>(sizeof(Record)) + 2 * m_samples * static_cast<int32_t>(sizeof(float));
        if (record)
        {
            new (record) Record{YStateSubRecord{&kKind, {0, 0}, nullptr, 0}, {0, 0}};
            std::fill_n(Ring(record, 0), 2 * m_samples, 0.0f);
        }
        return bytes;
    }
    int32_t ProcessVoice(double, void* record, float** inputs, float** outputs, int32_t frames, bool) override
    {
        auto& head = *static_cast<Record*>(record);
        for (int32_t k = 0; k < m_activeChannelCount && k < 2; ++k)
            Run(Ring(record, k), head.positions[k], m_samples, inputs[k], outputs[k], frames);
        return 0;
    }

private:
    float* Ring(void* record, int32_t channel) const
    {
        return reinterpret_cast<float*>(static_cast<Record*>(record) + 1) + channel * m_samples;
    }
};

/// Throws from its processing once it was told to.
class Thrower : public YAudioPlugin
{
public:
    explicit Thrower(const YPluginCreationRecord& record) : YAudioPlugin(record) {}
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        if (m_throw)
            throw YException(YString::FromLiteral("Thrower"), YString("broken"), 0);
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    bool m_throw = false;
};

/// A generator: writes a constant of 0.125 to its outputs and counts its blocks and those it was
/// handed an input table in.
class Tone : public YAudioPlugin
{
public:
    explicit Tone(const YPluginCreationRecord& record) : YAudioPlugin(record)
    {
        // It sounds without any input: silence at its input is no reason to sleep.
        m_config.processingSwitches &= static_cast<uint8_t>(~YPluginConfiguration::kSleepOnSilenceEnabled);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        ++blocks;
        if (inputs)
            ++blocksWithInputs;
        for (int32_t k = 0; k < m_activeChannelCount; ++k)
            for (int32_t i = 0; i < frames; ++i)
                outputs[k][i] = 0.125f;
    }
    int32_t blocksWithInputs = 0;
    int32_t blocks = 0;
};

/// Out = input 0 + input 1 (a side chain).
class Sum : public YAudioPlugin
{
public:
    explicit Sum(const YPluginCreationRecord& record) : YAudioPlugin(record) {}
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t k = 0; k < m_activeChannelCount; ++k)
            for (int32_t i = 0; i < frames; ++i)
                outputs[k][i] = inputs[k][i] + inputs[m_busStride + k][i];
    }
};

/// Passes its input and records the notes its MIDI node receives.
class Notes : public YAudioPlugin
{
public:
    explicit Notes(const YPluginCreationRecord& record) : YAudioPlugin(record) {}
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    void ProcessNote(YMIDINoteEvent& event) override
    {
        received.push_back(event);
        YAudioPlugin::ProcessNote(event);
    }
    std::vector<YMIDINoteEvent> received;
};

/// Passes its input and reports a gain of its own to its parent after each block, as a
/// compressor reports its gain reduction, and its input as its detector level; records the
/// notices the child list forwards.
class Reporter : public YAudioPlugin
{
public:
    explicit Reporter(const YPluginCreationRecord& record) : YAudioPlugin(record)
    {
        m_reportsGainReduction = true;
        m_reportsLevel = true;
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        CopyInputsToOutputs(inputs, outputs, frames);
        gains.assign(static_cast<std::size_t>(frames), gain);
        float* reported[2] = {gains.data(), gains.data()};
        SendExtraChannelSignals(reported, frames, 2);
        SendDetectorSignals(inputs, frames, 1);
    }
    bool ResetParameterRecords() override
    {
        YAudioPlugin::ResetParameterRecords();
        ++resets;
        return reportsChange;
    }
    void NotifyChildren(int32_t argument) override { notices.push_back(argument); }
    int32_t CountChildItems(int32_t first, int32_t second) override { return first * 10 + second; }
    void ForwardIdle() override { ++idles; }
    float gain = 1.0f;
    std::vector<float> gains = std::vector<float>(4096, 1.0f);
    bool reportsChange = false;
    int32_t resets = 0;
    std::vector<int32_t> notices;
    int32_t idles = 0;
};

/// Keeps one factor per state record: a run begins with the note's velocity as the factor (a
/// velocity of 0 declines the run), and a record's block is its input times the factor (or throws
/// once it was told to). Its own blocks pass the input through.
class StateGain : public YAudioPlugin
{
public:
    struct Record
    {
        YStateSubRecord head;
        double factor = 1.0;
        int32_t calls[4] = {0, 0, 0, 0};
    };
    static constexpr int32_t kBytes = 120;
    static constexpr YStateRecordKind kKind{};

    explicit StateGain(const YPluginCreationRecord& record) : YAudioPlugin(record) {}
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    int32_t StateSize(void* record) override
    {
        if (record)
            new (record) Record{YStateSubRecord{&kKind, {0, 0}, nullptr, 0}};
        return kBytes;
    }
    bool StateBegin(const YMIDINoteEvent& note, void* record) override
    {
        static_cast<Record*>(record)->factor = note.value;
        return note.value > 0.0;
    }
    void StateCall1(const YMIDINoteEvent&, void* record) override { ++static_cast<Record*>(record)->calls[0]; }
    void StateCall2(const YMIDINoteEvent&, void* record) override { ++static_cast<Record*>(record)->calls[1]; }
    void StateCall3(const YMIDINoteEvent&, void* record) override { ++static_cast<Record*>(record)->calls[2]; }
    void StateCall4(const YMIDINoteEvent&, void* record) override { ++static_cast<Record*>(record)->calls[3]; }
    int32_t ProcessVoice(double value, void* record, float** inputs, float** outputs, int32_t frames,
                         bool ownBuffers) override
    {
        lastValue = value;
        lastOwnBuffers = ownBuffers;
        if (throwOnState)
            throw YException(YString::FromLiteral("StateGain"), YString("broken"), 0);
        const auto factor = static_cast<float>(static_cast<Record*>(record)->factor);
        for (int32_t k = 0; k < m_activeChannelCount; ++k)
            for (int32_t i = 0; i < frames; ++i)
                outputs[k][i] = (inputs ? inputs[k][i] : 0.0f) * factor;
        return 0;
    }
    void StateNotify(int32_t argument) override { notices.push_back(argument); }
    void UpdateIfChanged() override
    {
        ++updates;
        YAudioPlugin::UpdateIfChanged();
    }
    /// Every update is counted.
    bool IsUpdateIdle() const noexcept override { return false; }
    double lastValue = 0.0;
    bool lastOwnBuffers = false;
    bool throwOnState = false;
    std::vector<int32_t> notices;
    int32_t updates = 0;
};

/// Passes its input and keeps, for every block its body runs in, the transport record its parent
/// handed it, its own record as the body reads it and the block's length.
class TransportReader : public YAudioPlugin
{
public:
    struct Seen
    {
        YTransportInfo handed;
        YTransportInfo own;
        int32_t frames = 0;
    };
    explicit TransportReader(const YPluginCreationRecord& record) : YAudioPlugin(record) { seen.reserve(1 << 10); }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        // The record as the block took it: at its first sub-block.
        if (m_subBlockOffset == 0 && seen.size() < seen.capacity())
        {
            YAudioPluginBase* const parent = GetParentPlugin();
            seen.push_back({parent ? parent->GetTransport() : YTransportInfo(), GetTransport(), m_lastBlockLength});
        }
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    std::vector<Seen> seen;
};

} // namespace YModularTestModules

/// A modular plug-in with the test module types; build runs while it defines its parameters,
/// where a product applies its module chain.
class YTestModular : public YAudioPluginModular
{
public:
    using Build = std::function<void(YTestModular&)>;

    explicit YTestModular(Build build, const YPluginCreationRecord& record = Record())
        : YAudioPluginModular(record), m_build(std::move(build))
    {
        using namespace YModularTestModules;
        Register("Gain", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Gain(r); });
        Register("RoomGain", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new RoomGain(r); });
        Register("AppliedGain", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new AppliedGain(r); });
        Register("Modulated", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Modulated(r); });
        Register("Delay 64", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Delay(r, 64); });
        Register("Delay 16", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Delay(r, 16); });
        Register("Delay 10", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Delay(r, 10); });
        Register("MovingDelay", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new MovingDelay(r); });
        Register("Thrower", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Thrower(r); });
        Register("Sum", 2, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Sum(r); });
        Register("Notes", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Notes(r); });
        Register("Reporter", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Reporter(r); });
        Register("RoadGain", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new RoadGain(r); });
        Register("RoadDelay 64", 1,
                 [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new RoadDelay(r, 64); });
        Register("RoadDelay 16", 1,
                 [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new RoadDelay(r, 16); });
        Register("StateGain", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new StateGain(r); });
        Register("TransportReader", 1,
                 [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new TransportReader(r); });
        Register("LatencyWatch", 1,
                 [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new LatencyWatch(r); });
        Register("Tone", 0, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Tone(r); });
        // A modular plug-in of its own, running nested, with one gain module.
        Register("Nested", 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* {
            return new YTestModular(
                [](YTestModular& m) {
                    m.m_nestedMode = true;
                    m.Put(0, 0, "Gain");
                },
                r);
        });
        m_inputBusCount = 2;
        m_inputBusesInUse = 2;
        m_fxFlags |= kMetersOn;
    }

    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Modular Test");
        return record;
    }

    void DefineParameters() override
    {
        YAudioPluginModular::DefineParameters();
        if (m_build)
            m_build(*this);
    }

    /// Adds a processor of the named type in a cell while the chain is built (no notification).
    Processor& Put(int32_t column, int32_t row, const char* type)
    {
        Processor* processor = AddProcessor(column, row, *FindModuleType(YString(type)), false);
        return *processor;
    }

    /// As after a host whose audio thread stopped calling blocks two seconds ago (it stalled):
    /// audio no longer counts as flowing.
    void StallAudio() noexcept { NoteAudioTime(YMillisecondClock::Now() - 2000u); }

    /// The lock a change of the child list holds (on the thread that changes it).
    YCriticalSection& ChildListLock() noexcept { return m_childListLock; }

    /// The child plug-in of a processor, as its module type.
    template <typename Module> static Module& ModuleOf(Processor& processor)
    {
        return static_cast<Module&>(*processor.m_plugin);
    }

private:
    void Register(const char* id, int32_t inputs, YModuleTypeEntry::Factory factory)
    {
        YModuleTypeEntry entry;
        entry.id = YString(id);
        entry.inputCount = inputs;
        entry.factory = factory;
        RegisterModuleType(entry);
    }

    Build m_build;
};

namespace YModularTestModules
{

/// A gain of 2 before a delay of 64 samples in column 0.
inline void GainBeforeDelay(YTestModular& m)
{
    YTestModular::ModuleOf<Gain>(m.Put(0, 0, "Gain")).m_factor.SetBoth(2.0);
    m.Put(0, 1, "Delay 64");
}

} // namespace YModularTestModules

/// Paces blocks as a host's audio thread does, one every period (64 frames at 48 kHz by default);
/// a thread held up far behind starts afresh rather than catching up in a burst.
class YBlockPacer
{
public:
    explicit YBlockPacer(std::chrono::microseconds period = std::chrono::microseconds(1333))
        : m_period(period), m_due(std::chrono::steady_clock::now())
    {
    }
    /// Sleeps until the next block is due.
    void Wait()
    {
        m_due += m_period;
        std::this_thread::sleep_until(m_due);
        if (std::chrono::steady_clock::now() - m_due > 4 * m_period)
            m_due = std::chrono::steady_clock::now();
    }

private:
    std::chrono::microseconds m_period;
    std::chrono::steady_clock::time_point m_due;
};

/// A stereo host with a main and a side-chain input around a modular test plug-in; blocks are
/// fed from per-channel signals the test fills.
struct YModularTestHost
{
    explicit YModularTestHost(YTestModular::Build build, int32_t frames = 256)
        : plugin(new YTestModular(std::move(build))), blockFrames(frames)
    {
        adapter.AttachStereo(plugin);
        for (auto& channel : in)
            channel.assign(static_cast<std::size_t>(frames), 0.0f);
        for (auto& channel : side)
            channel.assign(static_cast<std::size_t>(frames), 0.0f);
        for (auto& channel : out)
            channel.assign(static_cast<std::size_t>(frames), 0.0f);
    }

    /// One block of the current inputs.
    void Run()
    {
        float* inputs[4] = {in[0].data(), in[1].data(), side[0].data(), side[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, blockFrames);
    }

    /// Runs blocks of an impulse of height 1 at sample at (counted over all blocks) and returns
    /// the left output of count blocks, one after the other.
    std::vector<float> Impulse(int32_t at, int32_t blocks)
    {
        std::vector<float> result;
        for (int32_t b = 0; b < blocks; ++b)
        {
            for (int32_t i = 0; i < blockFrames; ++i)
            {
                const float v = b * blockFrames + i == at ? 1.0f : 0.0f;
                in[0][static_cast<std::size_t>(i)] = v;
                in[1][static_cast<std::size_t>(i)] = v;
            }
            Run();
            result.insert(result.end(), out[0].begin(), out[0].end());
        }
        return result;
    }

    /// Fills both main channels with one level.
    void Level(float level)
    {
        for (auto& channel : in)
            channel.assign(static_cast<std::size_t>(blockFrames), level);
    }

    /// Sets a host parameter by its host name, as an automation from the host.
    void SetHostParameter(const char* name, double value)
    {
        const int32_t index = plugin->FindParameter(YString(name));
        ASSERT_GE(index, 0) << name;
        plugin->SetParameterFromHost(0, index, value);
    }

    YRecordingAdapter adapter;
    YTestModular* plugin;
    int32_t blockFrames;
    std::vector<float> in[2];
    std::vector<float> side[2];
    std::vector<float> out[2];
};
