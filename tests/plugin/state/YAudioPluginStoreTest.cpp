/*
 * Saves plug-in settings and loads them back, section by section: macro controls, modulators, MIDI
 * controllers, the arpeggiator and the parameter lock. Store and StoreLock work directly on an XML
 * node, while SaveChunk and LoadChunk go through the adapter as bytes. The round-trip tests fill
 * the source, load its data into a target that was given different values first, and then compare.
 * That earlier difference matters, because a value that was already right would not show that the
 * load had set it.
 */
#include "plugin/YAudioPlugin.h"

#include "modulation/links/YParameterLink.h"
#include "plugin/links/YParamLockSection.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

/// A state plug-in with four macro controls, two modulators and the arpeggiator.
class SectionsPlugin : public YStatePlugin
{
public:
    SectionsPlugin()
    {
        // The configuration is complete when the constructor ends, and so before SetUp attaches
        // the plug-in.
        m_config.modulatorCount = 2;
        m_config.sectionSwitches |= YPluginConfiguration::kCreateArpeggiator;
    }
};

/// Two attached plug-ins with sections: one to save from, one to load into.
class SectionsStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        source = new SectionsPlugin;
        sourceAdapter.AttachPlugin(source, YString("Host"));
        target = new SectionsPlugin;
        targetAdapter.AttachPlugin(target, YString("Host"));
    }
    /// A new link of owner to the host parameter named name.
    static YParameterLink& Link(YPluginSectionBase& owner, YAudioPlugin& plugin, const char* name)
    {
        auto link = std::make_unique<YParameterLink>(&plugin);
        // The target is resolved from the name, so the name has to be set first. BindLinks follows
        // AddLink because it works on the links the owner already holds.
        link->SetParameterName(YString(name));
        link->ResolveTarget();
        YParameterLink* added = owner.AddLink(std::move(link));
        owner.BindLinks();
        return *added;
    }
    /// The source's settings element.
    void SaveSource()
    {
        // Emptied first, so that elements of an earlier save cannot pass for output of this one.
        saved.Clear();
        source->Store(YStoreContext{YStoreContext::kSave, &saved});
    }
    YXMLNode* Child(YXMLNode& node, const char* name) { return node.FindSubItem(YString(name).Ref()); }

    YRecordingAdapter sourceAdapter;
    YRecordingAdapter targetAdapter;
    SectionsPlugin* source = nullptr;
    SectionsPlugin* target = nullptr;
    YXMLNode saved{nullptr, YString("settings")};
};

TEST_F(SectionsStoreTest, UnusedSectionsWriteNoElements)
{
    SaveSource();
    // The plug-in does have macro controls and modulators, but with nothing set on them their list
    // elements are left out altogether.
    EXPECT_EQ(Child(saved, "MultiParameters"), nullptr);
    EXPECT_EQ(Child(saved, "LFOs"), nullptr);
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("Version"), YString()), YString("196608"));
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("#"), YString()), YString("1"));
}

TEST_F(SectionsStoreTest, SwitchedOffModulatorsAreWrittenEvenWithoutAStoredModulator)
{
    // The switch is on by default, so turning it off is information of its own: the element has to
    // appear with Enabled as 0 although it has no children.
    source->m_modulatorsEnabled = false;
    SaveSource();
    YXMLNode* lfos = Child(saved, "LFOs");
    ASSERT_NE(lfos, nullptr);
    EXPECT_EQ(lfos->GetChildCount(), 0);
    EXPECT_EQ(lfos->GetAttributeString(YHashedName::FromLiteral("Enabled"), YString()), YString("0"));
    // Set to the opposite of the saved state, so the false below can only come from the document.
    target->m_modulatorsEnabled = true;
    target->Store(YStoreContext{0, &saved});
    EXPECT_FALSE(target->m_modulatorsEnabled);
    // A document without the element means the default: the load turns the switch back on instead
    // of keeping the false loaded just before.
    YXMLNode empty(nullptr, YString("settings"));
    target->Store(YStoreContext{0, &empty});
    EXPECT_TRUE(target->m_modulatorsEnabled);
    // The load's get-or-add leaves nothing behind in the document it reads.
    EXPECT_EQ(empty.GetChildCount(), 0);
}

TEST_F(SectionsStoreTest, MultiParametersAndModulatorsRoundTripThroughTheChunk)
{
    // Index 1 is used, not 0, to show that the element name carries the control's own index: a
    // single stored control is still MultiParameter1.
    YMultiParameter& macro = *source->GetMultiParameter(1);
    macro.m_name = YString("Macro");
    Link(macro, *source, "Gain");
    YLFO& modulator = *source->GetModulator(0);
    Link(modulator, *source, "Mix");
    SaveSource();
    YXMLNode* list = Child(saved, "MultiParameters");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetChildCount(), 1);
    EXPECT_NE(Child(*list, "MultiParameter1"), nullptr);
    YXMLNode* lfos = Child(saved, "LFOs");
    ASSERT_NE(lfos, nullptr);
    EXPECT_NE(Child(*lfos, "LFO0"), nullptr);
    // An unused modulator gets no element even when its neighbour has one.
    EXPECT_EQ(Child(*lfos, "LFO1"), nullptr);

    // Whatever the target had is replaced.
    Link(*target->GetMultiParameter(0), *target, "Mix");
    // The chunk holds nothing for macro control 0, so this name and the link above test that a
    // missing element resets the control.
    target->GetMultiParameter(0)->m_name = YString("Old");
    const std::string chunk = SaveChunk(sourceAdapter);
    ASSERT_TRUE(LoadChunk(targetAdapter, chunk));
    EXPECT_EQ(target->GetMultiParameter(0)->GetLinkCount(), 0);
    EXPECT_EQ(target->GetMultiParameter(0)->m_name.Length(), 0);
    ASSERT_EQ(target->GetMultiParameter(1)->GetLinkCount(), 1);
    EXPECT_EQ(target->GetMultiParameter(1)->GetLink(0)->GetParameterName(), YString("Gain"));
    EXPECT_EQ(target->GetMultiParameter(1)->m_name, YString("Macro"));
    ASSERT_EQ(target->GetModulator(0)->GetLinkCount(), 1);
    EXPECT_EQ(target->GetModulator(0)->GetLink(0)->GetParameterName(), YString("Mix"));
    EXPECT_EQ(target->GetModulator(1)->GetLinkCount(), 0);
    // Saving the target must give the same bytes, which also covers stored state that has no check
    // of its own here.
    EXPECT_EQ(SaveChunk(targetAdapter), chunk);
}

TEST_F(SectionsStoreTest, ControllersAndTheArpeggiatorRoundTrip)
{
    ASSERT_FALSE(source->m_midiControllers.empty());
    ASSERT_TRUE(source->m_arp != nullptr);
    // Only the name is set on the source. The index checked below must therefore be looked up
    // during the load, among the target's own parameters.
    source->m_midiControllers[1]->m_parameterName = YString("Gain");
    source->m_controllersEnabled = true;
    const std::string chunk = SaveChunk(sourceAdapter);
    target->m_midiControllers[0]->m_parameterName = YString("stale");
    ASSERT_TRUE(LoadChunk(targetAdapter, chunk));
    EXPECT_EQ(target->m_midiControllers[0]->m_parameterName.Length(), 0);
    EXPECT_EQ(target->m_midiControllers[1]->m_parameterName, YString("Gain"));
    EXPECT_EQ(target->m_midiControllers[1]->m_targetIndex, target->FindParameter(YString("Gain")));
    EXPECT_TRUE(target->m_controllersEnabled);
    // The arpeggiator is not checked singly; whatever it writes is covered by this comparison.
    EXPECT_EQ(SaveChunk(targetAdapter), chunk);
}

TEST_F(SectionsStoreTest, TheLightFormCarriesTheMultiParameterValues)
{
    // This bit selects the light form. It is set on both plug-ins, as the saving and the loading
    // side each have their own configuration.
    source->m_config.sectionFlags[3] |= 0x40;
    target->m_config.sectionFlags[3] |= 0x40;
    // These values are exact in binary and fit into ten decimals, so they can be compared after
    // the load without a tolerance.
    source->GetMultiParameter(0)->SetValue(0.25);
    source->GetMultiParameter(2)->SetValue(0.75);
    source->GetMultiParameter(3)->SetValue(0.125);
    // Cleared on the target only: the source still writes 0.125 for this control, and it is the
    // loading side that must ignore it and stay at 0.5.
    target->GetMultiParameter(3)->m_storable = false;
    const std::string chunk = SaveChunk(sourceAdapter);
    ASSERT_TRUE(LoadChunk(targetAdapter, chunk));
    EXPECT_DOUBLE_EQ(target->GetMultiParameter(0)->GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(target->GetMultiParameter(2)->GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(target->GetMultiParameter(3)->GetValue(), 0.5); // not storable: kept
    // The smoothed value has to arrive together with the value, not glide towards it after a load.
    EXPECT_DOUBLE_EQ(target->GetMultiParameter(0)->GetSmoothedValue(), 0.25);
}

TEST_F(SectionsStoreTest, AMalformedValueBlockFailsTheLoadAndChangesNothing)
{
    target->m_config.sectionFlags[3] |= 0x40;
    target->GetMultiParameter(0)->SetValue(0.75);
    target->gain.SetNormalized(0.5);
    // Taken after the target's values are set, so it is the exact state that the failed load must
    // leave behind.
    const std::string before = SaveChunk(targetAdapter);
    YXMLNode document(nullptr, YString("settings"));
    document.SetAttribute(YHashedName::FromLiteral("#"), YVariant(static_cast<int8_t>(1)));
    // A valid setting next to the broken block. If the load applied settings before finding the
    // error, sleepOnSilence would become 0 and the check below would fail.
    document.SetAttribute(YHashedName::FromLiteral("SleepOnSilence"), YVariant(static_cast<int8_t>(0)));
    YXMLNode* values = document.GetOrAddSubItem(YString("MP"));
    // Two doubles are 16 bytes, but four macro controls need 4 * 8 = 32, so the block has the
    // wrong size.
    const double tooFew[2] = {0.1, 0.2};
    values->SetValueData(tooFew, sizeof tooFew, false);
    YMemoryStream stream;
    document.Save(stream, true);
    // The length is passed explicitly because the data is binary and may contain zero bytes.
    const std::string chunk(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
    // Must exist before the load, since it receives the message box text that the failure
    // produces.
    YMessageRecorder messages;
    EXPECT_FALSE(LoadChunk(targetAdapter, chunk));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error loading plugin settings for Test Plugin.\n\nValue doesn't have correct format.");
    EXPECT_EQ(target->m_options.sleepOnSilence, 1);
    EXPECT_DOUBLE_EQ(target->GetMultiParameter(0)->GetValue(), 0.75);
    EXPECT_EQ(SaveChunk(targetAdapter), before);
}

} // namespace

namespace
{

TEST_F(SectionsStoreTest, TheParameterLockIsStoredAndKeepsItsParametersThroughAPreset)
{
    // The section belongs to the plug-in; the test only borrows the pointer.
    YParamLockSection* lock = target->GetParamLockSection();
    ASSERT_NE(lock, nullptr);
    auto link = std::make_unique<YParameterLink>(target);
    link->SetParameterName(YString("Gain"));
    link->ResolveTarget();
    lock->AddLink(std::move(link));
    lock->BindLinks();
    lock->SetEnabled(true);
    // Both parameters start at 0.75 and the preset asks for 0.25 for both, so the lock is the only
    // reason for them to end up different.
    target->gain.SetNormalized(0.75);
    target->mix.SetNormalized(0.75);

    // The lock list travels with the settings.
    YXMLNode saved(nullptr, YString("settings"));
    target->StoreLock(YStoreContext{YStoreContext::kSave, &saved});
    YXMLNode* element = saved.FindSubItem(YString("ParamLock").Ref());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetChildCount(), 1);

    // A preset sets the other parameters; the locked one keeps its value and the list stays.
    YXMLNode preset(nullptr, YString("settings"));
    preset.SetDocumentFlags(YXMLNode::kPresetDocument);
    preset.SetAttribute(YHashedName::FromLiteral("#"), YVariant(static_cast<int8_t>(1)));
    // A parameter's value is stored under its name with a leading #.
    preset.SetAttribute(YHashedName::FromLiteral("#Gain"), YVariant(0.25));
    preset.SetAttribute(YHashedName::FromLiteral("#Mix"), YVariant(0.25));
    target->StoreLock(YStoreContext{0, &preset});
    EXPECT_DOUBLE_EQ(target->gain.GetNormalized(), 0.75);
    EXPECT_DOUBLE_EQ(target->mix.GetNormalized(), 0.25);
    // The preset has no ParamLock element. Unlike the macro controls, whose missing elements reset
    // them, the lock keeps its list and its switch.
    EXPECT_EQ(lock->GetLinkCount(), 1);
    EXPECT_TRUE(lock->IsEnabled());
    // A depth of 0 shows that no lock taken during the load is still held; one left over would go
    // on blocking the parameter.
    EXPECT_EQ(lock->GetLockDepth(), 0);
}

} // namespace
