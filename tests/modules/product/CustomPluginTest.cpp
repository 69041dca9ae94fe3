/*
 * Tests the assembled product from the outside: how it is built, what its saved state holds and
 * restores, and what its blocks do to the heap, the latency and the meters. Apart from the
 * creation failure test, each test makes its own YProductHost, moves macro controls by index, and
 * reads back controls, description or chunk. State travels as a string from Save to Load, often
 * into a second host, or is parsed by ReadChunk to look at single keys. Blocks, timer and event
 * queue are driven by hand and in that order: a block marks a change, OnTimer reports it, and
 * running the queue delivers it to listeners.
 */
#include "modules/product/CustomPlugin.h"

#include "runtime/events/YEventQueue.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The position in this table is the macro control's index, which the tests use because names
// repeat: "Gain" stands at both 0 and 7. Indices 0 to 14 are the host's parameters, 15 to 19 the
// meters, and 20 has neither a name nor links.
const char* const kMacroNames[21] = {
    "Gain", "Mojo", "Style", "Bypass Preamp", "Leveller", "Seer", "Balancer Bypass", "Gain", "Squash", "Time", "Ratio",
    "Mix", "Compression Bypass", "Output", "GT", "MeterIn global", "Preamp Out Meter", "Levelling", "Compressor GR",
    "Output Meter", ""};
// One entry for each row of the chain's first column. The number after the last space tells
// instances of one module type apart, and the factory test strips it to get the type.
const char* const kChain[8] = {"Volume & Panorama 1", "Utility 1", "Volume & Panorama 2", "Dynamics 1",
                               "Saturator 1", "Glissomare 1", "Ferrolune 1", "Utility 2"};

/// The parameters whose GUI update arrived, in order.
class GuiRecorder : public YEventListener
{
public:
    // Keeps the parameter's address, so a test can compare it with the address of a macro
    // control's value and check both identity and order of arrival.
    void OnUpdate(YParameterEventArgs& args) { updated.push_back(args.parameter); }
    std::vector<YParameterBase*> updated;
};

/// The chunk's document, for reading its keys.
void ReadChunk(const std::string& chunk, YXMLNode& root)
{
    // The length is passed along with the pointer, so a zero byte inside the chunk does not cut
    // the document short.
    YMemoryStream stream;
    stream.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    root.Load(stream);
}

} // namespace

TEST(CustomPluginTest, TheFactoryAssemblesTheProductFromItsDocuments)
{
    YProductHost host;
    // The recorder belongs to the host and already holds what was reported while the product was
    // being made, so it is read here without triggering anything.
    const YMessageRecorder& messages = host.messages;
    CustomPlugin& p = *host.product;
    EXPECT_EQ(Narrow(p.GetName()), "Brenvatica");
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Narrow(p.GetNameForm(i)), "Brenvatica") << i;
    EXPECT_EQ(Narrow(host.adapter.GetSettingsRootName()), "Brenvaticasettings");

    // The chain in the document's order; a module kind that is not in the catalogue yet is
    // reported and left out, the rest keep their places.
    std::vector<std::string> expected;
    for (const char* name : kChain)
    {
        // Cutting at the last space keeps spaces inside a type name: "Volume & Panorama 1" gives
        // "Volume & Panorama", which the catalogue knows as "VolPan", and "Utility 2" gives
        // "Utility".
        const std::string type = std::string(name).substr(0, std::string(name).rfind(' '));
        const std::string id = type == "Volume & Panorama" ? "VolPan" : type;
        if (p.FindModuleTypeWithAliases(YString(id.c_str())) != nullptr)
        {
            expected.push_back(name);
        }
        else
        {
            EXPECT_NE(std::find(messages.Texts().begin(), messages.Texts().end(), "Module not found: " + id),
                      messages.Texts().end())
                << id;
        }
    }
    std::vector<std::string> order;
    for (int32_t i = 0; i < p.GetProcessorCount(); ++i)
        order.push_back(Narrow(p.GetProcessor(i)->m_fullName));
    EXPECT_EQ(order, expected);
    // The counter `at` advances on filled cells alone, while `row` walks all eight places. If row
    // 3 were empty, the cell in row 4 would be compared with expected[3], so a gap does not shift
    // the comparison.
    for (int32_t row = 0, at = 0; row < 8; ++row)
    {
        if (YAudioPluginModular::Processor* cell = p.GetCell(0, row))
        {
            EXPECT_EQ(Narrow(cell->m_fullName), expected[static_cast<std::size_t>(at++)]) << row;
        }
    }

    // 21 macro controls with their names, one random modulator, no MIDI controllers, one stereo
    // input bus without side chain, never bypassed.
    ASSERT_EQ(p.GetMultiParameterCount(), 21);
    // The count is asserted first, so a product with fewer controls ends the test before any
    // control is fetched by an index it lacks.
    for (int32_t i = 0; i < 21; ++i)
        EXPECT_EQ(Narrow(host.Macro(i).m_name), kMacroNames[i]) << i;
    EXPECT_EQ(host.Macro(2).GetMode(), YMultiParameter::kBanks);
    EXPECT_EQ(host.Macro(3).GetMode(), YMultiParameter::kSwitch);
    EXPECT_EQ(host.Macro(15).GetMode(), YMultiParameter::kMeter);
    EXPECT_EQ(host.Macro(20).GetLinkCount(), 0);
    // Controls 8 and 14 are "Squash" and "GT"; these are the positions they start with before a
    // host moves anything.
    EXPECT_DOUBLE_EQ(host.Macro(8).GetValue(), 0.3);
    EXPECT_DOUBLE_EQ(host.Macro(14).GetValue(), 1.0);
    ASSERT_EQ(p.GetModulatorCount(), 1);
    YAudioPlugin::YLFO& lfo = *p.GetModulator(0);
    EXPECT_EQ(lfo.GetMode(), YAudioPlugin::YLFO::kRandom);
    EXPECT_TRUE(lfo.IsEnabled());
    EXPECT_DOUBLE_EQ(lfo.Frequency().Value().Get(), 1.0);
    EXPECT_EQ(lfo.GetLinkCount(), 1);
    EXPECT_TRUE(p.m_midiControllers.empty());
    EXPECT_EQ(p.m_inputBusCount, 1);
    EXPECT_FALSE(p.m_bypass.IsOn());

    // The A/B slots: fifteen values each, slot A active.
    YPluginDescription& d = p.GetDescription();
    // Fifteen is also the number of macro controls the host sees: a slot holds one value for each
    // of them, at the control's own index, and nothing for the meters.
    EXPECT_EQ(d.m_slotA.Count(), 15);
    EXPECT_EQ(d.m_slotB.Count(), 15);
    EXPECT_EQ(d.m_selector, 0);
    EXPECT_EQ(d.m_slotAOn, 1);
    EXPECT_EQ(d.m_slotBOn, 0);
    // The choice stores an index and not the factor itself; with doubling steps, index 3 stands
    // for 8x.
    EXPECT_EQ(d.m_oversamplingChoice.GetMax(), 3) << "1x to 8x";
    EXPECT_EQ(d.m_presetNamesA.Count(), 1);
    EXPECT_EQ(Narrow(d.m_presetNamesA[0]), "INIT");
}

TEST(CustomPluginTest, TheHostListLeadsWithTheFifteenPublicMacroControls)
{
    YProductHost host;
    CustomPlugin& p = *host.product;
    EXPECT_EQ(p.GetHostParameterCount(), 15);
    for (int32_t i = 0; i < 21; ++i)
    {
        // Compares two truth values, so it fails both when a public control falls behind the front
        // part and when one of the controls 15 to 20 slips into it. The inner check then demands
        // that a public control's host index equals its macro index.
        EXPECT_EQ(host.HostIndex(i) < 15, i < 15) << i;
        if (i < 15)
        {
            EXPECT_EQ(host.HostIndex(i), i);
        }
    }
    // The host sees each control's own name with its group.
    EXPECT_EQ(Narrow(p.GetParameterName(0, true)), "Preamp -> Gain");
    // The second argument picks the form of the name: true puts the group in front, as in "Preamp
    // -> Gain", and false puts it behind in brackets. "Output" comes back without any group.
    EXPECT_EQ(Narrow(p.GetParameterName(8, false)), "Squash (Compressor)");
    EXPECT_EQ(Narrow(p.GetParameterName(13, true)), "Output");
    // Module parameters stay in the list for the macro controls' links, behind the front part.
    EXPECT_GT(p.GetRecordCount(), 15);
    // Links address their targets by position in this list, so the records behind the front part
    // have to exist, but without the flag that would show them to the host.
    for (int32_t i = 15; i < p.GetRecordCount(); ++i)
        EXPECT_FALSE(p.GetParameterRecord(i).parameter->HasFlag(YParameterBase::kHostVisible)) << i;
}

TEST(CustomPluginTest, ACreationFailureIsShownAndReachesTheCaller)
{
    // The recorder has to exist before the call below, since it can record nothing that is
    // reported earlier.
    YMessageRecorder messages;
    YHostInfo info;
    info.name = YString("Brenvatica");
    const auto failing = [](const YPluginCreationRecord&) -> YAudioPlugin* {
        throw YException(YString(), YString("Not an YBX file."), 256);
    };
    // The failure takes two routes at once: the user sees one message, built from the host info's
    // name and the exception's text, and the same kind of exception still reaches the caller.
    EXPECT_THROW(CreateReportedPlugin(info, failing), YException);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Could not create plugin Brenvatica.\n\nError: Not an YBX file.");
    // Other failures pass without a message.
    const auto broken = [](const YPluginCreationRecord&) -> YAudioPlugin* { throw std::bad_alloc(); };
    // The count of messages stays at one afterwards, which shows that an exception of another type
    // goes through without being reported.
    EXPECT_THROW(CreateReportedPlugin(info, broken), std::bad_alloc);
    EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST(CustomPluginTest, AFreshStateHoldsOnlyTheCompactKeys)
{
    YProductHost host;
    const std::string chunk = host.Save();
    YXMLNode root;
    ReadChunk(chunk, root);
    EXPECT_EQ(Narrow(root.GetName()), "Brenvaticasettings");
    // A missing key stands for the default. Bypass, for one, does come back in the round trip
    // test, where it is switched on before saving.
    for (const char* absent : {"Bypass", "Oversampling", "AB", "PresetFolderA", "PresetFolderB"})
        EXPECT_FALSE(root.HasAttribute(YXMLAttributeKey{YString(absent)})) << absent;
    // HasAttribute also selects the attribute it finds, and GetAttribute without an argument
    // returns the selected one. The two calls must therefore stay paired, with no other lookup in
    // between.
    ASSERT_TRUE(root.HasAttribute(YXMLAttributeKey::FromLiteral("PresetNameA")));
    EXPECT_EQ(Narrow(root.GetAttribute().GetString()), "INIT");
    ASSERT_TRUE(root.HasAttribute(YXMLAttributeKey::FromLiteral("PresetNameB")));
    EXPECT_EQ(Narrow(root.GetAttribute().GetString()), "INIT");
    ASSERT_TRUE(root.HasAttribute(YXMLAttributeKey::FromLiteral("EditorSize2")));
    // No module chain, no macro-control definitions: those always come from the product.
    EXPECT_FALSE(root.HasSubItem(YString::FromLiteral("Plugins").Ref()));
    EXPECT_FALSE(root.HasSubItem(YString::FromLiteral("MultiParameters").Ref()));
    // Both slots hold the fifteen front controls as doubles; before any save both are the same.
    std::vector<double> a(15, -1.0), b(15, -1.0);
    YXMLNode* slotA = root.FindSubItem(YString::FromLiteral("a").Ref());
    YXMLNode* slotB = root.FindSubItem(YString::FromLiteral("b").Ref());
    ASSERT_NE(slotA, nullptr);
    ASSERT_NE(slotB, nullptr);
    // Fifteen doubles of 8 bytes make 120 bytes, and the returned count proves that the slot
    // filled the whole buffer. The buffers start at -1.0, a value no control has, so an entry left
    // unwritten would fail the comparison below.
    EXPECT_EQ(slotA->GetValueData(a.data(), 15 * 8, false, 0), 15 * 8);
    EXPECT_EQ(slotB->GetValueData(b.data(), 15 * 8, false, 0), 15 * 8);
    for (int32_t i = 0; i < 15; ++i)
    {
        EXPECT_DOUBLE_EQ(a[static_cast<std::size_t>(i)], host.Macro(i).GetValue()) << i;
        EXPECT_DOUBLE_EQ(b[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(CustomPluginTest, TheStateRoundTripsByteForByte)
{
    YProductHost source;
    source.SetMacro(8, 0.8);
    source.SetMacro(11, 0.25);
    source.SetMacro(13, 0.6);
    source.Run(Noise(4800, 0.1));
    // Bypass is moved away from its default so that the chunk carries it and the byte comparison
    // at the end covers it too.
    source.product->SetBypass(true);
    const std::string first = source.Save();

    // The target runs no audio between Load and Save, so whatever the second chunk contains has to
    // come from loading alone.
    YProductHost target;
    ASSERT_TRUE(target.Load(first));
    EXPECT_DOUBLE_EQ(target.Macro(8).GetValue(), source.Macro(8).GetValue());
    EXPECT_DOUBLE_EQ(target.Macro(11).GetValue(), source.Macro(11).GetValue());
    EXPECT_DOUBLE_EQ(target.Macro(13).GetValue(), source.Macro(13).GetValue());
    EXPECT_TRUE(target.product->m_bypass.IsOn());
    EXPECT_EQ(target.product->GetProcessorCount(), source.product->GetProcessorCount()) << "the chain is the product's";
    const std::string second = target.Save();
    // Comparing bytes also catches what the single checks above do not look at, such as the order
    // of keys, the way numbers are written, or a value that drifts slightly on each save.
    EXPECT_EQ(second, first);
}

TEST(CustomPluginTest, ADamagedChunkKeepsThePreviousState)
{
    YProductHost host;
    host.SetMacro(8, 0.9);
    host.Run(Noise(2048, 0.1));
    const std::string before = host.Save();
    const double squash = host.Macro(8).GetValue();
    std::string damaged = before;
    // The first third stays intact, so the chunk still begins like a real one and the damage shows
    // up later. Flipping bits with a nonzero mask changes every byte it touches; with 300 bytes
    // these are 100, 107, 114 and so on.
    for (std::size_t i = damaged.size() / 3; i < damaged.size(); i += 7)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    // Three kinds of bad input: altered bytes, a chunk cut in half, and data that is no state at
    // all. They go to the same host in turn, so a partial change left by one would also show in
    // the next round.
    for (const std::string& chunk : {damaged, before.substr(0, before.size() / 2), std::string("\x78\x9c garbage")})
    {
        YMessageRecorder messages;
        EXPECT_FALSE(host.Load(chunk));
        EXPECT_DOUBLE_EQ(host.Macro(8).GetValue(), squash);
        // Saving again and comparing the whole chunk shows that a refused state was not applied in
        // part, beyond the one control checked above.
        EXPECT_EQ(host.Save(), before);
    }
}

TEST(CustomPluginTest, SlotBComesBackActiveWithItsValues)
{
    YProductHost source;
    source.SetMacro(8, 0.2);
    source.Run(Noise(1024, 0.1));
    (void)source.Save(); // slot A holds 0.2, and so does B
    YPluginDescription& d = source.product->GetDescription();
    d.m_selector = 1;
    // The selector is a plain field, so the two on/off switches follow it through this call:
    // selector 0 gives A on and B off, selector 1 the reverse.
    d.UpdateSwitches();
    source.SetMacro(8, 0.7);
    source.Run(Noise(1024, 0.1));
    const std::string chunk = source.Save();
    // Saving writes the live controls into the active slot. With B active, the move to 0.7 lands
    // in B while A keeps the 0.2 it got from the first save.
    EXPECT_DOUBLE_EQ(d.m_slotA[8], 0.2);
    EXPECT_DOUBLE_EQ(d.m_slotB[8], 0.7);

    YProductHost target;
    ASSERT_TRUE(target.Load(chunk));
    YPluginDescription& t = target.product->GetDescription();
    EXPECT_EQ(t.m_selector, 1);
    EXPECT_EQ(t.m_slotAOn, 0);
    EXPECT_EQ(t.m_slotBOn, 1);
    EXPECT_DOUBLE_EQ(t.m_slotA[8], 0.2);
    // The live control has to take the active slot's value. Reading 0.2 here would mean that slot
    // A was applied although B is selected.
    EXPECT_DOUBLE_EQ(target.Macro(8).GetValue(), 0.7);
}

TEST(CustomPluginTest, TheStoredEditorSizeReadsBackAsItWasWritten)
{
    YProductHost host;
    // The size is set directly on the product, without opening an editor; what counts here is the
    // stored text, width before height with a comma between.
    host.product->m_editorWidth = 812;
    host.product->m_editorHeight = 406;
    const std::string chunk = host.Save();
    YXMLNode root;
    ReadChunk(chunk, root);
    ASSERT_TRUE(root.HasAttribute(YXMLAttributeKey::FromLiteral("EditorSize2")));
    EXPECT_EQ(Narrow(root.GetAttribute().GetString()), "812,406");
    YProductHost target;
    ASSERT_TRUE(target.Load(chunk));
    EXPECT_EQ(target.product->m_editorWidth, 812);
    EXPECT_EQ(target.product->m_editorHeight, 406);
}

TEST(CustomPluginTest, ShortSlotsAndEditorSizesLoadWithDefaults)
{
    YProductHost host;
    YXMLNode root(nullptr, YString("Brenvaticasettings"));
    // Ten doubles are 80 bytes where a full slot has 120, so the last five controls get nothing
    // from the document.
    const double ten[10] = {0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9};
    YXMLNode* a = new YXMLNode(&root, YString("a"));
    a->SetValueData(ten, sizeof ten, false);
    // A semicolon is accepted between the two numbers as well, although saving writes a comma.
    root.SetAttribute(YXMLAttributeKey::FromLiteral("EditorSize2"), YVariant(YString("800;600")));
    YMemoryStream stream;
    root.Save(stream, true);
    ASSERT_TRUE(host.Load(std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()))));
    YPluginDescription& d = host.product->GetDescription();
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(d.m_slotA[i], 0.9) << i;
    // Entries beyond the stored data fall back to each control's own default rather than to zero
    // or to the last value read; index 10, for instance, takes the default of "Ratio".
    for (int32_t i = 10; i < 15; ++i)
        EXPECT_DOUBLE_EQ(d.m_slotA[i], host.Macro(i).m_defaultValue) << i;
    EXPECT_EQ(host.product->m_editorWidth, 800);
    EXPECT_EQ(host.product->m_editorHeight, 600);
    EXPECT_TRUE(d.m_presetNamesA[0].IsEmpty()) << "a state without a preset name leaves it empty";
}

TEST(CustomPluginTest, HostAutomatedSeerMovesTheLatencyWithoutAllocating)
{
    // "Seer" moves the balancer's look-ahead while audio runs: the grid is measured again on the
    // audio thread a quarter second later and the host hears the new latency, with no heap call
    // in any block on the way.
    YProductHost host;
    const std::vector<float> signal = Noise(1024 * 8, 0.3);
    // Eight blocks at the size used below warm the product up, so allocations made on first use
    // are over before counting begins.
    host.Run(signal, 1024);
    std::vector<float> left(signal.begin(), signal.begin() + 1024), right = left, outL(1024), outR(1024);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    int32_t before = host.adapter.m_reportedLatency;
    for (const double seer : {1.0, 0.0, 0.7, 0.2})
    {
        SCOPED_TRACE(seer);
        host.SetMacro(5, seer);
        // The test host's record of the report has its room already.
        host.adapter.Take();
        host.adapter.calls.reserve(8);
        int64_t heapCalls = 0;
        int32_t blocks = 0;
        // At 48 kHz a block of 1024 frames lasts about 21.3 ms, so a quarter second takes about 12
        // blocks. The limit of 40, about 0.85 s, leaves room and still ends the loop if the
        // latency never changes.
        for (; blocks < 40 && host.adapter.m_reportedLatency == before; ++blocks)
        {
            YAllocationCounter counter;
            host.adapter.ProcessAudio(inputs, outputs, 1024);
            // The count is read before OnTimer runs, so allocations made while reporting to the
            // host are not charged to the audio block.
            heapCalls += counter.HeapCalls();
            // The block only marks the change; the interface's timer reports it.
            EXPECT_EQ(host.adapter.m_reportedLatency, before);
            host.adapter.OnTimer();
        }
        // Further blocks after the report catch an allocation that the change might cause late.
        for (int32_t more = 0; more < 3; ++more)
        {
            YAllocationCounter counter;
            host.adapter.ProcessAudio(inputs, outputs, 1024);
            heapCalls += counter.HeapCalls();
        }
        EXPECT_NE(host.adapter.m_reportedLatency, before) << "the look-ahead is latency";
        EXPECT_EQ(host.adapter.m_reportedLatency, host.product->ComputeHostLatency());
        EXPECT_EQ(heapCalls, 0);
        // The next position is measured against the latency just reported, so each of the four
        // moves has to produce a change of its own.
        before = host.adapter.m_reportedLatency;
    }
}

TEST(CustomPluginTest, BlocksAllocateNothingOnceWarm)
{
    YProductHost host;
    const std::vector<float> signal = Noise(1024 * 8, 0.3);
    host.Run(signal, 1024);
    host.SetMacro(8, 0.9);
    host.SetMacro(9, 0.2);
    host.Run(signal, 1024);
    std::vector<float> left(signal.begin(), signal.begin() + 1024), right = left, outL(1024), outR(1024);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    // Counting begins after the test's own buffers exist. From here on it covers the control moves
    // as well as the blocks, since a host may do both on its audio thread.
    YAllocationCounter counter;
    int32_t step = 0;
    // No size exceeds the 1024 frames of the warm-up and of the buffers. Small and odd sizes such
    // as 7 and 333 sit between large ones, so going back to a full block must not allocate either.
    for (const int32_t frames : {1024, 32, 128, 1000, 7, 512, 256, 1024, 64, 333, 1024, 1024})
    {
        ++step;
        host.SetMacro(11, frames / 1024.0);
        // Steps 1, 2 and 3 give 0.5, 1.0 and 0.0, and then the cycle repeats.
        host.SetMacro(2, (step % 3) / 2.0);          // "Style": a bank after another
        host.SetMacro(3 + 3 * (step % 4), step % 2); // the bypass switches and "Leveller"
        host.adapter.ProcessAudio(inputs, outputs, frames);
    }
    EXPECT_EQ(counter.HeapCalls(), 0);
}

TEST(CustomPluginTest, MacroMetersReachTheGuiFromTheInterfacesTimerNotFromTheBlocks)
{
    YProductHost host;
    const std::vector<float> signal = Noise(1024 * 4, 0.3);
    host.Run(signal, 1024);
    // Delivers what the warm-up left in the queue, so the pending counts and the recorder below
    // start from nothing.
    YEventQueue::GetGlobal().Run();
    // The five meters: "MeterIn global" to "Output Meter".
    GuiRecorder recorder;
    for (int32_t k = 15; k <= 19; ++k)
    {
        ASSERT_TRUE(host.Macro(k).IsMeter()) << k;
        host.Macro(k).Value().GuiUpdateEvent().AddListener(&recorder, &GuiRecorder::OnUpdate);
    }
    std::vector<float> left(signal.begin(), signal.begin() + 1024), right = left, outL(1024), outR(1024);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    YAllocationCounter counter;
    for (int32_t b = 0; b < 4; ++b)
        host.adapter.ProcessAudio(inputs, outputs, 1024);
    EXPECT_EQ(counter.HeapCalls(), 0) << "blocks with the GUI listening";
    for (int32_t k = 15; k <= 19; ++k)
        EXPECT_EQ(host.Macro(k).Value().GuiUpdateEvent().GetPendingCount(), 0) << "a block posts nothing: " << k;
    // Four blocks have run since the queue was emptied, yet the tick posts a single update for
    // each meter: it passes on the latest state, not one event per block.
    host.adapter.OnTimer();
    for (int32_t k = 15; k <= 19; ++k)
        EXPECT_EQ(host.Macro(k).Value().GuiUpdateEvent().GetPendingCount(), 1) << "one update per tick: " << k;
    YEventQueue::GetGlobal().Run();
    ASSERT_EQ(recorder.updated.size(), 5u);
    // Delivery follows the order of the meters, so the first and the last entry are enough to
    // place "MeterIn global" and "Output Meter" at the ends.
    EXPECT_EQ(recorder.updated[0], &host.Macro(15).Value());
    EXPECT_EQ(recorder.updated[4], &host.Macro(19).Value());
    host.adapter.OnTimer();
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.updated.size(), 5u) << "no block, no update";
    // One more block makes the next tick post again, which takes the total from five to ten.
    host.adapter.ProcessAudio(inputs, outputs, 1024);
    host.adapter.OnTimer();
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.updated.size(), 10u);
}

TEST(CustomPluginTest, MacroMetersReadSilenceUntilAudioIsProcessed)
{
    // What the five meters read after two seconds of digital silence.
    YProductHost quiet;
    quiet.Run(std::vector<float>(96000, 0.0f), 1024);
    // The readings for silence are measured rather than assumed to be zero, because a meter's
    // resting position depends on its scale. Entry k - 15 belongs to macro control k.
    std::vector<double> silence;
    for (int32_t k = 15; k <= 19; ++k)
        silence.push_back(quiet.Macro(k).GetValue());

    // A new instance before its first block, as a host shows the editor of a plug-in it has just
    // made with the transport stopped.
    YProductHost fresh;
    for (int32_t k = 15; k <= 19; ++k)
        EXPECT_NEAR(fresh.Macro(k).GetValue(), silence[static_cast<std::size_t>(k - 15)], 1e-9) << "new instance: " << k;

    // A session saved while loud noise played, loaded into a new instance as a host opens it.
    YProductHost loud;
    loud.Run(Noise(48000, 0.9), 1024);
    // The level meters and the compressor's reduction show the noise (the balancer may rest).
    for (const int32_t k : {15, 16, 18, 19})
        ASSERT_GT(std::fabs(loud.Macro(k).GetValue() - silence[static_cast<std::size_t>(k - 15)]), 0.05) << k;
    const std::string chunk = loud.Save();
    YProductHost loaded;
    ASSERT_TRUE(loaded.Load(chunk));
    // Meter readings are results of the audio and not settings, so loading must not bring back the
    // level at which the session was saved.
    for (int32_t k = 15; k <= 19; ++k)
        EXPECT_NEAR(loaded.Macro(k).GetValue(), silence[static_cast<std::size_t>(k - 15)], 1e-9) << "loaded: " << k;
    // Its meters tell the open editor on the interface's next tick.
    GuiRecorder recorder;
    for (int32_t k = 15; k <= 19; ++k)
        loaded.Macro(k).Value().GuiUpdateEvent().AddListener(&recorder, &GuiRecorder::OnUpdate);
    // No block has run in this instance, yet the tick posts all five updates. Loading alone has to
    // mark the meters as changed, or an open editor would go on showing old readings.
    loaded.adapter.OnTimer();
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.updated.size(), 5u);
}
