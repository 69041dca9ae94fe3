#pragma once

#include "platform/vst2/YVst2Abi.h"
#include "platform/system/YPluginLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// A VST2 host of the tests: it loads a library, creates the effect through its exported entry
/// and talks to it only through the effect record, answering the effect's callbacks like a host
/// and recording them.
class YVst2TestHost
{
public:
    struct Call
    {
        int32_t opcode;
        int32_t index;
        intptr_t value;
        float opt;
        std::thread::id thread;
    };
    struct SentEvent
    {
        int32_t deltaFrames;
        uint8_t data[4];
    };

    using Entry = YVst2::AEffect* (*)(YVst2::HostCallback);

    explicit YVst2TestHost(const char* path, int32_t version = 2400, const char* product = "Test Host")
        : library(path), m_version(version), m_product(product)
    {
        EXPECT_TRUE(library.IsOpen()) << library.Error();
        Create(library.Symbol<Entry>("VSTPluginMain"));
    }
    /// A host of an entry linked into the test program itself.
    explicit YVst2TestHost(Entry entry) : library(""), m_version(2400), m_product("Test Host") { Create(entry); }
    ~YVst2TestHost()
    {
        Close();
        const RegistryHold registry;
        std::erase(s_hosts, this);
        if (s_current == this)
            s_current = nullptr;
    }
    YVst2TestHost(const YVst2TestHost&) = delete;
    YVst2TestHost& operator=(const YVst2TestHost&) = delete;

    /// Closes the effect (the effect frees itself).
    void Close()
    {
        if (effect)
        {
            Dispatch(YVst2::effMainsChanged, 0, 0);
            Dispatch(YVst2::effClose);
        }
        const RegistryHold registry;
        effect = nullptr;
    }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    /// Sample rate, block size and resume, as a host starts an effect.
    void Start(float rate = 48000.0f, int32_t block = 512)
    {
        Dispatch(YVst2::effSetSampleRate, 0, 0, nullptr, rate);
        Dispatch(YVst2::effSetBlockSize, 0, block);
        Dispatch(YVst2::effMainsChanged, 0, 1);
    }

    /// The record's initial delay, read as a host's thread reads it while the effect may write it.
    int32_t InitialDelay() const { return std::atomic_ref<int32_t>(effect->initialDelay).load(); }

    std::string Text(int32_t opcode, int32_t index = 0)
    {
        char text[256];
        std::memset(text, 0x7f, sizeof text);
        Dispatch(opcode, index, 0, text);
        return text;
    }

    /// One stereo block through processReplacing, inputs filled with a constant.
    void Process(int32_t frames, float input = 0.0f)
    {
        in[0].assign(static_cast<std::size_t>(frames), input);
        in[1].assign(static_cast<std::size_t>(frames), input);
        out[0].assign(static_cast<std::size_t>(frames), -9.0f);
        out[1].assign(static_cast<std::size_t>(frames), -9.0f);
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        effect->processReplacing(effect, ins, outs, frames);
    }

    /// The records of one process-events call, made ahead of it (moving it keeps them in place).
    struct MIDIList
    {
        std::vector<YVst2::MidiEvent> midi;
        std::vector<YVst2::Event> sysex;
        std::vector<intptr_t> list; ///< count, reserved word, event pointers
    };

    /// MIDI events (offset, three bytes each), with a system-exclusive event second when asked.
    static MIDIList MakeMIDI(const std::vector<SentEvent>& events, bool withSysEx = false)
    {
        MIDIList made;
        made.midi.resize(events.size());
        std::vector<YVst2::Event*> pointers;
        for (std::size_t i = 0; i < events.size(); ++i)
        {
            made.midi[i] = YVst2::MidiEvent{};
            made.midi[i].type = YVst2::kMidiType;
            made.midi[i].byteSize = 32;
            made.midi[i].deltaFrames = events[i].deltaFrames;
            std::memcpy(made.midi[i].midiData, events[i].data, 4);
            pointers.push_back(reinterpret_cast<YVst2::Event*>(&made.midi[i]));
        }
        made.sysex.push_back(YVst2::Event{6, 48, 0, 0, {}});
        if (withSysEx)
            pointers.insert(pointers.begin() + 1, &made.sysex[0]);
        made.list.resize(2 + pointers.size());
        made.list[0] = static_cast<intptr_t>(pointers.size());
        for (std::size_t i = 0; i < pointers.size(); ++i)
            made.list[2 + i] = reinterpret_cast<intptr_t>(pointers[i]);
        return made;
    }

    /// Hands a made list to the effect with process events.
    intptr_t SendMIDI(MIDIList& made) { return Dispatch(YVst2::effProcessEvents, 0, 0, made.list.data()); }

    /// Hands MIDI events (offset, three bytes each) to the effect with process events.
    intptr_t SendMIDI(const std::vector<SentEvent>& events, bool withSysEx = false)
    {
        MIDIList made = MakeMIDI(events, withSysEx);
        return SendMIDI(made);
    }

    /// The recorded callbacks with this opcode (the effect's timer thread calls too).
    std::vector<Call> CallsOf(int32_t opcode) const
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.opcode == opcode)
                found.push_back(call);
        return found;
    }

    /// A copy of every recorded callback.
    std::vector<Call> Calls() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.clear();
    }

    YPluginLibrary library;
    YVst2::AEffect* effect = nullptr;
    /// Guards the records: the effect calls from the host's threads and its own timer thread.
    mutable std::mutex lock;
    std::vector<Call> calls;
    /// Every event list the effect sent, each as its events.
    std::vector<std::vector<SentEvent>> sentLists;
    /// What the host answers to the editor's size-window request (0: refused).
    intptr_t sizeWindowAnswer = 0;
    /// What get-time answers; null for no time information.
    YVst2::TimeInfo* time = nullptr;
    intptr_t processLevel = 2;
    std::vector<float> in[2];
    std::vector<float> out[2];

private:
    /// Holds the registry of hosts, which the effects' timer threads read in their callbacks.
    /// Taken by tries, so that the tests' lock counter sees only the plug-in's own calls.
    class RegistryHold
    {
    public:
        RegistryHold()
        {
            while (!s_registry.try_lock())
                std::this_thread::yield();
        }
        ~RegistryHold() { s_registry.unlock(); }
        RegistryHold(const RegistryHold&) = delete;
        RegistryHold& operator=(const RegistryHold&) = delete;
    };

    void Create(Entry entry)
    {
        {
            const RegistryHold registry;
            s_current = this; // the host of the effect being created, which has no record yet
            s_hosts.push_back(this);
        }
        EXPECT_NE(entry, nullptr);
        YVst2::AEffect* const made = entry ? entry(&Callback) : nullptr;
        {
            const RegistryHold registry;
            effect = made;
        }
        if (effect)
            Dispatch(YVst2::effOpen);
    }

    static intptr_t Callback(YVst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    {
        YVst2TestHost* host = nullptr;
        {
            const RegistryHold registry;
            host = s_current;
            for (YVst2TestHost* candidate : s_hosts)
                if (effect && candidate->effect == effect)
                    host = candidate;
        }
        if (!host)
            return 0;
        if (opcode != YVst2::audioMasterGetTime && opcode != YVst2::audioMasterGetCurrentProcessLevel)
        {
            // Taken by tries, so that the tests' lock counter sees only the plug-in's own calls.
            while (!host->lock.try_lock())
                std::this_thread::yield();
            const std::lock_guard<std::mutex> guard(host->lock, std::adopt_lock);
            host->calls.push_back(Call{opcode, index, value, opt, std::this_thread::get_id()});
        }
        switch (opcode)
        {
        case YVst2::audioMasterVersion:
            return host->m_version;
        case YVst2::audioMasterSizeWindow:
            return host->sizeWindowAnswer;
        case YVst2::audioMasterGetProductString:
            std::strcpy(static_cast<char*>(ptr), host->m_product.c_str());
            return 1;
        case YVst2::audioMasterGetTime:
            return reinterpret_cast<intptr_t>(host->time);
        case YVst2::audioMasterGetCurrentProcessLevel:
            return host->processLevel;
        case YVst2::audioMasterProcessEvents:
        {
            const auto* list = static_cast<const intptr_t*>(ptr);
            std::vector<SentEvent> events;
            for (intptr_t i = 0; i < list[0]; ++i)
            {
                const auto* event = reinterpret_cast<const YVst2::MidiEvent*>(list[2 + i]);
                SentEvent sent{event->deltaFrames, {}};
                std::memcpy(sent.data, event->midiData, 4);
                events.push_back(sent);
            }
            host->sentLists.push_back(events);
            return 1;
        }
        default:
            return 0;
        }
    }

    int32_t m_version;
    std::string m_product;
    static inline std::mutex s_registry;
    static inline YVst2TestHost* s_current = nullptr;
    static inline std::vector<YVst2TestHost*> s_hosts;
};
