/*
 * Covers the MIDI controllers, note controllers and arpeggiator of a plug-in: which of them
 * Initialize creates, which parameters they publish, and how their state is saved and loaded. One
 * store method serves both directions, chosen by the mode in its context. Assignments are kept by
 * parameter name and turned into an index on loading. Tests configure a plug-in before it is
 * initialised, since the sections are created at that point.
 */
#include "plugin/YAudioPlugin.h"

#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Counts the records whose name begins with the prefix. The length is compared first, so that Mid
// is not asked for more characters than the name has.
int32_t CountRecordsStartingWith(YAudioPlugin& plugin, const char* prefix)
{
    const YString start(prefix);
    int32_t count = 0;
    for (int32_t i = 0; i < plugin.GetRecordCount(); ++i)
    {
        const YString name = plugin.GetParameterName(i, true);
        if (name.Length() >= start.Length() && name.Mid(0, start.Length()) == start)
            ++count;
    }
    return count;
}

/// A plug-in with the given number of controller entries, initialised.
std::unique_ptr<YTestPlugin> MakePlugin(int32_t controllers, bool arp = false, const char* name = "Test Plugin")
{
    // The name goes in through the creation record because the constructor takes it from there.
    // The controller count and the arpeggiator switch have to be set before Initialize, which acts
    // on them.
    YPluginCreationRecord record = YTestPlugin::Record();
    record.name = YString(name);
    auto plugin = std::make_unique<YTestPlugin>(record);
    plugin->m_config.controllerCount = controllers;
    if (arp)
        plugin->m_config.sectionSwitches |= YPluginConfiguration::kCreateArpeggiator;
    plugin->Initialize();
    return plugin;
}

} // namespace

TEST(YAudioPluginMIDISectionsTest, OnlyTheFirst32EntriesArePublished)
{
    auto plugin = MakePlugin(40);
    EXPECT_EQ(plugin->m_midiControllers.size(), 40u);
    EXPECT_EQ(plugin->m_noteControllers.size(), 40u);
    EXPECT_TRUE(plugin->m_config.featureFlags1 & YPluginConfiguration::kReceivesMIDI);
    // 32 published entries with 6 parameters each make 192. The note controllers have 4 each,
    // which makes 128. The other 8 of the 40 entries exist without being published.
    EXPECT_EQ(CountRecordsStartingWith(*plugin, "MIDI controllers - "), 192);
    EXPECT_EQ(CountRecordsStartingWith(*plugin, "MIDI note controllers - "), 128);
    EXPECT_GE(plugin->LookupParameterName(YString("MIDI controllers - 1 Enabled")), 0);
    EXPECT_GE(plugin->LookupParameterName(YString("MIDI controllers - 32 Controller")), 0);
    EXPECT_GE(plugin->LookupParameterName(YString("MIDI note controllers - 32 Shift")), 0);
    // Names count from 1, so 32 is the last published entry and 33 is not found.
    EXPECT_EQ(plugin->LookupParameterName(YString("MIDI controllers - 33 Enabled")), -1);
    EXPECT_EQ(plugin->m_midiControllers[0]->m_controller.GetNumber(), 121100);
    EXPECT_EQ(plugin->m_noteControllers[0]->m_shift.GetNumber(), 110000);
    // None of them is among the parameters the host sees first.
    EXPECT_FALSE(plugin->m_midiControllers[0]->m_enabled.HasFlag(YParameterBase::kHostVisible));
}

TEST(YAudioPluginMIDISectionsTest, AModuleHasNoControllers)
{
    YTestPlugin plugin;
    // Set before Initialize, which skips the controllers for a module.
    plugin.m_kindFlags |= YAudioPluginBase::kKindModule;
    plugin.Initialize();
    EXPECT_TRUE(plugin.m_midiControllers.empty());
    EXPECT_TRUE(plugin.m_noteControllers.empty());
}

TEST(YAudioPluginMIDISectionsTest, AFreshPluginStoresOnlyThatItsControllersAreOff)
{
    auto plugin = MakePlugin(4);
    auto element = std::make_unique<YXMLNode>();
    plugin->StoreControllers(YStoreContext{YStoreContext::kSave, element.get()});
    // Unassigned controllers leave no child elements, so the one attribute is all that a fresh
    // plug-in writes.
    EXPECT_EQ(element->GetAttributeCount(), 1);
    EXPECT_EQ(element->GetRequiredAttribute(YXMLAttributeKey::FromLiteral("ControllersEnabled")).GetInt(), 0);
    EXPECT_EQ(element->GetChildCount(), 0);

    // An element without the attribute turns the controllers on.
    auto empty = std::make_unique<YXMLNode>();
    plugin->StoreControllers(YStoreContext{0, empty.get()});
    EXPECT_TRUE(plugin->m_controllersEnabled);
    EXPECT_EQ(empty->GetChildCount(), 0); // nothing left behind
}

TEST(YAudioPluginMIDISectionsTest, AssignmentsRoundTripAndMissingEntriesReset)
{
    auto plugin = MakePlugin(3);
    YMIDIController& second = *plugin->m_midiControllers[1];
    second.m_parameterName = YString("MIDI note controllers - 1 Value");
    second.m_channel = 2;
    plugin->m_singleChannel = false;
    plugin->m_noteControllersEnabled = true;
    plugin->m_noteControllers[2]->m_parameterName = YString("MIDI controllers - 1 Range");
    auto element = std::make_unique<YXMLNode>();
    plugin->StoreControllers(YStoreContext{YStoreContext::kSave, element.get()});
    YXMLNode* const list = element->FindSubItem(YString::FromLiteral("Controllers").Ref());
    ASSERT_NE(list, nullptr);
    // Only the assigned entry is written. Element names count from 0, unlike the parameter names,
    // so the entry at index 1 becomes Controller1.
    EXPECT_EQ(list->GetChildCount(), 1);
    EXPECT_NE(list->FindSubItem(YString::FromLiteral("Controller1").Ref()), nullptr);
    EXPECT_NE(element->FindSubItem(YString::FromLiteral("NoteControllers").Ref())
                  ->FindSubItem(YString::FromLiteral("NoteController2").Ref()),
              nullptr);

    auto other = MakePlugin(3);
    // Gives the first entry a name the saved state does not contain, to show that loading clears
    // it instead of leaving it alone.
    other->m_midiControllers[0]->m_parameterName = YString("stale");
    other->StoreControllers(YStoreContext{0, element.get()});
    EXPECT_EQ(other->m_midiControllers[0]->m_parameterName.Length(), 0); // no element: reset
    EXPECT_EQ(other->m_midiControllers[1]->m_channel, 2);
    // The index is looked up by name in the list of the plug-in that loads, so it has to agree
    // with that plug-in's own lookup.
    EXPECT_EQ(other->m_midiControllers[1]->m_targetIndex,
              other->LookupParameterName(YString("MIDI note controllers - 1 Value")));
    EXPECT_GE(other->m_midiControllers[1]->m_targetIndex, 0);
    EXPECT_FALSE(other->m_singleChannel);
    EXPECT_TRUE(other->m_noteControllersEnabled);
    EXPECT_FALSE(other->m_controllersEnabled); // saved as off
}

TEST(YAudioPluginMIDISectionsTest, APresetKeepsTheControllersWhenAsked)
{
    auto plugin = MakePlugin(2);
    plugin->m_doNotLoadFromPresets = true;
    plugin->m_controllersEnabled = true;
    plugin->m_midiControllers[0]->m_parameterName = YString("MIDI controllers - 2 Value");
    plugin->m_noteControllers[0]->m_parameterName = YString("kept?");
    auto root = std::make_unique<YXMLNode>();
    // The mark for a preset sits on the root, while the plug-in is handed an element below it.
    // Loading has to find the mark through the document.
    root->SetDocumentFlags(YXMLNode::kPresetDocument);
    YXMLNode* const element = root->GetOrAddSubItem(YString("Test"));
    // The element has a switch for the note controllers but no lists, so any name that survives
    // was kept and not loaded.
    element->SetAttribute(YXMLAttributeKey::FromLiteral("NoteControllersEnabled"), YVariant(static_cast<int8_t>(1)));
    const YStoreContext load{0, element};
    // The reset comes first and the store second. Both get the same context, as both have to
    // respect the choice to keep the controllers.
    plugin->ResetControllersForLoad(load);
    plugin->StoreControllers(load);
    EXPECT_TRUE(plugin->m_controllersEnabled);
    EXPECT_TRUE(plugin->m_doNotLoadFromPresets);
    EXPECT_EQ(plugin->m_midiControllers[0]->m_parameterName, YString("MIDI controllers - 2 Value"));
    // Although the name was kept and not read from the element, its index is resolved again.
    EXPECT_EQ(plugin->m_midiControllers[0]->m_targetIndex,
              plugin->LookupParameterName(YString("MIDI controllers - 2 Value")));
    EXPECT_EQ(plugin->m_noteControllers[0]->m_parameterName.Length(), 0); // note controllers still load
    EXPECT_TRUE(plugin->m_noteControllersEnabled);

    // Without the flag a preset replaces the list like any load.
    plugin->m_doNotLoadFromPresets = false;
    // Now the reset is allowed to clear the entry, and the element has nothing to put in its
    // place.
    plugin->ResetControllersForLoad(load);
    plugin->StoreControllers(load);
    EXPECT_EQ(plugin->m_midiControllers[0]->m_parameterName.Length(), 0);
}

TEST(YAudioPluginMIDISectionsTest, TheArpeggiatorIsCreatedPublishedAndReset)
{
    // With neither controllers nor an arpeggiator the plug-in does not announce that it receives
    // MIDI.
    auto plain = MakePlugin(0);
    EXPECT_EQ(plain->m_arp, nullptr);
    EXPECT_EQ(plain->m_config.featureFlags1 & YPluginConfiguration::kReceivesMIDI, 0);

    auto plugin = MakePlugin(0, true);
    ASSERT_NE(plugin->m_arp, nullptr);
    EXPECT_TRUE(plugin->m_config.featureFlags1 & YPluginConfiguration::kHasArpeggiator);
    EXPECT_GE(plugin->LookupParameterName(YString("Arpeggiator - Steps")), 0);
    EXPECT_EQ(plugin->m_arp->m_steps.GetNumber(), 0);

    // Only the name differs from the plug-in above, yet the steps parameter gets a number other
    // than 0.
    auto product = MakePlugin(0, true, "yxxx");
    EXPECT_EQ(product->m_arp->m_steps.GetNumber(), 91100);

    // Set-up puts the sequencer back to its start.
    YMIDINoteEvent on;
    on.note = 60;
    on.kind = YMIDINoteEvent::kNoteOn;
    on.value = 1.0;
    // The note-on leaves key 60 held once. Without this the zero after Setup would prove nothing.
    plugin->m_arp->ProcessNote(on);
    EXPECT_EQ(plugin->m_arp->GetHeldCount(60), 1);
    plugin->m_sampleRate = 48000.0;
    plugin->Setup();
    EXPECT_EQ(plugin->m_arp->GetHeldCount(60), 0);

    // Its element is left out of a saved state while it holds nothing.
    auto element = std::make_unique<YXMLNode>();
    // With the rate at 4 nothing is written, so 4 counts as the untouched value. A rate of 2 is
    // enough to bring the element into the state.
    plugin->m_arp->m_rate.Value().Reference().Set(4);
    plugin->StoreArpeggiator(YStoreContext{YStoreContext::kSave, element.get()});
    EXPECT_EQ(element->GetChildCount(), 0);
    plugin->m_arp->m_rate.Value().Reference().Set(2);
    plugin->StoreArpeggiator(YStoreContext{YStoreContext::kSave, element.get()});
    EXPECT_NE(element->FindSubItem(YString::FromLiteral("Arp").Ref()), nullptr);
}
