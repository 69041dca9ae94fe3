/*
 * Exercises the host parameters that stand for a modulator's link ranges, and the links behind
 * them. The tests attach a plug-in to a recording adapter, add links that find their targets by
 * name, and then go through host values, saved states or presets to see which range parameters
 * exist and what reaches the links. Range parameters come and go with a switch on the modulator,
 * so the record list has to follow each change. The last two tests cover the log of replaced link
 * targets and the texts of a macro control's value.
 */
#include "plugin/YAudioPlugin.h"

#include "foundation/format/YValueTexts.h"
#include "modulation/links/YParameterLink.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/detail/YRecordingEditor.h"
#include "tests/plugin/detail/YScopedDialogs.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

/// A plug-in with two parameters of its own and one modulator.
class YLinkParametersPlugin : public YTestPlugin
{
public:
    // The configuration is filled in here because the tests attach the plug-in right after
    // construction and then expect modulator 0 to exist.
    YLinkParametersPlugin()
    {
        m_config.modulatorCount = 1;
        m_config.modulatorIdThreshold = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
        m_tone.Init(this, YString("Tone"), YString(), YString());
    }
    YParameterDouble m_drive;
    YParameterDouble m_tone;
};

} // namespace

TEST(YAudioPluginLinkParametersTest, TheFirstEightLinksOfAModulatorAreHostParameters)
{
    YRecordingAdapter adapter;
    auto* plugin = new YLinkParametersPlugin;
    adapter.AttachStereo(plugin);
    YLFO& modulator = *plugin->GetModulator(0);
    for (const char* name : {"Drive", "Tone"})
    {
        // A link gets its name, resolves it to a target index and then passes into the modulator's
        // ownership. Binding follows once both links are in the list.
        auto link = std::make_unique<YParameterLink>(plugin);
        link->SetParameterName(YString(name));
        link->ResolveTarget();
        modulator.AddLink(std::move(link));
    }
    modulator.BindLinks();
    // The order counts: the switch is set first, UpdateParameterRanges acts on it, and the rebuild
    // then publishes the names that FindParameter looks up below.
    modulator.m_parameterRangesEnabled = true;
    ASSERT_TRUE(modulator.UpdateParameterRanges());
    plugin->RebuildParameters(false);

    // Host names count links from 1 while GetLink counts from 0. "Parameter 2 Value" therefore
    // belongs to GetLink(1), and "Parameter 1 Range" to GetLink(0).
    const int32_t value = plugin->FindParameter(YString("Modulators - Mod 1 - Parameter 2 Value"));
    const int32_t range = plugin->FindParameter(YString("Modulators - Mod 1 - Parameter 1 Range"));
    ASSERT_GE(value, 0);
    ASSERT_GE(range, 0);
    // The modulator has two links, yet the eighth slot is published as well: the slots do not
    // depend on how many links exist.
    EXPECT_GE(plugin->FindParameter(YString("Modulators - Mod 1 - Parameter 8 MaxValue")), 0);

    // The host's values reach the links' own range parameters.
    plugin->SetParameterFromHost(0, value, 0.625);
    plugin->SetParameterFromHost(0, range, 0.5);
    // The links are read after a block has run, since a host value is handed over for a position
    // in a block. Input and output share the same buffers.
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    adapter.ProcessAudio(io, io, 64);
    EXPECT_DOUBLE_EQ(modulator.GetLink(1)->GetValue(), 0.625);
    EXPECT_DOUBLE_EQ(modulator.GetLink(0)->GetRange(), 0.5);
    EXPECT_DOUBLE_EQ(modulator.GetLink(0)->GetValue(), 0.0) << "the other link is left alone";
}

TEST(YAudioPluginLinkParametersTest, RangesStayEnabledOnlyWhileSomethingLinksThem)
{
    YRecordingAdapter adapter;
    auto* plugin = new YLinkParametersPlugin;
    adapter.AttachStereo(plugin);
    YLFO& modulator = *plugin->GetModulator(0);
    modulator.m_parameterRangesEnabled = true;
    ASSERT_TRUE(modulator.UpdateParameterRanges());
    plugin->RebuildParameters(false);

    // Switched off, or without a range block, nothing changes.
    modulator.UpdateRangesInUse();
    EXPECT_FALSE(modulator.m_parameterRangesEnabled);
    // The call above cleared the switch, so it is set again by hand before the next call has to
    // clear it once more.
    modulator.m_parameterRangesEnabled = true;
    modulator.UpdateRangesInUse();
    EXPECT_FALSE(modulator.m_parameterRangesEnabled) << "no range parameter is linked";

    // A macro control that drives the modulator's "Parameter 3 Range" keeps them enabled.
    YMultiParameter& multi = *plugin->GetMultiParameter(0);
    auto link = std::make_unique<YParameterLink>(plugin);
    // The range name can be resolved because the rebuild above published it. The assertion on the
    // target stops the test if the lookup fails, as an unresolved link would make the next checks
    // meaningless.
    link->SetParameterName(YString("Modulators - Mod 1 - Parameter 3 Range"));
    link->ResolveTarget();
    ASSERT_GE(link->GetTarget(), 0);
    multi.AddLink(std::move(link));
    multi.BindLinks();
    modulator.m_parameterRangesEnabled = true;
    modulator.UpdateRangesInUse();
    EXPECT_TRUE(modulator.m_parameterRangesEnabled);
    // The link stays in the macro control's list. Disabling it is enough for it to stop counting
    // as a user of the range parameters.
    multi.GetLink(0)->SetParameterEnabled(false);
    modulator.UpdateRangesInUse();
    EXPECT_FALSE(modulator.m_parameterRangesEnabled);
}

TEST(YAudioPluginLinkParametersTest, ALoadedStateMakesAndRemovesTheRangeBlocks)
{
    YRecordingAdapter source;
    auto* from = new YLinkParametersPlugin;
    source.AttachStereo(from);
    YLFO& modulator = *from->GetModulator(0);
    auto link = std::make_unique<YParameterLink>(from);
    link->SetParameterName(YString("Drive"));
    link->ResolveTarget();
    modulator.AddLink(std::move(link));
    modulator.BindLinks();
    // The source modulator has no range group at this point and the test makes none, so the
    // loading plug-in has to build its own from the state.
    EXPECT_EQ(modulator.GetRangeGroup(0), nullptr);
    // A modulator with links stores its ranges as enabled by leaving the switch out.
    modulator.m_parameterRangesEnabled = true;
    const std::string enabled = SaveChunk(source);
    modulator.m_parameterRangesEnabled = false;
    const std::string disabled = SaveChunk(source);

    YRecordingAdapter adapter;
    auto* plugin = new YLinkParametersPlugin;
    adapter.AttachStereo(plugin);
    // Taken before the first load, this count is the baseline for both the growth with ranges
    // enabled and the return to it once they are gone.
    const int32_t before = plugin->GetRecordCount();
    EXPECT_LT(plugin->FindParameter(YString("Modulators - Mod 1 - Parameter 1 Value")), 0);

    ASSERT_TRUE(LoadChunk(adapter, enabled));
    EXPECT_TRUE(plugin->GetModulator(0)->m_parameterRangesEnabled);
    ASSERT_NE(plugin->GetModulator(0)->GetRangeGroup(0), nullptr);
    // The growth of 24 matches eight link slots with three parameters each, such as the Value,
    // Range and MaxValue names used in these tests.
    EXPECT_EQ(plugin->GetRecordCount(), before + 24);
    const int32_t value = plugin->FindParameter(YString("Modulators - Mod 1 - Parameter 1 Value"));
    ASSERT_GE(value, 0);
    // Finding the record is not enough: sending 0.25 through it shows that it is tied to the link
    // the state has just loaded.
    plugin->SetParameterFromHost(0, value, 0.25);
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    adapter.ProcessAudio(io, io, 64);
    EXPECT_DOUBLE_EQ(plugin->GetModulator(0)->GetLink(0)->GetValue(), 0.25);

    // This state is loaded over the enabled one, so the range blocks have to be taken away again
    // together with their records.
    ASSERT_TRUE(LoadChunk(adapter, disabled));
    EXPECT_EQ(plugin->GetModulator(0)->GetRangeGroup(0), nullptr);
    EXPECT_EQ(plugin->GetRecordCount(), before);
    EXPECT_LT(plugin->FindParameter(YString("Modulators - Mod 1 - Parameter 1 Value")), 0);
    // A record left over from a removed block would refer to a parameter that is gone. Asking each
    // record for its name touches them one by one, and the block that follows runs audio on the
    // shortened list.
    for (int32_t i = 0; i < plugin->GetRecordCount(); ++i)
        EXPECT_FALSE(plugin->GetParameterName(i, true).IsEmpty()) << "every record names a living parameter";
    adapter.ProcessAudio(io, io, 64);
}

TEST(YAudioPluginLinkParametersTest, ALinkPresetShowsTheReplacementsOfItsOwnLoad)
{
    YRecordingAdapter adapter;
    auto* plugin = new YLinkParametersPlugin;
    // The longer name is given before attaching, so the host list holds "Distortion - Drive" and a
    // link asking for "Drive Old" finds no exact match.
    plugin->m_drive.SetNames(plugin, YString("Distortion - Drive"), YString(), YString());
    adapter.AttachStereo(plugin);
    YLFO& modulator = *plugin->GetModulator(0);
    std::vector<std::u16string> shown;
    // Each dialog is recorded as title, bar and text, so one comparison checks both parts. The
    // list is declared first because the handler holds a reference to it.
    YScopedDialogs dialogs([&](const YHeadlessDialogs::Ask& ask) {
        EXPECT_EQ(ask.kind, YHeadlessDialogs::Kind::kMultiLineText);
        shown.push_back(ask.title.ToStdU16() + u"|" + ask.text.ToStdU16());
        return 0;
    });
    YRecordingEditor editor("editor");
    plugin->m_mainWindow = &editor;

    // A preset whose link names the parameter by an older name, found by similarity.
    YXMLNode preset(nullptr, YString("Preset"));
    {
        // This link is not resolved before it is stored, so the old name goes into the preset as
        // given.
        YParameterLink link(plugin);
        link.SetParameterName(YString("Drive Old"));
        link.Store(YStoreContext{YStoreContext::kSave, new YXMLNode(&preset, YString("Parameter"))});
    }
    // This entry predates the load. It must not show up in the dialog, and the log has to be empty
    // afterwards.
    plugin->AppendToReplacementLog(YString("earlier   >>>>   line\n"));
    EXPECT_TRUE(modulator.LoadPreset(preset));
    ASSERT_EQ(modulator.GetLinkCount(), 1);
    EXPECT_EQ(modulator.GetLink(0)->GetTarget(), plugin->FindParameter(YString("Distortion - Drive")));
    EXPECT_EQ(shown, (std::vector<std::u16string>{
                         u"Parameter replacement log|Drive Old   >>>>   Distortion - Drive   (similarity!)\n"}))
        << "only what this load replaced";
    EXPECT_TRUE(plugin->GetReplacementLog().IsEmpty());

    // A preset that cannot be read keeps the links, still shows the log of the load, and says so.
    YXMLNode broken;
    broken.CopyFrom(preset);
    // The first link node stays readable, while the second has an enabled expression that breaks
    // off after its operator. The load thus fails with one good link already in the preset, and
    // that link must not replace the existing one.
    YXMLNode* second = new YXMLNode(&broken, YString("Parameter"));
    second->CopyFrom(*broken.GetFirstChild());
    second->SetName(YString("Parameter"));
    second->SetAttribute(YHashedName::FromLiteral("ParameterExpressionEnabled"), YVariant(int8_t{1}));
    second->SetAttribute(YHashedName::FromLiteral("ParameterExpression"), YVariant(YString("x*")));
    // Comparing the address as well as the count tells the old link from a newly built one with
    // the same target.
    YParameterLink* kept = modulator.GetLink(0);
    EXPECT_FALSE(modulator.LoadPreset(broken));
    EXPECT_EQ(modulator.GetLinkCount(), 1);
    EXPECT_EQ(modulator.GetLink(0), kept);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(plugin->GetReplacementLog().IsEmpty());

    // The editor is declared after the adapter and so is destroyed before it. Clearing the pointer
    // keeps the plug-in from holding a dead window while the adapter is torn down.
    plugin->m_mainWindow = nullptr;
}

TEST(YAudioPluginLinkParametersTest, AMacroControlsValueSpeaksThroughItsHostRecord)
{
    YRecordingAdapter adapter;
    auto* plugin = new YLinkParametersPlugin;
    adapter.AttachStereo(plugin);
    plugin->RebuildParameters(false);
    const int32_t index = plugin->FindParameter(YString("MultiParameters - Param 1"));
    ASSERT_GE(index, 0);
    YParameter& value = *plugin->GetParameterRecord(index).parameter;
    // The host record points to the macro control's own Value, not to a copy, so the settings
    // changed below show in its texts at once.
    EXPECT_EQ(&value, &plugin->GetMultiParameter(0)->Value());
    EXPECT_EQ(value.FormatNormalized(0.25), FormatPercent(0.25));
    // Typed text is read as a percentage: "40" becomes 40 / 100 = 0.4.
    EXPECT_DOUBLE_EQ(value.ParseNormalized(YString("40")), 0.4);
    plugin->GetMultiParameter(0)->m_minIsOff = true;
    EXPECT_EQ(value.FormatNormalized(0.0), YString("Off"));
    // In this mode the range is centred on zero: 0.75 shows as 2 x 0.75 - 1 = 0.5, a signed 50
    // percent, and "-50" reads back as (-0.5 + 1) / 2 = 0.25.
    plugin->GetMultiParameter(0)->m_valueMode = 1;
    EXPECT_EQ(value.FormatNormalized(0.75), FormatPercentSigned(0.5));
    EXPECT_DOUBLE_EQ(value.ParseNormalized(YString("-50")), 0.25);
}
