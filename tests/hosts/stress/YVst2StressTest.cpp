#include "platform/vst2/YVst2Abi.h"
#include "tests/hosts/stress/detail/YStressRun.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockCounter.h"

#include <array>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

// The VST2 library under stress, loaded through VSTPluginMain as hosts load it: an audio thread
// processes blocks of 1 to 4,096 frames through processReplacing, with the host's automation
// (setParameter on the audio thread) and MIDI program changes and controllers before each, while
// a host thread loads and saves the chunk (bank and program), moves parameters and reads their
// texts, switches the bypass parameter and asks for undo, redo, edits and oversampling factors,
// which the GUI thread runs as it opens, idles and closes the editor (a VST2 host has no way to
// resize it). The checks are the VST3 stress run's.

namespace
{

using namespace YVst2;

/// The host's callback: it answers what the effect asks and records nothing, so that an answer
/// on the audio thread never touches the heap.
intptr_t StressCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetCurrentProcessLevel:
        return 2;
    case audioMasterSizeWindow:
    case audioMasterIOChanged:
        return 1;
    default:
        return 0;
    }
}

/// A block's MIDI events, kept in place (count, reserved word, pointers), filled without the heap.
struct StressMIDI
{
    StressMIDI()
    {
        for (std::size_t i = 0; i < midi.size(); ++i)
        {
            midi[i] = MidiEvent{};
            midi[i].type = kMidiType;
            midi[i].byteSize = 32;
            list[2 + i] = reinterpret_cast<intptr_t>(&midi[i]);
        }
    }
    void Add(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2)
    {
        if (count >= static_cast<intptr_t>(midi.size()))
            return;
        MidiEvent& event = midi[static_cast<std::size_t>(count++)];
        event.deltaFrames = offset;
        event.midiData[0] = status;
        event.midiData[1] = data1;
        event.midiData[2] = data2;
        list[0] = count;
    }
    std::array<MidiEvent, 4> midi{};
    std::array<intptr_t, 6> list{};
    intptr_t count = 0;
};

class YVst2StressHost
{
public:
    YVst2StressHost(const char* path, const YStressSettings& settings) : m_settings(settings), library(path)
    {
        EXPECT_TRUE(library.IsOpen()) << library.Error();
        const auto entry = library.Symbol<AEffect* (*)(HostCallback)>("VSTPluginMain");
        command = library.Symbol<YStressCommand>("BrvStressCommand");
        if (entry == nullptr)
            return;
        effect = entry(&StressCallback);
        if (effect == nullptr)
            return;
        Dispatch(effOpen);
        for (int32_t i = 0; i < effect->numParams; ++i)
        {
            char name[256] = {};
            Dispatch(effGetParamName, i, 0, name);
            if (std::string(name).find("ypass") != std::string::npos)
                bypass = i;
        }
    }
    ~YVst2StressHost()
    {
        if (effect)
            Dispatch(effClose);
    }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    void Run();

    YStressSettings m_settings;
    YPluginLibrary library;
    AEffect* effect = nullptr;
    YStressCommand command = nullptr;
    int32_t bypass = -1;

private:
    void Audio();
    void Act(YStressRandom& random);
    void Editor(YStressRandom& random);

    std::atomic<bool> m_audioRunning{true};
    std::atomic<int32_t> m_program{-1};
    std::atomic<int32_t> m_automateBlocks{0};
    int32_t m_bypassActions = 0; ///< host thread only: actions left until bypass goes off again
    std::atomic<int64_t> m_blocks{0};
    YStressTally m_tally;
    std::vector<std::pair<std::vector<uint8_t>, bool>> m_chunks; ///< bytes, whether a program chunk
    std::unique_ptr<YStressGuiThread> m_gui;
    bool m_editorOpen = false;    ///< GUI thread only
    int32_t m_editorOpenings = 0; ///< GUI thread only
};

void YVst2StressHost::Audio()
{
    pthread_setname_np(pthread_self(), "stress-audio");
    YStressRandom random(m_settings.seed, 3);
    YStressBuffers buffers;
    while (m_audioRunning.load(std::memory_order_relaxed))
    {
        const int32_t frames = random.BlockSize();
        buffers.Prepare(frames);
        StressMIDI midi;
        if (const int32_t program = m_program.exchange(-1); program >= 0)
            midi.Add(random.Below(frames), 0xC0, static_cast<uint8_t>(program), 0);
        if (random.Below(8) == 0)
            midi.Add(random.Below(frames), 0xB0, static_cast<uint8_t>(random.Below(120)),
                     static_cast<uint8_t>(random.Below(128)));
        const bool automate = m_automateBlocks.load(std::memory_order_relaxed) > 0 && effect->numParams > 0;
        const int32_t index = random.Below(effect->numParams);
        const float value = static_cast<float>(random.Unit());
        int64_t heapCalls = 0, blockingCalls = 0;
        // The bypass as the host reads it back, around each block: a bypassed block sounds dry.
        const auto bypassed = [&] { return bypass >= 0 && effect->getParameter(effect, bypass) >= 0.5f; };
        const bool bypassedBefore = bypassed();
        {
            const YAllocationCounter heap;
            const YLockCounter locks;
            // A host's automation and events arrive on the audio thread just before the block.
            if (automate)
                effect->setParameter(effect, index, value);
            if (midi.count > 0)
                Dispatch(effProcessEvents, 0, 0, midi.list.data());
            effect->processReplacing(effect, buffers.inputs, buffers.outputs, frames);
            heapCalls = heap.HeapCalls();
            blockingCalls = locks.BlockingCalls();
        }
        if (automate)
            m_automateBlocks.fetch_sub(1, std::memory_order_relaxed);
        m_tally.Block(buffers, frames, heapCalls, blockingCalls, bypassedBefore || bypassed());
        m_blocks.fetch_add(1, std::memory_order_relaxed);
    }
}

void YVst2StressHost::Editor(YStressRandom& random)
{
    const bool close = random.Below(3) == 0;
    m_gui->Post([this, close] {
        if (!m_editorOpen)
        {
            ERect* rect = nullptr;
            Dispatch(effEditGetRect, 0, 0, &rect);
            // No display: the editor opens headless, in a host window that is only a number.
            m_editorOpen = Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{0x3a00001})) != 0;
            EXPECT_TRUE(m_editorOpen);
            m_editorOpenings += m_editorOpen ? 1 : 0;
        }
        else if (close)
        {
            Dispatch(effEditClose);
            m_editorOpen = false;
        }
    });
}

void YVst2StressHost::Act(YStressRandom& random)
{
    // Bypass stays on for a few actions only, so that most blocks are processed.
    if (m_bypassActions > 0 && --m_bypassActions == 0)
    {
        effect->setParameter(effect, bypass, 0.0f);
        return;
    }
    switch (random.Below(11))
    {
    case 0: // a bank or program chunk loaded, as a host restores a session or a preset
        if (!m_chunks.empty())
        {
            auto& [bytes, program] = m_chunks[static_cast<std::size_t>(random.Below(static_cast<int32_t>(m_chunks.size())))];
            std::vector<uint8_t> copy = bytes;
            Dispatch(effBeginSetProgram);
            Dispatch(effSetChunk, program ? 1 : 0, static_cast<intptr_t>(copy.size()), copy.data());
            Dispatch(effEndSetProgram);
        }
        break;
    case 1: // a chunk saved, kept for later loads
    {
        const bool program = random.Below(2) == 0;
        void* data = nullptr;
        const intptr_t size = Dispatch(effGetChunk, program ? 1 : 0, 0, &data);
        if (size > 0 && data != nullptr)
        {
            std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            if (m_chunks.size() < 8)
                m_chunks.emplace_back(std::move(bytes), program);
            else
                m_chunks[static_cast<std::size_t>(random.Below(8))] = {std::move(bytes), program};
        }
        break;
    }
    case 2: // a preset chosen by a program change with the next block
        m_program.store(random.Below(128));
        break;
    case 3: // undo or redo, as the editor's buttons run them, or the settings menu's oversampling
    {
        const int32_t which = random.Below(3);
        const int32_t factor = random.Below(4);
        if (command)
            m_gui->Post([this, which, factor] {
                command(which == 0 ? "undo" : which == 1 ? "redo" : "oversampling", factor, 0.0);
            });
        break;
    }
    case 4: // a control's edit in the editor, which makes an undo step
    {
        const int32_t index = random.Below(effect->numParams);
        const double value = random.Unit();
        if (command)
            m_gui->Post([this, index, value] { command("edit", index, value); });
        break;
    }
    case 5: // a parameter moved by the host
        if (effect->numParams > 0)
            effect->setParameter(effect, random.Below(effect->numParams), static_cast<float>(random.Unit()));
        break;
    case 6: // automation for the next blocks
        m_automateBlocks.store(1 + random.Below(64));
        break;
    case 7: // bypass switched on for a few actions
        if (bypass >= 0 && m_bypassActions == 0)
        {
            effect->setParameter(effect, bypass, 1.0f);
            m_bypassActions = 1 + random.Below(8);
        }
        break;
    case 8: // the editor opened or closed
        Editor(random);
        break;
    default: // a host's display of a value
        if (effect->numParams > 0)
        {
            const int32_t index = random.Below(effect->numParams);
            char text[256] = {};
            effect->getParameter(effect, index);
            Dispatch(effGetParamDisplay, index, 0, text);
            Dispatch(effGetParamLabel, index, 0, text);
        }
        break;
    }
}

void YVst2StressHost::Run()
{
    ASSERT_NE(effect, nullptr);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 0, YStressBuffers::kMaxFrames);
    Dispatch(effMainsChanged, 0, 1);
    m_gui = std::make_unique<YStressGuiThread>([this] {
        if (m_editorOpen)
            Dispatch(effEditIdle);
    });
    std::thread audio([this] { Audio(); });
    while (m_blocks.load() < 4)
        std::this_thread::yield();
    YStressRandom random(m_settings.seed, 4);
    const int32_t actions = RunStressActions(m_settings, random, [&](YStressRandom& r) { Act(r); });
    m_gui->Post([this] {
        if (m_editorOpen)
            Dispatch(effEditClose);
        m_editorOpen = false;
    });
    m_gui->Stop();
    const int64_t blocksAtEnd = m_blocks.load();
    while (m_blocks.load() < blocksAtEnd + 16)
        std::this_thread::yield();
    m_audioRunning = false;
    audio.join();
    Dispatch(effMainsChanged, 0, 0);
    std::printf("%d host actions, %lld GUI calls, %d editor openings\n", actions,
                static_cast<long long>(m_gui->Ran()), m_editorOpenings);
    m_gui.reset();
    EXPECT_GT(actions, 50);
    m_tally.Expect();
}

} // namespace

TEST(YVst2StressTest, ProductLibrary)
{
    unsetenv("DISPLAY"); // the editor runs headless, as in a host without a display
    YVst2StressHost host(BRV_VST2_STRESS_LIBRARY, YStressSettings::FromEnvironment("VST2 product"));
    ASSERT_NE(host.effect, nullptr);
    EXPECT_GE(host.bypass, 0) << "the bypass parameter";
    host.Run();
}
