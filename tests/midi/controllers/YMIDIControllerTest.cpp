/*
 * Checks one entry that ties a MIDI source to a named parameter of the host: its own parameter
 * names, the texts of its sources, and how it is saved and loaded. Store does both directions,
 * chosen by the context. The target's name governs the rest: without it a save writes little and a
 * load resets the entry, and with it a load looks the name up among the host's parameters to find
 * the target index.
 */
#include "midi/controllers/YMIDIController.h"

#include "runtime/xml/YStoreContext.h"
#include "tests/midi/detail/YMIDISectionTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

/// A fresh element to store into, and a context for it.
struct Element
{
    Element() : root(std::make_unique<YXMLNode>()) { root->SetName(YString("Controller0")); }
    YStoreContext Save() { return YStoreContext{YStoreContext::kSave, root.get()}; }
    YStoreContext Load() { return YStoreContext{0, root.get()}; }
    std::vector<std::string> Attributes() const
    {
        std::vector<std::string> names;
        // The names come in the order of the element's attribute list, so the tests that compare
        // them also fix the order in which Store writes.
        for (const YXMLAttribute* a = root->GetFirstAttribute(); a != nullptr; a = a->m_next)
            names.push_back(YMIDISectionTestHost::Ascii(a->m_key.Text().ToStdU16()));
        return names;
    }
    std::unique_ptr<YXMLNode> root;
};

} // namespace

TEST(YMIDIControllerTest, ParametersAreNamedByTheirPosition)
{
    YMIDISectionTestHost host;
    // The index counts from 0 but the names count from 1, so entry 2 reads "3".
    YMIDIController entry(&host, 2);
    EXPECT_EQ(entry.m_enabled.GetNameText(), YString("3 Enabled"));
    EXPECT_EQ(entry.m_maxValue.GetNameText(), YString("3 MaxValue"));
    EXPECT_EQ(entry.m_controller.GetNameText(), YString("3 Controller"));
    EXPECT_EQ(entry.GetSource(), 1);
    EXPECT_EQ(entry.m_range.Value().Get(), 1.0);
    EXPECT_EQ(entry.m_maxValue.Value().Get(), 1.0);
    EXPECT_EQ(entry.m_fullRange, 4);
    EXPECT_TRUE(entry.m_interpolated);
}

TEST(YMIDIControllerTest, SourceTexts)
{
    // The table is indexed by the source number itself. Numbers 0 to 127 are MIDI controllers; the
    // special sources follow from 128, and Main 1 to Main 16 take 135 to 150.
    const char* const* texts = YMIDIController::GetSourceTexts();
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "Global 000 Bank select"}, {3, "Global 003"},          {13, "Global 013 Effect 2"},
        {14, "User 014"},              {16, "User 016 Knob 1"},    {21, "User 021 Knob 6"},
        {22, "User 022 Ctrl 1"},       {31, "User 031 Ctrl 10"},   {32, "X 032"},
        {63, "X 063"},                 {66, "Pedals 066 Sostenuto"}, {74, "Synth 074 Cut-off"},
        {75, "Synth 075 Control 1"},   {79, "Synth 079 Control 5"}, {80, "Synth 080 Tone 1"},
        {90, "Synth 090 Tone 11"},     {95, "Effects 095 Phaser"}, {119, "Utility 119"},
        {123, "Action 123 All notes off"}, {128, "Special Aftertouch"}, {130, "Special Velocity (on & off)"},
        {134, "Special Note index (on)"}, {135, "Main 1"},        {150, "Main 16"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(std::string(texts[n]), text) << n;
    YMIDISectionTestHost host;
    YMIDIController entry(&host, 0);
    entry.m_controller.Value().Reference().Set(150);
    EXPECT_EQ(entry.m_controller.GetDisplayText(), YString("Main 16"));
}

TEST(YMIDIControllerTest, SavingWritesOnlyWhatDiffers)
{
    YMIDISectionTestHost host;
    // One entry goes through all three saves and collects changes, while each save gets a fresh
    // element.
    YMIDIController entry(&host, 0);
    {
        Element e;
        entry.m_enabled.Reference().Set(1);
        entry.Store(e.Save());
        // Without a target name only Enabled is written.
        EXPECT_EQ(e.Attributes(), (std::vector<std::string>{"Enabled"}));
    }
    entry.m_parameterName = YString("Gain");
    {
        Element e;
        entry.Store(e.Save());
        EXPECT_EQ(e.Attributes(), (std::vector<std::string>{"Enabled", "ParameterName"}));
    }
    // These four values differ from their defaults, so each gets an attribute. Interpolated is on
    // by default, which is why switching it off has to be written, as 0; the range, still at 1.0,
    // is left out.
    entry.m_channel = 3;
    entry.m_interpolated = false;
    entry.m_toggle = true;
    entry.m_controller.Value().Reference().Set(7);
    {
        Element e;
        entry.Store(e.Save());
        EXPECT_EQ(e.Attributes(), (std::vector<std::string>{"Enabled", "ParameterName", "Channel", "Controller",
                                                            "Interpolated", "Toggle"}));
        EXPECT_EQ(e.root->GetRequiredAttribute(YXMLAttributeKey::FromLiteral("Interpolated")).GetInt(), 0);
    }
}

TEST(YMIDIControllerTest, LoadingResolvesTheTargetAndFillsDefaults)
{
    YMIDISectionTestHost host;
    // The names differ only in their first part, so the whole name has to match: "Output - Gain"
    // gives index 1.
    host.names = {"Input - Gain", "Output - Gain"};
    YMIDIController entry(&host, 0);
    Element e;
    e.root->SetAttribute(YXMLAttributeKey::FromLiteral("ParameterName"), YVariant(YString("Output - Gain")));
    e.root->SetAttribute(YXMLAttributeKey::FromLiteral("Interpolated"), YVariant(static_cast<int8_t>(0)));
    e.root->SetAttribute(YXMLAttributeKey::FromLiteral("Value"), YVariant(1.5));
    e.root->SetAttribute(YXMLAttributeKey::FromLiteral("Controller"), YVariant(int32_t{500}));
    // The element has no attribute for this one, so loading must bring back the default 4 instead
    // of keeping 1.
    entry.m_fullRange = 1;
    entry.Store(e.Load());
    EXPECT_EQ(entry.m_targetIndex, 1);
    EXPECT_FALSE(entry.m_interpolated);
    EXPECT_EQ(entry.m_fullRange, 4);
    EXPECT_EQ(entry.m_value.Value().Get(), 1.0); // held to 0..1
    EXPECT_EQ(entry.GetSource(), 150);           // never past the source list

    // A name no parameter has keeps the settings and no target.
    e.root->SetAttribute(YXMLAttributeKey::FromLiteral("ParameterName"), YVariant(YString("Gone")));
    // The same entry loads again, so the index 1 found before must be replaced by -1. Keeping the
    // name means a later save can still write it.
    entry.Store(e.Load());
    EXPECT_EQ(entry.m_targetIndex, -1);
    EXPECT_EQ(entry.m_parameterName, YString("Gone"));
}

TEST(YMIDIControllerTest, LoadingWithoutANameResetsEverything)
{
    YMIDISectionTestHost host;
    host.names = {"Gain"};
    YMIDIController entry(&host, 0);
    // The entry starts with a valid target and changed settings. The element below carries Enabled
    // but no ParameterName, and the missing name alone causes the reset.
    entry.m_parameterName = YString("Gain");
    entry.m_targetIndex = 0;
    entry.m_channel = 5;
    entry.m_trigger = true;
    entry.m_toggleEdge = true;
    entry.m_range.Value().Reference().Set(0.25);
    Element e;
    e.root->SetAttribute(YXMLAttributeKey::FromLiteral("Enabled"), YVariant(static_cast<int8_t>(1)));
    entry.Store(e.Load());
    EXPECT_FALSE(entry.m_enabled.IsOn()); // read, then reset with the rest
    EXPECT_EQ(entry.m_targetIndex, -1);
    EXPECT_EQ(entry.m_parameterName.Length(), 0);
    EXPECT_EQ(entry.m_channel, 0);
    EXPECT_FALSE(entry.m_trigger);
    EXPECT_EQ(entry.m_range.Value().Get(), 1.0);
    EXPECT_TRUE(entry.m_toggleEdge); // the edge state is not part of the settings
}
