/*
 * Plays 40 blocks of 256 samples through the VST2, VST3 and AAX adapters, one test for each, and
 * counts the heap calls made during a block. The test builds its buffers and the block's input
 * before the counter starts, so that its own work is not counted. Blocks 0 to 19 may allocate
 * while the adapter warms up; from block 20 on the count must be 0.
 */
#include "hosts/aax/YAAXDispatch.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVST2Dispatch.h"
#include "hosts/vst3/YVST3Dispatch.h"
#include "tests/hosts/detail/YAaxTestHost.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

// The audio road of the adapters never touches the heap once warm, with MIDI, transport and
// parameter changes in every block. The adapters are made through the same creation entries as in
// the libraries, inside the test program, so that the counting heap sees them.

TEST(YAdapterAudioThreadTest, VST2BlocksWithMIDIAndTransportDoNotAllocate)
{
    YVst2TestHost host([](YVst2::HostCallback callback) -> YVst2::AEffect* {
        YAudioPluginVSTAdapter* adapter = YVST2DispatchCreateInstance("Brenvatica", "Dynamics", 1, callback);
        return adapter ? adapter->GetEffect() : nullptr;
    });
    ASSERT_NE(host.effect, nullptr);
    host.Start(48000.0f, 256);
    YVst2::TimeInfo time{};
    time.flags = YVst2::kTimePlaying | YVst2::kTimeTempoValid | YVst2::kTimePpqValid | YVst2::kTimeBarsValid;
    time.tempo = 120.0;
    host.time = &time;
    std::vector<float> in(256, 0.1f), out0(256), out1(256);
    // Both input channels read the same samples, while the outputs need a buffer each because they
    // are written.
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out0.data(), out1.data()};
    // Block 30 brings a burst of 400 events, far more than any block before it: the event lists
    // the host hands over on the audio thread are taken without growing.
    std::vector<YVst2TestHost::SentEvent> burst;
    // Makes 200 notes, each ended one sample after its start. The offsets run 0, 1, 1, 2, 2 and so
    // on up to 200, so they stay in order and inside the 256 samples of the block. The notes go
    // round from 36 to 83.
    for (int32_t i = 0; i < 200; ++i)
    {
        const uint8_t note = static_cast<uint8_t>(36 + i % 48);
        burst.push_back({i, {0x90, note, 100, 0}});
        burst.push_back({i + 1, {0x80, note, 0, 0}});
    }
    const std::vector<YVst2TestHost::SentEvent> pair = {{3, {0x90, 60, 100, 0}}, {9, {0x80, 60, 0, 0}}};
    for (int32_t block = 0; block < 40; ++block)
    {
        // Goes round parameters 0 to 3 with values from 0 to 6/7: block 9 sets parameter 1 to 2/7.
        // The call comes before the counter, so only what the change causes inside the block is
        // counted.
        host.effect->setParameter(host.effect, block % 4, (block % 7) / 7.0f);
        // Built before the counter starts, as making the list may use the heap; handing it over
        // below is counted.
        YVst2TestHost::MIDIList midi = YVst2TestHost::MakeMIDI(block == 30 ? burst : pair);
        YAllocationCounter counter;
        host.SendMIDI(midi);
        host.effect->processReplacing(host.effect, ins, outs, 256);
        if (block >= 20)
        {
            EXPECT_EQ(counter.HeapCalls(), 0) << "block " << block;
        }
    }
}

TEST(YAdapterAudioThreadTest, VST3BlocksWithEventsAndParameterPointsDoNotAllocate)
{
    YVst3TestHost host(YVST3DispatchCreateInstance(nullptr, "Brenvatica", "Dynamics"));
    ASSERT_NE(host.component, nullptr);
    host.Start(48000.0, 256);
    YVst3Host::Changes changes;
    // Three points for one parameter in a single block, the last on the final sample, 255. The
    // same changes go in with all 40 blocks.
    changes.Add(1, {{0, 0.25}, {100, 0.75}, {255, 0.5}});
    changes.Add(10007, {{10, 0.5}});
    YVst3Host::Events events;
    YVst3::Event on{};
    on.type = YVst3::Event::kNoteOnEvent;
    on.sampleOffset = 5;
    // Channel 0, pitch 60, no detuning, velocity 0.5, no length, and -1 for a note without an id.
    // No note-off follows, so each block starts the same note again.
    on.noteOn = YVst3::NoteOnEvent{0, 60, 0.0f, 0.5f, 0, -1};
    events.events.push_back(on);
    YVst3::ProcessContext context{};
    context.state = YVst3::kPlaying | YVst3::kTempoValid | YVst3::kProjectTimeMusicValid;
    context.tempo = 100.0;
    YVst3::AudioBusBuffers inBus{}, outBus{};
    std::vector<float> in(256, 0.1f), out0(256), out1(256);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out0.data(), out1.data()};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = ins;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outs;
    YVst3::ProcessData data{};
    data.symbolicSampleSize = YVst3::kSample32;
    data.numSamples = 256;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &changes;
    data.inputEvents = &events;
    data.outputEvents = &host.outputEvents;
    data.processContext = &context;
    // This list belongs to the test host but is filled during process, so its growth would
    // otherwise count against the adapter.
    host.outputEvents.events.reserve(64);
    for (int32_t block = 0; block < 40; ++block)
    {
        // Moves on by one block length, so the transport runs without jumps: block 39 starts at
        // sample 9984.
        context.projectTimeSamples = block * 256;
        YAllocationCounter counter;
        EXPECT_EQ(host.processor->process(data), YVst3::kResultOk);
        if (block >= 20)
        {
            EXPECT_EQ(counter.HeapCalls(), 0) << "block " << block;
        }
    }
}

TEST(YAdapterAudioThreadTest, AAXRenderCallsWithMIDIAndTransportDoNotAllocate)
{
    YAaxTestHost host(YAAXDispatchCreateInstance("Brenvatica", "Dynamics"), &YAAXProcessCallback);
    ASSERT_NE(host.effect, nullptr);
    host.controller.transport.playing = true;
    host.controller.transport.tempo = 100.0;
    // Room for the test host's own lists, so that their growth is not taken for heap use of the
    // adapter.
    host.controller.latencies.reserve(64);
    host.midiIn.packets.reserve(8);
    host.midiOut.posted.reserve(64);
    // Render takes neither a length nor a level, so this first call has to set up the block that
    // the loop repeats.
    host.Process(256, 0.1f);
    for (int32_t block = 0; block < 40; ++block)
    {
        // The product is computed in 32 bits; the largest, 39 * 480000 = 18720000, fits.
        host.controller.transport.ticks = block * 480000;
        host.controller.transport.samples = block * 256;
        host.midiIn.Add(3, 0x90, 60, 100);
        host.midiIn.Add(9, 0x80, 60, 0);
        host.effect->UpdateParameterNormalizedValue("1", (block % 7) / 7.0, YAax::kUpdateSourceAutomation);
        YAllocationCounter counter;
        host.Render();
        if (block >= 20)
        {
            EXPECT_EQ(counter.HeapCalls(), 0) << "block " << block;
        }
        // Without this the packets would pile up by two a block and outgrow the reserved 8 in the
        // fifth block.
        host.midiIn.packets.clear();
    }
}
