#include "tests/hosts/detail/YSilenceAfterLoudPassage.h"
#include "tests/hosts/detail/YVst2TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

// The VST2 libraries driven as a host drives them: through VSTPluginMain and the effect record.

namespace
{

constexpr int32_t kBvca = ('B' << 24) | ('v' << 16) | ('c' << 8) | 'a';

YVst2::TimeInfo Time(int32_t flags)
{
    YVst2::TimeInfo time{};
    time.flags = flags;
    time.sampleRate = 48000.0;
    return time;
}

} // namespace

TEST(YVst2LibraryTest, EntryPointsAndTheEffectRecord)
{
    YPluginLibrary library(BRV_VST2_LIBRARY);
    ASSERT_TRUE(library.IsOpen()) << library.Error();
    void* const entry = library.Symbol<void*>("VSTPluginMain");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(library.Symbol<void*>("main"), entry);
    EXPECT_EQ(library.Symbol<void*>("MAIN"), entry);
    EXPECT_EQ(library.Symbol<void*>("GetPluginFactory"), nullptr) << "only the VST2 entry is exported";
    EXPECT_EQ(library.Symbol<void*>("YVST2DispatchCreateInstance"), nullptr);

    YVst2TestHost host(BRV_VST2_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    const YVst2::AEffect& e = *host.effect;
    EXPECT_EQ(e.magic, YVst2::kMagic);
    EXPECT_EQ(e.numPrograms, 1);
    EXPECT_EQ(e.numParams, 15) << "the fifteen host-visible macro controls";
    EXPECT_EQ(e.numInputs, 2);
    EXPECT_EQ(e.numOutputs, 2);
    EXPECT_EQ(e.flags, YVst2::kFlagCanReplacing | YVst2::kFlagProgramChunks | YVst2::kFlagHasEditor);
    EXPECT_EQ(e.uniqueID, kBvca);
    EXPECT_EQ(e.version, 1);
    EXPECT_EQ(e.initialDelay, 0);
    EXPECT_EQ(host.Text(YVst2::effGetEffectName), "Brenvatica");
    EXPECT_EQ(host.Text(YVst2::effGetVendorString), "Ostrevane");
    EXPECT_EQ(host.Text(YVst2::effGetProductString), "Brenvatica");
    EXPECT_EQ(host.Dispatch(YVst2::effGetVendorVersion), 0x30000);
    EXPECT_EQ(host.Dispatch(YVst2::effGetVstVersion), 2400);
    EXPECT_EQ(host.Dispatch(YVst2::effGetPlugCategory), 0);
    EXPECT_EQ(host.Dispatch(YVst2::effGetTailSize), 0);
    EXPECT_EQ(host.Dispatch(YVst2::effGetCurrentMidiProgram), -1);
    EXPECT_EQ(host.Text(YVst2::effGetProgramName), "");
    EXPECT_FALSE(host.CallsOf(YVst2::audioMasterGetProductString).empty()) << "the host's name is asked for";
}

TEST(YVst2LibraryTest, AHostAnsweringVersionZeroGetsNoEffect)
{
    YVst2TestHost host(BRV_VST2_LIBRARY, 0);
    EXPECT_EQ(host.effect, nullptr);
}

TEST(YVst2LibraryTest, CanDoAnswers)
{
    YVst2TestHost host(BRV_VST2_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    const struct
    {
        const char* text;
        intptr_t answer;
    } cases[] = {
        {"receiveVstEvents", 1},  {"receiveVstMidiEvent", 1}, {"sendVstEvents", -1}, {"sendVstMidiEvent", -1},
        {"midiProgramNames", 1}, {"plugAsChannelInsert", 1}, {"canMono", 1},        {"plugAsSend", 1},
        {"receiveVstTimeInfo", 1}, {"bypass", -1},           {"Bypass", 0},         {"offline", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host.Dispatch(YVst2::effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
}

TEST(YVst2LibraryTest, PinsAndSpeakerArrangements)
{
    YVst2TestHost host(BRV_VST2_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    const char* const inputs[] = {"In 1", "In 2"};
    for (int32_t i = 0; i < 2; ++i)
    {
        YVst2::PinProperties pin{};
        ASSERT_EQ(host.Dispatch(YVst2::effGetInputProperties, i, 0, &pin), 1);
        EXPECT_STREQ(pin.label, inputs[i]);
        EXPECT_EQ(pin.flags, YVst2::kPinIsActive | YVst2::kPinIsStereo);
        EXPECT_EQ(pin.arrangementType, 1);
        ASSERT_EQ(host.Dispatch(YVst2::effGetOutputProperties, i, 0, &pin), 1);
        EXPECT_EQ(std::string(pin.label), "Out " + std::to_string(i + 1));
    }
    YVst2::PinProperties pin{};
    EXPECT_EQ(host.Dispatch(YVst2::effGetInputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(host.Dispatch(YVst2::effGetOutputProperties, -1, 0, &pin), 0);

    YVst2::SpeakerArrangement three{0, 3}, two{1, 2}, one{0, 1};
    EXPECT_EQ(host.Dispatch(YVst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&three), &two), 0);
    EXPECT_EQ(host.Dispatch(YVst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&two), &three), 0);
    EXPECT_EQ(host.Dispatch(YVst2::effSetSpeakerArrangement, 0, 0, &two), 0) << "both arrangements are needed";
    EXPECT_EQ(host.Dispatch(YVst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&one), &two), 1);
    EXPECT_EQ(host.Dispatch(YVst2::effGetSpeakerArrangement), 0);

    // A mono input reaches both channels of the plug-in's stereo bus; the output keeps its two,
    // which the product's chain treats alike.
    host.Start();
    std::vector<float> mono(64), left(64, 0.0f), right(64, 0.0f);
    float* ins[1] = {mono.data()};
    float* outs[2] = {left.data(), right.data()};
    double energy = 0.0;
    for (int32_t block = 0; block < 400; ++block)
    {
        for (int32_t i = 0; i < 64; ++i)
            mono[static_cast<std::size_t>(i)] = 0.25f * static_cast<float>(std::sin(0.05 * (block * 64 + i)));
        host.effect->processReplacing(host.effect, ins, outs, 64);
        for (int32_t i = 0; i < 64; ++i)
        {
            ASSERT_FLOAT_EQ(left[static_cast<std::size_t>(i)], right[static_cast<std::size_t>(i)]) << block;
            energy += static_cast<double>(left[static_cast<std::size_t>(i)]) * left[static_cast<std::size_t>(i)];
        }
    }
    EXPECT_GT(energy, 1.0);
}

TEST(YVst2LibraryTest, ParametersNamesTextsAndNormalisedValues)
{
    YVst2TestHost host(BRV_VST2_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    YVst2::AEffect* e = host.effect;
    // The product's macro controls with their groups; names too long for the host are shortened
    // (words capitalised and joined).
    const char* const names[15] = {"Preamp -> Gain",       "Preamp -> Mojo",          "Preamp -> Style",
                                   "Preamp -> Bypass Preamp", "Balancer -> Leveller", "Balancer -> Seer",
                                   "Balancer->BalancerBypass", "Compressor -> Gain",   "Compressor -> Squash",
                                   "Compressor -> Time",   "Compressor -> Ratio",     "Compressor -> Mix",
                                   "Compress->CompressBypass", "Output",              "Balancer -> GT"};
    for (int32_t i = 0; i < 15; ++i)
    {
        const std::string name = host.Text(YVst2::effGetParamName, i);
        EXPECT_LE(name.size(), 24u) << name;
        EXPECT_EQ(name, names[i]);
        EXPECT_EQ(host.Dispatch(YVst2::effCanBeAutomated, i), 1);
    }
    EXPECT_EQ(host.Text(YVst2::effGetParamName, 15), "") << "beyond the host parameters";
    EXPECT_EQ(host.Text(YVst2::effGetParamDisplay, -1), "");

    const std::string before = host.Text(YVst2::effGetParamDisplay, 1);
    e->setParameter(e, 1, 0.25f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 1), 0.25f);
    EXPECT_NE(host.Text(YVst2::effGetParamDisplay, 1), before) << "the text follows the value";
    EXPECT_FALSE(host.Text(YVst2::effGetParamDisplay, 1).empty());
    e->setParameter(e, 1, 1.5f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 1), 1.0f);
    e->setParameter(e, 1, -0.2f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 1), 0.0f);
    e->setParameter(e, 1, std::nanf(""));
    EXPECT_FLOAT_EQ(e->getParameter(e, 1), 1.0f) << "not a number counts as 1";
    EXPECT_FLOAT_EQ(e->getParameter(e, 15), 0.0f);
    EXPECT_FLOAT_EQ(e->getParameter(e, -1), 0.0f);
    e->setParameter(e, 99, 0.5f); // ignored
}

TEST(YVst2LibraryTest, StateChunkSavesAndRestores)
{
    // The test library's "Level" (host parameter 0) is stored with the settings.
    std::vector<uint8_t> saved;
    {
        YVst2TestHost host(BRV_VST2_TEST_LIBRARY);
        ASSERT_NE(host.effect, nullptr);
        host.Start();
        YVst2::AEffect* e = host.effect;
        e->setParameter(e, 0, 0.75f);
        void* data = nullptr;
        const intptr_t size = host.Dispatch(YVst2::effGetChunk, 0, 0, &data);
        ASSERT_GT(size, 0);
        ASSERT_NE(data, nullptr);
        saved.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        void* again = nullptr;
        EXPECT_EQ(host.Dispatch(YVst2::effGetChunk, 0, 0, &again), size) << "the same settings, the same chunk";
    }
    YVst2TestHost host(BRV_VST2_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start();
    YVst2::AEffect* e = host.effect;
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.0f);
    EXPECT_EQ(host.Dispatch(YVst2::effSetChunk, 0, static_cast<intptr_t>(saved.size()), saved.data()), 1);
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.75f);

    // A damaged or empty chunk is refused and changes nothing.
    std::vector<uint8_t> broken(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(saved.size() / 2));
    EXPECT_EQ(host.Dispatch(YVst2::effSetChunk, 0, static_cast<intptr_t>(broken.size()), broken.data()), 0);
    EXPECT_EQ(host.Dispatch(YVst2::effSetChunk, 0, 0, nullptr), 0);
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.75f);

    // The product keeps a moved macro control in its chunk.
    std::vector<uint8_t> chunk;
    {
        YVst2TestHost product(BRV_VST2_LIBRARY);
        ASSERT_NE(product.effect, nullptr);
        product.effect->setParameter(product.effect, 1, 0.25f);
        void* data = nullptr;
        const intptr_t size = product.Dispatch(YVst2::effGetChunk, 0, 0, &data);
        ASSERT_GT(size, 0);
        chunk.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }
    YVst2TestHost product(BRV_VST2_LIBRARY);
    ASSERT_NE(product.effect, nullptr);
    EXPECT_FLOAT_EQ(product.effect->getParameter(product.effect, 1), 0.5f);
    EXPECT_EQ(product.Dispatch(YVst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()), 1);
    EXPECT_FLOAT_EQ(product.effect->getParameter(product.effect, 1), 0.25f);
}

TEST(YVst2LibraryTest, AValueSetWhileBlocksRunIsReadBackAtOnce)
{
    // Hosts read a parameter back right after setting it; a block running meanwhile keeps the
    // value waiting for the next one, and the read must still see it.
    YVst2TestHost host(BRV_VST2_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start(48000.0f, 256);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load())
            host.Process(256, 0.25f);
    });
    int32_t differing = 0;
    for (int32_t i = 0; i < 4000; ++i)
    {
        const float value = static_cast<float>((i % 97) + 1) / 100.0f;
        host.effect->setParameter(host.effect, 0, value);
        if (host.effect->getParameter(host.effect, 0) != value)
            ++differing;
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(differing, 0);
    host.Close();
}

TEST(YVst2LibraryTest, AudioPassesTheChainAndSuspendWithoutResumeIsSurvived)
{
    YVst2TestHost host(BRV_VST2_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start(44100.0f, 256);
    // With "Compression Bypass" on and the balancer's look-ahead at zero the chain at its other
    // defaults keeps a steady level within a few decibels.
    host.effect->setParameter(host.effect, 12, 1.0f);
    host.effect->setParameter(host.effect, 5, 0.0f);
    double energy = 0.0;
    for (int32_t block = 0; block < 200; ++block)
    {
        host.Process(256, 0.25f);
        for (int32_t c = 0; c < 2; ++c)
            for (const float x : host.out[static_cast<std::size_t>(c)])
            {
                ASSERT_TRUE(std::isfinite(x));
                energy += block >= 100 ? static_cast<double>(x) * x : 0.0;
            }
    }
    EXPECT_GT(energy, 1e-3) << "sound comes out";
    host.Process(0);
    host.effect->processReplacing(host.effect, nullptr, nullptr, 64); // no buffers: nothing happens
    host.Dispatch(YVst2::effMainsChanged, 0, 0);
    host.Close();
}

// ---- the test library: a plug-in that shows what it receives and talks back ------------------

TEST(YVst2LibraryTest, SuspendAndResumeStartTheDelaysOver)
{
    // The host's reset: a suspend and resume between a loud passage and silence empties the
    // look-ahead delays, which otherwise give the loud passage out into the silence.
    for (const bool reset : {false, true})
    {
        YVst2TestHost host(BRV_VST2_LIBRARY);
        ASSERT_NE(host.effect, nullptr);
        host.Start(48000.0f, 512);
        ASSERT_GT(host.effect->initialDelay, 0);
        const float peak = SilenceAfterLoudPassage(host, [&] {
            if (reset)
            {
                host.Dispatch(YVst2::effMainsChanged, 0, 0);
                host.Dispatch(YVst2::effMainsChanged, 0, 1);
            }
        });
        if (reset)
            EXPECT_EQ(peak, 0.0f);
        else
            EXPECT_GT(peak, 0.05f);
    }
}

TEST(YVst2LibraryTest, TransportFromTheHostsTimeInformation)
{
    YVst2TestHost host(BRV_VST2_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start();
    const auto transport = [&] {
        host.Process(64, 0.01f); // sound, so the plug-in is awake
        std::vector<double> values;
        for (int32_t i = 0; i < 10; ++i)
            values.push_back(host.out[0][static_cast<std::size_t>(i)]);
        return values;
    };
    // No time information: everything unknown, not playing.
    EXPECT_EQ(transport(), (std::vector<double>{-1, -1, -1, -1, 4, 4, -1, -1, 0, 1}));

    YVst2::TimeInfo time = Time(YVst2::kTimePlaying | YVst2::kTimeTempoValid | YVst2::kTimePpqValid |
                                YVst2::kTimeBarsValid | YVst2::kTimeSignatureValid);
    time.samplePos = 4800.4;
    time.tempo = 140.0;
    time.ppqPos = 5.25;
    time.barStartPos = 3.3;
    time.timeSigNumerator = 6;
    time.timeSigDenominator = 8;
    time.cycleStartPos = 4.0;
    time.cycleEndPos = 8.0; // taken without its flag
    host.time = &time;
    EXPECT_EQ(transport(), (std::vector<double>{140, 5.25, 3.5, 4800, 6, 8, 4, 8, 1, 1}));

    time.tempo = 0.5;
    time.timeSigNumerator = 7;
    time.timeSigDenominator = 16;
    time.cycleEndPos = 4.0;
    time.flags &= ~YVst2::kTimePlaying;
    EXPECT_EQ(transport(), (std::vector<double>{-1, 5.25, 3.25, 4800, 7, 16, -1, -1, 0, 1}));

    time.timeSigNumerator = 0; // ignored: whole quarter notes
    EXPECT_EQ(transport()[2], 3.0);

    // Offline rendering: a position of 0 stays unknown and the transport counts as playing.
    host.processLevel = YVst2::kProcessLevelOffline;
    time.samplePos = 0.0;
    time.ppqPos = 0.0;
    const std::vector<double> offline = transport();
    EXPECT_EQ(offline[3], -1);
    EXPECT_EQ(offline[1], -1);
    EXPECT_EQ(offline[8], 1);

    // A host named "Dream II" is never taken to render offline.
    YVst2TestHost dream(BRV_VST2_TEST_LIBRARY, 2400, "DREAM II");
    ASSERT_NE(dream.effect, nullptr);
    dream.Start();
    dream.processLevel = YVst2::kProcessLevelOffline;
    dream.time = &time;
    dream.Process(64, 0.01f);
    EXPECT_EQ(dream.out[0][3], 0.0f) << "the position 0 is taken";
    EXPECT_EQ(dream.out[0][8], 0.0f) << "not playing";
}

TEST(YVst2LibraryTest, MIDIInAndOut)
{
    YVst2TestHost host(BRV_VST2_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start();
    EXPECT_FALSE(host.CallsOf(YVst2::audioMasterWantMidi).empty()) << "resume asks for MIDI";
    EXPECT_EQ(host.SendMIDI({{5, {0x90, 60, 100, 0}}, {20, {0x91, 64, 50, 0}}}, true), 1);
    host.Process(64);
    ASSERT_EQ(host.sentLists.size(), 1u) << "one list after the block";
    const std::vector<YVst2TestHost::SentEvent>& sent = host.sentLists[0];
    ASSERT_EQ(sent.size(), 4u) << "the system-exclusive event is not passed on";
    EXPECT_EQ(std::vector<uint8_t>(sent[0].data, sent[0].data + 3), (std::vector<uint8_t>{0x90, 61, 100}));
    EXPECT_EQ(sent[0].deltaFrames, 5);
    EXPECT_EQ(std::vector<uint8_t>(sent[1].data, sent[1].data + 3), (std::vector<uint8_t>{0xB0, 7, 100}));
    EXPECT_EQ(std::vector<uint8_t>(sent[2].data, sent[2].data + 3), (std::vector<uint8_t>{0x91, 65, 50}));
    EXPECT_EQ(sent[2].deltaFrames, 20);
    host.Process(64);
    EXPECT_EQ(host.sentLists.size(), 1u) << "nothing new, nothing sent";
}

namespace
{

/// Runs blocks, and idles the effect between them as a host's GUI thread does, until the effect
/// made at least count calls of the opcode (at most two seconds): what the blocks change reaches
/// the host from the effect's timer, or at the host's idle call where only the host's own thread
/// may tell it.
std::vector<YVst2TestHost::Call> AwaitCalls(YVst2TestHost& host, int32_t opcode, std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (host.CallsOf(opcode).size() < count && std::chrono::steady_clock::now() < deadline)
    {
        host.Process(64);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        host.Dispatch(YVst2::effIdle);
    }
    return host.CallsOf(opcode);
}

} // namespace

TEST(YVst2LibraryTest, LatencyChangesReachTheHost)
{
    YVst2TestHost host(BRV_VST2_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start();
    host.ClearCalls();
    host.SendMIDI({{0, {0x90, 100, 21, 0}}});
    host.Process(64);
    const auto changes = AwaitCalls(host, YVst2::audioMasterIOChanged, 1);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(host.effect->initialDelay, 42);
}

namespace
{

/// The delay an impulse after silence takes through the effect, in frames: the loudest output
/// sample's distance from the impulse, in blocks of the given size on the calling thread.
int32_t ImpulseDelay(YVst2TestHost& host, int32_t block)
{
    constexpr int32_t kImpulseAt = 12000, kLength = 24000;
    // Silence up to the end of the last whole block, so that no block reads past the input.
    std::vector<float> in(static_cast<std::size_t>((kLength + block - 1) / block * block), 0.0f), out;
    in[kImpulseAt] = 0.5f;
    for (int32_t at = 0; at < kLength; at += block)
    {
        std::vector<float> left(in.begin() + at, in.begin() + at + block), right(left), outLeft(block), outRight(block);
        float* ins[2] = {left.data(), right.data()};
        float* outs[2] = {outLeft.data(), outRight.data()};
        host.effect->processReplacing(host.effect, ins, outs, block);
        out.insert(out.end(), outLeft.begin(), outLeft.end());
    }
    const auto loudest = std::max_element(out.begin(), out.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    return static_cast<int32_t>(loudest - out.begin()) - kImpulseAt;
}

} // namespace

// A host that never idles the effect (no editor, a headless session) and moves the look-ahead
// ("Seer", its host parameter 5) from its main thread while its audio thread plays: the record's
// initial delay and the host's inputs-and-outputs call follow the new latency within the next
// timer tick, from neither of the host's threads, and the delay they give is the one the audio
// takes.
TEST(YVst2LibraryTest, ALatencyChangeReachesAHostThatNeverIdlesTheEffect)
{
    constexpr int32_t kSeer = 5, kBlock = 256;
    YVst2TestHost host(BRV_VST2_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start(48000.0f, kBlock);
    const int32_t before = host.InitialDelay();
    ASSERT_EQ(ImpulseDelay(host, kBlock), before);
    host.ClearCalls();

    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        std::vector<float> silence(kBlock, 0.0f), left(kBlock), right(kBlock);
        while (!stop.load())
        {
            float* ins[2] = {silence.data(), silence.data()};
            float* outs[2] = {left.data(), right.data()};
            host.effect->processReplacing(host.effect, ins, outs, kBlock);
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(5333));
        }
    });
    const std::thread::id audioThread = audio.get_id();
    while (blocks.load() < 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    host.effect->setParameter(host.effect, kSeer, 1.0f);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    stop.store(true);
    audio.join();

    const int32_t after = host.InitialDelay();
    EXPECT_EQ(after, before + 600) << "the whole look-ahead, 12.5 ms at 48 kHz";
    const std::vector<YVst2TestHost::Call> changes = host.CallsOf(YVst2::audioMasterIOChanged);
    ASSERT_FALSE(changes.empty()) << "the host is told without an idle call";
    for (const YVst2TestHost::Call& call : changes)
    {
        EXPECT_NE(call.thread, audioThread) << "never from the audio thread";
        EXPECT_NE(call.thread, std::this_thread::get_id()) << "from the timer, not at the host's next call";
    }
    EXPECT_EQ(ImpulseDelay(host, kBlock), after) << "the delay the host is told is the one the audio takes";
}

TEST(YVst2LibraryTest, GesturesAndAutomationGoToTheHostWithoutComingBack)
{
    YVst2TestHost host(BRV_VST2_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Start();
    host.ClearCalls();
    host.SendMIDI({{0, {0x90, 101, 127, 0}}});
    host.Process(64);
    const auto values = AwaitCalls(host, YVst2::audioMasterAutomate, 1);
    const auto begins = host.CallsOf(YVst2::audioMasterBeginEdit);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].index, 0);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].index, 0);
    EXPECT_FLOAT_EQ(values[0].opt, 1.0f);
    EXPECT_FLOAT_EQ(host.effect->getParameter(host.effect, 0), 0.0f) << "the sent value does not come back in";
    EXPECT_TRUE(host.CallsOf(YVst2::audioMasterEndEdit).empty());
    host.SendMIDI({{0, {0x90, 102, 1, 0}}});
    host.Process(64);
    const auto ends = host.CallsOf(YVst2::audioMasterEndEdit);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].index, 0);
}
