/*
 * Runs a plug-in with one modulator inside a test host and checks which parameters the modulator's
 * generator publishes, where their values land and how a macro control moves them. A change of the
 * generator's Assignable flag shows in two steps: UpdateParameterRanges adds or drops the block of
 * further parameters, then RebuildParameters renews the host list that the names are read from.
 * Setting a parameter reaches the generator's edited settings, and ApplyChange carries the value
 * on to the active ones. The last test adds a second thread that holds the custom shape's lock
 * while blocks run, to show that processing neither waits for it nor loses the latest value.
 */
#include "plugin/generators/YSignalGeneratorParameters.h"

#include "generators/generator/YSignalGenerator.h"
#include "modulation/links/YParameterLink.h"
#include "plugin/YAudioPlugin.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include "foundation/core/YCriticalSection.h"
#include "tests/detail/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <memory>
#include <string>
#include <vector>

namespace
{

/// A plug-in with one modulator, attached to a host.
class YShapePlugin : public YTestPlugin
{
public:
    // The configuration is filled in here so that it is complete before the host attaches the
    // plug-in.
    YShapePlugin()
    {
        m_config.modulatorCount = 1;
        m_config.modulatorIdThreshold = 1;
    }
};

struct YShapeHost
{
    // The feature switches go in between creating the plug-in and attaching it, so they are
    // already set when the host meets it.
    explicit YShapeHost(const YSharedPluginSettings::FeatureSwitches& features = {})
    {
        plugin = new YShapePlugin;
        plugin->GetSharedSettings().features = features;
        adapter.AttachStereo(plugin);
    }
    /// The record index of a full host name, or -1.
    int32_t Index(const std::string& name)
    {
        for (int32_t i = 0; i < plugin->GetRecordCount(); ++i)
        {
            // Each UTF-16 unit is cut to one char, which keeps plain ASCII names intact; a name
            // with other characters would not compare equal.
            const std::u16string units = plugin->GetParameterName(i, true).ToStdU16();
            if (std::string(units.begin(), units.end()) == name)
                return i;
        }
        return -1;
    }
    /// Blocks of 64 frames that are not silence (so the plug-in never sleeps).
    void Run(int32_t blocks)
    {
        float left[64], right[64];
        float* io[2] = {left, right};
        for (int32_t b = 0; b < blocks; ++b)
        {
            // Filled again for every block, because input and output are the same buffers and the
            // last block's output would otherwise be the next one's input.
            std::fill(left, left + 64, 0.25f);
            std::fill(right, right + 64, 0.25f);
            adapter.ProcessAudio(io, io, 64);
        }
    }
    YAudioPlugin::YLFO& Modulator() { return *plugin->GetModulator(0); }
    YSignalGeneratorParameters& Set() { return *YAudioPlugin::GetGeneratorParameters(Modulator()); }
    YSignalGenerator& Generator() { return Modulator().Generator(); }
    /// The host list's names under the modulator's shape group, in list order.
    std::vector<std::string> ShapeNames()
    {
        // The prefix is cut off the names found, so the tests compare only the part below the
        // shape group, subgroup names included.
        const std::string prefix = "Modulators - Mod 1 - Shape - ";
        std::vector<std::string> names;
        for (int32_t i = 0; i < plugin->GetRecordCount(); ++i)
        {
            const std::u16string units = plugin->GetParameterName(i, true).ToStdU16();
            const std::string name(units.begin(), units.end());
            if (name.compare(0, prefix.size(), prefix) == 0)
                names.push_back(name.substr(prefix.size()));
        }
        return names;
    }

    YRecordingAdapter adapter;
    YShapePlugin* plugin = nullptr;
};

} // namespace

TEST(YSignalGeneratorParametersTest, AModulatorThatIsNotAssignablePublishesItsFourBaseParameters)
{
    YShapeHost host;
    host.Generator().Assignable = false;
    // True means that something changed: the generator comes up assignable, so clearing the flag
    // has a block to remove.
    EXPECT_TRUE(host.plugin->UpdateParameterRanges()) << "the block goes";
    EXPECT_FALSE(host.Set().HasBlock());
    // Without this the host list that ShapeNames reads would not yet show the change.
    host.plugin->RebuildParameters(false);
    EXPECT_EQ(host.ShapeNames(), (std::vector<std::string>{"Shape", "Custom morph", "Step sequencer", "Smoothness"}));

    YParameterDouble& shape = static_cast<YParameterDouble&>(host.Set().BaseParameter(0));
    EXPECT_EQ(shape.Value().GetMin(), 0.0);
    EXPECT_EQ(shape.Value().GetMax(), 15.0);
    EXPECT_EQ(shape.Value().GetDefault(), 5.0);
    EXPECT_EQ(shape.Value().GetInc(), 0.01);
    EXPECT_EQ(shape.Value().GetMaxInc(), 0.1);
    EXPECT_FALSE(shape.HasFlag(YParameterBase::kHostVisible)) << "a modulator's parameters stay behind";
    EXPECT_EQ(host.Set().FindBlockParameter(YString("Skew")), nullptr);
}

TEST(YSignalGeneratorParametersTest, AnAssignableGeneratorAddsItsBlock)
{
    YShapeHost host;
    // The block is dropped first, so that a new one has to be made after the skew has changed; the
    // new skew parameter then takes 0.25 as its default.
    host.Generator().Assignable = false;
    host.plugin->UpdateParameterRanges();
    host.Generator().EditedBlock.Skew = 0.25;
    host.Generator().Assignable = true;
    // Asks without doing: the update on the next line still finds the change to make and answers
    // true.
    EXPECT_TRUE(host.Set().WouldUpdateParameters());
    EXPECT_TRUE(host.plugin->UpdateParameterRanges());
    ASSERT_TRUE(host.Set().HasBlock());
    host.plugin->RebuildParameters(false);
    // Without the description's switches: the base, "Custom sample", the transformations and the
    // post-processing.
    EXPECT_EQ(host.ShapeNames(),
              (std::vector<std::string>{"Shape", "Custom morph", "Step sequencer", "Smoothness", "Custom sample",
                                        "Transformations - Phase", "Transformations - Skew",
                                        "Transformations - Full skew", "Transformations - Halve",
                                        "Transformations - Invert", "Shape post-processing - Scale",
                                        "Shape post-processing - Offset"}));

    YSignalGeneratorParameters& set = host.Set();
    auto* skew = static_cast<YParameterDouble*>(set.FindBlockParameter(YString("Skew")));
    ASSERT_NE(skew, nullptr);
    EXPECT_EQ(skew->Value().GetDefault(), 0.25) << "the generator's skew when the block was made";
    struct Range
    {
        const char* name;
        double min;
        double max;
        int32_t version;
    };
    // Value 5, Phase 7 and Level 1 are not among the host names above, yet the block finds them:
    // it holds more parameters than the list shows when the switches are off.
    for (const Range r : {Range{"Scale", 0.0, 10.0, 110500}, Range{"Value 5", -1.0, 1.0, 78},
                          Range{"Phase 7", 0.0, 1.0, 78}, Range{"Level 1", -1.0, 1.0, 78},
                          Range{"Custom sample", 0.0, 1.0, 130300}, Range{"Halve", -1.0, 1.0, 78}})
    {
        auto* p = static_cast<YParameterDouble*>(set.FindBlockParameter(YString(r.name)));
        ASSERT_NE(p, nullptr) << r.name;
        EXPECT_EQ(p->Value().GetMin(), r.min) << r.name;
        EXPECT_EQ(p->Value().GetMax(), r.max) << r.name;
        EXPECT_EQ(p->GetNumber(), r.version) << r.name;
        EXPECT_FALSE(p->HasFlag(YParameterBase::kStored)) << r.name << ": the generator stores it";
    }
    EXPECT_EQ(set.FindBlockParameter(YString("Invert"))->GetNumber(), 150000);
    EXPECT_EQ(set.BaseParameter(1).GetNumber(), 5) << "the base at the modulator's floor";

    YParameter* step = set.FindBlockParameter(YString("Shape 12"));
    ASSERT_NE(step, nullptr);
    // The types run from 0 to 36, so 12 / 36 selects type 12. "Shape 12" counts from 1 and lands
    // in StepTypes[11].
    step->SetNormalized(12.0 / 36.0);
    EXPECT_EQ(step->GetDisplayText(), YString("Sine down"));
    EXPECT_EQ(host.Generator().StepTypes[11], 12);
}

TEST(YSignalGeneratorParametersTest, ParametersMoveTheEditedAndTheActiveSettings)
{
    YShapeHost host;
    YSignalGeneratorParameters& set = host.Set();
    YSignalGenerator& generator = host.Generator();
    ASSERT_TRUE(set.HasBlock());
    auto* skew = static_cast<YParameterDouble*>(set.FindBlockParameter(YString("Skew")));
    ASSERT_NE(skew, nullptr);
    skew->SetNormalized(0.75);
    // Skew runs from -1 to 1: -1 + 2 * 0.75 = 0.5.
    EXPECT_DOUBLE_EQ(generator.EditedBlock.Skew, 0.5);
    // SetNormalized alone is checked against the edited settings; the active ones are read only
    // after this call.
    skew->ApplyChange(false, true, false);
    EXPECT_DOUBLE_EQ(generator.ActiveBlock.Skew, 0.5);
    EXPECT_EQ(generator.GetChangedFlag(), 1);

    auto& shape = static_cast<YParameterDouble&>(set.BaseParameter(0));
    shape.SetNormalized(1.0);
    shape.ApplyChange(false, true, false);
    EXPECT_DOUBLE_EQ(generator.EditedBlock.Shape, 15.0);
    EXPECT_DOUBLE_EQ(generator.ActiveBlock.Shape, 15.0);

    YParameter* invert = set.FindBlockParameter(YString("Invert"));
    ASSERT_NE(invert, nullptr);
    invert->SetNormalized(1.0);
    // Read straight after the set: this switch needs no ApplyChange to reach the generator.
    EXPECT_TRUE(generator.Invert);

    auto* value = static_cast<YParameterDouble*>(set.FindBlockParameter(YString("Value 4")));
    value->SetNormalized(0.0);
    value->ApplyChange(false, true, false);
    // "Value 4" counts from 1, so it is Items[3], and normalized 0 is the low end of -1..1.
    EXPECT_DOUBLE_EQ(generator.ActiveBlock.Items[3], -1.0);
}

TEST(YSignalGeneratorParametersTest, AnUnlinkedBlockIsSwitchedOff)
{
    YShapeHost host;
    ASSERT_TRUE(host.Set().HasBlock());
    YMultiParameter& multi = *host.plugin->GetMultiParameter(0);
    auto link = std::make_unique<YParameterLink>(host.plugin);
    link->SetParameterName(YString("Modulators - Mod 1 - Shape - Shape post-processing - Offset"));
    // Turns the name into an index in the host list. The check below has to come before the link
    // is moved into the macro control, as the local pointer is empty after that.
    link->ResolveTarget();
    ASSERT_GE(link->GetTarget(), 0);
    multi.AddLink(std::move(link));
    multi.BindLinks();
    host.Set().ClearIfUnlinked(*host.plugin);
    EXPECT_TRUE(host.Generator().Assignable) << "a macro control moves its offset";

    // The link stays in the macro control's list but is switched off, and a link in that state no
    // longer counts as a reason to keep the block.
    multi.GetLink(0)->SetParameterEnabled(false);
    host.Set().ClearIfUnlinked(*host.plugin);
    // Only the flag has changed so far; the block itself goes at the UpdateParameterRanges call
    // below.
    EXPECT_FALSE(host.Generator().Assignable);
    EXPECT_TRUE(host.plugin->UpdateParameterRanges());
    EXPECT_FALSE(host.Set().HasBlock());
    host.plugin->RebuildParameters(false);
    EXPECT_EQ(host.ShapeNames().size(), 4u);
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    // One block is processed after the removal, to show that the blocks run without the parameters
    // that went.
    host.adapter.ProcessAudio(io, io, 64);
}

TEST(YSignalGeneratorParametersTest, APointTheEditorHoldsTakesTheHostsValueOnceReleasedWhileNoBlockWaits)
{
    YSharedPluginSettings::FeatureSwitches features;
    // With these switches the custom shape's points are in the host list; the index lookup below
    // depends on it.
    features.modulatorAutomateShape = true;
    features.oscAutomateCustomShape = true;
    YShapeHost host(features);
    ASSERT_TRUE(host.Set().HasBlock());
    const int32_t index = host.Index("Modulators - Mod 1 - Shape - Custom shape - Point 2 Y");
    ASSERT_GE(index, 0);
    YEnvelope& shape = host.Generator().Envelope;
    ASSERT_EQ(shape.Point(1).y, 1.0);
    // The custom shape's second point Y follows the first macro control, which the host automates.
    YMultiParameter& multi = *host.plugin->GetMultiParameter(0);
    auto link = std::make_unique<YParameterLink>(host.plugin);
    link->SetParameterName(YString("Modulators - Mod 1 - Shape - Custom shape - Point 2 Y"));
    link->ResolveTarget();
    ASSERT_GE(link->GetTarget(), 0);
    multi.AddLink(std::move(link));
    multi.BindLinks();
    int32_t macro = -1;
    // The host index of the macro control is found by comparing parameter addresses, and the loop
    // ends at the first match. -1 is left when there is none.
    for (int32_t i = 0; i < host.plugin->GetHostParameterCount() && macro < 0; ++i)
        if (host.plugin->GetParameterRecord(i).parameter == &multi.Value())
            macro = i;
    ASSERT_GE(macro, 0);
    // The editor's lock over the custom shape (the plug-in's own locks stay free).
    YCriticalSection editorLock;
    // From here on the envelope's lock is one that this test can hold by itself, apart from
    // anything the plug-in locks.
    shape.SetLock(&editorLock);
    YParameter& point = *host.plugin->GetParameterRecord(index).parameter;
    // The point's y for a normalized value: 0.75 gives 0.5, 0.4 gives -0.2.
    const auto y = [](double v) { return -1.0 + 2.0 * v; };
    // The modulator plays the custom shape alone, so its table is the shape's curve; a link of its
    // own keeps it running.
    auto own = std::make_unique<YParameterLink>(host.plugin);
    own->SetParameterName(YString("Modulators - Mod 1 - Envelope - Attack"));
    own->ResolveTarget();
    ASSERT_GE(own->GetTarget(), 0);
    host.Modulator().AddLink(std::move(own));
    host.Modulator().BindLinks();
    host.Modulator().Enabled().SetNormalized(1.0);
    host.plugin->UpdateModulatorsActive();
    YSignalGenerator& generator = host.Generator();
    // Written to the edited and the active settings by hand, since no parameter's ApplyChange
    // carries it across here.
    generator.EditedBlock.EnvelopeDepth = generator.ActiveBlock.EnvelopeDepth = 1.0;
    generator.Update();
    // Returns a copy, so a table kept earlier stays as it was when the generator renders again.
    const auto table = [&] { return std::vector<float>(generator.Table(), generator.Table() + YSignalGenerator::kTableSize); };
    // True when the blocks left the table an editor's own render would make now.
    const auto rendered = [&] {
        // The copy must be taken before Update, which renders over the table. As the call itself
        // renders, the phase with the lock held is judged against a kept table instead.
        const std::vector<float> played = table();
        generator.Update();
        return played == table();
    };
    const std::vector<float> before = table();

    host.plugin->SetParameterFromHost(0, macro, 0.75);
    // 16 blocks of 64 frames, 1024 frames in all, for the host's value to pass through the macro
    // control to the point and into the table.
    host.Run(16);
    ASSERT_NEAR(shape.Point(1).y, y(0.75), 1e-9) << "a free lock: the point follows the macro control";
    EXPECT_NE(table(), before);
    EXPECT_TRUE(rendered()) << "the modulator renders the moved point at the next block";
    // The reference for the locked phase: the table must stay equal to this one until the lock is
    // free.
    const std::vector<float> at75 = table();

    // The editor holds the lock until the blocks are through, or gives up after a while: a block
    // that waited for it would only finish after that.
    std::atomic<bool> held{false}, blocksDone{false}, gaveUp{false};
    // The thread keeps the lock until blocksDone is set. If a block waited for the lock, that flag
    // could never be set, and the two threads would wait for each other; the deadline ends this
    // and turns it into a failed check instead of a hang.
    std::thread editor([&] {
        editorLock.Lock();
        held = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!blocksDone && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Read before the unlock: a block stuck on the lock cannot have finished yet, so a wait
        // cannot go unnoticed.
        gaveUp = !blocksDone;
        editorLock.Unlock();
    });
    // The blocks must not start before the lock is really taken, or they could pass without ever
    // meeting it.
    while (!held)
        std::this_thread::yield();
    {
        // Created after the thread was started, and in a scope of its own, so the count covers the
        // host's changes and the blocks.
        YAllocationCounter counter;
        // Three values arrive while the point is held. Only the last, 0.4, may show up later; the
        // earlier two are superseded.
        for (const double v : {0.25, 0.1, 0.4})
        {
            host.plugin->SetParameterFromHost(0, macro, v);
            host.Run(16);
        }
        EXPECT_EQ(counter.HeapCalls(), 0);
    }
    blocksDone = true;
    // After the join the lock is free and gaveUp has its final value.
    editor.join();
    EXPECT_FALSE(gaveUp) << "a block waited for the editor's lock";
    EXPECT_EQ(table(), at75) << "the shape is not rendered while the editor holds it";
    EXPECT_NEAR(shape.Point(1).y, y(0.75), 1e-9) << "the point keeps its value while the editor holds it";
    EXPECT_NEAR(shape.CachedPoint(1).y, y(0.75), 1e-9);
    // The parameter reports what the point really holds, not the 0.4 that is waiting.
    EXPECT_NEAR(point.GetNormalized(), 0.75, 1e-9);

    // The editor's change event, once it let go, gives the point the latest value it missed.
    YEnvelopeEventArgs changed;
    changed.envelope = &shape;
    // Raised by hand, as the editor would do after its change. The waiting value is taken during
    // this call: the point is checked before another block runs.
    shape.OnChange.ExecuteImmediately(changed);
    EXPECT_NEAR(shape.Point(1).y, y(0.4), 1e-9);
    EXPECT_NEAR(shape.CachedPoint(1).y, y(0.4), 1e-9);
    EXPECT_NEAR(point.GetNormalized(), 0.4, 1e-9);
    // A single block is enough here, since the point has already moved and only the table is
    // behind.
    host.Run(1);
    EXPECT_TRUE(rendered()) << "the next block renders the value that waited";
    // And the blocks move it again at once.
    host.plugin->SetParameterFromHost(0, macro, 0.6);
    host.Run(16);
    EXPECT_NEAR(shape.Point(1).y, y(0.6), 1e-9);
    EXPECT_TRUE(rendered());
    // The lock is declared after the host and so is destroyed first; the envelope must not keep
    // its address beyond that.
    shape.SetLock(nullptr);
}
