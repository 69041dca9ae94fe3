#include "modules/product/CustomPlugin.h"

#include "runtime/xml/YXMLNode.h"
#include "tests/modules/product/detail/YProductHost.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const YString kMain;

/// The product as a host drives it, with the user's documents at "C:/home/ana/Documents" and the
/// all-users documents at "C:/shared/Documents" of a scratch drive.
class PresetProductTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native("home/ana/Documents"));
        std::filesystem::create_directories(Native("shared/Documents"));
        Set("XDG_DOCUMENTS_DIR", "home/ana/Documents");
        Set("BRENVATICA_SHARED_DOCUMENTS", "shared/Documents");
        host = std::make_unique<YProductHost>(256);
    }
    void TearDown() override
    {
        host.reset();
        ScratchUserTest::TearDown();
    }

    CustomPlugin& Product() { return *host->product; }
    YPluginPresets& Presets() { return host->product->GetPresets(); }
    YPluginDescription& Description() { return host->product->GetDescription(); }

    /// Macro control k moved by the host, the block that applies it run.
    void Move(int32_t macro, double value)
    {
        host->SetMacro(macro, value);
        host->Run(Noise(256, 0.1));
    }
    /// Adds a "presetid" element to the description and reads it, as the product's initialisation
    /// does (once per test).
    void AddPresetId(const char* id, const char* macros)
    {
        YXMLNode* element = new YXMLNode(&Description(), YString("presetid"));
        element->SetAttribute(YXMLAttributeKey::FromLiteral("name"), YVariant(YString(id)));
        element->Value() = YVariant(YString(macros));
        Product().ReadPresetIds();
    }

    std::string Folder() const { return "home/ana/Documents/Ostrevane/Brenvatica"; }
    std::string CurrentName(const YString& id = kMain) { return Utf8(Presets().CurrentPresetName(id)); }
    std::string CurrentFolder(int32_t id = 0) { return Utf8(Description().ActiveFolders()[id]); }

    /// Every file of the scratch drive, relative to its root.
    std::set<std::string> AllFiles() const
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root))
            if (entry.is_regular_file())
                files.insert(std::filesystem::relative(entry.path(), m_root).string());
        return files;
    }

    std::unique_ptr<YProductHost> host;
};

/// The text of one state attribute, empty when the chunk lacks it.
std::string StateText(const std::string& chunk, const char* key)
{
    YMemoryStream stream;
    stream.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    YXMLNode root;
    root.Load(stream);
    const YXMLAttributeKey k{YString(key)};
    return root.HasAttribute(k) ? Utf8(root.GetAttribute().GetString()) : std::string();
}

/// A state chunk of the product with the given attributes and, when given, raw "a" values.
std::string Chunk(const std::vector<std::pair<const char*, std::string>>& attributes, const std::vector<double>& a = {})
{
    YXMLNode root(nullptr, YString("Brenvaticasettings"));
    for (const auto& [key, value] : attributes)
        root.SetAttribute(YXMLAttributeKey(YString(key)), YVariant(Text(value)));
    if (!a.empty())
        (new YXMLNode(&root, YString("a")))->SetValueData(a.data(), static_cast<int32_t>(a.size() * sizeof(double)), false);
    YMemoryStream stream;
    root.Save(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

} // namespace

TEST_F(PresetProductTest, PresetsAreSavedAsFilesAndSteppedInNaturalOrderWithWrapping)
{
    const std::vector<std::pair<std::string, double>> saved = {
        {"Preset 10", 0.10}, {"Preset 2", 0.02}, {"Preset 1", 0.01}, {"Deep", 0.5}};
    for (const auto& [name, value] : saved)
    {
        Move(8, value);
        Presets().SavePresetFile(name == "Deep" ? YString("Sub") : YString(), Text(name), kMain);
    }
    // Each preset is a text XML file named after it, holding the macro controls by number.
    for (const char* file : {"Preset 10.preset", "Preset 2.preset", "Preset 1.preset", "Sub/Deep.preset"})
        EXPECT_TRUE(std::filesystem::is_regular_file(Native(Folder() + "/" + file))) << file;
    EXPECT_NE(ReadFile(Folder() + "/Preset 2.preset").find("9=\"0.0200000000\""), std::string::npos);
    EXPECT_EQ(CurrentName(), "Deep");
    EXPECT_EQ(CurrentFolder(), "Sub");

    // Top level first, in natural order, then the sub folders; both ends wrap.
    struct Step
    {
        int32_t step;
        const char* name;
        const char* folder;
        double squash;
    };
    const Step steps[] = {{+1, "Preset 1", "", 0.01}, {+1, "Preset 2", "", 0.02}, {+1, "Preset 10", "", 0.10},
                          {+1, "Deep", "Sub", 0.5},    {-1, "Preset 10", "", 0.10}, {+1, "Deep", "Sub", 0.5},
                          {+1, "Preset 1", "", 0.01},  {-1, "Deep", "Sub", 0.5}};
    for (const Step& s : steps)
    {
        host->adapter.Take();
        Presets().StepPreset(s.step, kMain);
        EXPECT_EQ(CurrentName(), s.name);
        EXPECT_EQ(CurrentFolder(), s.folder) << s.name;
        EXPECT_NEAR(host->Macro(8).GetValue(), s.squash, 1e-9) << s.name;
        // The host hears the loaded values.
        bool sent = false;
        for (const std::string& call : host->adapter.Take())
            sent = sent || call.rfind("value " + std::to_string(host->HostIndex(8)) + " ", 0) == 0;
        EXPECT_TRUE(sent) << s.name;
    }

    // A preset that is not in the list steps to the first file.
    Presets().CurrentPresetName(kMain) = YString("Gone");
    Presets().StepPreset(+1, kMain);
    EXPECT_EQ(CurrentName(), "Preset 1");
}

// A preset pack whose every level links twice to the next (a path for each of 2^20 combinations):
// next preset steps through each of its files once, the linked folder found under its shortest
// link, and answers at once. The stepping runs in a child of its own, which an alarm ends should
// the listing not.
TEST_F(PresetProductTest, NextPresetStepsThroughALinkPyramidOncePerFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kLevels = 20;
    const auto level = [](int i) { return "home/ana/pack/" + std::to_string(i); };
    for (int i = 0; i <= kLevels; ++i)
    {
        std::filesystem::create_directories(Native(level(i)));
        WriteFile(level(i) + "/x.preset", "<preset 9=\"0.5\"/>");
    }
    for (int i = 0; i < kLevels; ++i)
        for (const char* name : {"/a", "/b"})
            std::filesystem::create_directory_symlink(Native(level(i + 1)), Native(level(i) + name));
    Presets().SavePresetFile(YString(), YString("Own"), kMain);
    std::filesystem::create_directory_symlink(Native(level(0)), Native(Folder() + "/Pack"));

    EXPECT_EXIT(
        {
            alarm(20);
            std::set<std::string> visited;
            int steps = 0;
            do
            {
                Presets().StepPreset(+1, kMain);
                visited.insert(CurrentFolder() + "/" + CurrentName());
                ++steps;
            } while (CurrentName() != "Own" && steps <= kLevels + 2);
            std::string folder = "Pack";
            bool all = true;
            for (int i = 0; i <= kLevels; ++i, folder += "/a")
                all = all && visited.count(folder + "/x") == 1;
            std::exit(all && steps == kLevels + 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(PresetProductTest, AFileWrittenElsewhereLoadsAndMissingMacroControlsTakeTheirDefaults)
{
    Move(3, 0.9);
    Move(8, 0.9);
    WriteFile(Folder() + "/Hand.preset", "<?xml version=\"1.0\"?>\n<anything 9=\"0.25\"/>\n");
    Presets().GetPresetFolder(kMain, false);
    WriteFile(Folder() + "/Hand.preset", "<?xml version=\"1.0\"?>\n<anything 9=\"0.25\"/>\n");
    Presets().CurrentPresetName(kMain) = YString("Hand");
    Presets().LoadPresetFile(kMain);
    EXPECT_NEAR(host->Macro(8).GetValue(), 0.25, 1e-9);
    EXPECT_NEAR(host->Macro(3).GetValue(), host->Macro(3).m_defaultValue, 1e-9);
    EXPECT_NEAR(Description().ActiveSlot()[8], 0.25, 1e-9);

    // A missing file and a damaged one throw and change nothing.
    Move(8, 0.7);
    for (const char* name : {"Absent", "Damaged"})
    {
        WriteFile(Folder() + "/Damaged.preset", "<preset 9=\"0.1\"");
        Presets().CurrentPresetName(kMain) = YString(name);
        EXPECT_THROW(Presets().LoadPresetFile(kMain), YException) << name;
        EXPECT_NEAR(host->Macro(8).GetValue(), 0.7, 1e-9) << name;
    }
}

TEST_F(PresetProductTest, AFurtherPresetIdKeepsItsOwnFolderAndTheMainPresetNamesItsCurrentPreset)
{
    // "x" has no digits and 99 names no macro control: both are left out.
    AddPresetId("Comp", "9, x, 10, 99");
    ASSERT_EQ(Description().GetPresetIdCount(), 2);
    ASSERT_EQ(Description().m_macroLists[0]->Count(), 2);
    EXPECT_EQ((*Description().m_macroLists[0])[0], 8);
    EXPECT_EQ((*Description().m_macroLists[0])[1], 9);
    EXPECT_EQ(Description().FindPresetId(YString("cOMP")), 1) << "ids compare without regard to case";
    EXPECT_THROW(Description().FindPresetId(YString("Other")), YException);

    Move(8, 0.3);
    Move(3, 0.6);
    Presets().SavePresetFile(YString("Hard"), YString("Squash"), YString("Comp"));
    const std::string comp = ReadFile(Folder() + "/@Comp/Hard/Squash.preset");
    EXPECT_NE(comp.find("9=\"0.3000000000\""), std::string::npos) << comp;
    EXPECT_EQ(comp.find(" 4=\""), std::string::npos) << "macro control 4 is not covered by the id";

    Presets().SavePresetFile(YString(), YString("Main"), kMain);
    const std::string main = ReadFile(Folder() + "/Main.preset");
    EXPECT_NE(main.find("<Presets>"), std::string::npos) << main;
    EXPECT_NE(main.find("name=\"Squash\""), std::string::npos) << main;

    // The main id's step list leaves the "@" folder out; the further id steps within its own.
    Presets().StepPreset(+1, kMain);
    EXPECT_EQ(CurrentName(), "Main");
    Presets().CurrentPresetName(YString("Comp")) = YString("INIT");
    Presets().StepPreset(+1, YString("Comp"));
    EXPECT_EQ(CurrentName(YString("Comp")), "Squash");
    EXPECT_EQ(CurrentFolder(1), "Hard");

    // A main preset without "Presets" resets the further id to the top level and "INIT".
    WriteFile(Folder() + "/Bare.preset", "<preset/>");
    Presets().CurrentPresetName(kMain) = YString("Bare");
    Presets().LoadPresetFile(kMain);
    EXPECT_EQ(CurrentName(YString("Comp")), "INIT");
    EXPECT_EQ(CurrentFolder(1), "");
}

TEST_F(PresetProductTest, TheUserFolderIsSeededFromTheAllUsersFolderOnce)
{
    std::filesystem::create_directories(Native("shared/Documents/Ostrevane/Brenvatica/Factory"));
    WriteFile("shared/Documents/Ostrevane/Brenvatica/Factory/Warm.preset", "<preset 9=\"0.4\"/>");
    Presets().StepPreset(+1, kMain);
    EXPECT_EQ(CurrentName(), "Warm");
    EXPECT_EQ(CurrentFolder(), "Factory");
    EXPECT_TRUE(std::filesystem::is_regular_file(Native(Folder() + "/Factory/Warm.preset")));
    EXPECT_NEAR(host->Macro(8).GetValue(), 0.4, 1e-9);
    // Once the user folder exists, a preset the user deleted stays deleted.
    std::filesystem::remove(Native(Folder() + "/Factory/Warm.preset"));
    Presets().GetPresetFolder(kMain, false);
    EXPECT_FALSE(std::filesystem::exists(Native(Folder() + "/Factory/Warm.preset")));
}

TEST_F(PresetProductTest, CraftedFoldersAndNamesChangeNothingOutsideThePresetFolder)
{
    Description().SetAttribute(YXMLAttributeKey::FromLiteral("presetfolders"), YVariant(1));
    AddPresetId("Comp", "9");
    Presets().GetPresetFolder(kMain, false);
    const std::set<std::string> before = AllFiles();

    // Typed or stored texts that climb out, name a drive or hide a separator are refused.
    const char* folders[] = {"..", "../..", "a/../../b", "/abs", "C:/home", "a\\..\\..", "a//b", "x\x01"};
    const char* names[] = {"..", "../evil", "a/b", "C:/x", ".", "", "n\x02"};
    for (const char* folder : folders)
        ExpectFileError([&] { Presets().SavePresetFile(YString(folder), YString("ok"), kMain); }, "Invalid preset path.");
    for (const char* name : names)
        ExpectFileError([&] { Presets().SavePresetFile(YString(), YString(name), kMain); }, "Invalid preset path.");
    EXPECT_EQ(AllFiles(), before);

    // The host's state: such folders and names load as empty texts.
    const std::string chunk = Chunk({{"PresetFolderA", "../../../../etc"},
                                     {"PresetNameA", "../../passwd"},
                                     {"PresetFolderAComp", "C:/tmp"},
                                     {"PresetNameAComp", "ok"},
                                     {"PresetFolderB", "Good/Sub"},
                                     {"PresetNameB", "Fine"}});
    ASSERT_TRUE(host->Load(chunk));
    EXPECT_EQ(Utf8(Description().m_presetFoldersA[0]), "");
    EXPECT_EQ(Utf8(Description().m_presetNamesA[0]), "");
    EXPECT_EQ(Utf8(Description().m_presetFoldersA[1]), "");
    EXPECT_EQ(Utf8(Description().m_presetNamesA[1]), "ok");
    EXPECT_EQ(Utf8(Description().m_presetFoldersB[0]), "Good/Sub");
    EXPECT_EQ(Utf8(Description().m_presetNamesB[0]), "Fine");

    // A preset file's "Presets" element: the same.
    WriteFile(Folder() + "/Crafted.preset", "<preset><Presets><Comp name=\"../../../x\">../..</Comp></Presets></preset>");
    Presets().CurrentPresetName(kMain) = YString("Crafted");
    Presets().LoadPresetFile(kMain);
    EXPECT_EQ(CurrentFolder(1), "");
    EXPECT_EQ(CurrentName(YString("Comp")), "INIT");
    Presets().SavePresetFile(YString(), YString("Again"), YString("Comp"));
    std::set<std::string> after = AllFiles();
    after.erase(Folder() + "/Crafted.preset");
    after.erase(Folder() + "/@Comp/Again.preset");
    EXPECT_EQ(after, before);
}

TEST_F(PresetProductTest, NotANumberAndOutOfRangeStatesPutNothingUnsafeOnTheAudioRoad)
{
    std::vector<double> a(15, 0.5);
    a[8] = std::nan("");
    a[3] = std::numeric_limits<double>::infinity();
    a[4] = 7.0;
    ASSERT_TRUE(host->Load(Chunk({{"Oversampling", "40"}}, a)));
    EXPECT_NEAR(host->Macro(8).GetValue(), host->Macro(8).m_defaultValue, 1e-12);
    EXPECT_NEAR(host->Macro(3).GetValue(), host->Macro(3).m_defaultValue, 1e-12);
    EXPECT_LE(host->Macro(4).GetValue(), host->Macro(4).Value().Value().GetMax());
    EXPECT_EQ(Description().m_oversamplingIndex, 3);
    EXPECT_EQ(YAudioPlugin::kOversamplingFactors[Product().m_oversamplingNormal.Value().Get()], 8);
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_TRUE(std::isfinite(Description().m_slotA[i])) << i;
    host->Run(Noise(2048, 0.3));
    for (const float x : host->outLeft)
        ASSERT_TRUE(std::isfinite(x));

    ASSERT_TRUE(host->Load(Chunk({{"Oversampling", "-5"}})));
    EXPECT_EQ(Description().m_oversamplingIndex, 0);
    EXPECT_EQ(YAudioPlugin::kOversamplingFactors[Product().m_oversamplingNormal.Value().Get()], 1);
}

TEST_F(PresetProductTest, ComparisonSlotsSwitchCopyAndSurviveTheState)
{
    Move(8, 0.2);
    Presets().SavePresetFile(YString(), YString("Soft"), kMain);
    // The first switch shows the same settings in both slots.
    Presets().SwitchComparisonSlot();
    EXPECT_EQ(Description().m_selector, 1);
    EXPECT_EQ(Description().m_slotBOn, 1);
    EXPECT_NEAR(host->Macro(8).GetValue(), 0.2, 1e-9);
    Move(8, 0.8);
    Presets().SavePresetFile(YString(), YString("Hard"), kMain);
    Presets().SwitchComparisonSlot();
    EXPECT_EQ(Description().m_selector, 0);
    EXPECT_NEAR(host->Macro(8).GetValue(), 0.2, 1e-9);
    EXPECT_EQ(CurrentName(), "Soft");
    Presets().SwitchComparisonSlot();
    EXPECT_NEAR(host->Macro(8).GetValue(), 0.8, 1e-9);
    EXPECT_EQ(CurrentName(), "Hard");

    // Both slots travel in the state.
    const std::string chunk = host->Save();
    EXPECT_EQ(StateText(chunk, "PresetNameA"), "Soft");
    EXPECT_EQ(StateText(chunk, "PresetNameB"), "Hard");
    YProductHost other(256);
    ASSERT_TRUE(other.Load(chunk));
    YPluginDescription& d = other.product->GetDescription();
    EXPECT_EQ(d.m_selector, 1);
    EXPECT_NEAR(other.Macro(8).GetValue(), 0.8, 1e-9);
    EXPECT_NEAR(d.m_slotA[8], 0.2, 1e-9);
    other.product->GetPresets().SwitchComparisonSlot();
    EXPECT_NEAR(other.Macro(8).GetValue(), 0.2, 1e-9);
    EXPECT_EQ(Utf8(other.product->GetPresets().CurrentPresetName(kMain)), "Soft");

    // Copying puts the active slot onto the other; the active slot stays.
    other.product->GetPresets().CopyComparisonSlot();
    EXPECT_EQ(d.m_selector, 0);
    EXPECT_NEAR(d.m_slotB[8], 0.2, 1e-9);
    EXPECT_EQ(Utf8(d.m_presetNamesB[0]), "Soft");
}

TEST_F(PresetProductTest, RandomizingMovesTheRandomizableMacroControlsWithinTheirRange)
{
    std::vector<double> before;
    for (int32_t i = 0; i < 15; ++i)
        before.push_back(host->Macro(i).GetValue());
    host->Macro(2).m_guiRandomizable = false;
    Presets().RandomizeMacros(kMain, false);
    int32_t moved = 0;
    for (int32_t i = 0; i < 15; ++i)
    {
        const double v = host->Macro(i).GetValue();
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
        moved += std::fabs(v - before[static_cast<std::size_t>(i)]) > 1e-12 ? 1 : 0;
    }
    EXPECT_DOUBLE_EQ(host->Macro(2).GetValue(), before[2]);
    EXPECT_GE(moved, 10);
    const double squash = host->Macro(8).GetValue();
    Presets().RandomizeMacros(kMain, true);
    EXPECT_LE(std::fabs(host->Macro(8).GetValue() - squash), 0.1 + 1e-12);
}

namespace
{

/// Records, at each change of a parameter, whether the thread applying it holds the plug-in's
/// processing lock (while it does, every block passes through unprocessed).
class LockWatch : public YEventListener
{
public:
    explicit LockWatch(YAudioPlugin& plugin) : m_lock(static_cast<YCriticalSection&>(plugin.GetProcessingLock())) {}
    void OnChange(YParameterEventArgs&) { held.push_back(m_lock.IsHeldByThisThread()); }
    std::vector<bool> held;

private:
    YCriticalSection& m_lock;
};

} // namespace

TEST_F(PresetProductTest, AResetOnPresetLoadLeavesTheBlocksProcessedWhileThePresetIsApplied)
{
    Product().m_config.flags5 |= YPluginConfiguration::kResetOnPreset;
    Move(8, 0.6);
    Presets().SavePresetFile(YString(), YString("Loud"), kMain);
    Move(8, 0.1);
    LockWatch watch(Product());
    host->Macro(8).Value().ChangedEvent().AddListener(&watch, &LockWatch::OnChange);
    Presets().LoadPresetFile(kMain);
    EXPECT_NEAR(host->Macro(8).GetValue(), 0.6, 1e-9);
    ASSERT_FALSE(watch.held.empty());
    for (const bool held : watch.held)
        EXPECT_FALSE(held);
    host->Run(Noise(1024, 0.3));
    for (const float x : host->outLeft)
        ASSERT_TRUE(std::isfinite(x));
}
