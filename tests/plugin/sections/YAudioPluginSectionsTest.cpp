/*
 * Tests how a plug-in creates, publishes and runs its macro controls and modulators, here called
 * sections. The fixture attaches a plug-in with one parameter, "Drive", and most checks link a
 * section to it and read Drive's normalized value to see what arrived. The block tests call
 * PrepareSections first, which tells whether there is work, and then ProcessSections, which moves
 * the targets. Drive is shared by several sections, so a test has to bring one to rest before it
 * measures another.
 */
#include "plugin/YAudioPlugin.h"

#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

/// A plug-in with one parameter of its own ("Drive"), four macro controls and two modulators.
class YSectionsPlugin : public YTestPlugin
{
public:
    YSectionsPlugin()
    {
        // Two modulators with a threshold of 1 put one on each side of it: modulator 0 keeps the
        // id base 0, and modulator 1 gets the unpublished base.
        m_config.modulatorCount = 2;
        m_config.modulatorIdThreshold = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
    }
    YParameterDouble m_drive;
};

class YAudioPluginSectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture keeps a plain pointer and does not delete the plug-in itself. No host set-up
        // runs here, so the sample rate is written by hand; the glide lengths measured below
        // depend on it.
        plugin = new YSectionsPlugin;
        adapter.AttachPlugin(plugin, YString());
        plugin->m_sampleRate = 48000.0;
        drive = plugin->FindParameter(YString("Drive"));
        ASSERT_GE(drive, 0);
    }
    /// A link of owner to the host parameter named name.
    static YParameterLink& Link(YPluginSectionBase& owner, YAudioPlugin& plugin, const char* name)
    {
        // The target is resolved before ownership moves to the section, and binding comes after
        // the link is in the list. The returned reference is to a link the section owns.
        auto link = std::make_unique<YParameterLink>(&plugin);
        link->SetParameterName(YString(name));
        link->ResolveTarget();
        YParameterLink* added = owner.AddLink(std::move(link));
        owner.BindLinks();
        return *added;
    }

    YRecordingAdapter adapter;
    YSectionsPlugin* plugin = nullptr;
    int32_t drive = -1;
};

TEST_F(YAudioPluginSectionsTest, SectionsAreCreatedInIndexOrder)
{
    ASSERT_EQ(plugin->GetMultiParameterCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(plugin->GetMultiParameter(i)->GetIndex(), i);
    // The valid indices are 0 to 3, and one past the end gives null.
    EXPECT_EQ(plugin->GetMultiParameter(4), nullptr);
    ASSERT_EQ(plugin->GetModulatorCount(), 2);
    EXPECT_EQ(plugin->GetModulator(0)->GetParameterIdBase(), 0);
    EXPECT_EQ(plugin->GetModulator(1)->GetParameterIdBase(), YLFO::kUnpublishedIdBase);
    EXPECT_NE(plugin->m_config.featureFlags1 & YPluginConfiguration::kReceivesMIDI, 0);
}

TEST_F(YAudioPluginSectionsTest, SectionParametersArePublishedUnderTheirGroups)
{
    EXPECT_GE(plugin->FindParameter(YString("MultiParameters - Param 3")), 0);
    EXPECT_GE(plugin->FindParameter(YString("MultiParameters - Param 3 - Enabled")), 0);
    EXPECT_GE(plugin->FindParameter(YString("Modulators - Mod 2 - Frequency")), 0);
    const int32_t enabled = plugin->FindParameter(YString("Modulators - Mod 1 - Enabled"));
    ASSERT_GE(enabled, 0);
    // Having a record does not mean being visible to the host: this switch can be found by name
    // and still lacks the visibility flag.
    EXPECT_FALSE(plugin->GetParameterRecord(enabled).parameter->HasFlag(YParameterBase::kHostVisible));
    // A modulator at or beyond the host-published count gives its parameters the key 90000.
    for (const char* name : {"Modulators - Mod 2 - Enabled", "Modulators - Mod 2 - Frequency"})
    {
        const int32_t index = plugin->FindParameter(YString(name));
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(plugin->GetParameterRecord(index).parameter->GetNumber(), YLFO::kUnpublishedIdBase) << name;
    }
    EXPECT_EQ(plugin->GetParameterRecord(enabled).parameter->GetNumber(), 0);
}

TEST_F(YAudioPluginSectionsTest, MultiParameterDrivesAParameterOfThePlugin)
{
    YMultiParameter& multi = *plugin->GetMultiParameter(0);
    Link(multi, *plugin, "Drive");
    // No block runs in this test. With no glide speed set, SetValue takes the link to 0.8 at once.
    multi.SetValue(0.8);
    EXPECT_NEAR(plugin->m_drive.GetNormalized(), 0.8, 1e-12);
    EXPECT_TRUE(plugin->IsParameterLinked(drive));
    EXPECT_DOUBLE_EQ(plugin->GetMultiParameterValue(0), 0.8);
    // With four macro controls, index 7 is out of range and reads as 0.0.
    EXPECT_DOUBLE_EQ(plugin->GetMultiParameterValue(7), 0.0);

    // A host change of the macro control reaches its link through the Value's change.
    const int32_t param1 = plugin->FindParameter(YString("MultiParameters - Param 1"));
    ASSERT_GE(param1, 0);
    YParameter* value = plugin->GetParameterRecord(param1).parameter;
    value->SetNormalized(0.25);
    value->OnChanged(0.25);
    EXPECT_NEAR(plugin->m_drive.GetNormalized(), 0.25, 1e-12);
}

TEST_F(YAudioPluginSectionsTest, EnabledControllersLinkTheirTargets)
{
    EXPECT_FALSE(plugin->IsParameterLinked(drive));
    ASSERT_FALSE(plugin->m_midiControllers.empty());
    ASSERT_FALSE(plugin->m_noteControllers.empty());
    // The lambda is generic because the MIDI and note controllers are held in separate lists. It
    // switches the controller off at the end; otherwise the second call would find Drive still
    // linked by the first controller, and its opening check would fail.
    const auto check = [&](auto& controller) {
        controller.m_targetIndex = drive;
        EXPECT_FALSE(plugin->IsParameterLinked(drive)) << "a controller that is off links nothing";
        controller.m_enabled.SetNormalized(1.0);
        EXPECT_TRUE(plugin->IsParameterLinked(drive));
        controller.m_enabled.SetNormalized(0.0);
    };
    check(*plugin->m_midiControllers.back());
    check(*plugin->m_noteControllers.back());
}

TEST_F(YAudioPluginSectionsTest, BlockPreparationRunsGlidesAndModulators)
{
    YMultiParameter& multi = *plugin->GetMultiParameter(1);
    Link(multi, *plugin, "Drive");
    multi.SetValue(0.0);
    // At a speed of 1.0 the whole range takes one second. The control already rests at 0, so
    // PrepareSections finds nothing to do although the plug-in counts as time-dependent.
    multi.Speed().Value().Reference().Set(1.0);
    plugin->Setup();
    EXPECT_TRUE(plugin->m_timeDependent);
    EXPECT_FALSE(plugin->PrepareSections());

    // The new value starts a glide instead of a jump. The block of 4800 frames at 48000 Hz lasts
    // 0.1 s, so Drive gets a tenth of the way, to 0.1.
    multi.SetValue(1.0);
    EXPECT_TRUE(plugin->PrepareSections());
    EXPECT_TRUE(plugin->m_multiParameterBlockFlag);
    plugin->ProcessSections(nullptr, 4800, 2);
    EXPECT_NEAR(plugin->m_drive.GetNormalized(), 0.1, 1e-9);

    // A modulator switched on with a link turns modulator processing on.
    YLFO& lfo = *plugin->GetModulator(0);
    EXPECT_FALSE(plugin->m_modulatorsActive);
    // The macro control is still linked to Drive and on its way to 1. Setting its value and speed
    // to 0 and updating its links brings it to rest before the modulator takes over the same
    // target.
    multi.SetValue(0.0);
    multi.Speed().Value().Reference().Set(0.0);
    multi.UpdateLinks(false, true);
    Link(lfo, *plugin, "Drive");
    lfo.Enabled().SetNormalized(1.0);
    // The change event is raised by hand because no host is involved in switching the modulator
    // on.
    lfo.Enabled().OnChanged(1.0);
    EXPECT_TRUE(plugin->m_modulatorsActive);
    // A constant table makes the output the same at whatever phase the 64 frames reach. Taken as a
    // bipolar value, 0.5 lands at (0.5 + 1) / 2 = 0.75. The guard points are set once the table is
    // filled.
    float* table = lfo.Generator().EditTable();
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
        table[i] = 0.5f;
    lfo.Generator().SetGuardPoints(true);
    EXPECT_TRUE(plugin->PrepareSections());
    plugin->ProcessSections(nullptr, 64, 2);
    // A steady output of 0.5 puts the target at 0.75.
    EXPECT_NEAR(plugin->m_drive.GetNormalized(), 0.75, 1e-6);

    // The plug-in's own switch overrules the modulator, which is still enabled and linked.
    plugin->m_modulatorsEnabled = false;
    EXPECT_FALSE(plugin->PrepareSections());
}

TEST_F(YAudioPluginSectionsTest, AModulatorShapeTheBlocksCannotSmoothYetIsRenderedByTheTimer)
{
    YLFO& lfo = *plugin->GetModulator(0);
    Link(lfo, *plugin, "Drive");
    lfo.Enabled().SetNormalized(1.0);
    lfo.Enabled().OnChanged(1.0);
    YSignalGenerator& generator = lfo.Generator();
    // Depth and smoothness are written directly into the active block, so the generator has to be
    // told of the change before it reports that it awaits room for smoothing.
    generator.ActiveBlock.StepDepth = 1.0;
    generator.ActiveBlock.Smoothness = 0.5;
    generator.MarkChanged(false);
    ASSERT_TRUE(generator.AwaitsSmoothingRoom());
    ASSERT_TRUE(plugin->PrepareSections());
    plugin->ProcessSections(nullptr, 64, 2);
    EXPECT_NE(generator.GetChangedFlag(), 0) << "the block leaves the smoothed render to the timer";
    // The idle call does the timer's share: it renders the pending shape, which clears the changed
    // flag and ends the wait.
    plugin->ForwardIdle();
    EXPECT_EQ(generator.GetChangedFlag(), 0);
    EXPECT_FALSE(generator.AwaitsSmoothingRoom());
}

TEST_F(YAudioPluginSectionsTest, AfterALoadTheMacroControlsApplyTheirValuesAtOnce)
{
    YMultiParameter& multi = *plugin->GetMultiParameter(2);
    Link(multi, *plugin, "Drive");
    // With a speed set, an ordinary change would glide. This makes the test tell an immediate jump
    // to 0.6 from the start of a glide.
    multi.Speed().Value().Reference().Set(5.0);
    // A loaded Value is written without its change event.
    multi.Value().Value().Reference().Set(0.6);
    plugin->AfterSectionsLoaded();
    EXPECT_NEAR(plugin->m_drive.GetNormalized(), 0.6, 1e-12);
    // The smoothed value has to jump along with the target. If it stayed behind, the next block
    // would start a glide towards 0.6 and NeedsProcessing would not be false.
    EXPECT_DOUBLE_EQ(multi.GetSmoothedValue(), 0.6);
    EXPECT_TRUE(plugin->m_timeDependent);
    EXPECT_FALSE(multi.NeedsProcessing());
}

} // namespace
