/*
 * Stores the plug-in's options into a settings element and reads them back, on a detached plug-in
 * and without any byte stream. A test fills the shared node by a save or by hand and then loads
 * from it, so order matters: Save empties the node first, while Load takes it as it stands. Many
 * values are written only away from their default, and a missing attribute is then read as that
 * default. The tests also pin down the exceptions, such as preset documents, older keys, bare
 * modules and the light form.
 */
#include "plugin/YAudioPlugin.h"

#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// A detached state plug-in and a settings element to store it into.
class StoreGlobalTest : public testing::Test
{
protected:
    YStoreContext Save()
    {
        // Clearing first means that an attribute absent afterwards was left out by this very save
        // and that nothing from an earlier step can pass for its output.
        node.Clear();
        return YStoreContext{YStoreContext::kSave, &node};
    }
    YStoreContext Load() { return YStoreContext{0, &node}; }
    /// The attribute's text, or "-" when the element has none.
    std::string Attribute(const char* name) const
    {
        const YString text = node.GetAttributeString(YHashedName(YString(name)), YString("-"));
        const std::u16string units = text.ToStdU16();
        // Each UTF-16 unit is cut down to one char, which is enough for the ASCII names and
        // numbers compared here.
        return std::string(units.begin(), units.end());
    }
    void Set(const char* name, const YVariant& value) { node.SetAttribute(YHashedName(YString(name)), value); }

    YStatePlugin plugin;
    YXMLNode node{nullptr, YString("settings")};
};

TEST_F(StoreGlobalTest, ChannelModeIsWrittenOnlyAwayFromItsDefault)
{
    struct Case
    {
        bool module;
        int32_t mode;
        const char* written;
    };
    // The default depends on the kind: Left + Right for an ordinary plug-in, Surround for a
    // module. So kLeftRight is left out in the first case and written in the last.
    const Case cases[] = {
        {false, YAudioPlugin::kLeftRight, "-"},
        {false, YAudioPlugin::kStereo, "Stereo"},
        {false, YAudioPlugin::kLeftZeroRight, "Left & zero Right"},
        {true, YAudioPlugin::kSurround, "-"},
        {true, YAudioPlugin::kLeftRight, "Left + Right"},
    };
    for (const Case& c : cases)
    {
        // A new plug-in for each case, because the module flag is only ever added and would carry
        // over into the next one.
        YStatePlugin p;
        if (c.module)
            p.m_kindFlags |= YAudioPluginBase::kKindModule;
        p.m_channelModeSetting = c.mode;
        p.StoreGlobal(Save());
        EXPECT_EQ(Attribute("ChannelMode"), c.written) << c.mode;
    }
}

TEST_F(StoreGlobalTest, ChannelModeNamesAreReadWithoutRegardToCase)
{
    struct Case
    {
        const char* text;
        int32_t mode;
    };
    const Case cases[] = {{"stereo", 4}, {"MONO + STEREO", 5}, {"Quad", 0}, {"Right & zero Left", 8}, {"Surround", 11}};
    // Room for eight channels lets "Surround" be kept; with two channels a surround mode falls
    // back to kLeftRight.
    plugin.m_config.maximumChannelCount = 8;
    for (const Case& c : cases)
    {
        node.Clear();
        Set("ChannelMode", YVariant(YString(c.text)));
        plugin.StoreGlobal(Load());
        EXPECT_EQ(plugin.m_channelModeSetting, c.mode) << c.text;
    }
    node.Clear();
    // Moved off the default first, so the check shows that a missing attribute sets the default
    // and does not just leave the mode as it was.
    plugin.m_channelModeSetting = YAudioPlugin::kStereo;
    plugin.StoreGlobal(Load());
    EXPECT_EQ(plugin.m_channelModeSetting, YAudioPlugin::kLeftRight);
}

TEST_F(StoreGlobalTest, TheOlderSurroundSwitchOverridesTheModeAndFallsBackOnTwoChannels)
{
    Set("EnableSurroundProcessing", YVariant(static_cast<int8_t>(1)));
    plugin.m_config.maximumChannelCount = 8;
    plugin.StoreGlobal(Load());
    EXPECT_EQ(plugin.m_channelModeSetting, YAudioPlugin::kSurround);
    // The node still holds the switch; only the channel count has changed, so the same document
    // now ends in kLeftRight.
    plugin.m_config.maximumChannelCount = 2;
    plugin.StoreGlobal(Load());
    EXPECT_EQ(plugin.m_channelModeSetting, YAudioPlugin::kLeftRight);
    // A save never writes a surround mode the plug-in cannot run.
    plugin.m_channelModeSetting = YAudioPlugin::kAmbisonics;
    plugin.StoreGlobal(Save());
    EXPECT_EQ(Attribute("ChannelMode"), "-");
}

TEST_F(StoreGlobalTest, OversamplingFactorsSelectTheNearestChoiceAtOrAbove)
{
    struct Case
    {
        int32_t factor;
        int32_t choice;
    };
    // Choices 0 to 7 stand for the factors 1 to 8, and from there each choice doubles: 8 is 16, 9
    // is 32, up to 14 for 1024. So 9 and 12 both go up to 16, 17 to 32 and 100 to 128, which is
    // choice 11. Above 1024 there is nothing to go up to, and the result is choice 0.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {7, 6}, {8, 7}, {9, 8}, {12, 8}, {16, 8},
                          {17, 9}, {100, 11}, {1024, 14}, {1025, 0}, {2048, 0}};
    for (const Case& c : cases)
    {
        node.Clear();
        Set("Upsampling", YVariant(c.factor));
        // The node has no offline attribute, so this 5 must fall back to 0; a load that skipped
        // missing keys would leave it standing.
        plugin.m_oversamplingOffline.Value().Reference().Set(5);
        plugin.StoreGlobal(Load());
        EXPECT_EQ(plugin.m_oversamplingNormal.Value().Get(), c.choice) << c.factor;
        EXPECT_EQ(plugin.m_oversamplingOffline.Value().Get(), 0) << c.factor;
    }
    plugin.m_oversamplingNormal.Value().Reference().Set(8);
    plugin.m_oversamplingOffline.Value().Reference().Set(0);
    plugin.StoreGlobal(Save());
    // The factor is written, not the index of the choice: choice 8 becomes "16", and the load
    // below turns it back into 16 for the configuration.
    EXPECT_EQ(Attribute("Upsampling"), "16");
    EXPECT_EQ(Attribute("UpsamplingOffline"), "-");
    plugin.StoreGlobal(Load());
    EXPECT_EQ(plugin.m_config.oversamplingFactor, 16);
}

TEST_F(StoreGlobalTest, SwitchesAreWrittenOnlyWhenChangedAndReadBackAsDefaults)
{
    plugin.StoreGlobal(Save());
    // A plug-in at its defaults leaves the element empty, which is why an empty element can be
    // read as all defaults further down.
    EXPECT_EQ(node.GetAttributeCount(), 0);
    plugin.m_options.sleepOnSilence = 0;
    plugin.m_options.smartBypass = 0;
    plugin.m_options.limiter = 1;
    plugin.m_options.auditionDifference = 1; // not stored: the host list does not offer it
    plugin.GetSharedSettings().maxLFOBlockSizeOffline = 512;
    plugin.m_hqOversampling.SetNormalized(0.0);
    plugin.SetBypass(true);
    plugin.StoreGlobal(Save());
    EXPECT_EQ(Attribute("SleepOnSilence"), "0");
    EXPECT_EQ(Attribute("SmartBypass"), "0");
    EXPECT_EQ(Attribute("Limiter"), "1");
    EXPECT_EQ(Attribute("AuditionDifference"), "-");
    EXPECT_EQ(Attribute("MaxLFOBlockSizeOffline"), "512");
    EXPECT_EQ(Attribute("HQUpsampling"), "0");
    EXPECT_EQ(Attribute("Bypass"), "1");
    node.Clear();
    plugin.StoreGlobal(Load());
    // Missing attributes are read as the default, not as off: sleep on silence and smart bypass go
    // back to 1, the limiter to 0.
    EXPECT_EQ(plugin.m_options.sleepOnSilence, 1);
    EXPECT_EQ(plugin.m_options.smartBypass, 1);
    EXPECT_EQ(plugin.m_options.limiter, 0);
    EXPECT_EQ(plugin.GetSharedSettings().maxLFOBlockSizeOffline, 2048);
    EXPECT_TRUE(plugin.m_hqOversampling.IsOn());
    EXPECT_FALSE(plugin.m_bypass.IsOn());
}

TEST_F(StoreGlobalTest, ControllerSlotsAreWrittenAwayFromTheirDefaults)
{
    plugin.m_controllerSlots[4] = 74;
    plugin.m_controllerSlotMPE[0] = 1;
    plugin.StoreMIDIControllerMap(Save());
    // The names count from 1 and the array from 0, so slot 4 is written as MC5, and MC3 below
    // fills slot 2.
    EXPECT_EQ(Attribute("MC5"), "74");
    EXPECT_EQ(Attribute("MCmpe1"), "1");
    EXPECT_EQ(Attribute("MC3"), "-");
    EXPECT_EQ(node.GetAttributeCount(), 2);
    node.Clear();
    // 128 lies just above the MIDI controller numbers 0 to 127 and must be kept as read, not cut
    // to that range.
    Set("MC3", YVariant(int32_t{128}));
    plugin.StoreMIDIControllerMap(Load());
    EXPECT_EQ(plugin.m_controllerSlots[2], 128);
    // Slots without an attribute return to defaults of their own, 135 for slot 4 and 1 for slot 0,
    // so the 74 set above is gone.
    EXPECT_EQ(plugin.m_controllerSlots[4], 135);
    EXPECT_EQ(plugin.m_controllerSlots[0], 1);
    EXPECT_EQ(plugin.m_controllerSlotMPE[0], 0);
}

TEST_F(StoreGlobalTest, SurroundSettingsTravelWithTheSurroundModes)
{
    plugin.m_config.maximumChannelCount = 8;
    plugin.m_channelModeSetting = YAudioPlugin::kSurround;
    plugin.m_surround.SetChannelCount(8);
    plugin.m_surround.SetChannelEnabled(5, false);
    plugin.m_surround.SetChannelGain(1, 0.5);
    plugin.m_surround.m_ambisonicsOrder = 3;
    plugin.StoreGlobal(Save());
    EXPECT_EQ(Attribute("ChannelMode"), "Surround");
    // One digit for each channel, counted from channel 0, so switching off channel 5 clears the
    // sixth digit.
    EXPECT_EQ(Attribute("SurroundChannelsEnable"), "11111011");
    EXPECT_EQ(Attribute("AmbisonicsOrder"), "3");
    EXPECT_EQ(Attribute("AmbisonicsCustomChannels"), "-");
    YXMLNode* volume = node.FindSubItem(YString("SurroundVolume").Ref());
    ASSERT_NE(volume, nullptr);
    // Only channel 1 is away from the default gain of 1, so it is the only one written.
    EXPECT_EQ(volume->GetAttributeCount(), 1);
    EXPECT_EQ(volume->GetAttributeString(YHashedName(YString("Channel1")), YString()), YString("0.5"));

    // A shorter text leaves the channels beyond it as they were.
    node.Clear();
    Set("ChannelMode", YVariant(YString("Surround")));
    Set("SurroundChannelsEnable", YVariant(YString("1101")));
    plugin.m_surround.SetChannelEnabled(6, false);
    plugin.StoreGlobal(Load());
    // "1101" covers channels 0 to 3 and switches off channel 2. Channel 5 is still off from the
    // first half of the test and channel 6 from the line before the load.
    EXPECT_FALSE(plugin.m_surround.IsChannelEnabled(2));
    EXPECT_TRUE(plugin.m_surround.IsChannelEnabled(3));
    EXPECT_FALSE(plugin.m_surround.IsChannelEnabled(5));
    EXPECT_FALSE(plugin.m_surround.IsChannelEnabled(6));
    EXPECT_TRUE(plugin.m_surround.IsChannelEnabled(7));
    EXPECT_DOUBLE_EQ(plugin.m_surround.GetChannelGain(1), 1.0);
    EXPECT_EQ(plugin.m_surround.m_ambisonicsOrder, 0);
    // Reading looks for the child element without creating it, so a load leaves the document as it
    // was.
    EXPECT_EQ(node.FindSubItem(YString("SurroundVolume").Ref()), nullptr);

    // The older form keeps each gain in a child element's "value".
    node.Clear();
    Set("ChannelMode", YVariant(YString("Ambisonics")));
    YXMLNode* older = node.GetOrAddSubItem(YString("SurroundVolume"));
    YXMLNode* channel = older->GetOrAddSubItem(YString("Channel3"));
    channel->SetAttribute(YHashedName(YString("value")), YVariant(0.25));
    plugin.StoreGlobal(Load());
    EXPECT_DOUBLE_EQ(plugin.m_surround.GetChannelGain(3), 0.25);
    // Here the enable text is missing altogether, which switches the channels on again; a text
    // that is merely too short leaves the rest alone.
    EXPECT_TRUE(plugin.m_surround.IsChannelEnabled(6));
}

TEST_F(StoreGlobalTest, EngineOptions)
{
    plugin.m_config.hostListFlags2 |= 0x40 | 0x80; // phase synchronisation and sinc offered
    plugin.m_config.sectionFlags[2] |= 0x10;        // parallel processing offered
    plugin.StoreEngineOptions(Save());
    // The synchronisation is written at every value.
    EXPECT_EQ(Attribute("SynchronizePhase"), "0");
    // The value left out is 256, not the 2048 that the plug-in starts with here, so an untouched
    // plug-in does write this attribute.
    EXPECT_EQ(Attribute("MaxLFOBlockSize"), "2048");
    EXPECT_EQ(Attribute("SampleAccurateEvents"), "-");
    EXPECT_EQ(Attribute("Sinc"), "-");

    plugin.GetSharedSettings().maxLFOBlockSize = 256;
    plugin.m_options.parallelization = 1;
    plugin.m_sinc = true;
    plugin.m_synchronizePhase = true;
    plugin.SetSampleAccurate(false);
    plugin.m_midiThru = true; // stored only for plug-ins that take MIDI
    plugin.StoreEngineOptions(Save());
    EXPECT_EQ(Attribute("MaxLFOBlockSize"), "-");
    EXPECT_EQ(Attribute("Parallelization"), "1");
    EXPECT_EQ(Attribute("SampleAccurateEvents"), "0");
    EXPECT_EQ(Attribute("Sinc"), "1");
    EXPECT_EQ(Attribute("SynchronizePhase"), "1");
    EXPECT_EQ(Attribute("MIDIThru"), "-");

    // A document without the synchronisation leaves it; a preset leaves the block size and the
    // parallel processing.
    node.Clear();
    node.SetDocumentFlags(YXMLNode::kPresetDocument);
    // 64 is neither the starting value nor the 256 that a missing attribute gives, so finding it
    // again proves that the preset did not touch it.
    plugin.GetSharedSettings().maxLFOBlockSize = 64;
    plugin.StoreEngineOptions(Load());
    EXPECT_TRUE(plugin.m_synchronizePhase);
    EXPECT_EQ(plugin.GetSharedSettings().maxLFOBlockSize, 64);
    EXPECT_EQ(plugin.m_options.parallelization, 1);
    // The sinc switch is not among the things a preset leaves alone: its missing attribute is read
    // as off.
    EXPECT_FALSE(plugin.m_sinc);
    node.SetDocumentFlags(0);
    plugin.StoreEngineOptions(Load());
    EXPECT_EQ(plugin.GetSharedSettings().maxLFOBlockSize, 256);
    EXPECT_EQ(plugin.m_options.parallelization, 0);

    // The MIDI switch set earlier is still on after two loads, since it is neither read nor
    // written while the plug-in takes no MIDI. With this flag it is written.
    plugin.m_config.featureFlags1 |= YPluginConfiguration::kReceivesMIDI;
    plugin.StoreEngineOptions(Save());
    EXPECT_EQ(Attribute("MIDIThru"), "1");
}

TEST_F(StoreGlobalTest, StoreWritesTheMarkerTheVersionAndNoGlobalKeysInPresets)
{
    plugin.m_options.sleepOnSilence = 0;
    plugin.gain.SetNormalized(0.5);
    plugin.Store(Save());
    EXPECT_EQ(Attribute("#"), "1");
    EXPECT_EQ(Attribute("Version"), "196608");
    EXPECT_EQ(Attribute("SleepOnSilence"), "0");
    EXPECT_EQ(Attribute("#Gain"), "0.5");

    node.Clear();
    node.SetDocumentFlags(YXMLNode::kPresetDocument);
    // The context is built by hand because Save would clear the node again after the preset flag
    // was set.
    plugin.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(Attribute("SleepOnSilence"), "-");
    EXPECT_EQ(Attribute("#Gain"), "0.5");
    // Loading a preset leaves the global options alone.
    plugin.StoreGlobal(Save());
    plugin.m_options.sleepOnSilence = 0;
    node.SetDocumentFlags(YXMLNode::kPresetDocument);
    plugin.Store(Load());
    EXPECT_EQ(plugin.m_options.sleepOnSilence, 0);
}

TEST_F(StoreGlobalTest, DocumentsWithoutTheMarkerAreReadWithTheOlderKeys)
{
    // Both spellings are present, so the check shows which one counts. Without the "#" marker only
    // "parameterGain" is read, "#Mix" is passed over, and the mix goes to its default.
    Set("parameterGain", YVariant(0.75));
    Set("#Mix", YVariant(0.75));
    plugin.Store(Load());
    EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.75);
    EXPECT_DOUBLE_EQ(plugin.mix.GetNormalized(), plugin.mix.GetDefaultNormalized());
    EXPECT_EQ(plugin.m_loadedSettingsVersion, 0);

    node.Clear();
    // With the marker the roles are swapped: "#Mix" is read and "parameterGain" is passed over, so
    // now the gain is the one at its default.
    Set("#", YVariant(static_cast<int8_t>(1)));
    Set("parameterGain", YVariant(0.75));
    Set("#Mix", YVariant(0.75));
    Set("Version", YVariant(int32_t{131072}));
    plugin.Store(Load());
    EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), plugin.gain.GetDefaultNormalized());
    EXPECT_DOUBLE_EQ(plugin.mix.GetNormalized(), 0.75);
    EXPECT_EQ(plugin.m_loadedSettingsVersion, 131072);
}

TEST_F(StoreGlobalTest, ABareModuleStoresParametersAndOptionsOnly)
{
    plugin.m_config.featureFlags1 |= YPluginConfiguration::kBareModule;
    plugin.m_options.sleepOnSilence = 0;
    plugin.gain.SetNormalized(0.5);
    plugin.Store(Save());
    EXPECT_EQ(Attribute("Version"), "-");
    EXPECT_EQ(Attribute("#Gain"), "0.5");
    EXPECT_EQ(Attribute("SleepOnSilence"), "0");
    // The engine options are part of what a bare module stores; the version and the child elements
    // are not.
    EXPECT_EQ(Attribute("MaxLFOBlockSize"), "2048");
    EXPECT_EQ(node.GetChildCount(), 0);
}

TEST_F(StoreGlobalTest, TheLightFormFallsBackToTheFullStoreWithoutItsElement)
{
    plugin.m_config.sectionFlags[3] |= 0x40;
    plugin.gain.SetNormalized(0.5);
    plugin.m_options.sleepOnSilence = 0;
    plugin.StoreDispatch(Save());
    // The light form leaves the parameters out of the attributes and adds the MP element, while
    // the options are still written in the usual way.
    EXPECT_EQ(Attribute("#Gain"), "-");
    EXPECT_EQ(Attribute("SleepOnSilence"), "0");
    EXPECT_NE(node.FindSubItem(YString("MP").Ref()), nullptr);

    node.Clear();
    // The node has no MP element, so the load takes the full path. That path needs the marker, or
    // "#Gain" would be passed over in favour of the older key.
    Set("#", YVariant(static_cast<int8_t>(1)));
    Set("#Gain", YVariant(0.25));
    plugin.StoreDispatch(Load());
    EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.25);
    EXPECT_EQ(plugin.m_options.sleepOnSilence, 1);
}

} // namespace
