/*
 * Drives the built AAX libraries from outside, through their exported symbols and a test host made
 * of recording objects. YAaxTestHost holds the effect-parameters object, the controller, the MIDI
 * buffers and the audio blocks that the tests inspect. Values set on the effect are generally
 * followed by a Process call before the plug-in's side is checked, and changes made by the plug-in
 * come back through the controller, partly from a timer thread, so those tests wait. One library
 * is the product itself; the other holds a test plug-in that reacts to chosen notes and writes
 * what it sees into its output.
 */
#include "hosts/aax/YAAXDispatch.h"
#include "tests/hosts/detail/YAaxTestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

// The AAX libraries driven as a host drives them: registration, the effect-parameters object
// made by the description's creation procedure and the render callback of its component.

using namespace YAax;
using YAaxHost::Field;

namespace
{

// The bypass is published at index 0, ahead of the plug-in's own parameters, so parameter n sits
// at index n + 1 under the decimal id "n".
constexpr const char* kBypass = "MasterBypassID";
// kState is the plug-in's own settings document, while kControls holds the values of the host's
// parameter objects. They are saved and loaded independently.
constexpr uint32_t kState = FourChar("Quil");
constexpr uint32_t kControls = FourChar("elck");

/// Transport values the test plug-in writes into the first ten samples of output channel 0.
std::vector<double> TransportSeen(YAaxTestHost& host)
{
    host.Process(64, 0.01f); // sound, so the plug-in is awake
    std::vector<double> values;
    // In order: tempo, position in quarters, bar start, position in samples, numerator,
    // denominator, loop start, loop end, playing, and a last value the tests expect to be 1. They
    // pass through float samples, so the tests use numbers that a float holds exactly.
    for (int32_t i = 0; i < 10; ++i)
        values.push_back(host.out[0][static_cast<std::size_t>(i)]);
    return values;
}

// Sends a note-on for the first channel at offset 0 and renders it at once. The test plug-in takes
// certain note numbers as commands and the velocity as their argument.
void Note(YAaxTestHost& host, uint8_t note, uint8_t velocity)
{
    host.midiIn.Add(0, 0x90, note, velocity);
    host.Process(64);
}

} // namespace

TEST(YAaxLibraryTest, ExportsAndTheEffectDescription)
{
    YPluginLibrary library(BRV_AAX_LIBRARY);
    ASSERT_TRUE(library.IsOpen()) << library.Error();
    EXPECT_EQ(library.Symbol<void*>("VSTPluginMain"), nullptr) << "only the AAX entries are exported";
    EXPECT_EQ(library.Symbol<void*>("GetPluginFactory"), nullptr);
    EXPECT_EQ(library.Symbol<void*>("CreatePlugin"), nullptr);
    uint64_t version = 0;
    EXPECT_EQ(library.Symbol<Result (*)(uint64_t*)>("ACFGetSDKVersion")(&version), kSuccess);
    EXPECT_EQ(version, kInterfaceVersion);
    EXPECT_EQ(library.Symbol<Result (*)(void*)>("ACFRegisterComponent")(nullptr), kSuccess);

    YAaxHost::Collection empty;
    // A collection that hands out no effect descriptor must make registration fail without leaving
    // a half-registered effect behind.
    empty.giveDescriptor = false;
    EXPECT_EQ(library.Symbol<Result (*)(ICollection*)>("ACFRegisterPlugin")(&empty), kNullObject);
    EXPECT_TRUE(empty.effects.empty());

    YAaxTestHost host(BRV_AAX_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    EXPECT_EQ(host.collection.manufacturer, "Ostrevane");
    EXPECT_EQ(host.collection.packages, std::vector<std::string>{"Brenvatica"});
    EXPECT_EQ(host.collection.version, 0x00030000u);
    ASSERT_EQ(host.collection.effects.size(), 1u);
    EXPECT_EQ(host.collection.effects[0].first, "Brenvatica");
    const YAaxHost::Effect& effect = *host.description;
    EXPECT_EQ(effect.names, std::vector<std::string>{"Brenvatica"});
    EXPECT_EQ(effect.categories, std::vector<uint32_t>{2});
    void* made = nullptr;
    auto factory = host.library.Symbol<Result (*)(uint32_t, void**)>("ACFGetClassFactory");
    // The class factory has to hand out the same procedures that the description registered, as a
    // host may take either way to them. Index 2 lies past the two that exist.
    ASSERT_EQ(factory(kProcCreateEffectParameters, &made), kSuccess);
    EXPECT_EQ(made, effect.procs[0]);
    ASSERT_EQ(factory(kProcCreateEffectGUI, &made), kSuccess);
    EXPECT_EQ(made, effect.procs[1]);
    EXPECT_EQ(factory(2, &made), kNullObject);

    // Mono, mono to stereo and stereo first, then one n-to-n component per further channel
    // count up to the product's maximum.
    YAAXPluginInfo info{};
    // The library reports its own bus and channel counts, so the number of components expected
    // below follows the product's maximum instead of being written here.
    host.library.Symbol<void (*)(const char*, const char*, YAAXPluginInfo*)>("YAAXDispatchGetPluginInformation")(
        "Brenvatica", "Dynamics", &info);
    EXPECT_EQ(info.inputBusCount, 1);
    EXPECT_EQ(info.outputBusCount, 1);
    EXPECT_EQ(info.minimumChannelCount, 1);
    EXPECT_EQ(info.acceptsMIDIInput, 1);
    EXPECT_EQ(info.producesMIDIOutput, 0);
    ASSERT_GE(info.maximumChannelCount, 2);
    // Above 8 channels the description adds ambisonic components, and the simple count checked
    // below would no longer hold.
    ASSERT_LE(info.maximumChannelCount, 8);
    const struct
    {
        uint32_t input, output;
        int64_t offset;
    } stems[] = {{0x00000001, 0x00000001, 0}, {0x00000001, 0x00010002, 1}, {0x00010002, 0x00010002, 2}};
    // The layouts 1>1, 1>2 and 2>2 account for three components, and each further channel count
    // adds one: a maximum of 2 gives 3 and a maximum of 8 gives 9.
    ASSERT_EQ(effect.components.size(), static_cast<std::size_t>(info.maximumChannelCount + 1));
    auto* callback = host.library.Symbol<ProcessProc>("YAAXProcessCallback");
    ASSERT_NE(callback, nullptr);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const YAaxHost::Component& c = *effect.components[i];
        // The component must carry the very function the library exports, so both routes lead to
        // the same render code.
        EXPECT_EQ(c.proc, callback);
        const std::vector<Field> fields = {{"in", 0},           {"out", 2},
                                           {"length", 3},       {"port", 4, 4, 1},
                                           {"private", 7, 8, 0}, {"midi", 5, kMIDINodeInput, 0xFFFF, "Brenvatica"}};
        EXPECT_EQ(c.fields, fields) << "no side chain, no MIDI output, no auxiliary outputs";
        // k is the component's offset and is added to the last two type ids, so mono to stereo
        // gets 722942993 + 1 = 722942994. The list is compared as a whole, so the order in which
        // the properties are added counts too.
        const int64_t k = stems[i].offset;
        const std::vector<std::pair<uint32_t, int64_t>> properties = {
            {11, FourChar("Ostv")},      {12, FourChar("Bvca")}, {60, 1},   {51, stems[i].input},
            {52, stems[i].output},        {13, FourChar("Ostv") + k}, {14, 722942993 + k}, {304, 1}, {308, 1}};
        ASSERT_NE(c.properties, nullptr);
        EXPECT_EQ(c.properties->properties, properties) << i;
    }

    auto canUnload = host.library.Symbol<Result (*)(void*)>("ACFCanUnloadNow");
    // The library must refuse to be unloaded while an effect made by it exists, since the object's
    // code lives in it. Deleting that one effect is enough to change the answer.
    EXPECT_EQ(canUnload(nullptr), kObjectsAlive) << "an instance is alive";
    delete host.effect;
    // The object is gone, so the host must not keep the pointer.
    host.effect = nullptr;
    EXPECT_EQ(canUnload(nullptr), kSuccess);
}

TEST(YAaxLibraryTest, EveryStemFormatOfTheProductRendersAudio)
{
    for (const auto& [input, output] : {std::pair{YAaxTestHost::kMono, YAaxTestHost::kMono},
                                        std::pair{YAaxTestHost::kMono, YAaxTestHost::kStereo},
                                        std::pair{YAaxTestHost::kStereo, YAaxTestHost::kStereo}})
    {
        YAaxTestHost host(BRV_AAX_LIBRARY, input, output);
        ASSERT_NE(host.effect, nullptr) << input << " " << output;
        ASSERT_FALSE(host.controller.latencies.empty()) << "the latency is reported at initialisation";
        EXPECT_GT(host.controller.latencies.back(), 0) << "the balancer looks ahead by default";
        // The note lies at offset 3 and the transport runs, so MIDI, transport and audio are all
        // in use while the layouts are tried.
        host.midiIn.Add(3, 0x90, 60, 100);
        host.controller.transport.playing = true;
        // The checks below read only what the last of these four blocks left in the output.
        for (int32_t block = 0; block < 4; ++block)
            host.Process(256, 0.25f);
        for (int32_t c = 0; c < host.outputs; ++c)
            for (float sample : host.out[static_cast<std::size_t>(c)])
            {
                ASSERT_TRUE(std::isfinite(sample));
                // A sample equal to -9 is taken as never written. Checking each channel catches a
                // layout such as mono to stereo that fills just the first one.
                ASSERT_NE(sample, -9.0f) << "every output channel is written";
            }
        EXPECT_TRUE(host.midiOut.posted.empty()) << "the product produces no MIDI";
    }
}

TEST(YAaxLibraryTest, PublishedParametersNamesOfEveryLengthAndTexts)
{
    YAaxTestHost host(BRV_AAX_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    int32_t count = 0;
    // The count includes the bypass, which is why the ids below run only to count - 2.
    ASSERT_EQ(host.effect->GetNumberOfParameters(&count), kSuccess);
    ASSERT_GE(count, 2);
    YAaxHost::Text id;
    ASSERT_EQ(host.effect->GetParameterIDFromIndex(0, &id), kSuccess);
    EXPECT_EQ(id.value, kBypass);
    for (int32_t i = 1; i < count; ++i)
    {
        ASSERT_EQ(host.effect->GetParameterIDFromIndex(i, &id), kSuccess);
        EXPECT_EQ(id.value, std::to_string(i - 1)) << "decimal text of the index";
    }
    // An index equal to the count is the first one past the end.
    EXPECT_EQ(host.effect->GetParameterIDFromIndex(count, &id), kInvalidParameterId);
    int32_t steps = 0, type = -1;
    ASSERT_EQ(host.effect->GetParameterNumberOfSteps(kBypass, &steps), kSuccess);
    EXPECT_EQ(steps, 2);
    ASSERT_EQ(host.effect->GetParameterType(kBypass, &type), kSuccess);
    EXPECT_EQ(type, kParameterDiscrete);
    ASSERT_EQ(host.effect->GetParameterType("0", &type), kSuccess);
    EXPECT_EQ(type, kParameterContinuous);

    // The bypass name by length.
    const struct
    {
        // Each name is used down to its own length: 13, 8 and 6 characters, and then the four of
        // "MByp". That last one is the floor and comes back even for a length of 0, so a bypass
        // name can be longer than asked for.
        int32_t length;
        const char* name;
    } bypassNames[] = {{40, "Master Bypass"}, {13, "Master Bypass"}, {12, "Mast Byp"}, {8, "Mast Byp"}, {7, "MstByp"},
                       {6, "MstByp"},         {5, "MByp"},           {0, "MByp"}};
    for (const auto& c : bypassNames)
        EXPECT_EQ(host.Name(kBypass, c.length), c.name) << c.length;
    YAaxHost::Text name;
    ASSERT_EQ(host.effect->GetParameterName(kBypass, &name), kSuccess);
    EXPECT_EQ(name.value, "Master Bypass");

    // A multi-word name at every length: whole while it fits, then its words capitalised and
    // joined, cut to the longest common length that fits, then its initials cut.
    const struct
    {
        // The full name has 32 characters and the joined words 29, so 31 gives the joined form. At
        // 25 the words are cut to 8 letters, 8 + 2 + 8 + 6 = 24, because 9 would need 26. At 6 the
        // initials take over, with the arrow reduced to its first character, and 3 and 1 cut those
        // further.
        int32_t length;
        const char* name;
    } names[] = {{40, "Compressor -> Compression Bypass"}, {32, "Compressor -> Compression Bypass"},
                 {31, "Compressor->CompressionBypass"},    {25, "Compress->CompressBypass"},
                 {24, "Compress->CompressBypass"},         {22, "Compres->CompresBypass"},
                 {21, "Compre->CompreBypass"},             {16, "Comp->CompBypa"},
                 {12, "Com->ComByp"},                      {8, "Co->CoBy"},
                 {6, "C-CB"},                              {3, "C-C"},
                 {1, "C"}};
    // The product's "Compression Bypass" of the compressor group, the thirteenth control.
    for (const auto& c : names)
        EXPECT_EQ(host.Name("12", c.length), c.name) << c.length;
    ASSERT_EQ(host.effect->GetParameterName("12", &name), kSuccess);
    EXPECT_EQ(name.value, "Compressor -> Compression Bypass");
    ASSERT_EQ(host.effect->GetParameterName("0", &name), kSuccess);
    EXPECT_EQ(name.value, "Preamp -> Gain");
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const std::string index = std::to_string(i);
        // 1000 is meant to exceed every name, so this is the uncut text the shorter requests are
        // compared with.
        const std::string full = host.Name(index.c_str(), 1000);
        EXPECT_FALSE(full.empty()) << i;
        // Tries every length, including 0, because the steps between the shortening stages are
        // where a result could come out one character too long. The bypass is not among these ids,
        // as its names may exceed the length.
        for (int32_t length = 0; length <= 40; ++length)
        {
            const std::string shortened = host.Name(index.c_str(), length);
            EXPECT_LE(shortened.size(), static_cast<std::size_t>(length)) << i << " at " << length;
            if (full.size() <= static_cast<std::size_t>(length))
            {
                EXPECT_EQ(shortened, full) << i << " at " << length;
            }
        }
    }
    EXPECT_EQ(host.Name("99", 32), "") << "an index outside the list";
    EXPECT_EQ(host.Name("abc", 32), host.Name("0", 32)) << "no digits read as index 0";

    // Value texts: the parameter's own text, cut to the length; the bypass by value and length.
    const std::string text = host.ValueText("1", 0.25, -1);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, host.ValueText("1", 0.75, -1));
    // A length of -1 returned the whole text above; from 0 upwards the text is simply cut, with no
    // shortening of words.
    for (int32_t length = 0; length <= 12; ++length)
        EXPECT_EQ(host.ValueText("1", 0.25, length), text.substr(0, static_cast<std::size_t>(length)));
    // The bypass texts are chosen by length, not cut: below 8 characters "Bypassed" becomes "Byp",
    // and "Off" is returned whole even for a length of 2.
    EXPECT_EQ(host.ValueText(kBypass, 1.0, 8), "Bypassed");
    EXPECT_EQ(host.ValueText(kBypass, 1.0, 7), "Byp");
    EXPECT_EQ(host.ValueText(kBypass, 0.0, 20), "Off");
    EXPECT_EQ(host.ValueText(kBypass, 0.0, 2), "Off");
    EXPECT_EQ(host.ValueText("99", 0.5, 20), "");

    // The display of the published parameter objects: three decimals, cut, a trailing point dropped.
    EXPECT_EQ(host.effect->UpdateParameterNormalizedValue("0", 0.5, kUpdateSourceAutomation), kSuccess);
    YAaxHost::Text display;
    // No block has run since the update, so the display is read from the host-side parameter
    // object, not from the plug-in.
    ASSERT_EQ(host.effect->GetParameterValueString("0", &display, 20), kSuccess);
    EXPECT_EQ(display.value, "0.500");
    ASSERT_EQ(host.effect->GetParameterValueString("0", &display, 3), kSuccess);
    EXPECT_EQ(display.value, "0.5");
    // Two characters of "0.500" are "0.", and dropping the point leaves "0".
    ASSERT_EQ(host.effect->GetParameterValueString("0", &display, 2), kSuccess);
    EXPECT_EQ(display.value, "0") << "the cut text loses its trailing point";
    ASSERT_EQ(host.effect->GetParameterValueString("0", &display, 0), kSuccess);
    EXPECT_EQ(display.value, "");
    ASSERT_EQ(host.effect->GetParameterValueString(kBypass, &display, 20), kSuccess);
    EXPECT_EQ(display.value, "bypass");
}

TEST(YAaxLibraryTest, ValuesSetRelativeUpdatesAndTheBypass)
{
    YAaxTestHost host(BRV_AAX_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    int32_t count = 0;
    host.effect->GetNumberOfParameters(&count);
    ASSERT_GE(count, 2);
    EXPECT_EQ(host.Name("0", 32), "Level");
    // A single word has nothing to join, so it is cut straight to the length.
    EXPECT_EQ(host.Name("0", 3), "Lev");
    // A choice of three items is published with three steps, as a discrete parameter.
    int32_t steps = 0, type = -1;
    ASSERT_EQ(host.effect->GetParameterNumberOfSteps("1", &steps), kSuccess);
    EXPECT_EQ(steps, 3);
    ASSERT_EQ(host.effect->GetParameterType("1", &type), kSuccess);
    EXPECT_EQ(type, kParameterDiscrete);
    ASSERT_EQ(host.effect->GetParameterNumberOfSteps("0", &steps), kSuccess);
    EXPECT_EQ(steps, 0) << "a continuous parameter keeps the defaults";
    EXPECT_EQ(host.ValueText("1", 1.0, -1), "Hard");
    EXPECT_EQ(host.ValueText("1", 1.0, 2), "Ha");
    EXPECT_EQ(host.Name("1", 40), "Knee Shape Of The Curve");
    // The five words joined take exactly 19 characters, so none is cut. At 10 each keeps two
    // letters, and at 4 the initials "KSOTC" lose their last one.
    EXPECT_EQ(host.Name("1", 19), "KneeShapeOfTheCurve");
    EXPECT_EQ(host.Name("1", 10), "KnShOfThCu");
    EXPECT_EQ(host.Name("1", 4), "KSOT");
    // Runs the plug-in once before any value is set, so the changes below meet an instance that is
    // already processing.
    host.Process(64);

    EXPECT_EQ(host.effect->SetParameterNormalizedValue("0", 0.25), kSuccess);
    host.Process(64);
    EXPECT_DOUBLE_EQ(host.Value("0"), 0.25);
    EXPECT_EQ(host.effect->SetParameterNormalizedValue("0", 0.9), kSuccess);
    host.Process(64);
    // The sum is formed from the current value, so the block above has to bring 0.9 into effect
    // first; 0.9 + 0.3 = 1.2 then ends at 1.
    EXPECT_EQ(host.effect->SetParameterNormalizedRelative("0", 0.3), kSuccess);
    host.Process(64);
    EXPECT_DOUBLE_EQ(host.Value("0"), 1.0) << "0.9 + 0.3 clamped";
    // The value out of range is answered with success, and the update that follows replaces it
    // before a block runs, so 0.5 is what must arrive.
    EXPECT_EQ(host.effect->SetParameterNormalizedValue("0", 7.0), kSuccess);
    EXPECT_EQ(host.effect->UpdateParameterNormalizedValue("0", 0.5, kUpdateSourceAutomation), kSuccess);
    host.Process(64);
    EXPECT_DOUBLE_EQ(host.Value("0"), 0.5) << "the host's update reaches the plug-in";
    // Starts at a number no parameter can have, so a call that returned success without writing
    // would be noticed.
    double value = -1.0;
    EXPECT_EQ(host.effect->GetParameterDefault("0", &value), kSuccess);
    EXPECT_DOUBLE_EQ(value, 0.5) << "the current value stands for the default";
    EXPECT_EQ(host.effect->GetParameterDefault(kBypass, &value), kSuccess);
    EXPECT_EQ(value, 0.0);
    // An unknown id is an error for the host's update, while setting it returns success and does
    // nothing, so reading it back gives 0.
    EXPECT_EQ(host.effect->UpdateParameterNormalizedValue("77", 0.5, 0), kInvalidParameterId);
    EXPECT_EQ(host.effect->SetParameterNormalizedValue("77", 0.5), kSuccess);
    EXPECT_EQ(host.Value("77"), 0.0);
    // Accepted, but it does not switch the bypass on: the first packet below still carries 0.
    EXPECT_EQ(host.effect->SetParameterNormalizedRelative(kBypass, 0.7), kSuccess);

    // The bypass: the host's update drives the plug-in's switch and the packet of its port.
    host.controller.packets.clear();
    EXPECT_EQ(host.effect->GenerateCoefficients(), kSuccess);
    ASSERT_EQ(host.controller.packets.size(), 1u) << "the bypass port's first packet";
    // 4 is the index of the "port" field in the component description, whose size of 4 matches the
    // four bytes posted.
    EXPECT_EQ(host.controller.packets[0].first, 4u);
    EXPECT_EQ(host.controller.packets[0].second, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(host.effect->UpdateParameterNormalizedValue(kBypass, 1.0, kUpdateSourceAutomation), kSuccess);
    EXPECT_EQ(host.Value(kBypass), 1.0);
    // Cleared so that the count below covers only what the changed bypass posts.
    host.controller.packets.clear();
    host.effect->GenerateCoefficients();
    ASSERT_EQ(host.controller.packets.size(), 1u);
    // The value 1 as a 32-bit integer, lowest byte first.
    EXPECT_EQ(host.controller.packets[0].second, (std::vector<uint8_t>{1, 0, 0, 0}));
    host.effect->GenerateCoefficients();
    EXPECT_EQ(host.controller.packets.size(), 1u) << "an unchanged value posts nothing";
}

TEST(YAaxLibraryTest, GesturesBypassAndLatencyFromThePluginReachTheHost)
{
    YAaxTestHost host(BRV_AAX_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Process(64);
    // Whatever the set-up reported has reached the host once the timer ticked.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    {
        // The plug-in's timer thread can add calls and latencies at the same moment, so the
        // records are cleared under the controller's lock.
        std::lock_guard<std::recursive_mutex> guard(host.controller.lock);
        host.controller.calls.clear();
        host.controller.latencies.clear();
    }
    // Blocks run on while the plug-in's timer reports what the blocks changed.
    const auto await = [&](auto ready) {
        // The deadline ends the wait after two seconds if nothing is reported, and the assertion
        // after each await then fails instead of the test hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!ready() && std::chrono::steady_clock::now() < deadline)
        {
            // Rendering goes on during the wait, as the timer reports what blocks have changed.
            // The short sleep gives it time to run.
            host.Process(64);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };

    // Note 100 changes the latency; a velocity of 21 is reported as 42, twice as much.
    Note(host, 100, 21);
    await([&] { return !host.controller.Latencies().empty(); });
    ASSERT_FALSE(host.controller.Latencies().empty());
    EXPECT_EQ(host.controller.Latencies().back(), 42);

    // Note 101 starts a gesture on parameter 0 and sets it from the velocity, 127 giving 1.0. Two
    // calls are awaited because the touch has to come before the value.
    Note(host, 101, 127);
    await([&] { return host.controller.Calls().size() >= 2; });
    std::vector<YAaxHost::Controller::Call> calls = host.controller.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "touch");
    EXPECT_EQ(calls[0].id, "0");
    EXPECT_NE(calls[0].thread, std::this_thread::get_id()) << "reported by the timer, not inside the render call";
    EXPECT_EQ(calls[1].what, "set");
    EXPECT_EQ(calls[1].id, "0");
    EXPECT_DOUBLE_EQ(calls[1].value, 1.0);
    Note(host, 102, 1);
    // There is no wait here: the release must have been recorded by the time Note returns.
    ASSERT_EQ(host.controller.Calls().size(), 3u);
    EXPECT_EQ(host.controller.Calls()[2].what, "release");
    EXPECT_EQ(host.controller.Calls()[2].id, "0");

    // The host answers the bypass set at once; the answer is the plug-in's own change coming
    // back, so only the host's parameter object follows it.
    Note(host, 103, 1);
    ASSERT_EQ(host.controller.calls.size(), 4u);
    EXPECT_EQ(host.controller.calls[3].what, "set");
    EXPECT_EQ(host.controller.calls[3].id, kBypass);
    EXPECT_EQ(host.controller.calls[3].value, 1.0);
    EXPECT_EQ(host.Value(kBypass), 1.0);
    // The echo counter is back at 0: a later update of the host applies again.
    EXPECT_EQ(host.effect->UpdateParameterNormalizedValue("0", 0.125, kUpdateSourceAutomation), kSuccess);
    // A counter left above 0 would take the host's update for an echo, and 0.125 would never reach
    // the plug-in.
    host.Process(64);
    EXPECT_DOUBLE_EQ(host.Value("0"), 0.125);
}

TEST(YAaxLibraryTest, TransportOfTheHost)
{
    YAaxTestHost host(BRV_AAX_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    YAaxHost::HostTransport& t = host.controller.transport;
    // With no location from the host the plug-in sees defaults: tempo 120, position 0, 4/4, and -1
    // for the sample position and both loop ends.
    t.answersLocation = false;
    EXPECT_EQ(TransportSeen(host), (std::vector<double>{120, 0, 0, -1, 4, 4, -1, -1, 0, 1}));
    const int64_t q = ITransport::kTicksPerQuarter;
    const struct
    {
        int64_t ticks;
        int32_t numerator, denominator;
        // A bar holds numerator * 4 / denominator quarters, so 6/8 has 3 and position 7 lies in
        // the bar that starts at 6. The division rounds towards zero, which puts -1.5 in the bar
        // at 0 and -5.5 in the one at -4. A numerator of 0 makes the signature fall back to 4/4,
        // so position 9 gives 8.
        double position, barStart;
        int32_t seenNumerator, seenDenominator;
    } cases[] = {
        {2 * q, 3, 4, 2.0, 0.0, 3, 4},         {4 * q, 3, 4, 4.0, 3.0, 3, 4},
        {-3 * q / 2, 4, 4, -1.5, 0.0, 4, 4},   {-11 * q / 2, 4, 4, -5.5, -4.0, 4, 4},
        {9 * q, 0, 8, 9.0, 8.0, 4, 4},         {7 * q, 6, 8, 7.0, 6.0, 6, 8},
    };
    t.answersLocation = true;
    t.samples = 9600;
    t.tempo = 90.0;
    t.playing = true;
    for (const auto& c : cases)
    {
        t.ticks = c.ticks;
        t.numerator = c.numerator;
        t.denominator = c.denominator;
        // Loop start and end stay at -1 in all these cases, because looping is still off.
        const std::vector<double> seen = TransportSeen(host);
        EXPECT_EQ(seen, (std::vector<double>{90, c.position, c.barStart, 9600, static_cast<double>(c.seenNumerator),
                                             static_cast<double>(c.seenDenominator), -1, -1, 1, 1}))
            << c.ticks;
    }
    t.looping = true;
    t.loopStart = q;
    t.loopEnd = 4 * q;
    // The denominator is still 8 from the last case, which does not matter because only the loop
    // slots are read. One and four quarters of ticks come back as 1.0 and 4.0.
    t.ticks = 0;
    t.numerator = 4;
    const std::vector<double> looped = TransportSeen(host);
    EXPECT_EQ(looped[6], 1.0);
    EXPECT_EQ(looped[7], 4.0);
    // Checked on channel 1 because the transport values overwrite the start of channel 0.
    EXPECT_EQ(host.out[1][20], 0.01f) << "the audio passes through";
}

TEST(YAaxLibraryTest, MIDIInAndOut)
{
    YAaxTestHost host(BRV_AAX_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Process(64);
    // In buffer order, not time order: the core sorts by offset.
    host.midiIn.Add(0, 0x92, 60, 100);
    host.midiIn.Add(10, 0xB1, 7, 64);
    host.midiIn.Add(5, 0x90, 64, 20);
    host.Process(64);
    // A reference to the host's own list, so it must be used before that list is cleared further
    // down.
    const std::vector<MIDIPacket>& out = host.midiOut.posted;
    ASSERT_EQ(out.size(), 5u);
    const struct
    {
        // The test plug-in answers a note-on with the note one higher and a controller 7 carrying
        // the velocity, both on the note's channel: 0x92, 60, 100 gives 0x92, 61, 100 and 0xB2, 7,
        // 100. The controller message passes unchanged, so three messages in make 2 + 2 + 1 = 5
        // out, in order of time.
        uint32_t time;
        uint8_t bytes[4];
    } expected[] = {{0, {0x92, 61, 100, 0}}, {0, {0xB2, 7, 100, 0}}, {5, {0x90, 65, 20, 0}},
                    {5, {0xB0, 7, 20, 0}},    {10, {0xB1, 7, 64, 0}}};
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(out[i].timestamp, expected[i].time) << i;
        // The length is 4 although these messages have three bytes; the fourth byte is 0.
        EXPECT_EQ(out[i].length, 4u);
        EXPECT_EQ(std::vector<uint8_t>(out[i].data, out[i].data + 4),
                  std::vector<uint8_t>(expected[i].bytes, expected[i].bytes + 4))
            << i;
        EXPECT_EQ(out[i].immediate, 0);
    }
    host.midiOut.posted.clear();
    // Nothing is added to the input for this block, so a packet found afterwards could only be
    // left over from the one before.
    host.Process(64);
    EXPECT_TRUE(host.midiOut.posted.empty()) << "the queue was emptied by the call that posted it";
}

TEST(YAaxLibraryTest, ChunksRoundTripBetweenInstances)
{
    // Declared outside the block so that the bytes outlive the first instance, which is gone
    // before the second one loads them.
    std::vector<uint8_t> saved;
    {
        YAaxTestHost host(BRV_AAX_TEST_LIBRARY);
        ASSERT_NE(host.effect, nullptr);
        int32_t count = 0;
        ASSERT_EQ(host.effect->CountChunks(&count), kSuccess);
        EXPECT_EQ(count, 2);
        // Starts at a value that is no chunk id, so the 0 expected after a failed lookup must have
        // been written by the call.
        uint32_t id = 7;
        ASSERT_EQ(host.effect->ChunkIdAt(0, &id), kSuccess);
        EXPECT_EQ(id, kControls);
        ASSERT_EQ(host.effect->ChunkIdAt(1, &id), kSuccess);
        EXPECT_EQ(id, kState);
        EXPECT_EQ(host.effect->ChunkIdAt(2, &id), kInvalidChunkIndex);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(host.effect->ChunkIdAt(-1, &id), kInvalidChunkIndex);
        uint32_t size = 0;
        EXPECT_EQ(host.effect->GetChunkSize(FourChar("Nope"), &size), kInvalidChunkId);

        host.effect->SetParameterNormalizedValue("0", 0.75);
        // The value has to reach the plug-in through a block before saving, or the chunk would
        // hold the old setting.
        host.Process(64);
        saved = host.SaveChunk(kState);
        ASSERT_FALSE(saved.empty());
        // A read without a size query saves afresh: the same settings give the same bytes.
        std::vector<uint8_t> record(static_cast<std::size_t>(ChunkRecordBytes(static_cast<int32_t>(saved.size()))));
        // The record is a header followed by the data, so the buffer is sized by ChunkRecordBytes
        // and not by the data length alone.
        auto* chunk = reinterpret_cast<ChunkRecord*>(record.data());
        ASSERT_EQ(host.effect->ReadChunk(kState, chunk), kSuccess);
        EXPECT_EQ(std::vector<uint8_t>(chunk->data, chunk->data + chunk->size), saved);
    }
    YAaxTestHost other(BRV_AAX_TEST_LIBRARY);
    ASSERT_NE(other.effect, nullptr);
    other.Process(64);
    // Shows that a new instance does not start at 0.75, so the value found later can only come
    // from the chunk.
    EXPECT_EQ(other.Value("0"), 0.0);
    ASSERT_EQ(other.LoadChunk(kState, saved), kSuccess);
    other.Process(64);
    EXPECT_DOUBLE_EQ(other.Value("0"), 0.75);
    EXPECT_EQ(other.LoadChunk(kState, {1, 2, 3, 4, 5}), kIncorrectChunkSize) << "not a settings document";
    // Half of a genuine document begins correctly and breaks off, which checks that reading
    // finishes before anything is applied.
    std::vector<uint8_t> damaged(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(saved.size() / 2));
    EXPECT_EQ(other.LoadChunk(kState, damaged), kIncorrectChunkSize);
    EXPECT_DOUBLE_EQ(other.Value("0"), 0.75) << "nothing of a damaged chunk is applied";

    // The base's chunk of the host parameter objects' values.
    other.effect->UpdateParameterNormalizedValue("0", 0.375, kUpdateSourceAutomation);
    other.effect->UpdateParameterNormalizedValue(kBypass, 1.0, kUpdateSourceAutomation);
    // No block runs between the updates and this save, as the chunk is built from the parameter
    // objects on the host's side.
    const std::vector<uint8_t> controls = other.SaveChunk(kControls);
    YAaxTestHost third(BRV_AAX_TEST_LIBRARY);
    ASSERT_NE(third.effect, nullptr);
    third.Process(64);
    ASSERT_EQ(third.LoadChunk(kControls, controls), kSuccess);
    third.Process(64);
    EXPECT_DOUBLE_EQ(third.Value("0"), 0.375);
    EXPECT_EQ(third.Value(kBypass), 1.0);
    // Three bytes short, so the last value is incomplete and the chunk must be refused.
    std::vector<uint8_t> cut(controls.begin(), controls.end() - 3);
    EXPECT_EQ(third.LoadChunk(kControls, cut), kIncorrectChunkSize);
}

TEST(YAaxLibraryTest, AReadChunkCopiesNoMoreThanTheSizeTheHostWasTold)
{
    YAaxTestHost host(BRV_AAX_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    host.Process(64);
    uint32_t told = 0;
    ASSERT_EQ(host.effect->GetChunkSize(kState, &told), kSuccess);
    // The host's record is exactly as large as it was told (the sanitizer sees any overrun).
    auto record = std::make_unique<uint8_t[]>(static_cast<std::size_t>(ChunkRecordBytes(static_cast<int32_t>(told))));
    // The record keeps this size for the whole test, as the second read has to meet a buffer that
    // has become too small.
    auto* chunk = reinterpret_cast<ChunkRecord*>(record.get());
    ASSERT_EQ(host.effect->ReadChunk(kState, chunk), kSuccess);
    EXPECT_EQ(static_cast<uint32_t>(chunk->size), told);

    // The state grows (a value off its default is written) and the host reads again into the
    // same record without asking for the size: the fresh save does not fit and is refused.
    host.effect->SetParameterNormalizedValue("0", 0.123456789);
    // Without this block the plug-in would still hold the old value and the save would not have
    // grown.
    host.Process(64);
    EXPECT_EQ(host.effect->ReadChunk(kState, chunk), kIncorrectChunkSize);
    // A refused read sets the size to 0, so the host cannot take the bytes of the earlier read for
    // a new chunk.
    EXPECT_EQ(chunk->size, 0);

    uint32_t grown = 0;
    ASSERT_EQ(host.effect->GetChunkSize(kState, &grown), kSuccess);
    EXPECT_GT(grown, told) << "the state really grew";
    const std::vector<uint8_t> whole = host.SaveChunk(kState);
    // Asking for the size again is enough to recover: a record made for the new size takes the
    // whole state.
    EXPECT_EQ(whole.size(), grown);
}

TEST(YAaxLibraryTest, AnEditorReleasedAfterItsEffectTouchesNothing)
{
    YAaxTestHost host(BRV_AAX_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    // The description stores its procedures as plain pointers, so the host has to cast this one
    // back to its real type before calling it.
    auto createGUI = reinterpret_cast<CreateEffectGUIProc>(host.description->procs[kProcCreateEffectGUI]);
    ASSERT_NE(createGUI, nullptr);
    YAaxHost::ViewContainer container;

    // Never linked: released without touching any plug-in.
    IEffectGUI* unlinked = createGUI();
    ASSERT_NE(unlinked, nullptr);
    ViewSize size{};
    // An editor without an effect has no view to measure, so it answers kNullObject.
    EXPECT_EQ(unlinked->GetViewSize(&size), kNullObject);
    delete unlinked;

    // Linked, then the effect goes first: the editor's later calls and release reach no freed
    // plug-in (the sanitizer would see it).
    IEffectGUI* first = createGUI();
    // Two editors share one effect, so the effect's end has to be made known to the older one as
    // well as to the newer.
    IEffectGUI* second = createGUI();
    ASSERT_EQ(first->Initialize(host.effect), kSuccess);
    ASSERT_EQ(first->Initialize(host.effect), kSuccess) << "linked once";
    ASSERT_EQ(first->SetViewContainer(&container), kSuccess);
    ASSERT_EQ(second->Initialize(host.effect), kSuccess) << "a newer editor of the same instance";
    // Deleted while both editors are still linked to it, and the first one still has its
    // container.
    delete host.effect;
    host.effect = nullptr;
    // Taking the container away still succeeds without an effect, while GetViewSize answers as it
    // does for an editor that was never linked.
    EXPECT_EQ(first->SetViewContainer(nullptr), kSuccess);
    EXPECT_EQ(second->SetViewContainer(nullptr), kSuccess);
    EXPECT_EQ(first->GetViewSize(&size), kNullObject);
    delete first;
    delete second;

    // The usual order: the editor first, then the effect.
    YAaxTestHost again(BRV_AAX_LIBRARY);
    ASSERT_NE(again.effect, nullptr);
    IEffectGUI* editor = createGUI();
    // createGUI came from the first host's library, and that host is still in scope, so the
    // procedure can be used for this second instance.
    ASSERT_EQ(editor->Initialize(again.effect), kSuccess);
    EXPECT_EQ(editor->SetViewContainer(&container), kSuccess);
    EXPECT_EQ(editor->SetViewContainer(nullptr), kSuccess);
    delete editor;
    // Renders after the editor has gone, so an effect that still referred to it would be caught
    // here.
    again.Process(64);
    EXPECT_TRUE(container.calls.empty()) << "no editor window: no resize or touch reaches the container";
}

TEST(YAaxLibraryTest, HostNotifications)
{
    YAaxTestHost host(BRV_AAX_TEST_LIBRARY);
    ASSERT_NE(host.effect, nullptr);
    YAaxHost::Text name;
    name.Set("Drums");
    EXPECT_EQ(host.effect->OnHostNotification(kNotificationTrackName, &name, 0), kSuccess);
    // A track name notification without a name object is accepted and must not be read through.
    EXPECT_EQ(host.effect->OnHostNotification(kNotificationTrackName, nullptr, 0), kSuccess);
    EXPECT_EQ(host.effect->OnHostNotification(kNotificationOfflineOn, nullptr, 0), kSuccess);
    // A block runs in each mode, so the switch to offline and back takes place between render
    // calls. Only the answers are checked, not the audio.
    host.Process(64, 0.01f);
    EXPECT_EQ(host.effect->OnHostNotification(kNotificationOfflineOff, nullptr, 0), kSuccess);
    host.Process(64, 0.01f);
    // A notification the plug-in does not know is answered with success, not with an error.
    EXPECT_EQ(host.effect->OnHostNotification(FourChar("Xyzw"), nullptr, 0), kSuccess);
}
