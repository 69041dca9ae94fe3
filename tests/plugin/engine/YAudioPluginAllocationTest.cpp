#include "plugin/YAudioPlugin.h"

#include "runtime/events/YEventQueue.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/detail/YAutomationHost.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int32_t kNoOffset = 2147483647;
const uint8_t kNoteOn[4] = {0x90, 60, 100, 0};
const uint8_t kNoteOff[4] = {0x80, 60, 0, 0};

/// Runs one block of n frames and returns the allocations made while it ran. Without inputs the
/// host passes input channels that are all null, which read as silence.
int64_t CountedBlock(YAutomationHost& host, int32_t n, bool withInputs)
{
    float* inputs[2] = {nullptr, nullptr};
    float* outputs[2] = {host.out[0].data(), host.out[1].data()};
    if (withInputs)
    {
        inputs[0] = host.in[0].data();
        inputs[1] = host.in[1].data();
    }
    YAllocationCounter::Start();
    host.adapter.ProcessAudio(inputs, outputs, n);
    return YAllocationCounter::Stop();
}

/// What an open editor does with its parameters' GUI updates: reads each parameter's value as the
/// update arrives.
class YShownValues : public YEventListener
{
public:
    void OnShown(YParameterEventArgs& args)
    {
        ++updates;
        shown[args.parameter] = args.parameter->GetNormalized();
    }

    int32_t updates = 0;
    std::map<const YParameterBase*, double> shown;
};

} // namespace

// Host values that reach the parameters an editor shows post the editor's updates from the audio
// thread, however many wait for the GUI thread's next turn: more than the event queue ever held.
TEST(YAudioPluginAllocationTest, HostValuesPostingEditorUpdatesNeverAllocate)
{
    constexpr int32_t kParameters = 600;
    constexpr int32_t kFrames = 64;
    auto* plugin = new YListPlugin;
    std::vector<YParameterDouble*> parameters;
    std::vector<std::string> names;
    for (int32_t i = 0; i < kParameters; ++i) {
        // Appended rather than "P" + ...: g++ 12 warns falsely of an overlapping copy there.
        std::string name(1, 'P');
        name += std::to_string(i);
        names.push_back(std::move(name));
    }
    for (const std::string& name : names)
        parameters.push_back(&plugin->AddDouble(name.c_str()));
    YRecordingAdapter adapter;
    adapter.AttachStereo(plugin);
    YShownValues editor;
    for (YParameterDouble* parameter : parameters)
        parameter->GuiUpdateEvent().AddListener(&editor, &YShownValues::OnShown);
    plugin->SetEditorOpen(true);

    std::vector<float> in(kFrames, 0.125f), outLeft(kFrames), outRight(kFrames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    // Blocks flow: a host value now waits for the next block, which applies it.
    for (int32_t b = 0; b < 2; ++b)
        adapter.ProcessAudio(inputs, outputs, kFrames);
    YEventQueue::GetGlobal().Run();
    editor.updates = 0;

    int64_t heapCalls = 0;
    std::vector<double> sent(kParameters);
    for (int32_t block = 0; block < 4; ++block)
    {
        for (int32_t i = 0; i < kParameters; ++i)
        {
            sent[i] = (block + 1) / 8.0 + i * 1.0e-4;
            plugin->SetParameterFromHost(block % 2 == 0 ? 0 : kNoOffset, plugin->GetParameterIndex(parameters[i]),
                                         sent[i]);
        }
        const YAllocationCounter heap;
        adapter.ProcessAudio(inputs, outputs, kFrames);
        heapCalls += heap.HeapCalls();
        // The GUI thread's turn comes every other block: two blocks' updates wait together.
        if (block % 2 == 1)
            YEventQueue::GetGlobal().Run();
    }
    EXPECT_EQ(heapCalls, 0);
    EXPECT_EQ(editor.updates, 2 * kParameters) << "one update per parameter and turn";
    for (int32_t i = 0; i < kParameters; ++i)
        EXPECT_NEAR(editor.shown[parameters[i]], sent[i], 1e-12) << "the update shows the latest value, P" << i;
}

TEST(YAudioPluginAllocationTest, BlocksNeverAllocateAfterTheFirst)
{
    if (!YAllocationCounter::Available())
        GTEST_SKIP() << "allocations are only observed under the address sanitizer";
    struct Case
    {
        int32_t hostMaximum; ///< the largest block the host announces
        int32_t factor;      ///< oversampling
    };
    const Case cases[] = {{64, 1}, {512, 2}, {4096, 4}, {1024, 8}, {2048, 16}, {4096, 1}};
    for (const Case& c : cases)
    {
        // Room for a block longer than announced, which goes through in pieces.
        YAutomationHost host(2 * c.hostMaximum + 5, c.factor, c.factor == 4);
        host.adapter.SetMaximumBlockSize(c.hostMaximum);
        host.adapter.SetupPlugin(false);
        host.plugin->subBlocks.reserve(4096);
        host.plugin->applied.reserve(4096);
        const int32_t index = host.plugin->GainIndex();
        host.RunLength(c.hostMaximum);

        const int32_t lengths[] = {c.hostMaximum, 1, 17, c.hostMaximum / 2 + 1, 2 * c.hostMaximum + 5, c.hostMaximum, 3};
        int64_t allocations = 0;
        int32_t round = 0;
        for (const int32_t n : lengths)
        {
            ++round;
            host.plugin->subBlocks.clear();
            host.plugin->applied.clear();
            // Host automation inside and beyond the block, an editor move, MIDI, bypass changes.
            host.plugin->SetParameterFromHost(n / 2 + 1, index, (round & 1) ? 0.8 : 0.2);
            host.plugin->SetParameterFromHost(kNoOffset, index, (round & 1) ? 0.7 : 0.3);
            host.plugin->SetParameterFromHost(3 * n, index, 0.5);
            if (round == 3)
                host.plugin->SetParameterValue(index, 0.6);
            host.plugin->ScheduleMIDIEvent(n / 3, (round & 1) ? kNoteOn : kNoteOff);
            if (round % 3 == 0)
                host.plugin->ToggleBypass();
            allocations += CountedBlock(host, n, round != 2 && round != 5);
        }
        EXPECT_EQ(allocations, 0) << c.hostMaximum << " at " << c.factor << "x";
        // A new set-up for a smaller maximum: even its first block finds everything in place.
        host.adapter.SetMaximumBlockSize(c.hostMaximum / 2 + 1);
        host.adapter.SetupPlugin(false);
        EXPECT_EQ(CountedBlock(host, c.hostMaximum / 2 + 1, true), 0) << c.hostMaximum << " at " << c.factor << "x";
        EXPECT_EQ(CountedBlock(host, c.hostMaximum + 7, false), 0) << c.hostMaximum << " at " << c.factor << "x";
        EXPECT_FALSE(host.LastBlockDry()) << c.hostMaximum;
    }
}

TEST(YAudioPluginAllocationTest, ALongerBlockThanAnnouncedGoesThroughInPieces)
{
    YAutomationHost host(1000);
    host.adapter.SetMaximumBlockSize(256);
    host.adapter.SetupPlugin(false);
    host.RunLength(256);
    host.plugin->subBlocks.clear();
    // A MIDI event and a point beyond the first piece are still placed at their host offsets.
    const uint8_t note[4] = {0x90, 60, 100, 0};
    host.plugin->ScheduleMIDIEvent(600, note);
    host.plugin->SetParameterFromHost(300, host.plugin->GainIndex(), 0.9);
    host.RunLength(1000);
    EXPECT_EQ(host.plugin->subBlocks, (std::vector<int32_t>{256, 44, 212, 88, 168, 232}));
    EXPECT_NEAR(host.Applied(), 0.9, 1e-12);
    for (int32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(host.out[1][i], 0.25f) << i;
}
