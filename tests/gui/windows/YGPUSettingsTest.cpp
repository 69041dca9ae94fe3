/*
 * Checks how the GPU settings are read from and written to GPU.xml in a scratch user folder. The
 * usual path is to write the file as raw bytes, call Load on the shared settings object, check its
 * fields, call Save and read the file back as an XML tree. The last two tests go through YWindows
 * instead: its constructor loads the settings, and its timer period follows the frame rate. The
 * settings object belongs to the whole process, so the fixture resets it on both sides of a test.
 */
#include "gui/windows/YGPUSettings.h"

#include "gui/windows/YWindows.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessTimers.h"

#include "kernels/shapers/YSaturationAntialiasing.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

// Relative to the scratch root. It has to be the folder that YGPUSettings::GetFileName() names,
// because Saved reads through that name while WriteSettings and SavedFile use this path.
constexpr const char* kUserFolder = "home/ana/.local/share/Ostrevane";

class GPUSettingsTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native(kUserFolder));
        // Drops what an earlier test left in the shared object, so that a test starts from the
        // initial values, such as enable 2 and fps 40.
        settings.Reset();
    }
    void TearDown() override
    {
        settings.Reset();
        ScratchUserTest::TearDown();
    }
    // Takes raw bytes rather than a tree, so that a test can also write a file that is not
    // well-formed XML.
    void WriteSettings(const std::string& bytes) const { WriteFile(std::string(kUserFolder) + "/GPU.xml", bytes); }
    std::string SavedFile() const { return ReadFile(std::string(kUserFolder) + "/GPU.xml"); }
    /// The saved file read back as a tree.
    static std::unique_ptr<YXMLNode> Saved()
    {
        auto node = std::make_unique<YXMLNode>();
        node->LoadFromFile(YGPUSettings::GetFileName());
        return node;
    }

    YGPUSettings& settings = YGPUSettings::Get();
};

TEST_F(GPUSettingsTest, WithoutAFileEverySettingKeepsItsInitialValue)
{
    settings.Load();
    EXPECT_EQ(settings.enable, 2);
    EXPECT_EQ(settings.sampleMaxMemory, 10000);
    EXPECT_FALSE(settings.enablePluginKeyboardInput);
    EXPECT_EQ(settings.fps, 40);
    EXPECT_FALSE(YXMLNode::GetTextXMLSetting());
    // The first save writes only the three values whose initial value is not their file default.
    settings.Save();
    std::unique_ptr<YXMLNode> saved = Saved();
    YXMLNode& node = *saved;
    EXPECT_EQ(node.GetName(), YString("GPU"));
    // Enable is 2 against a file default of 1, SampleMaxMemory 10000 against 4000, and the
    // keyboard input false against true. FPS is left out because 40 is its file default.
    EXPECT_EQ(node.GetAttributeCount(), 3);
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("Enable"), YString()), YString("2"));
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("SampleMaxMemory"), YString()), YString("10000"));
    // A successful HasAttribute leaves the attribute it found as the node's current one, and
    // GetAttribute then returns that one, so the two calls must stay together in this order.
    EXPECT_TRUE(node.HasAttribute(YHashedName::FromLiteral("EnablePluginKeyboardInput")));
    EXPECT_FALSE(node.GetAttribute().GetBool());
    // Always text XML, whatever the text-XML setting says.
    EXPECT_EQ(SavedFile().rfind("<?xml", 0), 0u);
}

TEST_F(GPUSettingsTest, AbsentKeysOfAReadFileTakeTheirFileDefaults)
{
    WriteSettings("<GPU FPS=\"20\"/>");
    settings.Load();
    EXPECT_EQ(settings.fps, 20);
    // Once a file has been read, a key it lacks does not keep its initial value: enable goes from
    // 2 to 1 and the sample memory from 10000 to 4000.
    EXPECT_EQ(settings.enable, 1);
    EXPECT_EQ(settings.sampleMaxMemory, 4000);
    EXPECT_TRUE(settings.enablePluginKeyboardInput);
    EXPECT_TRUE(settings.tabletMode == false);
}

TEST_F(GPUSettingsTest, KeysKeptByTheirReadersFollowTheFile)
{
    // These three values are read back through other functions than the settings' fields.
    // DisableYBX="1" turns the text-XML setting on; the two zeros turn features off that are on by
    // default.
    WriteSettings("<GPU DisableYBX=\"1\" SaturationAntialiasing=\"0\" PluginSleepOnSilence=\"0\"/>");
    settings.Load();
    EXPECT_TRUE(YXMLNode::GetTextXMLSetting());
    EXPECT_FALSE(GetSaturationAntialiasing());
    EXPECT_FALSE(YGPUSettings::GetPluginSleepOnSilence());
    settings.Save();
    EXPECT_EQ(SavedFile().rfind("<?xml", 0), 0u);
    std::unique_ptr<YXMLNode> saved = Saved();
    YXMLNode& node = *saved;
    EXPECT_TRUE(node.HasAttribute(YHashedName::FromLiteral("DisableYBX")));
    EXPECT_TRUE(node.GetAttribute().GetBool());
    EXPECT_TRUE(node.HasAttribute(YHashedName::FromLiteral("PluginSleepOnSilence")));
    EXPECT_FALSE(node.GetAttribute().GetBool());
    // A file with no keys returns all three to their defaults, which also keeps the changed
    // process-wide flags from reaching later tests.
    WriteSettings("<GPU/>");
    settings.Load();
    EXPECT_FALSE(YXMLNode::GetTextXMLSetting());
    EXPECT_TRUE(GetSaturationAntialiasing());
    EXPECT_TRUE(YGPUSettings::GetPluginSleepOnSilence());
}

TEST_F(GPUSettingsTest, ASaveKeepsWhatTheFileHoldsBesidesItsKeys)
{
    WriteSettings("<GPU Own=\"7\" Enable=\"0\"><Extra a=\"1\"/></GPU>");
    settings.Load();
    EXPECT_EQ(settings.enable, 0);
    settings.enable = 2;
    settings.Save();
    std::unique_ptr<YXMLNode> saved = Saved();
    YXMLNode& node = *saved;
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("Own"), YString()), YString("7"));
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("Enable"), YString()), YString("2"));
    EXPECT_NE(node.FindSubItem(YString("Extra").Ref()), nullptr);
    // 1 is the file default of Enable, so Save has to remove the attribute that the previous save
    // wrote as 2, not merely skip it.
    settings.enable = 1;
    settings.Save();
    EXPECT_FALSE(Saved()->HasAttribute(YHashedName::FromLiteral("Enable")));
}

TEST_F(GPUSettingsTest, AnOpenGLFailureIsNotSavedAsTheUsersChoice)
{
    WriteSettings("<GPU Enable=\"2\"/>");
    settings.Load();
    // Sets enable to 0 in memory, yet Save goes on writing the 2 that was loaded, so the next
    // start tries OpenGL again.
    settings.DisableOpenGLForProcess();
    EXPECT_EQ(settings.enable, 0) << "software for the rest of the process";
    settings.Save();
    EXPECT_EQ(Saved()->GetAttributeString(YHashedName::FromLiteral("Enable"), YString()), YString("2"));
    EXPECT_EQ(settings.enable, 0);

    // A choice made after the failure is the user's and is kept.
    settings.enable = 2;
    settings.Save();
    EXPECT_EQ(Saved()->GetAttributeString(YHashedName::FromLiteral("Enable"), YString()), YString("2"));
    // This 0 is assigned after a choice of 2 was saved, so it reaches the file, unlike the 0 that
    // the failure set.
    settings.enable = 0;
    settings.Save();
    EXPECT_EQ(Saved()->GetAttributeString(YHashedName::FromLiteral("Enable"), YString()), YString("0"));
}

TEST_F(GPUSettingsTest, ASampleRootThatNamesNoFolderIsReplacedByTheDefault)
{
    WriteSettings("<GPU SampleRoot=\"C:/nowhere/at/all\"/>");
    settings.Load();
    EXPECT_EQ(settings.sampleRoot, YGPUSettings::DefaultSampleRoot());
    // Creates the folder that C:/library maps to below the scratch root; the same kind of path is
    // now accepted as it was written.
    std::filesystem::create_directories(Native("library"));
    WriteSettings("<GPU SampleRoot=\"C:/library\"/>");
    settings.Load();
    EXPECT_EQ(Utf8(settings.sampleRoot), "C:/library");
}

TEST_F(GPUSettingsTest, ADamagedFileChangesNothing)
{
    // 33 is neither the initial 40 nor the file's 20, so it shows that the unclosed tag made Load
    // change nothing.
    settings.fps = 33;
    WriteSettings("<GPU FPS=\"20\"");
    settings.Load();
    EXPECT_EQ(settings.fps, 33);
    settings.Save();
    EXPECT_EQ(Saved()->GetAttributeString(YHashedName::FromLiteral("FPS"), YString()), YString("33"));
}

TEST_F(GPUSettingsTest, NoPartialOrDamagedFileStopsTheGUI)
{
    // A file that cannot be parsed leaves the initial values; one that can gives file defaults for
    // its absent keys. The period is 1000 / fps milliseconds, so 20 gives 50 and 50 gives 20. An
    // fps of 0 or -3 is kept as read, but the timer then runs at 25 ms.
    const struct
    {
        const char* file; // null: no file
        int32_t enable;
        int32_t fps;
        int32_t sampleMaxMemory;
        uint32_t period;
    } cases[] = {
        {nullptr, 2, 40, 10000, 25},
        {"<GPU FPS=\"20\"/>", 1, 20, 4000, 50},
        {"<Other FPS=\"50\" Enable=\"0\"/>", 0, 50, 4000, 20}, // the root's name is not compared
        {"", 2, 40, 10000, 25},
        {"not a settings file", 2, 40, 10000, 25},
        {"<GPU FPS=\"20\"", 2, 40, 10000, 25},
        {"\x01\x02\xff\xfe<GPU>", 2, 40, 10000, 25},
        {"<GPU FPS=\"0\"/>", 1, 0, 4000, 25},
        {"<GPU FPS=\"-3\"/>", 1, -3, 4000, 25},
    };
    for (const auto& c : cases)
    {
        // Neither the values nor the file of the previous case may carry over, above all for the
        // case that has no file.
        settings.Reset();
        std::filesystem::remove(Native(std::string(kUserFolder) + "/GPU.xml"));
        if (c.file != nullptr)
            WriteSettings(c.file);
        const std::string name = c.file != nullptr ? c.file : "(no file)";
        YMillisecondClock::SetTestTime(1000);
        std::unique_ptr<YWindows> windows;
        ASSERT_NO_THROW(windows = std::make_unique<YWindows>()) << name;
        EXPECT_EQ(settings.enable, c.enable) << name;
        EXPECT_EQ(settings.fps, c.fps) << name;
        EXPECT_EQ(settings.sampleMaxMemory, c.sampleMaxMemory) << name;
        EXPECT_EQ(YHeadlessTimers::GetPeriod(windows->GetTimerId()), c.period) << name;
        // The GUI ticks on.
        YMillisecondClock::SetTestTime(1000 + c.period);
        // The clock stands exactly one period after the construction at 1000, so the window timer
        // is due.
        EXPECT_GE(YHeadlessTimers::Pump(), 1) << name;
    }
    YMillisecondClock::UseSystemClock();
}

TEST_F(GPUSettingsTest, TheFirstSaveWritesTheThreeChangedKeysAndRestartsTheTimer)
{
    YWindows windows;
    EXPECT_EQ(YHeadlessTimers::GetPeriod(windows.GetTimerId()), 25u);
    windows.SaveGPUSettings();
    std::unique_ptr<YXMLNode> saved = Saved();
    EXPECT_EQ(saved->GetName(), YString("GPU"));
    EXPECT_EQ(saved->GetAttributeCount(), 3);
    EXPECT_EQ(saved->GetAttributeString(YHashedName::FromLiteral("Enable"), YString()), YString("2"));
    EXPECT_EQ(saved->GetAttributeString(YHashedName::FromLiteral("SampleMaxMemory"), YString()), YString("10000"));
    EXPECT_TRUE(saved->HasAttribute(YHashedName::FromLiteral("EnablePluginKeyboardInput")));
    // The settings menu's "GPU acceleration" off, then on again; the frame rate takes effect.
    settings.enable = 0;
    // SaveGPUSettings also restarts the timer: 1000 / 20 gives the 50 ms expected below, in place
    // of 1000 / 40 = 25.
    settings.fps = 20;
    windows.SaveGPUSettings();
    EXPECT_EQ(Saved()->GetAttributeString(YHashedName::FromLiteral("Enable"), YString()), YString("0"));
    EXPECT_EQ(YHeadlessTimers::GetPeriod(windows.GetTimerId()), 50u);
    settings.enable = 2;
    windows.SaveGPUSettings();
    EXPECT_EQ(Saved()->GetAttributeString(YHashedName::FromLiteral("Enable"), YString()), YString("2"));
}

} // namespace
