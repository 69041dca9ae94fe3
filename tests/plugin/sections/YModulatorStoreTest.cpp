/*
 * Checks how a modulator's settings travel through a saved plug-in state, both unchanged and after
 * the XML inside has been edited. A set-up callback shapes a modulator, the state is saved to a
 * byte string, and a new host loads it, so what is checked afterwards comes from the state and not
 * from the set-up. The helpers turn a state string into an XML tree and back, which lets a test
 * remove or replace single attributes between saving and loading. The tests cover round trips,
 * defaults for missing keys, odd or out-of-range values, and modulators that are not stored at
 * all.
 */
#include "plugin/YAudioPlugin.h"

#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/plugin/sections/detail/YModulatorHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace YModulatorHost;

namespace
{

/// The settings document of a state chunk.
std::unique_ptr<YXMLNode> Document(const std::string& chunk)
{
    auto document = std::make_unique<YXMLNode>(nullptr, YString("settings"));
    YMemoryStream bytes;
    bytes.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    document->Load(bytes);
    return document;
}

/// The chunk of a settings document.
std::string Chunk(YXMLNode& document)
{
    // Saved with the flag true, the form the host loads as a state; ModulatorBytes passes false
    // because it only compares bytes.
    YMemoryStream stream;
    document.Save(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

/// The modulator's element LFO0 of a settings document.
YXMLNode& ModulatorElement(YXMLNode& document)
{
    // The returned reference points into the document's tree, so the caller must keep the document
    // alive while using it. The tests hold it in a named pointer for that reason.
    YXMLNode* lfos = document.FindSubItem(YString("LFOs").Ref());
    EXPECT_NE(lfos, nullptr);
    YXMLNode* lfo = lfos != nullptr ? lfos->FindSubItem(YString("LFO0").Ref()) : nullptr;
    EXPECT_NE(lfo, nullptr);
    return *lfo;
}

/// The modulators' element "LFOs" of a state chunk, as uncompressed bytes.
std::string ModulatorBytes(const std::string& chunk)
{
    // Only the LFOs part is cut out, so nothing else in the state can affect a comparison.
    std::unique_ptr<YXMLNode> document = Document(chunk);
    YXMLNode* lfos = document->FindSubItem(YString("LFOs").Ref());
    EXPECT_NE(lfos, nullptr);
    // A state without the element gives an empty string, and two of those compare equal. A caller
    // comparing results must therefore also check that they are not empty.
    if (lfos == nullptr)
        return std::string();
    YMemoryStream stream;
    lfos->Save(stream, false);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

// Callers pass string literals, also through the key loop in the sync case, so the name stays
// valid however long the key lives.
YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

} // namespace

TEST(YModulatorStoreTest, EveryModesSettingsComeBackAndSaveAlike)
{
    // The order matters: the checks after the loop pick entries 2, 4 and 5 by index, so a new
    // set-up belongs at the end.
    const std::function<void(YLFO&)> setUps[] = {
        [](YLFO& lfo) {
            lfo.Frequency().Value().Reference().Set(7.5);
            lfo.m_restoreWhenDisabled = true;
            lfo.m_phaseSyncGroup = 2;
            lfo.m_triggerEnabled = true;
            lfo.m_triggerPhase = 0.25;
            lfo.m_singleShot = true;
        },
        [](YLFO& lfo) {
            lfo.SetMode(YLFO::kEnvelope);
            YLFOFollower& f = lfo.Follower();
            f.m_attack.Value().Reference().Set(0.05);
            f.m_levelMin.Value().Reference().Set(-40.0);
            f.m_followerMode = 1;
            f.m_maximize = true;
            f.m_project = true;
            lfo.TransientModulation().Value().Reference().Set(0.4);
            lfo.m_transientMode = 2;
        },
        [](YLFO& lfo) {
            lfo.SetMode(YLFO::kMIDIEnvelope);
            YLFOEnvelope& e = lfo.Envelope();
            e.m_actionOn = YLFOEnvelope::kStartLegato;
            e.m_actionOff = YLFOEnvelope::kIgnore;
            e.m_midiChannel = 3;
            e.m_midiNoteMax = 72;
            e.m_thresholdOn.Value().Reference().Set(-30.0);
            e.m_threshold = 0;
        },
        [](YLFO& lfo) {
            lfo.SetMode(YLFO::kRandom);
            YLFORandom& r = lfo.Random();
            r.m_speed.Value().Reference().Set(2.0);
            r.m_mode = YLFORandom::kSteps;
            r.m_trueRandom = true;
            r.m_eachTargetDifferent = true;
        },
        [](YLFO& lfo) {
            lfo.SetMode(YLFO::kPitch);
            YLFOPitch& p = lfo.Pitch();
            p.m_shift.m_octaves.Value().Reference().Set(-1);
            p.m_maxFrequency.Value().Reference().Set(3.5);
            p.m_pitchDetectionMode.Value().Reference().Set(2);
            p.m_autoTuneEnable = true;
        },
        [](YLFO& lfo) {
            YSyncPanel& sync = lfo.Sync();
            sync.Enabled().SetNormalized(1.0);
            sync.Length().Value().Reference().Set(3);
            sync.Type().Value().Reference().Set(3);
            sync.Count().Value().Reference().Set(12);
            sync.Phase().SetBoth(0.875);
            sync.Modify().SetBoth(0.3);
        },
    };
    for (size_t i = 0; i < std::size(setUps); ++i)
    {
        const std::string saved = ModulatorState(setUps[i]);
        ModesHost loaded;
        ASSERT_TRUE(LoadChunk(loaded.adapter, saved)) << i;
        // What the loaded modulator saves is what it was loaded from, key for key.
        const std::string again = ModulatorBytes(SaveChunk(loaded.adapter));
        // Comparing inside EXPECT_TRUE makes a failure print the index instead of two long byte
        // strings.
        EXPECT_TRUE(again == ModulatorBytes(saved)) << i;
        // Rules out a match between two empty strings, which is what ModulatorBytes returns when
        // the element is missing.
        EXPECT_GT(again.size(), 100u);
        EXPECT_EQ(loaded.Modulator().GetLinkCount(), 1) << i;
        EXPECT_TRUE(loaded.Modulator().IsEnabled()) << i;
    }
    // A few of the values themselves.
    auto host = Loaded(setUps[2]);
    // A setting that saving left out would be absent from both byte strings and still compare
    // equal, so some loaded values are read directly as well.
    EXPECT_EQ(host->Modulator().Envelope().m_actionOff, YLFOEnvelope::kIgnore);
    EXPECT_EQ(host->Modulator().Envelope().m_midiNoteMax, 72);
    EXPECT_DOUBLE_EQ(host->Modulator().Envelope().m_thresholdOn.Value().Get(), -30.0);
    host = Loaded(setUps[4]);
    EXPECT_EQ(host->Modulator().Pitch().m_pitchDetectionMode.Value().Get(), 2);
    EXPECT_EQ(host->Modulator().Pitch().m_shift.m_octaves.Value().Get(), -1);
    // The sync panel's note: "Length" is kept as its distance from a whole note.
    const std::string synced = ModulatorState(setUps[5]);
    std::unique_ptr<YXMLNode> document = Document(synced);
    YXMLNode* sync = ModulatorElement(*document).FindSubItem(YString("Sync").Ref());
    ASSERT_NE(sync, nullptr);
    // The six are the switch, Length, Type, Count, Phase and Modify.
    EXPECT_EQ(sync->GetAttributeCount(), 6);
    ASSERT_TRUE(sync->HasAttribute(Key("Length")));
    // GetAttribute takes no key: the HasAttribute call just before selects Length, so the two must
    // stay together. A whole note has index 7, so index 3 is stored as 3 - 7 = -4.
    EXPECT_EQ(sync->GetAttribute().GetInt(), -4);
    host = Loaded(setUps[5]);
    YSyncPanel& loaded = host->Modulator().Sync();
    EXPECT_TRUE(loaded.IsOn());
    EXPECT_EQ(loaded.Length().Value().Get(), 3);
    EXPECT_EQ(loaded.Type().Value().Get(), 3);
    EXPECT_EQ(loaded.Count().Value().Get(), 12);
    EXPECT_DOUBLE_EQ(loaded.GetPhaseOffset(), 0.875);
    EXPECT_DOUBLE_EQ(loaded.Modify().Value().Get(), 0.3);
    // Length index 3 gives 2^(3 - 7) = 1/16 cycle per whole note, type 3 multiplies that by 1.25,
    // and a count of 12 divides it by 12.
    EXPECT_DOUBLE_EQ(loaded.GetCyclesPerWholeNote(), 1.0 / 16.0 * 1.25 / 12.0);
}

TEST(YModulatorStoreTest, AFreshModulatorSavesItsQuarterNoteUnderSync)
{
    std::unique_ptr<YXMLNode> document = Document(ModulatorState([](YLFO&) {}));
    YXMLNode* sync = ModulatorElement(*document).FindSubItem(YString("Sync").Ref());
    ASSERT_NE(sync, nullptr);
    // Length is written even with sync untouched, because a missing Length loads as a whole note
    // and not as the quarter note a new modulator starts with. The other keys are left out.
    EXPECT_EQ(sync->GetAttributeCount(), 1);
    ASSERT_TRUE(sync->HasAttribute(Key("Length")));
    // Two steps from the whole note's index 7 is index 9, the quarter note.
    EXPECT_EQ(sync->GetAttribute().GetInt(), 2);
}

TEST(YModulatorStoreTest, OlderAndSparseFormsLoadTheirDefaults)
{
    // One edited state: setUp shapes the modulator that is saved, edit changes its LFO0 element,
    // and check looks at the modulator loaded from the result.
    struct Case
    {
        const char* what;
        std::function<void(YLFO&)> setUp;
        std::function<void(YXMLNode&)> edit;
        std::function<void(YLFO&)> check;
    };
    // The three values differ from the defaults expected below (kStopSingle, 1 and 127), so a
    // check passes only if the missing key really loads its default.
    const auto midiEnvelope = [](YLFO& lfo) {
        lfo.SetMode(YLFO::kMIDIEnvelope);
        lfo.Envelope().m_actionOff = YLFOEnvelope::kStop;
        lfo.Envelope().m_threshold = 0;
        lfo.Envelope().m_midiNoteMax = 90;
    };
    // Falls back to the modulator's own element when the child is missing, so the case reports a
    // failure and goes on instead of dereferencing null. Element names differ from the accessors:
    // "Envelope" holds the Follower() settings, while Envelope() is spread over "MIDIEnvelope" and
    // "AudioEnvelope".
    const auto child = [](YXMLNode& lfo, const char* name) -> YXMLNode& {
        YXMLNode* node = lfo.FindSubItem(YString(name).Ref());
        EXPECT_NE(node, nullptr) << name;
        return node != nullptr ? *node : lfo;
    };
    const Case cases[] = {
        {"ActionOff absent", midiEnvelope,
         [&](YXMLNode& lfo) { child(lfo, "MIDIEnvelope").RemoveAttribute(Key("ActionOff")); },
         [](YLFO& lfo) { EXPECT_EQ(lfo.Envelope().m_actionOff, YLFOEnvelope::kStopSingle); }},
        {"Threshold absent", midiEnvelope,
         [&](YXMLNode& lfo) { child(lfo, "AudioEnvelope").RemoveAttribute(Key("Threshold")); },
         [](YLFO& lfo) { EXPECT_EQ(lfo.Envelope().m_threshold, 1) << "Audio"; }},
        {"MIDINoteMax absent", midiEnvelope,
         [&](YXMLNode& lfo) { child(lfo, "MIDIEnvelope").RemoveAttribute(Key("MIDINoteMax")); },
         [](YLFO& lfo) { EXPECT_EQ(lfo.Envelope().m_midiNoteMax, 127); }},
        {"FollowerMode absent", [](YLFO& lfo) { lfo.SetMode(YLFO::kEnvelope); },
         [&](YXMLNode& lfo) { child(lfo, "Envelope").RemoveAttribute(Key("FollowerMode")); },
         [](YLFO& lfo) { EXPECT_EQ(lfo.Follower().m_followerMode, 0) << "Linear"; }},
        {"Mode in other letters", [](YLFO& lfo) { lfo.SetMode(YLFO::kRandom); },
         [](YXMLNode& lfo) { lfo.SetAttribute(Key("Mode"), YVariant(YString("rANDOM"))); },
         [](YLFO& lfo) { EXPECT_EQ(lfo.GetMode(), YLFO::kRandom); }},
        {"Mode unknown", [](YLFO& lfo) { lfo.SetMode(YLFO::kRandom); },
         [](YXMLNode& lfo) { lfo.SetAttribute(Key("Mode"), YVariant(YString("Chaos"))); },
         [](YLFO& lfo) { EXPECT_EQ(lfo.GetMode(), YLFO::kNormal); }},
        {"PitchDetectionMode unknown", [](YLFO& lfo) { lfo.SetMode(YLFO::kPitch); },
         [&](YXMLNode& lfo) {
             child(lfo, "Pitch").SetAttribute(Key("PitchDetectionMode"), YVariant(YString("Guessing")));
         },
         [](YLFO& lfo) { EXPECT_EQ(lfo.Pitch().m_pitchDetectionMode.Value().Get(), 0) << "Robust"; }},
        {"PitchDetectionMode as text", [](YLFO& lfo) { lfo.SetMode(YLFO::kPitch); },
         [&](YXMLNode& lfo) {
             child(lfo, "Pitch").SetAttribute(Key("PitchDetectionMode"), YVariant(YString("loudest frequency")));
         },
         [](YLFO& lfo) { EXPECT_EQ(lfo.Pitch().m_pitchDetectionMode.Value().Get(), 2); }},
        {"the follower's switch on", [](YLFO& lfo) { lfo.SetMode(YLFO::kRandom); },
         [&](YXMLNode& lfo) {
             // Without Mode the loader goes by the Enabled flag of the Envelope child. The set-up
             // chose kRandom, so kEnvelope can only come from that flag.
             lfo.RemoveAttribute(Key("Mode"));
             child(lfo, "Envelope").SetAttribute(Key("Enabled"), YVariant(static_cast<int8_t>(1)));
         },
         [](YLFO& lfo) { EXPECT_EQ(lfo.GetMode(), YLFO::kEnvelope); }},
        {"MIDIReset Phase not a number",
         [](YLFO& lfo) {
             lfo.m_triggerEnabled = true;
             lfo.m_triggerPhase = 0.5;
         },
         [&](YXMLNode& lfo) {
             child(lfo, "MIDIReset").SetAttribute(Key("Phase"), YVariant(std::numeric_limits<double>::quiet_NaN()));
         },
         [](YLFO& lfo) {
             // Only the unusable phase is replaced, by 0 and not by the 0.5 set before; the switch
             // beside it still loads.
             EXPECT_TRUE(lfo.m_triggerEnabled);
             EXPECT_DOUBLE_EQ(lfo.m_triggerPhase, 0.0);
         }},
        {"Sync with its switch only",
         [](YLFO& lfo) {
             // Count 5 and phase 0.5 are there to be lost: after the edit the panel must show 1
             // and 0.25 instead.
             lfo.Sync().Enabled().SetNormalized(1.0);
             lfo.Sync().Count().Value().Reference().Set(5);
             lfo.Sync().Phase().SetBoth(0.5);
         },
         [&](YXMLNode& lfo) {
             YXMLNode& sync = child(lfo, "Sync");
             for (const char* key : {"Length", "Type", "Count", "Phase", "Modify"})
                 sync.RemoveAttribute(Key(key));
         },
         [](YLFO& lfo) {
             // An older panel followed whole notes, one per cycle.
             EXPECT_TRUE(lfo.Sync().IsOn());
             // A missing Length counts as distance 0 from the whole note, hence index 7 and, with
             // count 1, exactly one cycle per whole note.
             EXPECT_EQ(lfo.Sync().Length().Value().Get(), 7);
             EXPECT_EQ(lfo.Sync().Count().Value().Get(), 1);
             EXPECT_DOUBLE_EQ(lfo.Sync().GetPhaseOffset(), 0.25);
             EXPECT_DOUBLE_EQ(lfo.Sync().GetCyclesPerWholeNote(), 1.0);
         }},
        {"Sync numbers out of range",
         [](YLFO& lfo) { lfo.Sync().Enabled().SetNormalized(1.0); },
         [&](YXMLNode& lfo) {
             YXMLNode& sync = child(lfo, "Sync");
             // The stored distance is far above the range but still fits an int32 after the whole
             // note's 7 is added.
             sync.SetAttribute(Key("Length"), YVariant(static_cast<int32_t>(2000000000)));
             sync.SetAttribute(Key("Type"), YVariant(static_cast<int32_t>(9)));
             sync.SetAttribute(Key("Count"), YVariant(static_cast<int32_t>(-4)));
         },
         [](YLFO& lfo) {
             // Each number is limited to its nearest end: Length to 14, Type to 3, Count to 1. The
             // rate follows from them as 2^(14 - 7) = 128, times 1.25 for type 3, divided by 1.
             EXPECT_EQ(lfo.Sync().Length().Value().Get(), 14);
             EXPECT_EQ(lfo.Sync().Type().Value().Get(), 3);
             EXPECT_EQ(lfo.Sync().Count().Value().Get(), 1);
             EXPECT_DOUBLE_EQ(lfo.Sync().GetCyclesPerWholeNote(), 128.0 * 1.25);
         }},
        {"Frequency absent", [](YLFO& lfo) { lfo.Frequency().Value().Reference().Set(3.0); },
         [](YXMLNode& lfo) { lfo.RemoveAttribute(Key("Frequency")); },
         [](YLFO& lfo) { EXPECT_DOUBLE_EQ(lfo.Frequency().Value().Get(), 0.1) << "the store's default"; }},
    };
    for (const Case& c : cases)
    {
        const std::string saved = ModulatorState(c.setUp);
        std::unique_ptr<YXMLNode> document = Document(saved);
        c.edit(ModulatorElement(*document));
        ModesHost loaded;
        ASSERT_TRUE(LoadChunk(loaded.adapter, Chunk(*document))) << c.what;
        // The checks are lambdas shared by no case name of their own, so the trace adds it to
        // their failures and to the link count below.
        SCOPED_TRACE(c.what);
        c.check(loaded.Modulator());
        // Whatever the edit did to the settings, the link to the target must survive the load.
        EXPECT_EQ(loaded.Modulator().GetLinkCount(), 1);
    }
}

TEST(YModulatorStoreTest, AModulatorWithoutEnabledLinksIsNotStoredAndLoadsAsDefined)
{
    const std::string saved = ModulatorState([](YLFO& lfo) {
        lfo.SetMode(YLFO::kRandom);
        lfo.GetLink(0)->SetParameterEnabled(false);
    });
    std::unique_ptr<YXMLNode> document = Document(saved);
    YXMLNode* lfos = document->FindSubItem(YString("LFOs").Ref());
    // Either form counts as not stored: no LFOs element at all, or one without LFO0.
    EXPECT_TRUE(lfos == nullptr || lfos->FindSubItem(YString("LFO0").Ref()) == nullptr);

    // A host whose modulator was set up loads it back to its definitions, without links.
    ModesHost loaded;
    // The reference is taken before the load and read after it, so the test relies on loading to
    // change the modulator in place. Mode and frequency are moved first so that their reset can be
    // seen.
    YLFO& lfo = loaded.Modulator();
    lfo.SetMode(YLFO::kPitch);
    lfo.Frequency().Value().Reference().Set(9.0);
    ASSERT_TRUE(LoadChunk(loaded.adapter, saved));
    EXPECT_EQ(lfo.GetMode(), YLFO::kNormal);
    EXPECT_DOUBLE_EQ(lfo.Frequency().Value().Get(), 1.0);
    EXPECT_EQ(lfo.GetLinkCount(), 0);
    EXPECT_FALSE(lfo.IsEnabled());
}

TEST(YModulatorStoreTest, APhaseSyncGroupWithoutAGroupLoadsAsReadAndJoinsNone)
{
    const auto run = [](int32_t group) {
        auto host = Loaded([&](YLFO& lfo) {
            lfo.Frequency().Value().Reference().Set(3.0);
            lfo.m_phaseSyncGroup = group;
        });
        // The number is kept as read, neither limited nor reset to 0, even when no such group
        // exists.
        EXPECT_EQ(host->Modulator().m_phaseSyncGroup, group);
        host->Run(0.2, Silence());
        // Returned as a copy, since the host and its recording end with this call.
        return host->plugin->drives;
    };
    // Group 0 is the reference; the other numbers must give exactly the same recorded values, with
    // no tolerance.
    const std::vector<double> alone = run(0);
    for (const int32_t group : {5, 1000, -7})
        EXPECT_EQ(run(group), alone) << group;
}
