/*
 * Loads the built plug-in libraries into a small test host and checks what a real host would see:
 * exports, buses, parameters, state, MIDI, latency and tail. Each test creates its own host
 * object, so nothing carries over except the state chunks a test passes on deliberately. Values
 * reach the plug-in either through the controller or as points in a block's change queue, and are
 * read back from the controller, the output buffers or the saved state. Audio tests start the
 * instance first, because blocks are processed only between start and stop. The product library
 * shows real behaviour, while a separate test library answers notes and transport data in ways
 * that can be read from its output.
 */
#include "tests/hosts/detail/YSilenceAfterLoudPassage.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

// The VST3 libraries driven as a host drives them: ModuleEntry, the factory and the interfaces.

using namespace YVst3;

namespace
{

// An id, not an index: the bypass is published at index 15, behind the parameters whose ids 0 to
// 14 equal their indexes.
constexpr ParamID kBypass = 32767;

// Asks the controller side, so after a block it shows whether a change that travelled through the
// processor has also arrived there.
double Value(YVst3TestHost& host, ParamID id)
{
    return host.controller->getParamNormalized(id);
}

} // namespace

TEST(YVst3LibraryTest, ExportsFactoryAndClass)
{
    // The raw library is opened apart from the host below, so that symbols can be looked up by
    // name. A null result here means the name is not exported.
    YPluginLibrary library(BRV_VST3_LIBRARY);
    ASSERT_TRUE(library.IsOpen()) << library.Error();
    EXPECT_EQ(library.Symbol<void*>("VSTPluginMain"), nullptr) << "only the VST3 entries are exported";
    EXPECT_EQ(library.Symbol<void*>("YVST3DispatchCreateInstance"), nullptr);
    EXPECT_EQ(library.Symbol<void*>("CreatePlugin"), nullptr);

    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    PFactoryInfo factory{};
    ASSERT_EQ(host.factory->getFactoryInfo(&factory), kResultOk);
    EXPECT_STREQ(factory.vendor, "Ostrevane");
    EXPECT_EQ(factory.flags, kFactoryUnicode);
    EXPECT_EQ(host.factory->countClasses(), 1);

    // A successful queryInterface hands over a reference, which is why factory2 is released once
    // its class info has been read.
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(host.factory->queryInterface(YVst3TestHost::Id(kIPluginFactory2Id), reinterpret_cast<void**>(&factory2)),
              kResultOk);
    PClassInfo2 info{};
    ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
    // The class id is 16 raw bytes with no terminator. The explicit length keeps the string from
    // reading past the array.
    EXPECT_EQ(std::string(info.cid, 16), "VelkutorBvcaBvca");
    EXPECT_EQ(info.cardinality, kManyInstances);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Brenvatica");
    EXPECT_STREQ(info.subCategories, "Fx|Dynamics");
    EXPECT_STREQ(info.version, "3.0");
    EXPECT_STREQ(info.sdkVersion, "VST 3.7.14") << "the interface version of our declarations";
    EXPECT_NE(factory2->getClassInfo2(1, &info), kResultOk);
    factory2->release();

    // Each call to the entry point gives the caller a reference even though the object is the
    // same, so this second one needs its own release.
    auto getFactory = host.library.Symbol<IPluginFactory* (*)()>("GetPluginFactory");
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, host.factory) << "one factory per process";
    again->release();
    void* object = nullptr;
    // The unknown name has exactly 16 characters, the length of a class id, so the refusal comes
    // from the lookup and not from a short buffer.
    EXPECT_NE(host.factory->createInstance("NoSuchClassId!!!", YVst3TestHost::Id(kIComponentId), &object), kResultOk);
    EXPECT_EQ(object, nullptr);
}

TEST(YVst3LibraryTest, InterfacesAreFoundExceptTheConnectionPoint)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    // Starts as a non-null pointer so that the null check below proves the failing call cleared
    // it. A caller that ignores the result code must not be left with a stale pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(host.component->queryInterface(YVst3TestHost::Id(kIConnectionPointId), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(host.controller->queryInterface(YVst3TestHost::Id(kIConnectionPointId), &object), kNoInterface);
    // All ten ids are asked of the processor pointer, so component, controller and the smaller
    // interfaces must be reachable from one another. Each hit carries a reference and is released
    // at once.
    for (const Uid* id : {&kIComponentId, &kIAudioProcessorId, &kIEditControllerId, &kIEditController2Id,
                          &kIUnitInfoId, &kIMidiMappingId, &kIInfoListenerId, &kIPluginBaseId, &kFUnknownId,
                          &kIProcessContextRequirementsId})
    {
        FUnknown* found = nullptr;
        ASSERT_EQ(host.processor->queryInterface(YVst3TestHost::Id(*id), reinterpret_cast<void**>(&found)), kResultOk);
        ASSERT_NE(found, nullptr);
        found->release();
    }
    TUID classId = {};
    // With component and controller in one object there is no separate controller class to name,
    // and a host then queries the component for the controller instead.
    EXPECT_EQ(host.component->getControllerClassId(classId), kNotImplemented) << "its own controller";
    EXPECT_EQ(host.component->setIoMode(0), kNotImplemented);
}

TEST(YVst3LibraryTest, BusesAndArrangements)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    EXPECT_EQ(host.component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(host.component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(host.component->getBusCount(kEvent, kInput), 1) << "the modular plug-in takes MIDI";
    EXPECT_EQ(host.component->getBusCount(kEvent, kOutput), 0);
    // A media type that is neither audio nor event gives a count of 0 instead of an error, since
    // this call returns a number and not a result code.
    EXPECT_EQ(host.component->getBusCount(7, kInput), 0);
    BusInfo info{};
    ASSERT_EQ(host.component->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(std::u16string(info.name), u"In");
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.flags, kDefaultActive);
    ASSERT_EQ(host.component->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(std::u16string(info.name), u"Out");
    ASSERT_EQ(host.component->getBusInfo(kEvent, kInput, 0, info), kResultOk);
    EXPECT_EQ(std::u16string(info.name), u"Midi In");
    EXPECT_EQ(info.channelCount, 16);
    EXPECT_EQ(host.component->getBusInfo(kAudio, kInput, 1, info), kResultFalse);
    EXPECT_EQ(host.component->getBusInfo(9, kInput, 0, info), kResultFalse);
    EXPECT_EQ(host.component->activateBus(kAudio, kInput, 0, 1), kResultOk);
    EXPECT_EQ(host.component->activateBus(kAudio, kInput, 3, 1), kResultFalse);

    // An arrangement is a mask with one bit per speaker: 0x1FF has nine bits set and so nine
    // channels, 0x80000 has one bit and so one channel. The three refused requests come first,
    // then mono is accepted to show that refusals leave the plug-in able to take a valid one.
    SpeakerArrangement stereo = kStereo, none = 0, nine = 0x1FF, mono = 0x80000;
    EXPECT_EQ(host.processor->setBusArrangements(&stereo, 1, &none, 1), kResultFalse) << "an output without speakers";
    EXPECT_EQ(host.processor->setBusArrangements(&nine, 1, &stereo, 1), kResultFalse) << "more than a bus holds";
    EXPECT_EQ(host.processor->setBusArrangements(&none, 1, &stereo, 1), kResultFalse) << "an empty input";
    EXPECT_EQ(host.processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    SpeakerArrangement found = 0;
    ASSERT_EQ(host.processor->getBusArrangement(kOutput, 0, found), kResultOk);
    EXPECT_EQ(found, mono);
    EXPECT_EQ(host.processor->getBusArrangement(kInput, 1, found), kResultFalse);
    // The bus info follows the accepted arrangement: the input reported 2 channels above and
    // reports 1 now. Stereo is put back afterwards for the checks that remain.
    ASSERT_EQ(host.component->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(host.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);

    EXPECT_EQ(host.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(host.processor->canProcessSampleSize(1), kResultFalse);
    // The second field is the sample size, and 1 is the size canProcessSampleSize has just
    // refused. The set-up must refuse it too, or the host would go on to pass buffers of the wrong
    // type.
    ProcessSetup doubles{kRealtime, 1, 512, 48000.0};
    EXPECT_EQ(host.processor->setupProcessing(doubles), kResultFalse);
    // Nothing has been set up successfully at this point, so the latency is still 0. Once the
    // product has been started at 48 kHz it is above 0, as the test on switching processing off
    // and on requires.
    EXPECT_EQ(host.processor->getLatencySamples(), 0u);
}

TEST(YVst3LibraryTest, PublishedParametersAndTheirIds)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    EXPECT_EQ(host.component->initialize(&host.application), kResultOk) << "a third initialise changes nothing";
    // The sum is 146: indexes 0 to 14 are the host-visible parameters, 15 is the bypass and 16 to
    // 145 are the controllers. Index 146, used at the end of this list of checks, is therefore the
    // first one out of range. A repeated initialise that appended parameters again would show up
    // here.
    ASSERT_EQ(host.controller->getParameterCount(), 15 + 1 + 130) << "host-visible, bypass, one channel of controllers";
    for (int32_t i = 0; i < 15; ++i)
    {
        ParameterInfo info{};
        ASSERT_EQ(host.controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(info.flags, kCanAutomate);
        EXPECT_EQ(info.unitId, 0);
    }
    ParameterInfo squash{};
    ASSERT_EQ(host.controller->getParameterInfo(8, squash), kResultOk);
    EXPECT_EQ(std::u16string(squash.title), u"Compressor -> Squash");
    ParameterInfo bypass{};
    ASSERT_EQ(host.controller->getParameterInfo(15, bypass), kResultOk);
    EXPECT_EQ(bypass.id, kBypass);
    // Bit 0 is kCanAutomate and bit 16 is the VST3 flag that marks the bypass, which lets a host
    // tie its own bypass button to this parameter. A step count of 1 makes it a two-state switch.
    EXPECT_EQ(bypass.flags, 0x10001);
    EXPECT_EQ(bypass.stepCount, 1);
    EXPECT_EQ(std::u16string(bypass.title), u"Bypass");
    EXPECT_EQ(host.Title(10007), u"MIDI CC 7");
    EXPECT_EQ(host.Title(10129), u"MIDI CC 129");
    EXPECT_EQ(host.Title(10130), u"?") << "one channel only for a plug-in with audio inputs";
    ParameterInfo beyond{};
    EXPECT_EQ(host.controller->getParameterInfo(146, beyond), kResultFalse);

    ParamID id = 0;
    auto* mapping = host.Query<IMidiMapping>(kIMidiMappingId);
    // Channel 3 is mapped to 10007, the same id that channel 0 would get, because only one channel
    // of controllers is published.
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 3, 7, id), kResultOk);
    EXPECT_EQ(id, 10007u);
    mapping->release();
}

TEST(YVst3LibraryTest, TheMIDIMappingAnswersForThePublishedControllersOnly)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    auto* mapping = host.Query<IMidiMapping>(kIMidiMappingId);
    ASSERT_NE(mapping, nullptr);
    // The controllers 0-127, after touch 128 and pitch bend 129, on any channel of an effect's one
    // channel of controllers; program change (130), poly pressure (131), quarter frame (132) and
    // anything beyond have none.
    struct Row
    {
        // Both fields have the 16-bit type of the interface, so the rows can reach its limits,
        // -32768 and 32767, without conversion.
        int16_t channel;
        int16_t number;
        bool assigned;
    };
    // The accepted rows sit on the edges of the range: 0, 127, 128 and 129 become ids 10000,
    // 10127, 10128 and 10129. The first refused number is 130, and negative numbers must be
    // refused before they are added to the base id.
    const Row rows[] = {{0, 0, true},     {0, 127, true},    {15, 128, true},  {3, 129, true},
                        {0, 130, false},  {0, 131, false},   {0, 132, false},  {0, 200, false},
                        {0, 32767, false}, {0, -1, false},   {0, -32768, false}};
    for (const Row& row : rows)
    {
        // The start value lies outside the ids 10000 to 10129, so a call that reports success
        // without writing the id fails the comparison below.
        ParamID id = 12345;
        const tresult result = mapping->getMidiControllerAssignment(0, row.channel, row.number, id);
        EXPECT_EQ(result, row.assigned ? kResultOk : kResultFalse) << row.number;
        if (row.assigned)
        {
            EXPECT_EQ(id, 10000u + static_cast<ParamID>(row.number)) << row.number;
            ParameterInfo info{};
            bool published = false;
            // Searches the whole published list, because an assignment to an id the host has never
            // been shown could not be automated or displayed.
            for (int32_t i = 0; i < host.controller->getParameterCount(); ++i)
                if (host.controller->getParameterInfo(i, info) == kResultOk && info.id == id)
                    published = true;
            EXPECT_TRUE(published) << "the assigned parameter is published: " << row.number;
        }
    }
    mapping->release();
}

TEST(YVst3LibraryTest, TextsAndNormalisedValues)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start();
    // Texts are requested for two different values without setting either, so they have to be
    // formed from the argument and not from the parameter's current value.
    const std::u16string quarter = host.ValueText(1, 0.25);
    EXPECT_FALSE(quarter.empty());
    EXPECT_NE(quarter, host.ValueText(1, 0.75));
    ParamValue parsed = -1.0;
    // A mutable copy is needed because the interface takes the text through a non-const pointer
    // and quarter is const.
    std::u16string text = quarter;
    ASSERT_EQ(host.controller->getParamValueByString(1, text.data(), parsed), kResultOk);
    // The tolerance leaves room for digits the text does not show. The exact comparisons further
    // down are on values that never pass through a text.
    EXPECT_NEAR(parsed, 0.25, 1e-3) << "a value's text reads back as the value";
    EXPECT_EQ(host.ValueText(kBypass, 1.0), u"On") << "the given value's text, not the bypass state";
    EXPECT_EQ(host.ValueText(kBypass, 0.0), u"Off");
    EXPECT_EQ(host.ValueText(10007, 0.5), u"0.5000");
    // A tiny value is rounded to four decimals and must not switch to exponent notation.
    EXPECT_EQ(host.ValueText(10007, 1e-9), u"0.0000");
    std::u16string on = u"On", off = u"Off";
    EXPECT_EQ(host.controller->getParamValueByString(kBypass, on.data(), parsed), kResultOk);
    EXPECT_EQ(parsed, 1.0);
    EXPECT_EQ(host.controller->getParamValueByString(kBypass, off.data(), parsed), kResultOk);
    EXPECT_EQ(parsed, 0.0);
    EXPECT_EQ(host.controller->normalizedParamToPlain(1, 0.3), 0.3);
    // The controller still reads 0 although its texts for 0.5 and 1e-9 were requested above:
    // formatting a value must not store it.
    EXPECT_EQ(Value(host, 10007), 0.0);

    // A value set on the controller side is the plug-in's: it holds also after a block that does
    // not carry the change, and a newer value in a block's queue wins.
    EXPECT_EQ(host.controller->setParamNormalized(1, 0.75), kResultOk);
    EXPECT_EQ(Value(host, 1), 0.75);
    host.Process(64);
    EXPECT_DOUBLE_EQ(Value(host, 1), 0.75) << "the block carried no change: the controller's value stays";
    YVst3Host::Changes changes;
    // One block carries points for two parameters. The 0.25 replaces the 0.75 set on the
    // controller, and the bypass point of 0.5 at sample 10 stays off because only a value above
    // one half switches it on.
    changes.Add(1, {{0, 0.25}});
    changes.Add(kBypass, {{10, 0.5}});
    host.Process(64, 0.0f, &changes);
    EXPECT_DOUBLE_EQ(Value(host, 1), 0.25);
    EXPECT_EQ(Value(host, kBypass), 0.0) << "a bypass point of exactly 0.5 is off";
    YVst3Host::Changes bypassOn;
    bypassOn.Add(kBypass, {{0, 1.0}});
    host.Process(64, 0.0f, &bypassOn);
    EXPECT_EQ(Value(host, kBypass), 1.0);
    // The bypass is on at this moment, yet the text for 0.0 is still Off.
    EXPECT_EQ(host.ValueText(kBypass, 0.0), u"Off");
}

TEST(YVst3LibraryTest, TheBypassSetOnTheControllerHoldsInTheControllerAndTheProcessor)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start();
    host.Process(512, 0.25f);
    // The sequence covers both directions of the switch and ends on, which the pass-through check
    // after the loop depends on.
    for (const double on : {1.0, 0.0, 1.0})
    {
        SCOPED_TRACE(on);
        EXPECT_EQ(host.controller->setParamNormalized(kBypass, on), kResultOk);
        EXPECT_EQ(Value(host, kBypass), on);
        // Blocks that carry no change keep what the controller was given.
        host.Process(512, 0.25f);
        // A second block follows because a value the processor reports back late would overwrite
        // the controller's only after the first.
        host.Process(512, 0.25f);
        EXPECT_EQ(Value(host, kBypass), on);
        EXPECT_EQ(host.ValueText(kBypass, Value(host, kBypass)), on > 0.5 ? u"On" : u"Off");
    }
    // Bypassed, a constant input comes out as it went in once the fade and the latency are past.
    for (int32_t b = 0; b < 40; ++b)
        host.Process(512, 0.25f);
    // The 40 blocks give 20480 samples for the fade and the latency to pass. With a constant input
    // the delayed signal equals the undelayed one, so no alignment is needed, and 0.25 is exact in
    // a float, so equality can be strict.
    for (const float x : host.out[0])
        ASSERT_EQ(x, 0.25f);
}

TEST(YVst3LibraryTest, ATerminatedInstanceInitialisedAgainOffersWhatAFreshOneDoes)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    // Collects id and title in published order, so comparing two lists detects a missing,
    // duplicated, renamed or reordered parameter.
    const auto published = [&host] {
        std::vector<std::pair<ParamID, std::u16string>> list;
        for (int32_t i = 0; i < host.controller->getParameterCount(); ++i)
        {
            ParameterInfo info{};
            EXPECT_EQ(host.controller->getParameterInfo(i, info), kResultOk);
            list.emplace_back(info.id, std::u16string(info.title));
        }
        return list;
    };
    const auto state = [&host] {
        YVst3Host::Stream stream;
        EXPECT_EQ(host.component->getState(&stream), kResultOk);
        return stream.data;
    };
    const auto before = published();
    // Checked before the rounds start, because two empty lists would also compare equal. The 146
    // is 15 + 1 + 130, as in the test of the published parameters.
    ASSERT_EQ(before.size(), 146u);
    const std::vector<uint8_t> chunk = state();
    // This interface is obtained before the first terminate and used after every new initialise.
    // The pointer has to stay valid across both, since a host may hold on to it.
    auto* units = host.Query<IUnitInfo>(kIUnitInfoId);
    ASSERT_NE(units, nullptr);
    // The first round restarts an instance that has never run, the second one that has processed
    // blocks and had a parameter changed.
    for (int32_t round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // The component and the controller are terminated and initialised again, as validators
        // and hosts do between their checks.
        EXPECT_EQ(host.component->terminate(), kResultOk);
        EXPECT_EQ(host.controller->terminate(), kResultOk);
        EXPECT_EQ(host.component->initialize(&host.application), kResultOk);
        EXPECT_EQ(host.controller->initialize(&host.application), kResultOk);
        EXPECT_EQ(published(), before);
        EXPECT_EQ(units->getUnitCount(), 1);
        // In the second round parameter 8 has been moved to 0.75 and then to 0.3, and the saved
        // bytes must still match those of the fresh instance.
        EXPECT_EQ(state(), chunk);
        host.Start();
        YVst3Host::Changes changes;
        changes.Add(8, {{0, 0.75}});
        host.Process(64, 0.1f, &changes);
        EXPECT_DOUBLE_EQ(Value(host, 8), 0.75) << "the parameters are live";
        // Each Start is paired with a Stop, so the instance is inactive when the next round
        // terminates it.
        host.instance->Stop();
        YVst3Host::Changes back;
        back.Add(8, {{0, 0.3}});
        host.Start();
        host.Process(64, 0.1f, &back);
        host.instance->Stop();
    }
    units->release();
}

TEST(YVst3LibraryTest, AProcessCallWithoutSamplesAppliesItsParameterChanges)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start();
    host.Process(64);
    YVst3Host::Changes flush;
    flush.Add(2, {{0, 0.5}});
    flush.Add(kBypass, {{0, 1.0}});
    // The same value goes to the controller and into the queue, the way a host reports an edit to
    // both sides. The bypass goes only through the queue, so its reading shows that the call
    // without samples really delivered its points.
    host.controller->setParamNormalized(2, 0.5);
    host.Process(0, 0.0f, &flush);
    EXPECT_DOUBLE_EQ(Value(host, 2), 0.5);
    EXPECT_EQ(Value(host, kBypass), 1.0);
    // The buffer still holds the marker -9, a level the plug-in would not produce from silence, so
    // the call cannot have touched it.
    EXPECT_EQ(host.out[0][0], -9.0f) << "no audio is written";
}

TEST(YVst3LibraryTest, StateSavesAndRestoresThroughBothFormats)
{
    // The product's bypass is stored with its settings; so is the test library's "Level" (id 0).
    const auto save = [](const char* library, std::vector<std::pair<ParamID, double>> points) {
        // The instance lives only inside the lambda, so the returned bytes are all that links a
        // saved state to the host that loads it later.
        YVst3TestHost host(library);
        EXPECT_NE(host.component, nullptr);
        host.Start();
        YVst3Host::Changes changes;
        for (const auto& point : points)
            changes.Add(point.first, {{0, point.second}});
        host.Process(64, 0.0f, &changes);
        YVst3Host::Stream stream;
        EXPECT_EQ(host.component->getState(&stream), kResultOk);
        EXPECT_EQ(stream.writes, 1) << "the whole chunk in one write";
        return stream.data;
    };
    const std::vector<uint8_t> product = save(BRV_VST3_LIBRARY, {{kBypass, 1.0}});
    const std::vector<uint8_t> test = save(BRV_VST3_TEST_LIBRARY, {{0, 0.75}});
    ASSERT_FALSE(product.empty());
    ASSERT_FALSE(test.empty());

    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start();
    // Establishes that a new instance starts with the bypass off, so the 1.0 read after loading
    // can only come from the chunk.
    EXPECT_EQ(Value(host, kBypass), 0.0);
    YVst3Host::Stream stream;
    stream.data = product;
    stream.piece = 7; // delivered in pieces smaller than the reads
    ASSERT_EQ(host.controller->setState(&stream), kResultOk);
    EXPECT_EQ(Value(host, kBypass), 1.0);
    YVst3Host::Stream broken;
    // Keeps the first half of a valid chunk, so the beginning looks right and the data ends early.
    // Loading has to report an error.
    broken.data.assign(product.begin(), product.begin() + static_cast<std::ptrdiff_t>(product.size() / 2));
    EXPECT_EQ(host.component->setState(&broken), kInternalError);
    EXPECT_EQ(Value(host, kBypass), 1.0) << "nothing of a damaged chunk is applied";

    // The VST2 library's chunk is the same document, both ways.
    YVst2TestHost vst2(BRV_VST2_TEST_LIBRARY);
    ASSERT_NE(vst2.effect, nullptr);
    vst2.Start();
    // A copy, because the VST2 dispatcher takes the chunk through a non-const pointer.
    std::vector<uint8_t> chunk = test;
    EXPECT_EQ(vst2.Dispatch(YVst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()), 1);
    EXPECT_FLOAT_EQ(vst2.effect->getParameter(vst2.effect, 0), 0.75f);
    // A value other than the one just loaded, so the trip back proves that a new chunk was
    // written. 0.375 is exact in a float, which lets the VST3 side compare it as a double.
    vst2.effect->setParameter(vst2.effect, 0, 0.375f);
    void* data = nullptr;
    // The call returns the size and points data at memory the plug-in owns, so the bytes are
    // copied below while the VST2 instance is still alive.
    const intptr_t size = vst2.Dispatch(YVst2::effGetChunk, 0, 0, &data);
    YVst3TestHost back(BRV_VST3_TEST_LIBRARY);
    ASSERT_NE(back.component, nullptr);
    YVst3Host::Stream fromVst2;
    fromVst2.data.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    ASSERT_EQ(back.component->setState(&fromVst2), kResultOk);
    EXPECT_DOUBLE_EQ(Value(back, 0), 0.375);
}

TEST(YVst3LibraryTest, UnitsProgramsAndChannelContext)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    auto* units = host.Query<IUnitInfo>(kIUnitInfoId);
    EXPECT_EQ(units->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, 0);
    EXPECT_EQ(unit.parentUnitId, -1);
    EXPECT_EQ(std::u16string(unit.name), u"Root");
    // This list id links the unit to its programs: getProgramName accepts 32766 and refuses 1. The
    // list index in getProgramListInfo is a separate number that starts at 0.
    EXPECT_EQ(unit.programListId, 32766);
    EXPECT_EQ(units->getUnitInfo(1, unit), kResultFalse);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(std::u16string(list.name), u"Presets");
    EXPECT_EQ(list.programCount, 128);
    EXPECT_EQ(units->getProgramListInfo(1, list), kResultFalse);
    String128 name = {};
    ASSERT_EQ(units->getProgramName(32766, 5, name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"5");
    EXPECT_EQ(units->getProgramName(1, 5, name), kResultFalse);
    EXPECT_EQ(units->hasProgramPitchNames(32766, 0), kResultFalse);
    units->release();
    auto* second = host.Query<IEditController2>(kIEditController2Id);
    EXPECT_EQ(second->setKnobMode(2), kResultOk);
    EXPECT_EQ(second->openHelp(0), kResultFalse);
    second->release();
    auto* listener = host.Query<IInfoListener>(kIInfoListenerId);
    EXPECT_EQ(listener->setChannelContextInfos(nullptr), kResultFalse);
    listener->release();
    EXPECT_EQ(host.controller->createView("help"), nullptr) << "only the editor has a view";
}

// ---- the test library: a plug-in that shows what it receives and talks back ------------------

TEST(YVst3LibraryTest, TransportFromTheProcessContext)
{
    YVst3TestHost host(BRV_VST3_TEST_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start();
    // The test plug-in writes the transport it sees into its audio output, one field per sample.
    // The first ten samples are read back in the order tempo, musical position, bar position,
    // sample position, numerator, denominator, cycle start, cycle end and playing, followed by one
    // that is 1 in each case here.
    const auto transport = [&](ProcessContext* context) {
        host.Process(64, 0.01f, nullptr, nullptr, context); // sound, so the plug-in is awake
        std::vector<double> values;
        for (int32_t i = 0; i < 10; ++i)
            values.push_back(host.out[0][static_cast<std::size_t>(i)]);
        return values;
    };
    // Without a context the unknown fields are -1 and the time signature falls back to 4/4.
    EXPECT_EQ(transport(nullptr), (std::vector<double>{-1, -1, -1, -1, 4, 4, -1, -1, 0, 1}));
    ProcessContext context{};
    context.state = kPlaying | kTempoValid | kProjectTimeMusicValid | kBarPositionValid | kTimeSigValid | kCycleActive;
    context.sampleRate = 48000.0;
    context.projectTimeSamples = 9600;
    context.tempo = 90.0;
    context.projectTimeMusic = 6.5;
    context.barPositionMusic = 2.3;
    context.timeSigNumerator = 6;
    context.timeSigDenominator = 8;
    context.cycleStartMusic = 4.0;
    context.cycleEndMusic = 8.0;
    // The bar position of 2.3 comes out as 2.5, which fits rounding to the nearest beat of the
    // signature: in 6/8 a beat is 0.5 quarter notes, 2.3 / 0.5 = 4.6 rounds to 5, and 5 x 0.5 =
    // 2.5.
    EXPECT_EQ(transport(&context), (std::vector<double>{90, 6.5, 2.5, 9600, 6, 8, 4, 8, 1, 1}));
    // The state bits decide which fields count, so the 6/8 still stored in the context is ignored
    // and 4/4 is used, where 2.3 rounds to 2.0. A valid flag is not enough either: the tempo of
    // 1.0 and the cycle from 4.0 to 4.0, which has no length, both come out as -1. The sample
    // position needs no flag.
    context.state = kBarPositionValid | kTempoValid | kCycleActive;
    context.tempo = 1.0;
    context.cycleEndMusic = 4.0;
    EXPECT_EQ(transport(&context), (std::vector<double>{-1, -1, 2.0, 9600, 4, 4, -1, -1, 0, 1}));

    // The host is asked for each field read above, and for no other.
    auto* requirements = host.Query<IProcessContextRequirements>(kIProcessContextRequirementsId);
    ASSERT_NE(requirements, nullptr);
    EXPECT_EQ(requirements->getProcessContextRequirements(),
              kNeedTempo | kNeedProjectTimeMusic | kNeedBarPositionMusic | kNeedTimeSignature | kNeedCycleMusic |
                  kNeedTransportState);
    requirements->release();
}

TEST(YVst3LibraryTest, MIDIInAndOut)
{
    YVst3TestHost host(BRV_VST3_TEST_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start();
    YVst3Host::Events events;
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.sampleOffset = 8;
    // Velocity is normalised in VST3, so 100/127 is written to give exactly the MIDI velocity 100
    // after conversion.
    on.noteOn = NoteOnEvent{2, 60, 0.0f, 100.0f / 127.0f, 0, -1};
    events.events.push_back(on);
    Event silent = on; // velocity 0: a note off
    silent.sampleOffset = 12;
    silent.noteOn.velocity = 0.0f;
    events.events.push_back(silent);
    Event chord{};
    chord.type = 6; // not a MIDI kind: ignored
    events.events.push_back(chord);
    YVst3Host::Changes changes;
    // Ids are laid out with 130 controllers per channel, so this one is 10000 + 260 + 7 = 10267.
    // The test library publishes more than one channel, unlike the product.
    changes.Add(10000 + 130 * 2 + 7, {{20, 0.5}}); // controller 7 on channel 2, 63.5 rounds to even
    host.Process(64, 0.0f, &changes, &events);

    const std::vector<Event>& out = host.outputEvents.events;
    // Three events are expected from four inputs. The note-on yields a note a semitone higher and
    // a controller 7 with its velocity of 100, the parameter point yields the controller at sample
    // 20, and the note-off and the unknown kind yield nothing.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, Event::kNoteOnEvent);
    EXPECT_EQ(out[0].sampleOffset, 8);
    EXPECT_EQ(out[0].noteOn.channel, 2);
    EXPECT_EQ(out[0].noteOn.pitch, 61);
    EXPECT_FLOAT_EQ(out[0].noteOn.velocity, 100.0f / 127.0f);
    EXPECT_EQ(out[0].noteOn.noteId, -1);
    EXPECT_EQ(out[1].type, Event::kLegacyMIDICCOutEvent);
    EXPECT_EQ(out[1].midiCCOut.controlNumber, 7);
    EXPECT_EQ(out[1].midiCCOut.channel, 2);
    EXPECT_EQ(out[1].midiCCOut.value, 100);
    EXPECT_EQ(out[2].type, Event::kLegacyMIDICCOutEvent) << "the controller parameter's point as a controller";
    EXPECT_EQ(out[2].sampleOffset, 20);
    EXPECT_EQ(out[2].midiCCOut.controlNumber, 7);
    EXPECT_EQ(out[2].midiCCOut.channel, 2);
    EXPECT_EQ(out[2].midiCCOut.value, 64);

    // Messages without an event kind of their own (a program change) go out as data events.
    host.outputEvents.events.clear();
    YVst3Host::Events program;
    // Pitch 104 makes the test plug-in send a program change whose number is the velocity, here 9.
    // The channel is 1, so the status byte is 0xC0 + 1 = 0xC1.
    Event note = on;
    note.noteOn.pitch = 104;
    note.noteOn.velocity = 9.0f / 127.0f;
    note.noteOn.channel = 1;
    program.events.push_back(note);
    host.Process(64, 0.0f, nullptr, &program);
    ASSERT_EQ(host.outputEvents.events.size(), 3u);
    EXPECT_EQ(host.outputEvents.events[0].type, Event::kDataEvent);
    EXPECT_EQ(host.outputEvents.events[0].data.size, 4u);
    // Only the events were cleared, not these bytes, so a size of 1 also shows that the first
    // block sent no data event.
    ASSERT_EQ(host.outputEvents.dataBytes.size(), 1u);
    EXPECT_EQ(host.outputEvents.dataBytes[0], (std::vector<uint8_t>{0xC1, 9, 0, 0}));
}

TEST(YVst3LibraryTest, LatencyGesturesAndBypassReachTheComponentHandler)
{
    // The handler outlives the instance, which lets it go when it is terminated.
    YVst3Host::Handler handler;
    YVst3TestHost host(BRV_VST3_TEST_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    ASSERT_EQ(host.controller->setComponentHandler(&handler), kResultOk);
    host.Start();
    host.Process(64);
    // Whatever the set-up reported has reached the handler once the timer ticked.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    handler.Clear();
    // Notes act as remote control for the test plug-in: the pitch selects an action, and for pitch
    // 100 the velocity carries the amount.
    const auto note = [&](int16_t pitch, float velocity) {
        YVst3Host::Events events;
        Event on{};
        on.type = Event::kNoteOnEvent;
        on.noteOn = NoteOnEvent{0, pitch, 0.0f, velocity, 0, -1};
        events.events.push_back(on);
        host.Process(64, 0.0f, nullptr, &events);
    };
    // Blocks run on while the plug-in's timer reports what the blocks changed.
    const auto await = [&](std::size_t count) {
        // The deadline turns a report that never arrives into a failed count below instead of a
        // test that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (handler.Calls().size() < count && std::chrono::steady_clock::now() < deadline)
        {
            host.Process(64);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return handler.Calls();
    };
    // Velocity 21 leads to the 42 samples read back below. The host must be told through a restart
    // call, whose flags the handler keeps in the id field.
    note(100, 21.0f / 127.0f);
    std::vector<YVst3Host::Handler::Call> calls = await(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "restart");
    EXPECT_EQ(calls[0].id, static_cast<ParamID>(kLatencyChanged));
    EXPECT_EQ(host.processor->getLatencySamples(), 42u);
    // The interface's timer may confirm the latency once more; the gestures come after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    handler.Clear();

    note(101, 1.0f);
    calls = await(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "begin");
    EXPECT_EQ(calls[0].id, 0u);
    EXPECT_EQ(calls[1].what, "perform");
    EXPECT_DOUBLE_EQ(calls[1].value, 1.0);
    note(102, 0.5f);
    // Read without waiting, so the end of the gesture has to reach the handler before the block
    // returns. The list is not cleared, which is why the count rises from 2 to 3 and then to 4.
    calls = handler.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].what, "end");
    note(103, 0.5f);
    calls = handler.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].what, "perform");
    EXPECT_EQ(calls[3].id, kBypass);
    EXPECT_EQ(calls[3].value, 1.0);

    // Detaching must release the reference taken by setComponentHandler, leaving only the one the
    // handler started with.
    host.controller->setComponentHandler(nullptr);
    EXPECT_EQ(handler.refs, 1) << "the handler's reference is given back";
}

TEST(YVst3LibraryTest, ProcessingSwitchedOffAndOnStartsTheDelaysOver)
{
    // The host's reset: processing switched off and on again between a loud passage and silence
    // empties the look-ahead delays, which otherwise give the loud passage out into the silence.
    for (const bool reset : {false, true})
    {
        YVst3TestHost host(BRV_VST3_LIBRARY);
        ASSERT_NE(host.component, nullptr);
        host.Start(48000.0, 512);
        // Without latency there would be no delay to empty, and the run with a reset would pass
        // without showing anything.
        ASSERT_GT(host.processor->getLatencySamples(), 0u);
        const float peak = SilenceAfterLoudPassage(host, [&] {
            if (reset)
            {
                EXPECT_EQ(host.processor->setProcessing(0), kResultOk);
                EXPECT_EQ(host.processor->setProcessing(1), kResultOk);
            }
        });
        // The run without a reset is the control: it must let the loud passage through, which
        // shows that the exact zero in the other run comes from the reset.
        if (reset)
            EXPECT_EQ(peak, 0.0f);
        else
            EXPECT_GT(peak, 0.05f);
    }
}

TEST(YVst3LibraryTest, ABypassInForceBeforePlaybackPassesTheInputFromTheFirstSample)
{
    // The host bypasses the instance before any audio flows; the first sound, after leading
    // silence, comes out as it went in (delayed by the reported latency), bit for bit.
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const int32_t channels : {1, 2})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels");
            YVst3TestHost host(BRV_VST3_LIBRARY);
            ASSERT_NE(host.component, nullptr);
            SpeakerArrangement arrangement = channels == 1 ? 0x80000 : kStereo;
            ASSERT_EQ(host.processor->setBusArrangements(&arrangement, 1, &arrangement, 1), kResultOk);
            host.Start(rate, 512);
            YVst3Host::Changes bypass;
            bypass.Add(kBypass, {{0, 1.0}});
            // A call with no samples and no buffers puts the bypass in force before any audio, and
            // the latency is read only after that.
            ASSERT_EQ(host.instance->Process(0, channels, nullptr, nullptr, &bypass), kResultOk);
            const int32_t latency = static_cast<int32_t>(host.processor->getLatencySamples());
            // Half a second of silence, then a second of noise bursts, then silence and a burst again.
            const auto n = static_cast<std::size_t>(4.0 * rate);
            std::vector<std::vector<float>> in(static_cast<std::size_t>(channels), std::vector<float>(n, 0.0f));
            uint32_t seed = 777u;
            for (std::size_t i = 0; i < n; ++i)
            {
                // The signal lasts 4 seconds, so the limits are 0.5, 1.5 and 3.5 seconds. At 48
                // kHz n is 192000, with noise in samples 24000 to 71999 and from 168000 on.
                const bool sound = (i >= n / 8 && i < 3 * n / 8) || i >= 7 * n / 8;
                for (auto& channel : in)
                {
                    seed = seed * 1664525u + 1013904223u;
                    // The upper 24 bits divided by 2^23 lie in 0 to just under 2, so the noise
                    // stays within -0.5 and 0.5, and 24 bits fit a float exactly. The seed moves
                    // on for each channel, so swapped channels would be noticed.
                    channel[i] = sound ? 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) : 0.0f;
                }
            }
            // Filled with -9, a value outside the range of the noise, so a sample the plug-in
            // leaves unwritten counts as a difference.
            std::vector<std::vector<float>> out(static_cast<std::size_t>(channels), std::vector<float>(n, -9.0f));
            for (std::size_t at = 0; at < n; at += 512)
            {
                // The last block can be shorter: at 44.1 kHz n is 176400, so 344 full blocks leave
                // 272 samples.
                const auto frames = static_cast<int32_t>(std::min<std::size_t>(512, n - at));
                float* inputs[2] = {};
                float* outputs[2] = {};
                for (int32_t c = 0; c < channels; ++c)
                {
                    inputs[c] = in[static_cast<std::size_t>(c)].data() + at;
                    outputs[c] = out[static_cast<std::size_t>(c)].data() + at;
                }
                ASSERT_EQ(host.instance->Process(frames, channels, inputs, outputs), kResultOk);
            }
            for (int32_t c = 0; c < channels; ++c)
            {
                // Differences are counted and the first one is kept, so a failure gives one
                // message with its position instead of one for each sample.
                int64_t differing = 0, first = -1;
                for (std::size_t i = 0; i < n; ++i)
                {
                    // The first samples, as many as the latency, have no input behind them yet and
                    // must be exactly zero.
                    const float expected = i >= static_cast<std::size_t>(latency)
                                               ? in[static_cast<std::size_t>(c)][i - static_cast<std::size_t>(latency)]
                                               : 0.0f;
                    if (out[static_cast<std::size_t>(c)][i] != expected)
                    {
                        ++differing;
                        if (first < 0)
                            first = static_cast<int64_t>(i);
                    }
                }
                EXPECT_EQ(differing, 0) << "channel " << c << ", first at " << first << ", latency " << latency;
            }
        }
}

TEST(YVst3LibraryTest, TheTailCoversHowLongTheOutputRingsAfterSilence)
{
    // A host may stop calling a silent track once the tail (and the latency) have passed: the
    // product's chain reports a finite tail, and its output is silent after it.
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start(48000.0, 256);
    const uint32_t tail = host.processor->getTailSamples();
    // This value is how VST3 reports an endless tail, which would leave no point after which
    // silence could be expected.
    ASSERT_NE(tail, 0xFFFFFFFFu) << "a finite tail";
    // The tail is widened before the addition, so a large one cannot wrap around in 32 bits.
    const int64_t quiet = static_cast<int64_t>(tail) + host.processor->getLatencySamples();
    uint32_t noise = 1;
    for (int32_t b = 0; b < 200; ++b)
    {
        // Each turn runs two blocks, one from the host's own input and then one of noise sent
        // straight to the instance. The last block before the silence is therefore noise.
        host.Process(256);
        for (int32_t c = 0; c < 2; ++c)
            for (float& x : host.in[c])
            {
                noise = noise * 1664525u + 1013904223u;
                x = static_cast<float>(static_cast<int32_t>(noise)) / 2147483648.0f * 0.5f;
            }
        ASSERT_EQ(host.instance->Process(256, 2, host.inPointers, host.outPointers), kResultOk);
    }
    // Stays at -1 if nothing audible follows, which passes the final check as well.
    int64_t last = -1;
    // Runs one second past the promised end at 48 kHz, so an output that rings too long is caught
    // and not just cut off by the loop.
    for (int64_t t = 0; t < quiet + 48000; t += 256)
    {
        host.Process(256);
        // The limit of 1e-5 is -100 dBFS, below which the output counts as silent. Sample
        // positions are counted from the start of the silence, which makes last comparable with
        // quiet.
        for (int32_t i = 0; i < 256; ++i)
            if (std::fabs(host.out[0][static_cast<std::size_t>(i)]) > 1e-5f ||
                std::fabs(host.out[1][static_cast<std::size_t>(i)]) > 1e-5f)
                last = t + i;
    }
    EXPECT_LT(last, quiet) << "the output rings no longer than the tail and latency (" << tail << " + "
                           << host.processor->getLatencySamples() << " samples)";
}
